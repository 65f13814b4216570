// Checks as you type. A check of 50 MB takes about a second, far too long for
// the window's one thread between two key strokes: it runs on the check thread
// over a copy of the text, taken a slice at a time once the changes pause. Its
// answer is taken only if the text is still the one it checked; marks, counts
// and tips all come from that one answer.
#include "checks.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>

#include "Scintilla.h"
#include "checkthread.h"
#include "doccontrols.h"
#include "infcheck.h"
#include "problemtext.h"
#include "resource.h"
#include "status.h"
#include "widetext.h"

namespace vp {

namespace {

// The copy of a text goes on between messages, in slices of a megabyte until
// this much time has gone: a key typed meanwhile waits for one slice at most.
constexpr size_t kCopySlice = 1u << 20;
constexpr double kCopySliceMs = 2.0;

struct DocumentChecks {
    uint64_t change = 0;  // counts every change of the text, the name or the encoding
    DWORD lastChange = 0;
    bool timerSet = false;
    std::shared_ptr<CheckJob> copying;  // its text being copied, not yet queued
    std::shared_ptr<CheckJob> running;
    bool checked = false;  // `report` holds a check of this document
    uint64_t reportChange = 0;
    InfReport report;
    size_t marked = 0;
    intptr_t stepCaret = -1;  // where F8 put the caret, and the problem it went to
    size_t stepProblem = kNoProblem;
    bool iniByChoice = false;  // Tools > Check as INI
};

ChecksSettings g_settings;
bool& g_checksOn = g_settings.asYouType;
std::unordered_map<HWND, DocumentChecks> g_checks;

LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }

bool HoldsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::kUtf16LeBom || encoding == TextEncoding::kUtf16BeBom ||
           encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
}

std::string FileNameOf(HWND document) {
    const char* file = DocumentFile(document);
    return file != nullptr ? file : "";
}

// A job for the document's text as it is now, its text still to be copied.
std::shared_ptr<CheckJob> NewJob(HWND document, const DocumentChecks& checks) {
    auto job = std::make_shared<CheckJob>();
    job->document = document;
    job->change = checks.change;
    job->fileName = FileNameOf(document);
    job->utf16 = HoldsUtf16(FormatOf(document).encoding);
    // An ANSI document's text is in the system's code page: what a message quotes of it is converted.
    job->codePage = EditorCodePage(GetDlgItem(document, IDC_EDITOR)) == CP_UTF8 ? 0 : static_cast<uint16_t>(GetACP());
    job->mode = g_settings.mode;
    job->ignored = g_settings.ignored;
    job->iniByChoice = checks.iniByChoice;
    return job;
}

InfSource SourceOf(const CheckJob& job) {
    InfSource source{job.fileName, job.utf16};
    source.codePage = job.codePage;
    source.ansiToUtf8 = AnsiToUtf8;
    source.mode = job.mode;
    source.ignored = &job.ignored;
    source.iniByChoice = job.iniByChoice;
    return source;
}

void ArmTimer(HWND document, DocumentChecks& checks, UINT ms = kCheckPauseMs) {
    if (checks.timerSet) return;
    checks.timerSet = SetTimer(document, kCheckTimer, ms, nullptr) != 0;
}

void RearmTimer(HWND document, DocumentChecks& checks, UINT ms) {
    checks.timerSet = SetTimer(document, kCheckTimer, ms, nullptr) != 0;
}

bool Fresh(const DocumentChecks& checks) { return checks.checked && checks.reportChange == checks.change; }

// The check under way is stopped; one still waiting leaves the queue at once.
void StopRunning(DocumentChecks& checks) {
    if (!checks.running) return;
    if (StopCheckJob(checks.running) || checks.running->ended.load()) checks.running.reset();
}

void DropCopy(DocumentChecks& checks) {
    if (!checks.copying) return;
    GiveBackCheckBuffer(std::move(checks.copying->text));
    checks.copying.reset();
}

// `count` bytes from `at` of the text the view shows, across the gap.
void AppendText(std::string& copy, const TextView& view, size_t at, size_t count) {
    if (at < view.firstLength) {
        const size_t part = std::min(count, view.firstLength - at);
        copy.append(view.first + at, part);
        at += part;
        count -= part;
    }
    if (count > 0) copy.append(view.second + (at - view.firstLength), count);
}

