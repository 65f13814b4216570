// Document windows: each holds an editor, a section list, a console and a status bar.
#include "app.h"

#include <commctrl.h>
#include "resource.h"
#include "scimsg.h"

namespace vp {

HWND g_hwndEditor = nullptr;
HWND g_hwndStatus = nullptr;
HWND g_hwndConsole = nullptr;
HWND g_hwndSections = nullptr;
HWND g_hwndCurrentDocument = nullptr;

void LookUpControls(HWND document) {
    HWND window = document != nullptr ? document : g_hwndCurrentDocument;
    g_hwndEditor = GetDlgItem(window, IDC_EDITOR);
    g_hwndStatus = GetDlgItem(window, IDC_STATUS);
    g_hwndConsole = GetDlgItem(window, IDC_CONSOLE);
    g_hwndSections = GetDlgItem(window, IDC_SECTIONS);
}

namespace {

HWND CreateChildControl(HWND parent, DWORD exStyle, const char* cls, DWORD style, int x, int y, int w, int h,
                        int id) {
    return CreateWindowExA(exStyle, cls, "", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

LRESULT DocOnCreate(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    const DWORD sci = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    HWND editor = CreateChildControl(hwnd, WS_EX_CLIENTEDGE, kComponentClass, sci, 0, 0, 350, 500, IDC_EDITOR);
    CreateChildControl(hwnd, 0, STATUSCLASSNAMEA, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, IDC_STATUS);
    HWND console = CreateChildControl(hwnd, WS_EX_CLIENTEDGE, kComponentClass, sci, 0, 500, 600, 100, IDC_CONSOLE);
    CreateChildControl(hwnd, WS_EX_CLIENTEDGE, "ListBox",
                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
                           LBS_HASSTRINGS | LBS_NOTIFY,
                       350, 0, 250, 500, IDC_SECTIONS);
    Sci(editor, SCI_SETLEXER, kLexerAsm);
    Sci(editor, SCI_SETMARGINTYPEN, 1, SC_MARGIN_NUMBER);
    Sci(editor, SCI_SETMARGINWIDTHN, 1, 64);
    Sci(console, SCI_SETMARGINWIDTHN, 1, 0);
    return 0;
}

void DocOnSize(HWND hwnd, LPARAM lParam) {
    const int w = LOWORD(lParam);
    const int h = HIWORD(lParam);
    MoveWindow(GetDlgItem(hwnd, IDC_EDITOR), 0, 25, w - 250, h - 126, TRUE);
    MoveWindow(GetDlgItem(hwnd, IDC_CONSOLE), 0, h - 100, w, 100, TRUE);
    MoveWindow(GetDlgItem(hwnd, IDC_SECTIONS), w - 250, 25, 250, h - 126, TRUE);
    MoveWindow(GetDlgItem(hwnd, IDC_STATUS), 0, 0, 0, 0, TRUE);
}

}  // namespace

LRESULT CALLBACK DocWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        DocOnCreate(hwnd);
        break;
    case WM_SIZE:
        DocOnSize(hwnd, lParam);
        break;
    case WM_MDIACTIVATE:
        g_hwndCurrentDocument = reinterpret_cast<HWND>(lParam);
        break;
    default:
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

}  // namespace vp
