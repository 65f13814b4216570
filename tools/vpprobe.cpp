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
//   vpprobe sections-data     the same with each entry's item data after a tab
//   vpprobe section-point N   print the screen point in the middle of section entry N
//   vpprobe tabs              print the tab strip's labels, left to right
//   vpprobe tab-point N       print the screen point in the middle of tab N
//   vpprobe dialog-point ID   print the screen point in the middle of control ID of the open dialog
//   vpprobe dialog-text ID    print the text of control ID of the open dialog (searched at any depth)
//   vpprobe control-point ID  print the screen point in the middle of the current document's control ID
//   vpprobe rect CLASS        print that window's visible part on the screen: left top width height
//   vpprobe status N          print part N of the current document's status bar
//   vpprobe progress          print the share done (0-1000) of the progress bar in the current document's status bar, or "none"
//   vpprobe redraw            repaint the whole frame, every child and frame included, and wait for it
//   vpprobe frames            how many frames run on this desktop
//   vpprobe drag X Y FILE...  drag the files (Windows paths) from another program and drop them at the screen point
//   vpprobe serve             answer the commands above, one a line (arguments split by tabs), until the input
//                             ends; each answer is followed by the byte 0x1E, the command's exit code and a newline
// Texts are printed in UTF-8. Windows are found by class: a maximized document
// adds its name to the frame's title.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "filedrag.h"
#include "resource.h"

namespace {

void PutUtf8(const wchar_t* text, size_t length, bool newline) {
    std::string bytes(length * 4 + 1, '\0');
    const int n = length == 0 ? 0
                              : WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &bytes[0],
                                                    static_cast<int>(bytes.size()), nullptr, nullptr);
    std::fwrite(bytes.data(), 1, static_cast<size_t>(n > 0 ? n : 0), stdout);
    if (newline) std::fputc('\n', stdout);
}
void PutUtf8Line(const wchar_t* text) { PutUtf8(text, wcslen(text), true); }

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
        wchar_t title[2048] = {};
        GetWindowTextW(hwnd, title, 2048);
        PutUtf8Line(title);
    }
    return TRUE;
}

