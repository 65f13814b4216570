// Peak private memory and time to open a big realistic INF file, refresh its
// sections after an Enter and save it, in one process per size (the peak is
// the process's own). Prints the figures and whether the save was byte-exact.
//   open_memory_bench MB
#include "benchframe.h"

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scintilla.h"
#include "doccontrols.h"
#include "inftext.h"
#include "saving.h"

namespace {

struct Memory {
    double privateMb;
    double peakMb;
};

Memory ReadMemory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    // Private bytes are the page-file usage on Windows; Wine reports only that one.
    return {counters.PagefileUsage / 1048576.0, counters.PeakPagefileUsage / 1048576.0};
}

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned long mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "vp-memory-" + std::to_string(mb) + ".inf";
    const uint64_t bytes = static_cast<uint64_t>(mb) * 1000 * 1000;
    const uint64_t written = vpbench::WriteInfFile(vpbench::InfText::kRealistic, path, bytes, 7);

    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) return 1;
    const Memory before = ReadMemory();
    auto t0 = std::chrono::steady_clock::now();
    const bool opened = vp::OpenFileInNewDocument(path);
    const double openMs = MsSince(t0);
    vpbench::Pump();
    const Memory afterOpen = ReadMemory();

    HWND document = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    double enterMs = 0, saveMs = 0;
    bool exact = false;
    if (opened) {
        const LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
        SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(length / 2), 0);
        t0 = std::chrono::steady_clock::now();
        SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 1);  // the editor notifies its document: the refresh
        enterMs = MsSince(t0);
        SendMessageA(editor, SCI_UNDO, 0, 0);            // back to the file's own bytes
        t0 = std::chrono::steady_clock::now();
        vp::SaveDocument(document);
        saveMs = MsSince(t0);
        exact = vpbench::HashFile(path) == written;
    }
    const Memory end = ReadMemory();
    const double limit = 2.5 * static_cast<double>(bytes) / 1048576.0 + 64;
    std::printf("open-memory size=%luMB opened=%s open=%.0fms enter=%.1fms save=%.0fms saved-exact=%s "
                "private-before=%.0fMB private-after-open=%.0fMB private-end=%.0fMB peak=%.0fMB "
                "target=%.0fMB build=%s\n",
                mb, opened ? "yes" : "no", openMs, enterMs, saveMs, exact ? "yes" : "no", before.privateMb,
                afterOpen.privateMb, end.privateMb, end.peakMb, limit, sizeof(void*) == 4 ? "win32" : "win64");
    std::fflush(stdout);
    DestroyWindow(frame);
    DeleteFileA(path.c_str());
    return 0;
}
