// The application shell: window classes, the frame and document windows, tabs.
#pragma once

#include <windows.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "encoding.h"

namespace vp {

constexpr char kFrameClass[] = "VostraPellam_0_4";
constexpr char kDocumentClass[] = "ChildSciEdit";
constexpr char kProductTitle[] = "Vostra Pellam 0.4";
constexpr char kComponentLibrary[] = "SciLexer.dll";

extern HINSTANCE g_instance;
extern HWND g_hwndFrame;
extern HWND g_hwndTabs;
extern int g_documentCount;
extern std::vector<HWND> g_documents;
// Set while the frame asks its documents to close: it takes no files then.
extern bool g_frameClosing;

// Registers both window classes; false (after the error box) when either fails.
bool RegisterWindowClasses(HINSTANCE instance);

class StartTurn;

// Creates and shows the frame, ends the start's turn once the frame exists,
// opens the files a start named (full paths), runs the message loop, returns
// the exit code.
int RunMainWindow(HINSTANCE instance, int showCommand, const std::vector<std::string>& files = {},
                  StartTurn* turn = nullptr);

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DocWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

HWND MdiClient();

// Fills g_documents with every document window, top of the window order first.
void ListDocuments();
// Lists the documents as tabs, the current one rightmost.
void RefreshTabs();

// Gives the document its own copy of `name` (null: no file), releasing the old one.
void SetDocumentFile(HWND document, const char* name);

// Keeps the frame from painting while a command makes and fills windows, then
// paints the end state once. Without it every step between (the old document
// restored, the new one maximized, its panes placed, its title set) is drawn.
// Holds nest; only a frame that was visible is held.
// Ends a hold early, for work that turns out long and must be seen as it goes.
void ReleaseFrameRedrawHold();

class FrameRedrawHold {
public:
    FrameRedrawHold();
    ~FrameRedrawHold();
    FrameRedrawHold(const FrameRedrawHold&) = delete;
    FrameRedrawHold& operator=(const FrameRedrawHold&) = delete;
};

struct OpenedFile;

// A question in a message box captioned as the product, wide so that a file
// name the ANSI code page cannot hold is asked about as it is. The box's loop
// may have let other documents run: the shared handles are looked up again.
// `discarding` is the answer (IDYES or IDNO) that throws text away, the
// user's edits or another program's change: it is never the default, and it
// has no access key, so Enter, Space or a letter typed on as the box appears
// never gives it. It takes a click, or Tab to it and a key.
int AskUser(HWND owner, const std::string& text, UINT buttons, int discarding = 0);

// A new, empty document window, made current; null when the system could not make it.
HWND NewDocumentWindow();

// Whether an Open of a name that is not there makes it as a new, empty file:
// only for a name the user typed into the open dialog. A dropped file that
// vanished meanwhile is not made again behind the user's back.
enum class IfMissing { kCreate, kRefuse };

// What Open does once a file is chosen: a new document window holding the
// file. A file that cannot be read makes no document; the current document's
// console says so. False then.
bool OpenFileInNewDocument(const std::string& path, IfMissing missing = IfMissing::kCreate);

// The second half of Open: loads the opened file at `path` into `document`,
// then binds the document to it and refreshes its sections, status line and
// tabs. False when the load fails half-way or the user cancels it (then
// `cancelled` is set): the document then holds nothing of the file and is not
// bound to it.
bool LoadFileIntoDocument(HWND document, const std::string& path, OpenedFile& file, bool* cancelled = nullptr);

// The Encoding menu's command: the document's text in another encoding,
// marked changed. Turning to ANSI a text that ANSI cannot hold whole asks first.
void ConvertDocumentEncoding(HWND document, TextEncoding to);

// Runs a command so that running out of memory ends the command, never the
// program with every document's unsaved text in it.
template <typename Command>
void RunGuarded(Command command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

// The same for a message whose answer matters: `fallback` when memory ran out.
// An exception must never reach the system's frames: in the 32-bit program it
// cannot unwind through them and ends the process.
template <typename Result, typename Command>
Result RunGuardedOr(Result fallback, Command command) {
    try {
        return command();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return fallback;
}

}  // namespace vp