HWND CurrentDocument() {
    HWND frame = FindTopLevel(kFrameClass);
    HWND client = frame != nullptr ? GetDlgItem(frame, IDC_MDICLIENT) : nullptr;
    return client != nullptr ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

HWND CurrentSectionList() {
    HWND document = CurrentDocument();
    return document != nullptr ? GetDlgItem(document, IDC_SECTIONS) : nullptr;
}

BOOL CALLBACK FindTabStrip(HWND hwnd, LPARAM found) {
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, WC_TABCONTROLA) != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

// Searched by the class name it reports: the program registers the common
// controls under its manifest's versioned class names, which a lookup by name
// from this process does not see.
HWND TabStrip() {
    HWND frame = FindTopLevel(kFrameClass);
    HWND tabs = nullptr;
    if (frame != nullptr) EnumChildWindows(frame, FindTabStrip, reinterpret_cast<LPARAM>(&tabs));
    return tabs;
}

// Common control messages carry pointers that are not carried across processes:
// the block they point to is made in the program's own memory and read back.
class RemoteBlock {
public:
    RemoteBlock(HWND owner, size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(owner, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_ != nullptr)
            remote_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    ~RemoteBlock() {
        if (remote_ != nullptr) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
        if (process_ != nullptr) CloseHandle(process_);
    }
    bool ok() const { return remote_ != nullptr; }
    char* remote() const { return remote_; }
    void Write(size_t offset, const void* data, size_t size) {
        WriteProcessMemory(process_, remote_ + offset, data, size, nullptr);
    }
    void Read(size_t offset, void* data, size_t size) const {
        ReadProcessMemory(process_, remote_ + offset, data, size, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    char* remote_ = nullptr;
    size_t size_;
};

void PrintPoint(HWND hwnd, RECT r) {
    POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    MapWindowPoints(hwnd, nullptr, &middle, 1);
    std::printf("%ld %ld\n", static_cast<long>(middle.x), static_cast<long>(middle.y));
}

int PrintTabs() {
    HWND tabs = TabStrip();
    if (tabs == nullptr) return 1;
    const LRESULT n = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    RemoteBlock block(tabs, sizeof(TCITEMW) + 512);
    if (!block.ok()) return 1;
    for (LRESULT i = 0; i < n; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<wchar_t*>(block.remote() + sizeof(TCITEMW));
        item.cchTextMax = 255;
        block.Write(0, &item, sizeof item);
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block.remote()));
        wchar_t text[257] = {};
        block.Read(0, &item, sizeof item);
        block.Read(static_cast<size_t>(reinterpret_cast<char*>(item.pszText) - block.remote()), text, 510);
        PutUtf8Line(text);
    }
    return 0;
}

int PrintTabPoint(int index) {
    HWND tabs = TabStrip();
    if (tabs == nullptr) return 1;
    RemoteBlock block(tabs, sizeof(RECT));
    if (!block.ok()) return 1;
    if (!SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(block.remote())))
        return 1;
    RECT r;
    block.Read(0, &r, sizeof r);
    PrintPoint(tabs, r);
    return 0;
}

int PrintSectionPoint(int index) {
    HWND list = CurrentSectionList();
    if (list == nullptr || index >= SendMessageA(list, LB_GETCOUNT, 0, 0)) return 1;
    const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    RECT r{0, static_cast<LONG>((index - top) * height), 40, static_cast<LONG>((index - top + 1) * height)};
    PrintPoint(list, r);
    return 0;
}

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindControl(HWND hwnd, LPARAM search) {
    ControlSearch* s = reinterpret_cast<ControlSearch*>(search);
    if (GetDlgCtrlID(hwnd) != s->id) return TRUE;
    s->found = hwnd;
    return FALSE;
}

// The file dialogs keep their name field in a child dialog, so any depth counts.
int PrintDialogText(int id) {
    HWND dialog = FindTopLevel("#32770");
    if (dialog == nullptr) return 1;
    ControlSearch search{id, nullptr};
    EnumChildWindows(dialog, FindControl, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 1;
    char text[1024] = {};
    SendMessageA(search.found, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::puts(text);
    return 0;
}

// The middle of control `id` of `parent`, on the screen.
int PrintChildPoint(HWND parent, int id) {
    HWND control = parent != nullptr ? GetDlgItem(parent, id) : nullptr;
    if (control == nullptr) return 1;
    RECT r;
    GetClientRect(control, &r);
    PrintPoint(control, r);
    return 0;
}

int PrintDialogPoint(int id) { return PrintChildPoint(FindTopLevel("#32770"), id); }

int PrintControlPoint(int id) { return PrintChildPoint(CurrentDocument(), id); }

// A maximized window reaches past the screen's edges by its border.
int PrintVisibleRect(const char* windowClass) {
    HWND hwnd = FindTopLevel(windowClass);
    if (hwnd == nullptr) return 1;
    RECT window, screen, visible;
    GetWindowRect(hwnd, &window);
    GetWindowRect(GetDesktopWindow(), &screen);
    if (!IntersectRect(&visible, &window, &screen)) return 1;
    std::printf("%ld %ld %ld %ld\n", static_cast<long>(visible.left), static_cast<long>(visible.top),
                static_cast<long>(visible.right - visible.left), static_cast<long>(visible.bottom - visible.top));
    return 0;
}

int PrintControlText(int id) {
    HWND document = CurrentDocument();
    HWND control = document != nullptr ? GetDlgItem(document, id) : nullptr;
    if (control == nullptr) return 1;
    const LRESULT n = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const LRESULT got = SendMessageW(control, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
    PutUtf8(text.data(), static_cast<size_t>(got > 0 ? got : 0), false);
    return 0;
}

int PrintStatusPart(int part) {
    HWND document = CurrentDocument();
    HWND status = document != nullptr ? GetDlgItem(document, IDC_STATUS) : nullptr;
    if (status == nullptr) return 1;
    RemoteBlock block(status, 4096);
    if (!block.ok()) return 1;
    SendMessageW(status, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(block.remote()));
    wchar_t text[2048] = {};
    block.Read(0, text, sizeof text - sizeof(wchar_t));
    PutUtf8Line(text);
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

int PrintSections(bool withData) {
    HWND list = CurrentSectionList();
    if (list == nullptr) return 1;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // Across processes the wide form is the one that arrives whole under Wine.
        wchar_t wide[256] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide));
        char text[1024] = {};
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        if (withData)
            std::printf("%s\t%ld\n", text, static_cast<long>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        else
            std::puts(text);
    }
    return 0;
}

// Holds `path` open for reading and writing, sharing both, as a program that
// writes a live log or config does, until `marker` is gone.
int Hold(const char* path, const char* marker) {
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    std::puts("held");
    std::fflush(stdout);
    while (GetFileAttributesA(marker) != INVALID_FILE_ATTRIBUTES) Sleep(50);
    CloseHandle(h);
    return 0;
}

int Run(int argc, char** argv);

// A test that looks at the program several times a second would otherwise
// start a Wine process for each look: one process answers them all.
int Serve(const char* self) {
    char line[4096];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        std::vector<std::string> words;
        for (size_t from = 0;;) {
            const size_t tab = text.find('\t', from);
            words.push_back(text.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        std::vector<char*> args{const_cast<char*>(self)};
        for (std::string& w : words) args.push_back(&w[0]);
        // hold and drag stay commands of their own: they wait on, or own, what the next look would share.
        const bool alone = std::strcmp(args[1], "hold") == 0 || std::strcmp(args[1], "drag") == 0 ||
                           std::strcmp(args[1], "serve") == 0;
        const int code = alone ? 2 : Run(static_cast<int>(args.size()), args.data());
        std::printf("\x1e%d\n", code);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) return Serve(argv[0]);
    return Run(argc, argv);
}

namespace {

int Run(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "hold") == 0) return Hold(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "dialog-handle") == 0) {
        // Tells one dialog from the next when both look alike.
        HWND dialog = FindTopLevel("#32770");
        if (dialog == nullptr) return 1;
        std::printf("%p\n", static_cast<void*>(dialog));
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "wait") == 0) return Wait(argv[2], std::strtoul(argv[3], nullptr, 10));
    if (argc >= 3 && std::strcmp(argv[1], "close") == 0) {
        HWND hwnd = FindTopLevel(argv[2]);
        return (hwnd != nullptr && PostMessageA(hwnd, WM_CLOSE, 0, 0)) ? 0 : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "title") == 0) {
        HWND hwnd = FindTopLevel(argv[2]);
        if (hwnd == nullptr) return 1;
        // As the caption shows it: the frame's own procedure answers in ANSI.
        wchar_t text[2048] = {};
        InternalGetWindowText(hwnd, text, 2048);
        PutUtf8Line(text);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "maximized") == 0) {
        HWND hwnd = FindTopLevel(argv[2]);
        return (hwnd != nullptr && IsZoomed(hwnd)) ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "frames") == 0) {
        // How many frames run on this desktop: a second start must not make another.
        int frames = 0;
        for (HWND w = FindWindowExA(nullptr, nullptr, kFrameClass, nullptr); w != nullptr;
             w = FindWindowExA(nullptr, w, kFrameClass, nullptr))
            ++frames;
        std::printf("%d\n", frames);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "documents") == 0) {
        HWND frame = FindTopLevel(kFrameClass);
        if (frame == nullptr) return 1;
        EnumChildWindows(GetDlgItem(frame, IDC_MDICLIENT), PrintDocument, 0);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "editor-text") == 0) return PrintControlText(IDC_EDITOR);
    if (argc >= 2 && std::strcmp(argv[1], "console-text") == 0) return PrintControlText(IDC_CONSOLE);
    if (argc >= 2 && std::strcmp(argv[1], "sections") == 0) return PrintSections(false);
    if (argc >= 2 && std::strcmp(argv[1], "sections-data") == 0) return PrintSections(true);
    if (argc >= 3 && std::strcmp(argv[1], "section-point") == 0) return PrintSectionPoint(std::atoi(argv[2]));
    if (argc >= 2 && std::strcmp(argv[1], "tabs") == 0) return PrintTabs();
    if (argc >= 3 && std::strcmp(argv[1], "tab-point") == 0) return PrintTabPoint(std::atoi(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "dialog-point") == 0) return PrintDialogPoint(std::atoi(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "dialog-text") == 0) return PrintDialogText(std::atoi(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "control-point") == 0) return PrintControlPoint(std::atoi(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "rect") == 0) return PrintVisibleRect(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "focus") == 0) return PrintFocus();
    if (argc >= 3 && std::strcmp(argv[1], "status") == 0) return PrintStatusPart(std::atoi(argv[2]));
    if (argc >= 5 && std::strcmp(argv[1], "drag") == 0) {
        std::vector<std::wstring> files;
        for (int i = 4; i < argc; ++i) {
            wchar_t wide[1024] = {};
            MultiByteToWideChar(CP_UTF8, 0, argv[i], -1, wide, 1023);
            files.push_back(wide);
        }
        SetCursorPos(std::atoi(argv[2]), std::atoi(argv[3]));
        const DWORD effect = vptest::DragFiles(files);
        std::puts(effect == DROPEFFECT_NONE ? "refused" : "dropped");
        return effect == DROPEFFECT_NONE ? 1 : 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "progress") == 0) {
        HWND document = CurrentDocument();
        HWND status = document != nullptr ? GetDlgItem(document, IDC_STATUS) : nullptr;
        HWND bar = status != nullptr ? FindWindowExW(status, nullptr, PROGRESS_CLASSW, nullptr) : nullptr;
        if (bar == nullptr) std::puts("none");
        else std::printf("%ld\n", static_cast<long>(SendMessageW(bar, PBM_GETPOS, 0, 0)));
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "redraw") == 0) {
        HWND frame = FindTopLevel(kFrameClass);
        if (frame == nullptr) return 1;
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return Wait(kFrameClass, 5000);
    }
    if (argc >= 2 && std::strcmp(argv[1], "selection") == 0) {
        HWND document = CurrentDocument();
        HWND editor = document != nullptr ? GetDlgItem(document, IDC_EDITOR) : nullptr;
        if (editor == nullptr) return 1;
        std::printf("%ld %ld\n", static_cast<long>(SendMessageA(editor, SCI_GETSELECTIONSTART, 0, 0)),
                    static_cast<long>(SendMessageA(editor, SCI_GETSELECTIONEND, 0, 0)));
        return 0;
    }
    std::fprintf(stderr, "usage: vpprobe wait CLASS MS | close CLASS | title CLASS | maximized CLASS | documents |\n"
                         "  editor-text | console-text | selection | focus | sections | sections-data |\n"
                         "  section-point N | tabs | tab-point N | dialog-point ID | dialog-text ID |\n"
                         "  control-point ID | rect CLASS | status N | progress | redraw | drag X Y FILE... |\n"
                         "  hold FILE MARKER |"
                         "  dialog-handle | serve\n");
    return 2;
}

}  // namespace