// The copy goes on from where it stands; the text is whole when it has not
// changed since the copy began, so the rest is copied from the same text.
void CopyMore(HWND document, DocumentChecks& checks) {
    CheckJob& job = *checks.copying;
    const TextView view = EditorText(GetDlgItem(document, IDC_EDITOR));
    if (job.change != checks.change || view.size() < job.text.size()) {
        DropCopy(checks);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (job.text.size() < view.size()) {
        AppendText(job.text, view, job.text.size(), std::min(kCopySlice, view.size() - job.text.size()));
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= kCopySliceMs)
            return;
    }
    std::shared_ptr<CheckJob> copied = std::move(checks.copying);
    if (!QueueCheckJob(copied)) {
        GiveBackCheckBuffer(std::move(copied->text));
        return;
    }
    checks.running = std::move(copied);
}

// Once nothing is left to do the timer goes; while a check runs it stays, to
// take an answer whose message was lost.
void Settle(HWND document, DocumentChecks& checks) {
    if (checks.running) {
        RearmTimer(document, checks, checks.running->stop.load() ? kStoppedCheckWatchMs : kCheckWatchMs);
    } else if (g_checksOn && (checks.copying || !Fresh(checks))) {
        ArmTimer(document, checks);
    } else {
        KillTimer(document, kCheckTimer);
        checks.timerSet = false;
    }
}

intptr_t PositionOf(HWND editor, const InfProblem& problem) {
    const LRESULT lines = Sci(editor, SCI_GETLINECOUNT);
    if (problem.line == 0 || static_cast<LRESULT>(problem.line) > lines) return Sci(editor, SCI_GETLENGTH);
    const WPARAM line = problem.line - 1;
    const LRESULT start = Sci(editor, SCI_POSITIONFROMLINE, line);
    const LRESULT end = Sci(editor, SCI_GETLINEENDPOSITION, line);
    const LRESULT at = start + static_cast<LRESULT>(problem.column) - 1;
    return at < end ? at : end;
}

void ClearMarks(HWND editor) {
    const LRESULT mask = Sci(editor, SCI_GETMODEVENTMASK);
    Sci(editor, SCI_SETMODEVENTMASK, 0);
    const LRESULT length = Sci(editor, SCI_GETLENGTH);
    for (int mark : {kErrorMark, kWarningMark}) {
        Sci(editor, SCI_SETINDICATORCURRENT, static_cast<WPARAM>(mark));
        Sci(editor, SCI_INDICATORCLEARRANGE, 0, length);
    }
    Sci(editor, SCI_SETMODEVENTMASK, static_cast<WPARAM>(mask));
}

// Each mark carries its problem's place in the report, so a tip finds its message
// wherever the mark has moved with the text since.
void MarkProblems(HWND editor, DocumentChecks& checks) {
    // A notification per mark would refresh the status line per mark, a millisecond
    // each; only marks change here, so none is missed. (The mask has to be empty:
    // SC_PERFORMED_USER alone lets a mark's notification through.)
    const LRESULT mask = Sci(editor, SCI_GETMODEVENTMASK);
    ClearMarks(editor);
    Sci(editor, SCI_SETMODEVENTMASK, 0);
    checks.marked = 0;
    const std::vector<InfProblem>& problems = checks.report.problems;
    for (size_t i = 0; i < problems.size() && checks.marked < kMostMarks && i + 1 < SC_INDICVALUEBIT; ++i) {
        const InfProblem& p = problems[i];
        ++checks.marked;
        if (p.length == 0) continue;
        const bool error = p.severity == InfSeverity::kError;
        Sci(editor, SCI_SETINDICATORCURRENT, static_cast<WPARAM>(error ? kErrorMark : kWarningMark));
        Sci(editor, SCI_SETINDICATORVALUE, i + 1);
        Sci(editor, SCI_INDICATORFILLRANGE, static_cast<WPARAM>(PositionOf(editor, p)), p.length);
    }
    Sci(editor, SCI_SETMODEVENTMASK, static_cast<WPARAM>(mask));
}

void Forget(HWND document, DocumentChecks& checks) {
    checks.checked = false;
    checks.report = InfReport{};
    checks.marked = 0;
    checks.stepCaret = -1;
    ClearMarks(GetDlgItem(document, IDC_EDITOR));
}

void TakeReport(HWND document, DocumentChecks& checks, InfReport&& report, uint64_t change) {
    checks.report = std::move(report);
    checks.reportChange = change;
    checks.checked = true;
    checks.stepCaret = -1;
    if (g_checksOn) MarkProblems(GetDlgItem(document, IDC_EDITOR), checks);
    if (document == g_hwndCurrentDocument) RefreshStatusLine();
}

