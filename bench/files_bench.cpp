// Open and the section refresh on big INF-like files, against the component's
// own floors, in one run under Wine. Prints medians in milliseconds.
#include "benchframe.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "files.h"
#include "sections.h"
#include "sectionscan.h"
#include "status.h"

namespace {

std::string MakeInfText(size_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::string text;
    text.reserve(bytes + 64);
    int line = 0;
    while (text.size() < bytes) {
        if (line % 20 == 0) text += "[Section" + std::to_string(line / 20) + "]\r\n";
        else if (rng() % 7 == 0) text += "; comment line " + std::to_string(rng() % 100000) + " [not a header]\r\n";
        else text += "Key" + std::to_string(rng() % 1000) + "=value,[" + std::to_string(rng() % 50) + "],%DIR%\\file.sys\r\n";
        ++line;
    }
    return text;
}



}  // namespace

int main(int argc, char** argv) {
    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) return 1;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const int runs = 5;
    std::printf("%-6s %10s %10s %9s %10s %10s %10s %10s %9s %9s\n", "size", "open", "floor", "open/flr", "enter@end",
                "enter@mid", "key@end", "key@mid", "settext", "gettext");
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {1, 10, 50};
    for (size_t mb : sizes) {
        const std::string text = MakeInfText(mb * 1000 * 1000, static_cast<unsigned>(mb));
        const std::string path = std::string(temp) + "vp-bench-" + std::to_string(mb) + ".inf";
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put = 0;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
        CloseHandle(h);
        vp::LookUpCurrentControls();
        HWND editor = vp::g_hwndEditor;
        HWND list = vp::g_hwndSections;

        const double open = vpbench::MedianMs(runs, [&] {
            SendMessageA(list, LB_RESETCONTENT, 0, 0);  // as in the new window that Open makes
            vp::LookUpCurrentControls();
            vp::OpenedFile file;
            if (vp::OpenForLoading(path, file)) vp::StreamIntoEditor(editor, file);
            vp::CloseFile(file);
            SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
            SendMessageA(editor, SCI_EMPTYUNDOBUFFER, 0, 0);
            vp::RefreshSectionIndex();
            vp::RefreshStatusLine();
        });
        const double floor = vpbench::MedianMs(runs, [&] {
            std::string bytes;
            vp::ReadWholeFile(path, bytes);
            SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
            SendMessageA(list, WM_SETREDRAW, FALSE, 0);
            SendMessageA(list, LB_RESETCONTENT, 0, 0);
            // The scan the program uses, so the floor holds only the list's own cost.
            std::vector<vp::SectionSpan> spans;
            vp::ScanSectionSpans(bytes.data(), bytes.size(), spans);
            for (const vp::SectionSpan& s : spans) {
                const std::string entry = bytes.substr(static_cast<size_t>(s.position), static_cast<size_t>(s.length));
                const LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
                SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), s.position);
            }
            SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        });
        // The refresh after an Enter alone (the line end goes in without a notification),
        // and the whole typed Enter: the component's own work, the status line and the refresh.
        const auto refreshAfterEnterAt = [&](LRESULT position) {
            return vpbench::MedianMs(
                runs,
                [&] {
                    SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(position), 0);
                    SendMessageA(editor, SCI_INSERTTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>("\r\n"));
                },
                [&] { vp::RefreshSectionIndex(); });
        };
        const auto keyAt = [&](LRESULT position) {
            return vpbench::MedianMs(runs, [&] {
                SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(position), 0);
                SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 1);  // the editor notifies its document
            });
        };
        const LRESULT end = static_cast<LRESULT>(text.size());
        const LRESULT middle = static_cast<LRESULT>(text.size() / 2);
        const double enterEnd = refreshAfterEnterAt(end);
        const double enterMid = refreshAfterEnterAt(middle);
        const double keyEnd = keyAt(end);
        const double keyMid = keyAt(middle);
        const double settext = vpbench::MedianMs(runs, [&] {
            SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        });
        const double gettext = vpbench::MedianMs(runs, [&] {
            const LRESULT n = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
            std::string copy(static_cast<size_t>(n) + 1, '\0');
            SendMessageA(editor, SCI_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&copy[0]));
            std::string plain(copy);
            if (plain.size() == 1) std::puts("");
        });
        std::printf("%3zu MB %10.1f %10.1f %9.2f %10.1f %10.1f %10.1f %10.1f %9.1f %9.1f\n", mb, open, floor,
                    open / floor, enterEnd, enterMid, keyEnd, keyMid, settext, gettext);
        std::fflush(stdout);
        DeleteFileA(path.c_str());
    }
    DestroyWindow(frame);
    return 0;
}
