// The current document and the shared control handles every editing feature uses.
#pragma once

#include <windows.h>

#include <string>

#include "encoding.h"
#include "files.h"
#include "resource.h"

namespace vp {

constexpr char kSavedProp[] = "Saved";
constexpr char kFileProp[] = "File";
constexpr char kFormatProp[] = "Format";

constexpr LONG_PTR kTrue = -1;
constexpr LONG_PTR kFalse = 0;

extern HWND g_hwndCurrentDocument;
extern HWND g_hwndEditor;
extern HWND g_hwndStatus;
extern HWND g_hwndConsole;
extern HWND g_hwndSections;

// The most recently used file name (at most 2000 characters); it belongs to no document.
extern std::string g_fileName;
constexpr size_t kFileNameCapacity = 2000;

// Set while Replace All runs: the status line is not refreshed then.
extern bool g_statusLineHold;

// One of the program's own questions or dialogs (a message box, the open or
// save dialog) for as long as it is up. A question about files changed
// elsewhere never opens over one: it waits, and is asked once the last is gone.
class QuestionUp {
public:
    QuestionUp();
    ~QuestionUp();
    QuestionUp(const QuestionUp&) = delete;
    QuestionUp& operator=(const QuestionUp&) = delete;
};
bool AnyQuestionUp();
// Posts `message` to `window` once no question is up any more (at once when none is).
void AfterQuestions(HWND window, UINT message, WPARAM wParam);

// Copies the controls of `document` into the shared control handles.
void LookUpControls(HWND document);
// The same for the current document.
void LookUpCurrentControls();

// The document's own file name (UTF-8), or null when it has none.
const char* DocumentFile(HWND document);

// How a document's text is kept on disk: its encoding, and the line ends its
// text holds now (kept up to date from the editor's modification notifications).
struct DocumentFormat {
    TextEncoding encoding = TextEncoding::kAnsi;
    LineEndCounts lineEnds;
    bool lineEndsStale = false;  // changed without notifications: counted again when next shown
    // Converted to another encoding since the last load or save: the file
    // differs even where the editor's own save point says nothing changed.
    bool converted = false;
    // What the file held at the last load or save, and the one change of it
    // that the user chose not to take (not asked about again).
    FileStamp stamp;
    FileStamp declined;
    bool goneTold = false;  // the user was told that the file is gone
};
// The document's format, made on first use; a null document gets a scratch one.
DocumentFormat& FormatOf(HWND document);
void ForgetDocumentFormat(HWND document);
// Sets the encoding and the editor's code page to go with it (UTF-8 for every Unicode encoding).
void SetDocumentEncoding(HWND document, TextEncoding encoding);
// Keeps the document's line end counts in step with a modification of its
// editor's text (SC_MOD_INSERTTEXT after, SC_MOD_BEFOREDELETE before it happens).
void TrackLineEnds(HWND document, HWND editor, int modificationType, intptr_t position, intptr_t length,
                   const char* inserted);
// The format line of the status bar's second part: encoding and line ends.
std::string FormatStatusText(HWND document);

}  // namespace vp