// The ended check's answer, if it is still wanted; either way the document is done with it.
void TakeEnded(HWND document, DocumentChecks& checks) {
    const std::shared_ptr<CheckJob> job = std::move(checks.running);
    // A text changed since it was copied: the check of the new text is on its way.
    if (job->failed || job->stop.load() || job->change != checks.change) return;
    TakeReport(document, checks, std::move(job->report), job->change);
}

// The problem at the document's caret, in its fresh report.
size_t ProblemAtCaretOf(HWND document, const DocumentChecks& checks) {
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    const LRESULT caret = Sci(editor, SCI_GETCURRENTPOS);
    const LRESULT line = Sci(editor, SCI_LINEFROMPOSITION, static_cast<WPARAM>(caret));
    const LRESULT column = caret - Sci(editor, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line)) + 1;
    return ProblemAt(checks.report, static_cast<uint32_t>(line + 1), static_cast<uint32_t>(column));
}

// Waits for `job` to end, as long work once it takes a moment; false when the user stopped it.
bool WaitForCheck(HWND document, const std::shared_ptr<CheckJob>& job) {
    if (WaitForCheckJob(*job, g_checkQuietWaitMs)) return true;
    if (g_runCheckWait == nullptr) {
        while (!WaitForCheckJob(*job, 1000)) {
        }
        return true;
    }
    g_runCheckWait(document, [&](const WorkProgress& progress) {
        while (!WaitForCheckJob(*job, 15))
            if (!progress(0, 0)) {
                StopCheckJob(job);
                return;
            }
    });
    return job->ended.load() && !job->stop.load();
}

// The commands answer for the text as it is now. A fresh answer is reused;
// otherwise the check runs on the check thread, ahead of the others, while the
// window keeps painting and Esc stops it. Null when it was stopped or failed.
DocumentChecks* CheckedNow(HWND document) {
    if (Fresh(g_checks[document])) return &g_checks[document];
    std::shared_ptr<CheckJob> job;
    {
        DocumentChecks& checks = g_checks[document];
        // A check of this very text already under way is waited for.
        if (checks.running && !checks.running->stop.load() && checks.running->change == checks.change) {
            job = checks.running;
        } else {
            StopRunning(checks);
            DropCopy(checks);
            job = NewJob(document, checks);
            const TextView view = EditorText(GetDlgItem(document, IDC_EDITOR));
            job->text = TakeCheckBuffer();
            job->text.reserve(view.size());
            AppendText(job->text, view, 0, view.size());
            if (!QueueCheckJob(job, true)) {
                // No thread to be had: checked here, as it always could be.
                InfReport report = CheckInfText(job->text.data(), job->text.size(), SourceOf(*job));
                GiveBackCheckBuffer(std::move(job->text));
                TakeReport(document, checks, std::move(report), checks.change);
                Settle(document, checks);
                return &checks;
            }
            // Only now, once the one before has left it: each document has one job at a time.
            if (!checks.running) checks.running = job;
        }
    }
    const bool ended = WaitForCheck(document, job);
    // The map may have changed while the window painted.
    const auto found = g_checks.find(document);
    if (found == g_checks.end()) return nullptr;
    DocumentChecks& checks = found->second;
    // Taken here even when an older check still holds the document's place (stopped, not yet ended).
    if (job->ended.load()) {
        if (checks.running == job) checks.running.reset();
        if (!job->failed && !job->stop.load() && job->change == checks.change)
            TakeReport(document, checks, std::move(job->report), job->change);
    }
    Settle(document, checks);
    return ended && Fresh(checks) ? &checks : nullptr;
}

// The messages are UTF-8 (the checker converts what it quotes of an ANSI
// text), and go in the console's code page.
void AppendToConsole(HWND console, const std::string& text) {
    const UINT codePage = EditorCodePage(console);
    const std::string put = codePage == CP_UTF8 ? text : Recode(text, CP_UTF8, codePage);
    Sci(console, SCI_APPENDTEXT, put.size(), reinterpret_cast<LPARAM>(put.data()));
}

}  // namespace

CheckWaitRunner g_runCheckWait = nullptr;
unsigned g_checkQuietWaitMs = 50;

bool ChecksOn() { return g_checksOn; }

