// Checks as you type, in the program's own windows, on a generated INF
// (50 MB unless told): the full check against the same file's Open; what a
// check costs the window's thread (the slices of the copy of the text, taking
// the answer and its marks) and how long it runs beside it; a key stroke with the checks on
// against off, typed in bursts and typed one key at a time while a check runs;
// F8 straight after an edit (its check waited for as long work: how long the
// window goes without a look at its messages meanwhile); and the memory of the
// problem list of a text with a million problems.
// Prints figures; asserts nothing.
//   checks_bench [MB]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "benchframe.h"
#include "checks.h"
#include "cleaninf.h"
#include "doccontrols.h"
#include "infcheck.h"
#include "longwork.h"
#include "resource.h"

namespace {

using vpbench::Median;
using vpbench::MsSince;
using vpbench::Pump;
using Clock = std::chrono::steady_clock;

bool WriteText(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size();
    CloseHandle(h);
    return ok;
}

// The longest time between two looks at the messages while a long work runs.
Clock::time_point g_lastRun;
double g_longestGapMs = 0;
void NoteRun() {
    const auto now = Clock::now();
    g_longestGapMs = std::max(g_longestGapMs, std::chrono::duration<double, std::milli>(now - g_lastRun).count());
    g_lastRun = now;
}

// Pumps until `deadline`, as the program's loop would while the user does nothing.
void IdleUntil(Clock::time_point deadline) {
    for (;;) {
        Pump();
        const auto now = Clock::now();
        if (now >= deadline) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    }
}

// One typed letter, the notifications it makes included; the messages it left are pumped after the clock stops.
double KeyMs(HWND editor) {
    return vpbench::TimedMs([&] { SendMessageA(editor, WM_CHAR, 'x', 1); });
}

// The choice made, and time enough for a check it starts, or one still running, to end.
void Choose(HWND document, bool on, double checkMs) {
    vp::SetChecksOn(on);
    vp::ApplyChecksChoice(document);
    IdleUntil(Clock::now() + std::chrono::milliseconds(1000 + static_cast<long>(3 * checkMs)));
}

// A check as the idle time runs it: the timer's slices of the copy on the
// window's thread, the check beside it, then the answer taken.
struct IdleCheck {
    bool ended = false;
    int slices = 0;
    double longestSliceMs = 0, copyMs = 0, ranMs = 0, takeMs = 0;
};

IdleCheck RunIdleCheck(HWND document) {
    IdleCheck c;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    auto lastSlice = Clock::now();
    while (Clock::now() < deadline) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (msg.hwnd == document && msg.message == WM_TIMER && msg.wParam == vp::kCheckTimer) {
            const auto t0 = Clock::now();
            DispatchMessageA(&msg);
            const double ms = MsSince(t0);
            c.longestSliceMs = std::max(c.longestSliceMs, ms);
            c.copyMs += ms;
            ++c.slices;
            lastSlice = Clock::now();
        } else if (msg.hwnd == document && msg.message == vp::kCheckEndedMessage) {
            c.ranMs = MsSince(lastSlice);
            c.takeMs = vpbench::TimedMs([&] { DispatchMessageA(&msg); });
            c.ended = true;
            return c;
        } else {
            DispatchMessageA(&msg);
        }
    }
    std::fprintf(stderr, "checks_bench: no check ended within a minute\n");
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) {
        std::fprintf(stderr, "checks_bench: %s not found\n", vp::kComponentLibrary);
        return 1;
    }
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "checks_bench.inf";
    if (!WriteText(path, vpbench::MakeCleanInf(megabytes << 20))) return 1;

    // Open against the full check of what it loaded, in turns; the checks off,
    // so that only the Open is timed.
    vp::SetChecksOn(false);
    std::vector<double> open, check, kept;
    // The check thread keeps its checker, and with it tables the size of the
    // biggest text it checked lately: every check after the first one of a
    // big text runs with them in place.
    vp::InfChecker keptChecker;
    HWND document = nullptr;
    size_t problems = 0;
    for (int run = 0; run < 3; ++run) {
        if (document != nullptr) SendMessageA(vp::MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
        Pump();
        open.push_back(vpbench::TimedMs([&] { vp::OpenFileInNewDocument(path, vp::IfMissing::kRefuse); }));
        document = vp::g_hwndCurrentDocument;
        HWND editor = GetDlgItem(document, IDC_EDITOR);
        check.push_back(vpbench::TimedMs([&] {
            size_t length = 0;
            const char* text = vp::EditorTextPointer(editor, &length);
            problems = vp::CheckInfText(text, length, {path, false}).problems.size();
        }));
        kept.push_back(vpbench::TimedMs([&] {
            size_t length = 0;
            const char* text = vp::EditorTextPointer(editor, &length);
            keptChecker.Check(text, length, {path, false});
        }));
    }
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    const double openMs = Median(open), checkMs = Median(check), keptMs = Median(kept);

    // Checks as the idle time runs them; the first copies into a new buffer.
    std::vector<double> slice, copy, ran, take;
    int slices = 0;
    for (int run = 0; run < 3; ++run) {
        Choose(document, false, checkMs);
        vp::SetChecksOn(true);
        vp::ApplyChecksChoice(document);
        const IdleCheck c = RunIdleCheck(document);
        if (!c.ended) return 1;
        slice.push_back(c.longestSliceMs);
        copy.push_back(c.copyMs);
        ran.push_back(c.ranMs);
        take.push_back(c.takeMs);
        slices = c.slices;
    }

    // F8 right after a key: no fresh answer, so its check runs on the check
    // thread while the window waits for it as long work.
    std::vector<double> f8, f8Gap;
    vp::g_betweenWorkRuns = NoteRun;
    for (int run = 0; run < 3; ++run) {
        Choose(document, false, checkMs);
        SendMessageA(editor, SCI_GOTOPOS, 0, 0);
        SendMessageA(editor, WM_CHAR, 'x', 1);
        Pump();
        g_longestGapMs = 0;
        g_lastRun = Clock::now();
        f8.push_back(vpbench::TimedMs(
            [&] { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_EDIT_NEXTPROBLEM, 0), 0); }));
        NoteRun();
        f8Gap.push_back(g_longestGapMs);
    }
    vp::g_betweenWorkRuns = nullptr;

    // Key strokes in the middle of the text, off and on in turns, each turn in
    // the other order (the machine is shared: a slow spell should weigh on
    // both). In bursts no check starts between the keys; one key at a time,
    // 600 ms apart, each key comes while the check of the text before it runs.
    SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(SendMessageA(editor, SCI_GETLENGTH, 0, 0) / 2), 0);
    std::vector<double> burstOff, burstOn, pacedOff, pacedOn;
    for (int turn = 0; turn < 6; ++turn) {
        for (bool on : {turn % 2 == 1, turn % 2 == 0}) {
            Choose(document, on, checkMs);
            std::vector<double>& burst = on ? burstOn : burstOff;
            for (int k = 0; k < 50; ++k) burst.push_back(KeyMs(editor));
            std::vector<double>& paced = on ? pacedOn : pacedOff;
            for (int k = 0; k < 10; ++k) {
                IdleUntil(Clock::now() + std::chrono::milliseconds(600));
                paced.push_back(KeyMs(editor));
            }
        }
    }
    vp::SetChecksOn(false);
    vp::ApplyChecksChoice(document);
    SendMessageA(vp::MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
    Pump();
    DeleteFileA(path.c_str());

    // A million problems: a key given a million and one times in one section.
    std::string many = "[a]\r\n";
    for (int i = 0; i <= 1000000; ++i) many += "k=1\r\n";
    const auto t0 = Clock::now();
    const vp::InfReport report = vp::CheckInfText(many.data(), many.size(), {"many.ini", false});
    const double manyMs = MsSince(t0);
    const double listMb =
        static_cast<double>(report.problems.capacity() * sizeof(vp::InfProblem) + report.arguments.capacity()) /
        (1 << 20);
    // The same text in a document: the window's thread marks the first kMostMarks of them.
    vp::SetChecksOn(true);
    document = vp::NewDocumentWindow();
    editor = GetDlgItem(document, IDC_EDITOR);
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(many.c_str()));
    vp::ApplyChecksChoice(document);
    const double manyTake = RunIdleCheck(document).takeMs;
    const std::string manyCount = vp::ProblemCountStatus(document);

    std::printf("checks %zu MB INF, %zu problems\n", megabytes, problems);
    std::printf("  open %.0f ms, full check %.0f ms: check/open %.2f (target <= 0.5); with the tables of an earlier "
                "check kept, as the check thread runs it, %.0f ms: %.2f\n",
                openMs, checkMs, checkMs / openMs, keptMs, keptMs / openMs);
    std::printf("  idle check: copy %.1f ms in %d slices, the longest %.1f ms (the first copy %.1f ms, "
                "longest %.1f ms); runs beside %.0f ms; taking the answer %.1f ms\n",
                Median(copy), slices, Median(slice), copy[0], slice[0], Median(ran), Median(take));
    std::printf("  key in bursts: off %.3f ms, on %.3f ms: on/off %.3f (target <= 1.05)\n", Median(burstOff),
                Median(burstOn), Median(burstOn) / Median(burstOff));
    std::printf("  key while a check runs: off %.3f ms, on %.3f ms: on/off %.3f\n", Median(pacedOff),
                Median(pacedOn), Median(pacedOn) / Median(pacedOff));
    std::printf("  F8 after an edit: answered in %.0f ms, the window's longest wait for its messages %.1f ms\n",
                Median(f8), Median(f8Gap));
    std::printf("  1000000 problems: checked in %.0f ms, list %.1f MB (target <= 64); in a document: "
                "taking the answer and its marks %.0f ms, \"%s\"\n",
                manyMs, listMb, manyTake, manyCount.c_str());
    std::printf("checks size=%zuMB open=%.0f check=%.0f check/open=%.2f kept=%.0f kept/open=%.2f keyoff=%.3f keyon=%.3f key=%.3f "
                "keyrunoff=%.3f keyrunon=%.3f keyrun=%.3f copy=%.1f slice=%.1f take=%.1f f8=%.0f f8gap=%.1f list1M=%.1fMB "
                "marks1M=%.0f\n",
                megabytes, openMs, checkMs, checkMs / openMs, keptMs, keptMs / openMs, Median(burstOff), Median(burstOn),
                Median(burstOn) / Median(burstOff), Median(pacedOff), Median(pacedOn),
                Median(pacedOn) / Median(pacedOff), Median(copy), Median(slice), Median(take), Median(f8), Median(f8Gap), listMb,
                manyTake);
    DestroyWindow(frame);
    Pump();
    return 0;
}
