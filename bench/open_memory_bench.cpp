// Peak private memory and time to open a big realistic INF file, refresh its
// sections after an Enter and save it, in one process per size (the peak is
// the process's own). Prints the figures and whether the save was byte-exact.
//   open_memory_bench MB [utf16le|utf8]
// Without an encoding the file is the ANSI realistic text of MB megabytes.
// With one it is that text with accented [Strings] values, MB megabytes as
// UTF-8 (what the editor holds), written as UTF-16 LE with its byte order
// mark (twice the bytes on disk) or as UTF-8; the target is then 2.5 times
// the UTF-8 size + 64 MB, as the editor holds the text in UTF-8.
#include "benchframe.h"

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

using vpbench::MsSince;

}  // namespace

int main(int argc, char** argv) {
    const unsigned long mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300;
    const char* encodingName = argc > 2 ? argv[2] : "ansi";
    vp::TextEncoding encoding = vp::TextEncoding::kAnsi;
    if (std::strcmp(encodingName, "utf16le") == 0) encoding = vp::TextEncoding::kUtf16LeBom;
    else if (std::strcmp(encodingName, "utf8") == 0) encoding = vp::TextEncoding::kUtf8;
    else if (std::strcmp(encodingName, "ansi") != 0) {
        std::fprintf(stderr, "open_memory_bench MB [utf16le|utf8]\n");
        return 2;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string suffix = argc > 2 ? std::string("-") + encodingName : std::string();
    const std::string path = std::string(temp) + "vp-memory-" + std::to_string(mb) + suffix + ".inf";
    const uint64_t bytes = static_cast<uint64_t>(mb) * 1000 * 1000;
    uint64_t written = 0, fileBytes = bytes, textBytes = bytes;
    if (encoding == vp::TextEncoding::kAnsi) {
        written = vpbench::WriteInfFile(vpbench::InfText::kRealistic, path, bytes, 7);
    } else {
        const vpbench::LatinFiles files = vpbench::WriteLatinInfFiles(encoding, path, std::string(), bytes, 7);
        written = files.unicodeHash;
        fileBytes = files.unicodeBytes;
        textBytes = files.utf8Bytes;
    }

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
    bool exact = false, loadedRight = false;
    if (opened) {
        const LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
        loadedRight = vp::FormatOf(document).encoding == encoding && static_cast<uint64_t>(length) == textBytes;
        SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(length / 2), 0);
        t0 = std::chrono::steady_clock::now();
        SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 1);  // the editor notifies its document: the refresh
        enterMs = MsSince(t0);
        SendMessageA(editor, SCI_UNDO, 0, 0);            // back to the file's own bytes
        // Back to the top: the save's first paint would otherwise style the text
        // up to the middle (half a minute at 300 MB) and count it as the save's.
        SendMessageA(editor, SCI_GOTOPOS, 0, 0);
        t0 = std::chrono::steady_clock::now();
        vp::SaveDocument(document);
        saveMs = MsSince(t0);
        exact = vpbench::HashFile(path) == written;
    }
    const Memory end = ReadMemory();
    // The editor holds the text in UTF-8 whatever the file's encoding: the target follows that size.
    const double limit = 2.5 * static_cast<double>(textBytes) / 1048576.0 + 64;
    if (encoding == vp::TextEncoding::kAnsi)
        std::printf("open-memory size=%luMB opened=%s open=%.0fms enter=%.1fms save=%.0fms saved-exact=%s "
                    "private-before=%.0fMB private-after-open=%.0fMB private-end=%.0fMB peak=%.0fMB "
                    "target=%.0fMB build=%s\n",
                    mb, opened ? "yes" : "no", openMs, enterMs, saveMs, exact ? "yes" : "no", before.privateMb,
                    afterOpen.privateMb, end.privateMb, end.peakMb, limit, sizeof(void*) == 4 ? "win32" : "win64");
    else
        std::printf("open-memory size=%luMB encoding=%s file=%.0fMB opened=%s loaded-unicode=%s open=%.0fms "
                    "enter=%.1fms save=%.0fms exact=%s private-before=%.0fMB private-after-open=%.0fMB "
                    "private-end=%.0fMB peak=%.0fMB target=%.0fMB peak/target=%.2f build=%s\n",
                    mb, encodingName, fileBytes / 1e6, opened ? "yes" : "no", loadedRight ? "yes" : "no", openMs,
                    enterMs, saveMs, exact ? "yes" : "no", before.privateMb, afterOpen.privateMb, end.privateMb,
                    end.peakMb, limit, end.peakMb / limit, sizeof(void*) == 4 ? "win32" : "win64");
    std::fflush(stdout);
    DestroyWindow(frame);
    DeleteFileA(path.c_str());
    return 0;
}
