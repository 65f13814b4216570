// vpprobe: looks at the running program from another process, for scripts and
// end-to-end tests.
//   vpprobe wait CLASS MS     exit 0 once a visible top-level window of CLASS exists
//   vpprobe close CLASS       ask that window to close (WM_CLOSE)
//   vpprobe title CLASS       print that window's title (exit 1 if there is none)
// Windows are found by class: a maximized document adds its name to the frame's title.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND FindTopLevel(const char* windowClass) {
    HWND hwnd = FindWindowA(windowClass, nullptr);
    return (hwnd != nullptr && IsWindowVisible(hwnd)) ? hwnd : nullptr;
}

int Wait(const char* windowClass, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (HWND hwnd = FindTopLevel(windowClass)) {
            // Let it finish painting before anyone looks at the screen.
            DWORD_PTR ignored;
            SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
            return 0;
        }
        Sleep(50);
    }
    std::fprintf(stderr, "vpprobe: no window of class %s after %lu ms\n", windowClass, timeoutMs);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "wait") == 0) return Wait(argv[2], std::strtoul(argv[3], nullptr, 10));
    if (argc >= 3 && std::strcmp(argv[1], "close") == 0) {
        HWND hwnd = FindTopLevel(argv[2]);
        return (hwnd != nullptr && PostMessageA(hwnd, WM_CLOSE, 0, 0)) ? 0 : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "title") == 0) {
        HWND hwnd = FindTopLevel(argv[2]);
        if (hwnd == nullptr) return 1;
        char text[2048] = {};
        GetWindowTextA(hwnd, text, sizeof text);
        std::puts(text);
        return 0;
    }
    std::fprintf(stderr, "usage: vpprobe wait CLASS MS | close CLASS | title CLASS\n");
    return 2;
}
