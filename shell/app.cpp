// The main window routine: window classes, the frame, and the one message loop.
#include "app.h"

#include <commctrl.h>

#include <string>

#include "docsearch.h"
#include "doccontrols.h"
#include "format.h"
#include "regional.h"
#include "resource.h"
#include "startup.h"
#include "widetext.h"

namespace vp {

HINSTANCE g_instance = nullptr;
HWND g_hwndFrame = nullptr;

namespace {

// A document window is a Unicode window, so its title (and the frame's
// caption and tab made from it) holds a file name the ANSI code page cannot.
bool RegisterOneClass(HINSTANCE instance, const char* name, WNDPROC proc, bool unicode) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (unicode) {
        const std::wstring wide(name, name + lstrlenA(name));
        wc.lpszClassName = wide.c_str();
        return RegisterClassW(&wc) != 0;
    }
    WNDCLASSA ansi{};
    ansi.style = wc.style;
    ansi.lpfnWndProc = proc;
    ansi.hInstance = instance;
    ansi.hIcon = wc.hIcon;
    ansi.hCursor = wc.hCursor;
    ansi.hbrBackground = wc.hbrBackground;
    ansi.lpszClassName = name;
    return RegisterClassA(&ansi) != 0;
}

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance) {
    if (RegisterOneClass(instance, kFrameClass, FrameWndProc, false) &&
        RegisterOneClass(instance, kDocumentClass, DocWndProc, true))
        return true;
    MessageBoxA(nullptr, "Failed to register class.", kProductTitle, MB_ICONERROR | MB_TOPMOST);
    return false;
}

int RunMainWindow(HINSTANCE instance, int showCommand, const std::vector<std::string>& files, StartTurn* turn) {
    g_instance = instance;
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCEL));
    InitCommonControls();
    SetRegionalSettings(ReadUserRegionalSettings());
    InstallDocumentSearch(&g_hwndEditor);
    if (!RegisterWindowClasses(instance)) return 0;
    g_hwndFrame = CreateWindowExA(0, kFrameClass, kProductTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    // From here a start made meanwhile finds this frame and hands its files over.
    if (turn != nullptr) turn->End();
    if (g_hwndFrame == nullptr) return 0;
    ShowWindow(g_hwndFrame, showCommand);
    UpdateWindow(g_hwndFrame);
    if (!files.empty()) RunGuarded([&] { OpenStartFiles(files); });
    MSG msg{};
    // Wide messages: a typed character that the ANSI code page cannot hold
    // reaches a Unicode document's editor as itself.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateMDISysAccel(GetDlgItem(g_hwndFrame, IDC_MDICLIENT), &msg)) continue;
        if (TranslateAcceleratorW(g_hwndFrame, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyAcceleratorTable(accelerators);
    return static_cast<int>(msg.wParam);
}

namespace {

HHOOK g_accessKeyHook = nullptr;
int g_plainButton = 0;

// Takes the access key off the discarding button as its box appears.
LRESULT CALLBACK TakeAccessKey(int code, WPARAM wParam, LPARAM lParam) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char cls[16] = {};
    if (code == HCBT_ACTIVATE && GetClassNameA(box, cls, sizeof cls) > 0 && lstrcmpA(cls, "#32770") == 0) {
        if (HWND button = GetDlgItem(box, g_plainButton)) {
            wchar_t text[64] = {};
            GetWindowTextW(button, text, 64);
            wchar_t plain[64] = {};
            int n = 0;
            for (const wchar_t* c = text; *c != 0; ++c)
                if (*c != L'&' || c[1] == L'&') plain[n++] = *c;
            SetWindowTextW(button, plain);
        }
    }
    return CallNextHookEx(g_accessKeyHook, code, wParam, lParam);
}

}  // namespace

int AskUser(HWND owner, const std::string& text, UINT buttons, int discarding) {
    QuestionUp up;
    if (discarding == IDYES && (buttons & MB_DEFMASK) == MB_DEFBUTTON1) buttons |= MB_DEFBUTTON2;
    const HHOOK outerHook = g_accessKeyHook;
    const int outerButton = g_plainButton;
    if (discarding != 0) {
        g_plainButton = discarding;
        g_accessKeyHook = SetWindowsHookExW(WH_CBT, TakeAccessKey, nullptr, GetCurrentThreadId());
    }
    const int answer = MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(kProductTitle).c_str(), buttons);
    if (discarding != 0 && g_accessKeyHook != nullptr) UnhookWindowsHookEx(g_accessKeyHook);
    g_accessKeyHook = outerHook;
    g_plainButton = outerButton;
    LookUpCurrentControls();
    return answer;
}

}  // namespace vp
