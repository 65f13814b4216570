// How a document is saved: the save operation, the Save and Save As steps,
// and the questions that lead to a save.
#pragma once

#include <windows.h>

#include <string>

#include "files.h"

namespace vp {

enum class SaveResult { kSaved, kCancelled, kFailed };

// Where a save wrote, and what the file held after it.
struct SavedFile {
    std::string path;
    FileStamp stamp;
};

// Writes `document`'s own text to `name`, or first asks for a name with the
// save dialog when `name` is empty. Before writing over its own file that
// another program changed meanwhile, asks; and again before replacing any
// file that another program wrote while the text was being written (No:
// nothing written, "Save cancelled: the file is as it was"). An empty text is
// written as an empty file (or just its byte order mark); a failed write says
// "Cant Open File to write" in the document's console. Only a save to the
// document's own file takes that file's stamp; `saved` tells a caller that
// binds the document to another file where the text went.
SaveResult SaveOperation(HWND owner, HWND document, const std::string& name, SavedFile* saved = nullptr);

// The Save steps for `document`: to its own file, or to one asked for. Only a
// save that happened marks it saved, names it and retitles it.
bool SaveDocument(HWND document);
// The same, always asking for the name.
bool SaveDocumentAs(HWND document);

// Whether closing `document` would lose text: something was typed, or the
// text differs from what was last opened or saved.
bool HasUnsavedChanges(HWND document);

// "Want to save changes ?" before New clears `document`'s text: whenever a
// close would ask about it, unless the text is empty and at its save point,
// where clearing it loses nothing.
// False means stop: Cancel, or a Yes whose save was cancelled or failed.
bool SaveChangesPrompt(HWND owner, HWND document);

}  // namespace vp
