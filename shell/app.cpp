// The main window routine: window classes, the frame, and the one message loop.
#include "app.h"

#include <commctrl.h>

#include "docsearch.h"
#include "doccontrols.h"
#include "format.h"
#include "regional.h"
#include "resource.h"

namespace vp {

HINSTANCE g_instance = nullptr;
HWND g_hwndFrame = nullptr;

namespace {

bool RegisterOneClass(HINSTANCE instance, const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance) {
    if (RegisterOneClass(instance, kFrameClass, FrameWndProc) &&
        RegisterOneClass(instance, kDocumentClass, DocWndProc))
        return true;
    MessageBoxA(nullptr, "Failed to register class.", kProductTitle, MB_ICONERROR | MB_TOPMOST);
    return false;
}

int RunMainWindow(HINSTANCE instance, int showCommand) {
    g_instance = instance;
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCEL));
    InitCommonControls();
    SetRegionalSettings(ReadUserRegionalSettings());
    InstallDocumentSearch(&g_hwndEditor);
    if (!RegisterWindowClasses(instance)) return 0;
    g_hwndFrame = CreateWindowExA(0, kFrameClass, kProductTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (g_hwndFrame == nullptr) return 0;
    ShowWindow(g_hwndFrame, showCommand);
    UpdateWindow(g_hwndFrame);
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (TranslateMDISysAccel(GetDlgItem(g_hwndFrame, IDC_MDICLIENT), &msg)) continue;
        if (TranslateAcceleratorA(g_hwndFrame, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyAcceleratorTable(accelerators);
    return static_cast<int>(msg.wParam);
}

}  // namespace vp
