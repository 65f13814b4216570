// The section list's fill for texts of many headers, under Wine: the refresh
// that lists every header of a document's text (as after an Open), against a
// plain list filled with the same entries, and how long the window went
// without painting meanwhile. Prints one row per count, in milliseconds.
//   sectionlist_bench [count ...]     (default: 10000 100000 300000 1000000)
// `fill` is the refresh into an empty list, `plain` the same entries sent to
// a fresh list of the same style with nothing else, `itemdata` the first read
// of an entry's position afterwards (the positions are written when read),
// `slices` how often the fill let the window paint, `stall` the longest time
// it went without (from the start, between slices, or to the end), `before`
// the refresh after as many other headers were put before those listed (not
// run for a million: its list would be twice as long).
#include "benchframe.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "longwork.h"
#include "resource.h"
#include "sections.h"

namespace {

std::string HeadersText(size_t count, const char* name = "Section") {
    std::string text;
    text.reserve(count * 40);
    char line[64];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "[%s%07zu]\r\nKey=Value %zu\r\n", name, i, i);
        text += line;
    }
    return text;
}

// Times between the fill's slices: the long work calls this between its runs.
std::chrono::steady_clock::time_point g_lastBreak;
double g_longestStall = 0;
int g_slices = 0;

void NoteBreak() {
    const double ms = vpbench::MsSince(g_lastBreak);
    if (ms > g_longestStall) g_longestStall = ms;
    ++g_slices;
    g_lastBreak = std::chrono::steady_clock::now();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<size_t> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(static_cast<size_t>(std::strtoull(argv[i], nullptr, 10)));
    if (counts.empty()) counts = {10000, 100000, 300000, 1000000};
    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) {
        std::printf("the editing component is missing\n");
        return 1;
    }
    HWND plainOwner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 800, nullptr,
                                      nullptr, nullptr, nullptr);
    const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
                            LBS_HASSTRINGS | LBS_NOTIFY;
    vp::g_betweenWorkRuns = NoteBreak;

    std::printf("%9s %10s %10s %11s %7s %9s %10s\n", "headers", "fill", "plain", "itemdata", "slices", "stall",
                "before");
    for (size_t count : counts) {
        const std::string text = HeadersText(count);
        const int runs = count >= 1000000 ? 1 : 3;
        const std::string others = count < 1000000 ? HeadersText(count, "Other") : std::string();
        std::vector<double> fills, plains, itemData, stalls, befores;
        int slices = 0;
        for (int run = 0; run < runs; ++run) {
            SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEWWINDOW, 0), 0);
            HWND document = vp::g_hwndCurrentDocument;
            HWND editor = GetDlgItem(document, IDC_EDITOR);
            HWND list = GetDlgItem(document, IDC_SECTIONS);
            SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            vpbench::Pump();

            g_longestStall = 0;
            g_slices = 0;
            const auto t0 = std::chrono::steady_clock::now();
            g_lastBreak = t0;
            vp::RefreshSectionIndex();
            NoteBreak();
            fills.push_back(vpbench::MsSince(t0));
            stalls.push_back(g_longestStall);
            slices = g_slices - 1;
            vpbench::Pump();
            if (SendMessageA(list, LB_GETCOUNT, 0, 0) != static_cast<LRESULT>(count))
                std::printf("the list holds %ld entries, not %zu\n", static_cast<long>(SendMessageA(list, LB_GETCOUNT, 0, 0)),
                            count);
            itemData.push_back(vpbench::TimedMs([&] { SendMessageA(list, LB_GETITEMDATA, count / 2, 0); }));
            if (!others.empty()) {
                SendMessageA(editor, SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>(others.c_str()));
                befores.push_back(vpbench::TimedMs([] { vp::RefreshSectionIndex(); }));
            }
            SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
            SendMessageA(vp::MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
            vpbench::Pump();

            HWND plain = CreateWindowExW(WS_EX_CLIENTEDGE, L"ListBox", L"", listStyle, 0, 0, 250, 700, plainOwner,
                                         nullptr, nullptr, nullptr);
            plains.push_back(vpbench::TimedMs([&] {
                SendMessageW(plain, WM_SETREDRAW, FALSE, 0);
                wchar_t entry[32];
                for (size_t i = 0; i < count; ++i) {
                    std::swprintf(entry, 32, L"[Section%07zu]", i);
                    SendMessageW(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
                }
                SendMessageW(plain, WM_SETREDRAW, TRUE, 0);
            }));
            DestroyWindow(plain);
        }
        std::printf("%9zu %10.1f %10.1f %11.1f %7d %9.1f ", count, vpbench::Median(fills), vpbench::Median(plains),
                    vpbench::Median(itemData), slices, vpbench::Median(stalls));
        if (befores.empty()) std::printf("%10s\n", "-");
        else std::printf("%10.1f\n", vpbench::Median(befores));
        std::fflush(stdout);
    }
    vp::g_betweenWorkRuns = nullptr;
    DestroyWindow(plainOwner);
    DestroyWindow(frame);
    return 0;
}
