// vpprobe: looks at the running program from another process, for scripts and
// end-to-end tests.
//   vpprobe wait CLASS MS     exit 0 once a visible top-level window of CLASS exists
//   vpprobe close CLASS       ask that window to close (WM_CLOSE)
//   vpprobe title CLASS       print that window's title (exit 1 if there is none)
//   vpprobe maximized CLASS   exit 0 when that window is maximized
//   vpprobe documents         print the frame's document titles, one per line
//   vpprobe editor-text       print the current document's editor text
//   vpprobe console-text      print the current document's console text
//   vpprobe selection         print the current editor's selection start and end
//   vpprobe focus             print the class, id and parent title of the window with the keyboard focus
//   vpprobe sections          print the current document's section list, one entry per line
// Windows are found by class: a maximized document adds its name to the frame's title.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

constexpr char kFrameClass[] = "VostraPellam_0_4";

BOOL CALLBACK PrintDocument(HWND hwnd, LPARAM) {
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, "ChildSciEdit") == 0) {
        char title[2048] = {};
        GetWindowTextA(hwnd, title, sizeof title);
        std::puts(title);
    }
    return TRUE;
}

HWND CurrentDocument() {
    HWND frame = FindTopLevel(kFrameClass);
    HWND client = frame != nullptr ? GetDlgItem(frame, 3244) : nullptr;
    return client != nullptr ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

int PrintControlText(int id) {
    HWND document = CurrentDocument();
    HWND control = document != nullptr ? GetDlgItem(document, id) : nullptr;
    if (control == nullptr) return 1;
    const LRESULT n = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
    std::fwrite(text.data(), 1, static_cast<size_t>(n), stdout);
    return 0;
}

int PrintFocus() {
    HWND frame = FindTopLevel(kFrameClass);
    if (frame == nullptr) return 1;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info) || info.hwndFocus == nullptr) {
        std::puts("none");
        return 0;
    }
    char cls[64] = {};
    char parent[256] = {};
    GetClassNameA(info.hwndFocus, cls, sizeof cls);
    GetWindowTextA(GetParent(info.hwndFocus), parent, sizeof parent);
    std::printf("%s %d %s\n", cls, GetDlgCtrlID(info.hwndFocus), parent);
    return 0;
}

int PrintSections() {
    HWND document = CurrentDocument();
    HWND list = document != nullptr ? GetDlgItem(document, 1004) : nullptr;
    if (list == nullptr) return 1;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // Across processes the wide form is the one that arrives whole under Wine.
        wchar_t wide[256] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide));
        char text[512] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        std::puts(text);
    }
    return 0;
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
    if (argc >= 3 && std::strcmp(argv[1], "maximized") == 0) {
        HWND hwnd = FindTopLevel(argv[2]);
        return (hwnd != nullptr && IsZoomed(hwnd)) ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "documents") == 0) {
        HWND frame = FindTopLevel(kFrameClass);
        if (frame == nullptr) return 1;
        EnumChildWindows(GetDlgItem(frame, 3244), PrintDocument, 0);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "editor-text") == 0) return PrintControlText(1001);
    if (argc >= 2 && std::strcmp(argv[1], "console-text") == 0) return PrintControlText(1003);
    if (argc >= 2 && std::strcmp(argv[1], "sections") == 0) return PrintSections();
    if (argc >= 2 && std::strcmp(argv[1], "focus") == 0) return PrintFocus();
    if (argc >= 2 && std::strcmp(argv[1], "selection") == 0) {
        HWND document = CurrentDocument();
        HWND editor = document != nullptr ? GetDlgItem(document, 1001) : nullptr;
        if (editor == nullptr) return 1;
        std::printf("%ld %ld\n", static_cast<long>(SendMessageA(editor, 2143, 0, 0)),  // SCI_GETSELECTIONSTART
                    static_cast<long>(SendMessageA(editor, 2145, 0, 0)));             // SCI_GETSELECTIONEND
        return 0;
    }
    std::fprintf(stderr, "usage: vpprobe wait CLASS MS | close CLASS | title CLASS\n");
    return 2;
}
