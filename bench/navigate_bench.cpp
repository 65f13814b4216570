// Following an INF's references in the program's own windows, on a generated
// INF (50 MB unless told): what F12, Shift+F12 and the tip cost the window's
// thread while the index of the text is still being built (they must answer
// "not ready" at once, never freeze the window), how long the build runs
// beside it, and each command once the index is there; the same after an edit.
// Prints figures; asserts nothing.
//   navigate_bench [MB]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "benchframe.h"  // windows.h and commctrl.h, in their order
#include "cleaninf.h"
#include "doccontrols.h"
#include "infnavigate.h"
#include "navigate.h"

namespace {

using vpbench::Median;
using vpbench::MsSince;
using vpbench::Pump;

bool WriteText(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size();
    CloseHandle(h);
    return ok;
}

std::string StatusText(HWND document) {
    HWND status = GetDlgItem(document, IDC_STATUS);
    char text[512] = {};
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

bool NotReady(HWND document) { return StatusText(document).rfind("not ready", 0) == 0; }

// F12 at `position` until the index answers; the longest answer meanwhile and the time it took.
void UntilReady(HWND document, HWND editor, intptr_t position, double& longestMs, double& readyMs) {
    longestMs = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(position), 0);
        const double ms = vpbench::TimedMs([&] { vp::GoToDefinition(document); });
        longestMs = std::max(longestMs, ms);
        if (!NotReady(document)) break;
        if (MsSince(t0) > 120000) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    readyMs = MsSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) {
        std::fprintf(stderr, "navigate_bench: %s not found\n", vp::kComponentLibrary);
        return 1;
    }
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "navigate_bench.inf";
    const std::string text = vpbench::MakeCleanInf(megabytes << 20);
    if (!WriteText(path, text)) return 1;

    // The index alone, as the thread builds it.
    std::vector<double> build;
    for (int run = 0; run < 3; ++run) {
        vp::InfIndex index;
        build.push_back(vpbench::TimedMs([&] { index.Build(text, true); }));
    }

    vp::OpenFileInNewDocument(path, vp::IfMissing::kRefuse);
    Pump();
    HWND document = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    // Names near the end, so that nothing is found early by chance.
    const intptr_t copyFiles = static_cast<intptr_t>(text.rfind("CopyFiles=") + 12);
    const intptr_t header = static_cast<intptr_t>(text.rfind("[Dev"));
    const intptr_t token = static_cast<intptr_t>(text.rfind("%Dev") + 2);
    const intptr_t flags = static_cast<intptr_t>(text.rfind("0x10001") + 2);

    double firstLongest = 0, firstReady = 0;
    UntilReady(document, editor, copyFiles, firstLongest, firstReady);

    const auto median = [&](intptr_t at, void (*command)(HWND)) {
        std::vector<double> ms;
        for (int run = 0; run < 7; ++run) {
            SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(at), 0);
            ms.push_back(vpbench::TimedMs([&] { command(document); }));
        }
        return Median(ms);
    };
    HWND console = GetDlgItem(document, IDC_CONSOLE);
    const double f12 = median(copyFiles, vp::GoToDefinition);
    const double references = median(header, [](HWND d) {
        vp::FindReferences(d);
        SendMessageA(GetDlgItem(d, IDC_CONSOLE), SCI_CLEARALL, 0, 0);
    });
    const double meaning = median(token, vp::ShowMeaning);
    const double flagsMeaning = median(flags, vp::ShowMeaning);
    std::vector<double> tip;
    for (int run = 0; run < 7; ++run) {
        SendMessageA(editor, SCI_CALLTIPCANCEL, 0, 0);
        tip.push_back(vpbench::TimedMs([&] { vp::ShowMeaningTip(document, editor, token); }));
    }
    SendMessageA(console, SCI_CLEARALL, 0, 0);

    // After an edit: the next command starts a new build and says "not ready" meanwhile.
    SendMessageA(editor, SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("; edited\r\n"));
    Pump();
    double editLongest = 0, editReady = 0;
    UntilReady(document, editor, copyFiles + 10, editLongest, editReady);

    std::printf("navigate_bench: %zu MB generated INF, %s\n", megabytes, StatusText(document).c_str());
    std::printf("  index build alone (median of 3)          %8.1f ms\n", Median(build));
    std::printf("  after Open: F12 answered within           %8.1f ms each, index ready after %8.1f ms\n", firstLongest,
                firstReady);
    std::printf("  after an edit: F12 answered within        %8.1f ms each, index ready after %8.1f ms\n", editLongest,
                editReady);
    std::printf("  F12 once ready (median of 7)              %8.1f ms\n", f12);
    std::printf("  Shift+F12 once ready (median of 7)        %8.1f ms\n", references);
    std::printf("  What it means, %%token%% (median of 7)     %8.1f ms\n", meaning);
    std::printf("  What it means, AddReg flags (median of 7) %8.1f ms\n", flagsMeaning);
    std::printf("  tip on the mouse's rest (median of 7)     %8.1f ms\n", Median(tip));
    SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
    DeleteFileA(path.c_str());
    return 0;
}
