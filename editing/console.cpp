// A document's console: the line command that answers "?" lines, and the
// messages the program reports there.
#include "console.h"

#include <string>

#include "Scintilla.h"
#include "consoleline.h"
#include "doccontrols.h"

namespace vp {

void RunConsoleLineCommand() {
    LookUpCurrentControls();
    const LRESULT caret = SendMessageA(g_hwndConsole, SCI_GETCURRENTPOS, 0, 0);
    const LRESULT line = SendMessageA(g_hwndConsole, SCI_LINEFROMPOSITION, static_cast<WPARAM>(caret), 0);
    if (line < 1) return;  // no finished line above the caret
    const LRESULT length = SendMessageA(g_hwndConsole, SCI_LINELENGTH, static_cast<WPARAM>(line - 1), 0);
    // Sized for the whole line, so a long one never overruns; the answer reads its first 999 characters.
    std::string finished(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(g_hwndConsole, SCI_GETLINE, static_cast<WPARAM>(line - 1), reinterpret_cast<LPARAM>(&finished[0]));
    finished.resize(static_cast<size_t>(length));
    const std::string answer = ConsoleAnswer(finished);
    // A zero byte in the answer ends the inserted text, as the component reads it.
    SendMessageA(g_hwndConsole, SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(answer.c_str()));
}

void ConsoleMessage(HWND console, const char* text) {
    SendMessageA(console, SCI_APPENDTEXT, static_cast<WPARAM>(lstrlenA(text)), reinterpret_cast<LPARAM>(text));
}

}  // namespace vp
