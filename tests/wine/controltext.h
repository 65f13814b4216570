// What window tests read back from the component's windows.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "Scintilla.h"
#include "resource.h"

namespace vptest {

// The whole text of an editor or console, as the bytes it holds.
inline std::string ControlText(HWND control) {
    const LRESULT n = SendMessageA(control, SCI_GETLENGTH, 0, 0);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(control, SCI_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(n));
    return text;
}

inline std::string ConsoleText(HWND document) { return ControlText(GetDlgItem(document, IDC_CONSOLE)); }

// One part of a document's status bar, as the user sees it.
inline std::wstring StatusPart(HWND document, int part) {
    wchar_t text[2048] = {};
    SendMessageW(GetDlgItem(document, IDC_STATUS), SB_GETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace vptest
