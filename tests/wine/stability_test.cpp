// Long use must not pile up window or GDI objects or private memory: a hundred
// documents opened and closed, thousands of console lines answered, and then the
// counts are back at the level they had after warm-up. Prints the figures.
#include "app.h"

#include <commctrl.h>
#include <psapi.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Scintilla.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "programwindows.h"
#include "pump.h"
#include "resource.h"

namespace {

using vptest::Pump;

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<DWORD*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM count) {
    ++*reinterpret_cast<DWORD*>(count);
    EnumChildWindows(hwnd, CountChild, count);
    return TRUE;
}

// Wine answers 0 to GetGuiResources. Its GDI handle table has the layout Windows
// publishes in the process environment block: 0x10000 entries of 24 bytes, the
// object type at byte 14, an entry's index in the handle's low word and its
// generation and type in the high word (byte 12), so the used entries there are
// the process's GDI objects.
constexpr size_t kGdiEntries = 0x10000;
constexpr size_t kGdiEntrySize = 24;

// 32-bit Wine maps the table but leaves the block's field empty: it is the
// mapping of the table's size whose entry matches a brush made to find it.
const unsigned char* FindGdiTable() {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const UINT_PTR handle = reinterpret_cast<UINT_PTR>(brush);
    const size_t at = LOWORD(handle) * kGdiEntrySize;
    const unsigned char* found = nullptr;
    MEMORY_BASIC_INFORMATION region;
    const unsigned char* p = nullptr;
    while (found == nullptr && VirtualQuery(p, &region, sizeof region) == sizeof region) {
        const unsigned char* base = static_cast<const unsigned char*>(region.BaseAddress);
        if (region.State == MEM_COMMIT && region.RegionSize == kGdiEntries * kGdiEntrySize &&
            (region.Protect & (PAGE_READONLY | PAGE_READWRITE)) != 0 && (region.Protect & PAGE_GUARD) == 0) {
            WORD unique = 0;
            std::memcpy(&unique, base + at + 12, sizeof unique);
            if (unique == HIWORD(handle) && base[at + 14] != 0) found = base;
        }
        p = base + region.RegionSize;
        if (p < base) break;
    }
    DeleteObject(brush);
    return found;
}

DWORD GdiObjects() {
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counted != 0) return counted;
    const size_t tableField = sizeof(void*) == 8 ? 0xF8 : 0x94;
    const unsigned char* peb = reinterpret_cast<const unsigned char*>(NtCurrentTeb()->ProcessEnvironmentBlock);
    static const unsigned char* table = *reinterpret_cast<const unsigned char* const*>(peb + tableField);
    if (table == nullptr) table = FindGdiTable();
    if (table == nullptr) return 0;
    DWORD used = 0;
    for (size_t i = 0; i < kGdiEntries; ++i) used += table[i * kGdiEntrySize + 14] != 0;
    return used;
}

// Wine does not count USER objects either; the windows of this thread stand in.
DWORD UserObjects() {
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (counted != 0) return counted;
    DWORD windows = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The process's private bytes as the system reports them, or where it does not
// (Wine reports 0), the committed private pages of the address space.
double PrivateKb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    if (counters.PrivateUsage != 0) return static_cast<double>(counters.PrivateUsage) / 1024;
    size_t committed = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return static_cast<double>(committed) / 1024;
}

struct Usage {
    DWORD gdi;
    DWORD user;
    double privateKb;
};

Usage Measure() {
    Pump();
    return {GdiObjects(), UserObjects(), PrivateKb()};
}

