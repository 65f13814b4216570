// The editing component's messages as the program uses them, and one typed call.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "Scintilla.h"

// Dropped from the component's current interface; our SciLexer.dll still answers them.
#ifndef SCI_SETLEXER
#define SCI_SETLEXER 4001  // select a lexer by number (34: assembler)
#endif
#ifndef SCI_SETSTYLEBITS
#define SCI_SETSTYLEBITS 2090  // accepted and ignored: styles have 8 bits
#endif

namespace vp {

constexpr char kComponentLibrary[] = "SciLexer.dll";
constexpr char kComponentClass[] = "Scintilla";
constexpr WPARAM kLexerAsm = 34;

inline LRESULT Sci(HWND editor, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(editor, message, wParam, lParam);
}

}  // namespace vp
