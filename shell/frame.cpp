// The frame window: tab strip, MDI client and the documents inside it.
#include <string>

#include "app.h"

#include <commctrl.h>
#include "resource.h"

namespace vp {

HWND g_hwndTabs = nullptr;
int g_documentCount = 0;

namespace {

constexpr int kTabHeight = 25;

HWND MdiClient() { return GetDlgItem(g_hwndFrame, IDC_MDICLIENT); }

void NewDocumentWindow() {
    ++g_documentCount;
    const std::string title = "Untitled" + std::to_string(g_documentCount);
    CreateWindowExA(WS_EX_MDICHILD, kDocumentClass, title.c_str(),
                    WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                    CW_USEDEFAULT, 600, 600, MdiClient(), nullptr, g_instance, nullptr);
}

LRESULT FrameOnCreate(HWND hwnd) {
    g_hwndFrame = hwnd;
    g_hwndTabs = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TABCONTROLA, "",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 600, 600, hwnd,
                                 nullptr, g_instance, nullptr);
    CLIENTCREATESTRUCT ccs{};
    ccs.idFirstChild = 255;
    CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", "",
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 25, 100,
                    100, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MDICLIENT)), g_instance, &ccs);
    NewDocumentWindow();
    return 0;
}

void FrameOnSize(LPARAM lParam) {
    const int width = LOWORD(lParam);
    const int height = HIWORD(lParam);
    MoveWindow(g_hwndTabs, 0, 0, width, kTabHeight, TRUE);
    MoveWindow(MdiClient(), 0, 26, width, height - 30, TRUE);
}

}  // namespace

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return FrameOnCreate(hwnd);
    case WM_SIZE:
        FrameOnSize(lParam);
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefFrameProcA(hwnd, MdiClient(), msg, wParam, lParam);
}

}  // namespace vp