void SetChecksOn(bool on) { g_checksOn = on; }

ChecksSettings CurrentChecksSettings() { return g_settings; }

void SetChecksSettings(const ChecksSettings& settings) { g_settings = settings; }

void ApplyChecksChoice(HWND document) {
    if (document == nullptr) return;
    DocumentChecks& checks = g_checks[document];
    if (g_checksOn) {
        checks.lastChange = GetTickCount() - kCheckPauseMs;
        ArmTimer(document, checks);
    } else {
        StopRunning(checks);
        DropCopy(checks);
        Forget(document, checks);
        Settle(document, checks);
    }
    if (document == g_hwndCurrentDocument) RefreshStatusLine();
}

void RecheckDocument(HWND document) {
    if (document == nullptr) return;
    NoteCheckedChange(document);
    // Nothing to wait for: the text did not change.
    DocumentChecks& checks = g_checks[document];
    checks.lastChange = GetTickCount() - kCheckPauseMs;
    if (g_checksOn) RearmTimer(document, checks, USER_TIMER_MINIMUM);
}

bool ChangeChecksSetting(int command, HWND document) {
    switch (command) {
    case IDM_TOOLS_RULES_DECLARATIVE:
    case IDM_TOOLS_RULES_UNIVERSAL:
    case IDM_TOOLS_RULES_DRIVER: {
        const InfMode mode = command == IDM_TOOLS_RULES_DECLARATIVE ? InfMode::kDeclarative
                             : command == IDM_TOOLS_RULES_UNIVERSAL ? InfMode::kUniversal
                                                                    : InfMode::kDriver;
        if (mode == g_settings.mode) return false;
        g_settings.mode = mode;
        return true;
    }
    case IDM_TOOLS_IGNORENUMBER: {
        if (document == nullptr) return false;
        const auto found = g_checks.find(document);
        if (found == g_checks.end() || !Fresh(found->second)) return false;
        const size_t at = ProblemAtCaretOf(document, found->second);
        if (at == kNoProblem) return false;
        return AddIgnoredNumber(g_settings.ignored, InfFaultNumber(found->second.report.problems[at].fault));
    }
    default: return false;
    }
}

// Offered for a file whose name is not an INI name; a document without a name
// gets the INI rules anyway.
bool MayCheckAsIni(HWND document) {
    const std::string name = FileNameOf(document);
    return !name.empty() && !IsIniName(name);
}

void ToggleCheckAsIni(HWND document) {
    if (document == nullptr || !MayCheckAsIni(document)) return;
    DocumentChecks& checks = g_checks[document];
    checks.iniByChoice = !checks.iniByChoice;
    RecheckDocument(document);
}

