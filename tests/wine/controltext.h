// What window tests read back from the component's windows.
#pragma once

#include <windows.h>

#include <string>

#include "Scintilla.h"

namespace vptest {

// The whole text of an editor or console, as the bytes it holds.
inline std::string ControlText(HWND control) {
    const LRESULT n = SendMessageA(control, SCI_GETLENGTH, 0, 0);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(control, SCI_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace vptest
