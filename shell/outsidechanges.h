// Files that other programs change while they are open here.
#pragma once

#include <windows.h>

#include <string>

#include "files.h"

namespace vp {

// Posted to the frame after the program or a document was activated: wParam
// non-zero looks at every document's file, else at the current one's.
constexpr UINT kLookAtFilesMessage = WM_APP + 1;

// Remembers what the document's file held at a load or save.
void RecordFileStamp(HWND document, const FileStamp& stamp);
// The document's text was just loaded from its file in `encoding`: it holds
// what the file holds (`stamp`), unchanged, with nothing to undo.
void MarkLoaded(HWND document, TextEncoding encoding, const FileStamp& stamp);

// Asks once about each document whose file changed since its last load or
// save: reload (Yes), or keep the text (No: not asked again for that change).
// A file that is gone is said once, and the document is marked changed.
void LookAtDocumentFiles(bool everyDocument);

// The document's text read anew from its file, the caret near where it was.
// False, with the text as it was, when the file cannot be read.
bool ReloadDocument(HWND document);

// Before a save to `path`: when it is the document's own file and another
// program changed it since the last load or save, asks whether to save over
// it. On true, `agreed` is the file the save may write over (not known: there
// is none); a save that finds it otherwise once the text is written asks again.
bool MayOverwrite(HWND owner, HWND document, const std::string& path, FileStamp* agreed = nullptr);

// A save found that another program wrote `path` while the text was being
// written, and replaced nothing: asks whether to save over that change.
bool MaySaveOverChangeWhileSaving(HWND owner, HWND document, const std::string& path);

}  // namespace vp