void ShowChecksMenu(HMENU menu, HWND document) {
    const auto state = [&](UINT command) { return GetMenuState(menu, command, MF_BYCOMMAND); };
    if (state(IDM_TOOLS_CHECKASYOUTYPE) != static_cast<UINT>(-1))
        CheckMenuItem(menu, IDM_TOOLS_CHECKASYOUTYPE, MF_BYCOMMAND | (g_checksOn ? MF_CHECKED : MF_UNCHECKED));
    if (state(IDM_TOOLS_RULES_UNIVERSAL) != static_cast<UINT>(-1)) {
        const UINT current = g_settings.mode == InfMode::kDeclarative ? IDM_TOOLS_RULES_DECLARATIVE
                             : g_settings.mode == InfMode::kUniversal ? IDM_TOOLS_RULES_UNIVERSAL
                                                                      : IDM_TOOLS_RULES_DRIVER;
        CheckMenuRadioItem(menu, IDM_TOOLS_RULES_DECLARATIVE, IDM_TOOLS_RULES_DRIVER, current, MF_BYCOMMAND);
    }
    const auto found = document != nullptr ? g_checks.find(document) : g_checks.end();
    const DocumentChecks* checks = found != g_checks.end() ? &found->second : nullptr;
    if (state(IDM_TOOLS_IGNORENUMBER) != static_cast<UINT>(-1)) {
        const bool can = checks != nullptr && Fresh(*checks) && ProblemAtCaretOf(document, *checks) != kNoProblem;
        EnableMenuItem(menu, IDM_TOOLS_IGNORENUMBER, MF_BYCOMMAND | (can ? MF_ENABLED : MF_GRAYED));
    }
    if (state(IDM_TOOLS_CHECKASINI) != static_cast<UINT>(-1)) {
        const bool can = document != nullptr && MayCheckAsIni(document);
        EnableMenuItem(menu, IDM_TOOLS_CHECKASINI, MF_BYCOMMAND | (can ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, IDM_TOOLS_CHECKASINI,
                      MF_BYCOMMAND | (can && checks != nullptr && checks->iniByChoice ? MF_CHECKED : MF_UNCHECKED));
    }
}

void NoteCheckedChange(HWND document) {
    if (document == nullptr) return;
    DocumentChecks& checks = g_checks[document];
    ++checks.change;
    // A check of the text before this change would only be thrown away: it
    // stops, and leaves the processor to the typing; one still waiting leaves
    // the queue, its copy given back.
    StopRunning(checks);
    if (!g_checksOn) return;
    checks.lastChange = GetTickCount();
    // A copy under way is given up at its next slice, and begun again after the pause.
    if (checks.copying) {
        checks.timerSet = SetTimer(document, kCheckTimer, kCheckPauseMs, nullptr) != 0;
        return;
    }
    ArmTimer(document, checks);
}

void OnCheckTimer(HWND document) {
    DocumentChecks& checks = g_checks[document];
    checks.timerSet = true;
    // Ended, though its message never came (the window's queue was full).
    if (checks.running && checks.running->ended.load()) TakeEnded(document, checks);
    if (!g_checksOn) {
        DropCopy(checks);
        Settle(document, checks);
        return;
    }
    // Typing goes on: the timer comes again when the pause will be over (a
    // whole period more was up to 400 ms more).
    const DWORD rested = GetTickCount() - checks.lastChange;
    if (rested < kCheckPauseMs) {
        RearmTimer(document, checks, std::max<UINT>(kCheckPauseMs - rested, USER_TIMER_MINIMUM));
        return;
    }
    // One job per document: while the last one runs (a stopped one ends within
    // moments, unless the thread is stuck), no other copy of the text is made.
    if (checks.running) {
        Settle(document, checks);
        return;
    }
    if (!checks.copying) {
        if (Fresh(checks)) {
            Settle(document, checks);
            return;
        }
        HWND editor = GetDlgItem(document, IDC_EDITOR);
        const size_t length = EditorText(editor).size();
        if (length > kMostBytesCheckedAsYouType) {
            KillTimer(document, kCheckTimer);
            checks.timerSet = false;
            return;
        }
        checks.copying = NewJob(document, checks);
        checks.copying->text = TakeCheckBuffer();
        checks.copying->text.reserve(length);
    }
    CopyMore(document, checks);
    // The rest of the copy at the timer's quickest, which still lets every key through first.
    if (checks.copying) RearmTimer(document, checks, USER_TIMER_MINIMUM);
    else Settle(document, checks);
}

void TakeCheckResult(HWND document) {
    const auto found = g_checks.find(document);
    if (found == g_checks.end()) return;
    DocumentChecks& checks = found->second;
    if (!checks.running || !checks.running->ended.load()) return;
    TakeEnded(document, checks);
    if (!checks.copying) Settle(document, checks);
}

void ForgetDocumentChecks(HWND document) {
    KillTimer(document, kCheckTimer);
    const auto found = g_checks.find(document);
    if (found == g_checks.end()) return;
    StopRunning(found->second);
    DropCopy(found->second);
    g_checks.erase(found);
}

void StyleProblemMarks(HWND editor, bool highContrast) {
    // In high contrast the user's own text colour, and the two kinds told apart by their shape.
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    Sci(editor, SCI_INDICSETSTYLE, kErrorMark, INDIC_SQUIGGLE);
    Sci(editor, SCI_INDICSETFORE, kErrorMark, highContrast ? text : RGB(0xE0, 0x00, 0x00));
    Sci(editor, SCI_INDICSETSTYLE, kWarningMark, highContrast ? INDIC_DASH : INDIC_SQUIGGLE);
    Sci(editor, SCI_INDICSETFORE, kWarningMark, highContrast ? text : RGB(0x00, 0x80, 0x00));
    for (int mark : {kErrorMark, kWarningMark}) {
        Sci(editor, SCI_INDICSETUNDER, static_cast<WPARAM>(mark), 0);
        Sci(editor, SCI_INDICSETSTROKEWIDTH, static_cast<WPARAM>(mark), highContrast ? 200 : 100);
    }
    Sci(editor, SCI_SETMOUSEDWELLTIME, 500);
}

void ShowProblemTip(HWND document, HWND editor, intptr_t position) {
    const auto found = g_checks.find(document);
    if (position < 0 || found == g_checks.end() || !found->second.checked) return;
    const DocumentChecks& checks = found->second;
    std::string tip;
    for (int mark : {kErrorMark, kWarningMark}) {
        const LRESULT value = Sci(editor, SCI_INDICATORVALUEAT, static_cast<WPARAM>(mark), position);
        if (value <= 0 || static_cast<size_t>(value) > checks.report.problems.size()) continue;
        if (!tip.empty()) tip += "\n";
        tip += ProblemText(checks.report, checks.report.problems[static_cast<size_t>(value) - 1]);
    }
    if (tip.empty()) return;
    // The tip shows in the editor's code page; the messages are UTF-8.
    const UINT codePage = EditorCodePage(editor);
    if (codePage != CP_UTF8) tip = Recode(tip, CP_UTF8, codePage);
    Sci(editor, SCI_CALLTIPSHOW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(tip.c_str()));
}

void HideProblemTip(HWND editor) { Sci(editor, SCI_CALLTIPCANCEL); }

std::string ProblemCountStatus(HWND document) {
    const auto found = g_checks.find(document);
    if (!g_checksOn || found == g_checks.end() || !found->second.checked) return std::string();
    const DocumentChecks& checks = found->second;
    if (checks.report.kind == InfKind::kNone) return kNotCheckedText;
    return ProblemCountText(checks.report.errors, checks.report.warnings, checks.marked);
}

std::string ProblemAtCaret(HWND document, intptr_t caret) {
    const auto found = g_checks.find(document);
    if (found == g_checks.end()) return std::string();
    const DocumentChecks& checks = found->second;
    if (checks.stepCaret != caret || checks.reportChange != checks.change ||
        checks.stepProblem >= checks.report.problems.size())
        return std::string();
    // UTF-8, as the status bar takes it: the checker quotes an ANSI text converted.
    return ProblemLine(checks.report, checks.report.problems[checks.stepProblem]);
}

void GoToProblem(HWND document, bool forward) {
    if (document == nullptr) return;
    DocumentChecks* found = CheckedNow(document);
    if (found == nullptr) return;
    DocumentChecks& checks = *found;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    const LRESULT caret = Sci(editor, SCI_GETCURRENTPOS);
    const LRESULT line = Sci(editor, SCI_LINEFROMPOSITION, static_cast<WPARAM>(caret));
    const LRESULT column = caret - Sci(editor, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line)) + 1;
    const size_t next =
        NextProblem(checks.report, static_cast<uint32_t>(line + 1), static_cast<uint32_t>(column), forward);
    if (next == kNoProblem) return;
    const intptr_t at = PositionOf(editor, checks.report.problems[next]);
    Sci(editor, SCI_GOTOPOS, static_cast<WPARAM>(at));
    checks.stepCaret = at;
    checks.stepProblem = next;
    if (document == g_hwndCurrentDocument) RefreshStatusLine();
}

