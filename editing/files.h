// Document files: whole-file read and write, load and save, the file dialogs.
#pragma once

#include <windows.h>

#include <string>

namespace vp {

constexpr char kCantWriteMessage[] = "Cant Open File to write";

// Opens for reading and writing, creating a missing file empty; a file that
// cannot be written (read-only) is opened for reading only.
HANDLE OpenForReadAndWrite(const std::string& path);

// The whole file into `bytes`; false (and nothing read) when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file with `bytes` through a temporary file in the same folder,
// so a failed write never destroys the old file. On failure the console of the
// current document gets "Cant Open File to write".
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// The whole file into the current editor, every byte; the name into the file
// name buffer. An empty or unreadable file changes nothing.
void LoadFileIntoEditor(const std::string& path);

enum class SaveResult { kSaved, kCancelled, kFailed };

// Writes the current editor's text to `name`, or first asks for a name with the
// save dialog when `name` is empty. An empty text writes nothing and counts as saved.
SaveResult SaveOperation(HWND owner, const std::string& name);

// The open dialog; on a choice the path goes into the file name buffer.
bool ShowOpenDialog(HWND owner);

// "Want to save changes ?" when the editor differs from its save point. False
// means stop: Cancel, or a Yes whose save was cancelled or failed.
bool SaveChangesPrompt(HWND owner);

}  // namespace vp