class Stability : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vptest::PrepareProgramWindows());
        frame_ = CreateWindowExA(0, vp::kFrameClass, vp::kProductTitle, WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame_, nullptr);
        // The frame stays hidden: on the virtual display every shown document
        // costs a second of painting, and painting keeps no objects of its own.
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        file_ = std::string(temp) + "vp stability.inf";
        std::string text;
        for (int i = 0; i < 200; ++i) text += "[Section" + std::to_string(i) + "]\r\nKey=value,[x] ; note\r\n";
        vptest::WriteFileBytes(file_, text);
        Pump();
    }
    void TearDown() override {
        DestroyWindow(frame_);
        Pump();
        DeleteFileA(file_.c_str());
    }

    void Command(int id) {
        SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        Pump();
    }

    // A New Window and an opened file, both closed again as the user closes them.
    void OpenAndCloseDocuments(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            Command(IDM_FILE_NEWWINDOW);
            HWND fresh = vp::g_hwndCurrentDocument;
            vp::OpenFileInNewDocument(file_);
            Pump();
            HWND opened = vp::g_hwndCurrentDocument;
            ASSERT_NE(opened, fresh);
            SendMessageA(opened, WM_SYSCOMMAND, SC_CLOSE, 0);
            SendMessageA(fresh, WM_SYSCOMMAND, SC_CLOSE, 0);
            Pump();
            ASSERT_EQ(vp::g_documentCount, 1);
        }
    }

    // Lines typed into the first document's console and answered there; the
    // console is emptied now and then, so that only what the answers leave
    // behind, not the text itself, could grow.
    void AnswerConsoleLines(int lines) {
        static const char* const kLines[] = {
            "?1+2*3", "?format(1234.5, \"#,##0.00\")", "?left(\"abcdef\", 3) & chr(65)", "?1/0", "?&HFF And 15",
            "?val(\"12.5e1\")", "?(", "plain text", "?format(45000.75, \"dddd, mmmm d yyyy hh:nn\")", "?ucase(left(\"abcdefghij\", 7)) & hex(255)",
        };
        HWND console = GetDlgItem(vp::g_hwndCurrentDocument, IDC_CONSOLE);
        SetFocus(console);
        for (int i = 0; i < lines; ++i) {
            // The line goes in whole; the Enter that answers it is a typed key.
            SendMessageA(console, SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(kLines[i % 10]));
            SendMessageA(console, WM_KEYDOWN, VK_RETURN, 1);
            if (i % 500 == 499) {
                SendMessageA(console, SCI_CLEARALL, 0, 0);
                SendMessageA(console, SCI_EMPTYUNDOBUFFER, 0, 0);
                Pump();
            }
        }
        SendMessageA(console, SCI_CLEARALL, 0, 0);
        SendMessageA(console, SCI_EMPTYUNDOBUFFER, 0, 0);
    }

    HWND frame_ = nullptr;
    std::string file_;
};

void Print(const char* when, const Usage& u, DWORD since) {
    std::printf("%-30s GDI objects %5lu   USER objects %5lu   private memory %9.0f KB   (%lu ms)\n", when,
                static_cast<unsigned long>(u.gdi), static_cast<unsigned long>(u.user), u.privateKb,
                static_cast<unsigned long>(GetTickCount() - since));
    std::fflush(stdout);
}

TEST_F(Stability, DocumentsAndConsoleLinesComeBackToTheirLevel) {
    DWORD since = GetTickCount();
    OpenAndCloseDocuments(20);
    AnswerConsoleLines(1000);
    const Usage warm = Measure();
    Print("after warm-up", warm, since);
    ASSERT_GT(warm.gdi, 0u);
    ASSERT_GT(warm.privateKb, 0.0);

    // The object counts must come back exactly, so one object kept per
    // document or per line shows after any number of rounds; the rounds are
    // there for the memory, where 1 MB over 100 documents and 3,000 lines
    // finds 10 KB kept per document or 350 bytes per line.
    since = GetTickCount();
    OpenAndCloseDocuments(100);
    const Usage afterDocuments = Measure();
    Print("after 100 documents", afterDocuments, since);
    since = GetTickCount();
    AnswerConsoleLines(3000);
    const Usage afterConsole = Measure();
    Print("after 3,000 console lines", afterConsole, since);

    for (const Usage& u : {afterDocuments, afterConsole}) {
        EXPECT_EQ(u.gdi, warm.gdi);
        EXPECT_EQ(u.user, warm.user);
        EXPECT_LT(u.privateKb - warm.privateKb, 1024.0);
    }
}

}  // namespace