void WriteProblemsToConsole(HWND document) {
    if (document == nullptr) return;
    const DocumentChecks* found = CheckedNow(document);
    if (found == nullptr) return;
    const DocumentChecks& checks = *found;
    HWND console = GetDlgItem(document, IDC_CONSOLE);
    std::string lines;
    // The list starts on a line of its own, so that it can be copied whole.
    const LRESULT length = Sci(console, SCI_GETLENGTH);
    if (length > 0) {
        const char last = static_cast<char>(Sci(console, SCI_GETCHARAT, static_cast<WPARAM>(length - 1)));
        if (last != '\n' && last != '\r') lines = "\r\n";
    }
    if (checks.report.kind == InfKind::kNone) lines += "Not checked: neither an INF nor an INI file.\r\n";
    else if (checks.report.problems.empty()) lines += "No problems found.\r\n";
    for (const InfProblem& p : checks.report.problems) {
        lines += ProblemLine(checks.report, p);
        lines += "\r\n";
        // Handed over a megabyte at a time: a million problems never make one huge text.
        if (lines.size() >= (1u << 20)) {
            AppendToConsole(console, lines);
            lines.clear();
        }
    }
    AppendToConsole(console, lines);
    Sci(console, SCI_GOTOPOS, static_cast<WPARAM>(Sci(console, SCI_GETLENGTH)));
}

}  // namespace vp
