// A document's console: the line command that answers "?" lines, and the
// messages the program reports there.
#pragma once

#include <windows.h>

namespace vp {

// Answers a finished console line in the current document's console.
void RunConsoleLineCommand();

// Adds `text` at the end of a console, nothing before or after it.
void ConsoleMessage(HWND console, const char* text);

}  // namespace vp
