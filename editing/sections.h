// The current document's section list: refresh and jump.
#pragma once

#include <windows.h>

namespace vp {

// Lists the current document's headers, keeping the selected index.
void RefreshSectionIndex();

// Drops what the refresh remembers of a section list that is going away.
void ForgetSectionList(HWND list);

// Moves the caret to the selected header, by way of the end of the text.
void JumpToSection();

// Answers a finished console line in the current document's console.
void RunConsoleLineCommand();

}  // namespace vp
