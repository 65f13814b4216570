// Checks as you type, in the program's own windows: marks after typing, their
// tips, the count in the status bar, F8 and Shift+F8, Check File's console
// lines, the Tools menu's choices (as you type, the rules, ignored numbers,
// Check as INI) and where they are kept, high contrast, the cap on the marks
// of a text with very many problems, files that are not checked, and the check
// thread: a lost message, a stuck thread, a long check behind F8.
#include "app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "checks.h"
#include "checkthread.h"
#include "longwork.h"
#include "controltext.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "framefixture.h"
#include "panes.h"
#include "pump.h"
#include "resource.h"
#include "startup.h"

namespace {

using vptest::ControlText;
using vptest::Pump;
using vptest::StatusPart;

// Two tokens no [Strings] defines (errors) and a string nobody uses (a warning).
const char kTyped[] = "[Version]\nSignature=\"$Windows NT$\"\nProvider=%Maker%\nClass=%Kind%\n\n[Strings]\nUnused=\"x\"\n";
const char kMaker[] = "Line 3: error INF1235: %Maker% is not defined in [Strings]";
const char kKind[] = "Line 4: error INF1235: %Kind% is not defined in [Strings]";
const char kUnused[] = "Line 7: warning VP2001: string Unused is never used";

// Polls between the messages, as the program's loop would run them, until `done` or the time is up.
template <typename Condition>
bool WaitFor(Condition done, DWORD ms = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
        Pump();
        if (done()) return true;
        if (GetTickCount() - start > ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The check thread's message, dropped as a full queue drops it.
bool LosePost(HWND) { return false; }

// The check thread held after each check until the test lets it go, as a
// thread stuck on a check would be.
HANDLE g_release = nullptr;
std::atomic<int> g_held{0};
bool HeldPost(HWND document) {
    ++g_held;
    WaitForSingleObject(g_release, 30000);
    return PostMessageA(document, vp::kCheckEndedMessage, 0, 0) != 0;
}
bool (*const g_realPost)(HWND) = vp::g_postCheckEnded;

// Long work's runs, counted; Esc pressed in the first when asked.
int g_workRuns = 0;
bool g_pressEscape = false;
void CountRun() {
    if (g_workRuns++ == 0 && g_pressEscape) PostMessageA(vp::g_hwndEditor, WM_KEYDOWN, VK_ESCAPE, 1);
}

class Checks : public vptest::FrameTest {
protected:
    void SetUp() override {
        vp::g_recentFilesPlace = place_.File("settings.ini");
        vptest::FrameTest::SetUp();
        document_ = vp::g_hwndCurrentDocument;
        editor_ = GetDlgItem(document_, IDC_EDITOR);
    }
    void TearDown() override {
        vptest::FrameTest::TearDown();
        vp::g_recentFilesPlace.clear();
        vp::SetChecksSettings(vp::ChecksSettings{});
        vp::g_postCheckEnded = g_realPost;
        vp::g_betweenWorkRuns = nullptr;
        vp::g_checkQuietWaitMs = 50;
    }

    // Key by key, Enter for each line end, as the user types it.
    void Type(const std::string& text) {
        for (char c : text) {
            if (c == '\n') SendMessageA(editor_, WM_KEYDOWN, VK_RETURN, 1);
            else SendMessageA(editor_, WM_CHAR, static_cast<unsigned char>(c), 1);
        }
        Pump();
    }
    LRESULT Sci(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor_, msg, w, l); }
    LRESULT Find(const char* what) {
        const std::string text = ControlText(editor_);
        const size_t at = text.find(what);
        return at == std::string::npos ? -1 : static_cast<LRESULT>(at);
    }
    LRESULT MarkAt(int mark, LRESULT position) { return Sci(SCI_INDICATORVALUEAT, static_cast<WPARAM>(mark), position); }
    std::string Count() { return Narrow(StatusPart(document_, 2)); }
    bool WaitForCount(const std::string& want) {
        return WaitFor([&] { return Count() == want; });
    }
    void TypeAndWaitForMarks() {
        Type(kTyped);
        ASSERT_TRUE(WaitForCount("2 errors, 1 warning")) << Count();
    }
    // As the Tools menu opens (the maximized document's own menu may stand first in the bar).
    bool ChoiceChecked() {
        HMENU bar = GetMenu(frame_);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            HMENU popup = GetSubMenu(bar, i);
            if (popup == nullptr || GetMenuState(popup, IDM_TOOLS_CHECKFILE, MF_BYCOMMAND) == static_cast<UINT>(-1))
                continue;
            SendMessageA(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
            return (GetMenuState(popup, IDM_TOOLS_CHECKASYOUTYPE, MF_BYCOMMAND) & MF_CHECKED) != 0;
        }
        ADD_FAILURE() << "no Tools menu";
        return false;
    }
    // The state of a Tools command (or of one in its Rules menu) as the menus open.
    UINT ToolsState(UINT command) {
        HMENU bar = GetMenu(frame_);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            HMENU popup = GetSubMenu(bar, i);
            if (popup == nullptr || GetMenuState(popup, IDM_TOOLS_CHECKFILE, MF_BYCOMMAND) == static_cast<UINT>(-1))
                continue;
            SendMessageA(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
            for (int j = 0; j < GetMenuItemCount(popup); ++j)
                if (HMENU rules = GetSubMenu(popup, j))
                    SendMessageA(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(rules), j);
            return GetMenuState(popup, command, MF_BYCOMMAND);
        }
        ADD_FAILURE() << "no Tools menu";
        return static_cast<UINT>(-1);
    }
    std::string Settings() { return vptest::ReadFileBytes(vp::g_recentFilesPlace); }
    void Restart() {
        DestroyWindow(frame_);
        Pump();
        vp::SetChecksSettings(vp::ChecksSettings{});
        SetUp();
    }

    vptest::TempFolder place_;
    HWND document_ = nullptr;
    HWND editor_ = nullptr;
};

TEST_F(Checks, TypingMarksEachProblemWhereItIs) {
    EXPECT_EQ(Count(), "");
    TypeAndWaitForMarks();
    const LRESULT maker = Find("%Maker%");
    const LRESULT kind = Find("%Kind%");
    const LRESULT unused = Find("Unused");
    struct Mark { LRESULT at; LRESULT length; int mark; };
    for (const Mark& m : {Mark{maker, 7, vp::kErrorMark}, Mark{kind, 6, vp::kErrorMark}, Mark{unused, 6, vp::kWarningMark}}) {
        SCOPED_TRACE(m.at);
        EXPECT_NE(MarkAt(m.mark, m.at), 0);
        EXPECT_EQ(Sci(SCI_INDICATORSTART, static_cast<WPARAM>(m.mark), m.at), m.at);
        EXPECT_EQ(Sci(SCI_INDICATOREND, static_cast<WPARAM>(m.mark), m.at), m.at + m.length);
        EXPECT_EQ(MarkAt(m.mark == vp::kErrorMark ? vp::kWarningMark : vp::kErrorMark, m.at), 0);
    }
    EXPECT_EQ(MarkAt(vp::kErrorMark, Find("Provider")), 0);

    // Mended by typing: the mark and the count follow the text.
    Sci(SCI_GOTOPOS, static_cast<WPARAM>(Sci(SCI_GETLENGTH)));
    Type("Maker=\"A maker\"\nKind=\"Net\"\n");
    ASSERT_TRUE(WaitForCount("0 errors, 1 warning")) << Count();
    EXPECT_EQ(MarkAt(vp::kErrorMark, Find("%Maker%")), 0);
    // And every problem gone leaves the part empty.
    Sci(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[Version]\r\nSignature=\"$Chicago$\"\r\n"));
    ASSERT_TRUE(WaitForCount("")) << Count();
}

TEST_F(Checks, F8AndShiftF8StepThroughTheProblemsWithTheirMessages) {
    TypeAndWaitForMarks();
    Sci(SCI_GOTOPOS, 0);
    struct Step { int command; const char* at; const char* message; };
    const Step steps[] = {
        {IDM_EDIT_NEXTPROBLEM, "%Maker%", kMaker},      {IDM_EDIT_NEXTPROBLEM, "%Kind%", kKind},
        {IDM_EDIT_NEXTPROBLEM, "Unused", kUnused},      {IDM_EDIT_NEXTPROBLEM, "%Maker%", kMaker},
        {IDM_EDIT_PREVIOUSPROBLEM, "Unused", kUnused},  {IDM_EDIT_PREVIOUSPROBLEM, "%Kind%", kKind},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        Command(s.command);
        EXPECT_EQ(Sci(SCI_GETCURRENTPOS), Find(s.at));
        EXPECT_EQ(Narrow(StatusPart(document_, 0)), s.message);
    }
    EXPECT_EQ(Count(), "2 errors, 1 warning");
    // Once the caret moves on, the status line shows the caret again.
    SendMessageA(editor_, WM_KEYDOWN, VK_RIGHT, 1);
    Pump();
    EXPECT_EQ(Narrow(StatusPart(document_, 0)).rfind("File Pos:", 0), 0u) << Narrow(StatusPart(document_, 0));
}

TEST_F(Checks, CheckFileListsTheProblemsOfTheTextAsItIsNow) {
    HWND console = GetDlgItem(document_, IDC_CONSOLE);
    SendMessageA(console, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("?1+1"));
    TypeAndWaitForMarks();
    Command(IDM_TOOLS_CHECKFILE);
    EXPECT_EQ(ControlText(console), std::string("?1+1\r\n") + kMaker + "\r\n" + kKind + "\r\n" + kUnused + "\r\n");

    // Straight after an edit, before the pause that starts a check: the new text counts.
    Sci(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[Version]\r\nSignature=\"$Chicago$\"\r\nProvider=%Maker%\r\n"));
    SendMessageA(console, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    Command(IDM_TOOLS_CHECKFILE);
    EXPECT_EQ(ControlText(console), std::string(kMaker) + "\r\n");

    Sci(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[Version]\r\nSignature=\"$Chicago$\"\r\n"));
    Command(IDM_TOOLS_CHECKFILE);
    EXPECT_EQ(ControlText(console), std::string(kMaker) + "\r\nNo problems found.\r\n");
}

TEST_F(Checks, TheToolsChoiceTurnsMarksOffAndIsKept) {
    ASSERT_TRUE(vp::ChecksOn());
    EXPECT_TRUE(ChoiceChecked());
    TypeAndWaitForMarks();
    const LRESULT maker = Find("%Maker%");

    Command(IDM_TOOLS_CHECKASYOUTYPE);
    EXPECT_FALSE(ChoiceChecked());
    EXPECT_EQ(MarkAt(vp::kErrorMark, maker), 0);
    EXPECT_EQ(MarkAt(vp::kWarningMark, Find("Unused")), 0);
    EXPECT_EQ(Count(), "");
    EXPECT_NE(vptest::ReadFileBytes(vp::g_recentFilesPlace).find("[Checks]\r\nAsYouType=0\r\n"), std::string::npos);

    // A later start finds the choice where the recent files are kept.
    DestroyWindow(frame_);
    Pump();
    vp::SetChecksOn(true);
    SetUp();
    EXPECT_FALSE(vp::ChecksOn());
    EXPECT_FALSE(ChoiceChecked());

    Command(IDM_TOOLS_CHECKASYOUTYPE);
    EXPECT_TRUE(ChoiceChecked());
    TypeAndWaitForMarks();
    EXPECT_NE(vptest::ReadFileBytes(vp::g_recentFilesPlace).find("[Checks]\r\nAsYouType=1\r\n"), std::string::npos);
}

TEST_F(Checks, HoveringAMarkShowsItsMessage) {
    TypeAndWaitForMarks();
    const auto dwell = [&](UINT code, LRESULT position) {
        SCNotification n{};
        n.nmhdr.hwndFrom = editor_;
        n.nmhdr.idFrom = IDC_EDITOR;
        n.nmhdr.code = code;
        n.position = position;
        SendMessageA(document_, WM_NOTIFY, IDC_EDITOR, reinterpret_cast<LPARAM>(&n));
        Pump();
    };
    dwell(SCN_DWELLSTART, Find("Provider"));
    EXPECT_EQ(Sci(SCI_CALLTIPACTIVE), 0);
    dwell(SCN_DWELLSTART, Find("%Maker%") + 2);
    EXPECT_NE(Sci(SCI_CALLTIPACTIVE), 0);
    dwell(SCN_DWELLEND, Find("%Maker%") + 2);
    EXPECT_EQ(Sci(SCI_CALLTIPACTIVE), 0);
    EXPECT_EQ(Sci(SCI_GETMOUSEDWELLTIME), 500);
}

TEST_F(Checks, MarksStayVisibleInHighContrast) {
    struct Look { bool highContrast; COLORREF error, warning; int warningStyle; };
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const Look looks[] = {{true, text, text, INDIC_DASH}, {false, RGB(0xE0, 0, 0), RGB(0, 0x80, 0), INDIC_SQUIGGLE}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.highContrast);
        vp::g_highContrastQuery = look.highContrast ? +[] { return true; } : +[] { return false; };
        vp::StylePanes(document_);
        EXPECT_EQ(Sci(SCI_INDICGETSTYLE, vp::kErrorMark), INDIC_SQUIGGLE);
        EXPECT_EQ(static_cast<COLORREF>(Sci(SCI_INDICGETFORE, vp::kErrorMark)), look.error);
        EXPECT_EQ(Sci(SCI_INDICGETSTYLE, vp::kWarningMark), look.warningStyle);
        EXPECT_EQ(static_cast<COLORREF>(Sci(SCI_INDICGETFORE, vp::kWarningMark)), look.warning);
    }
    vp::g_highContrastQuery = vp::SystemHighContrast;
}

TEST_F(Checks, VeryManyProblemsAreMarkedUpToTheCapAndCounted) {
    // The first key of [a] stands; each of the others is a warning, from line 3 on.
    std::string text = "[a]\r\n";
    for (int i = 0; i < 10005; ++i) text += "k=1\r\n";
    Sci(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_TRUE(WaitForCount("0 errors, 10004 warnings (first 10000 marked)")) << Count();
    const auto lineStart = [&](int line) { return Sci(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line - 1)); };
    EXPECT_EQ(MarkAt(vp::kWarningMark, lineStart(2)), 0);
    EXPECT_NE(MarkAt(vp::kWarningMark, lineStart(3)), 0);
    EXPECT_NE(MarkAt(vp::kWarningMark, lineStart(10002)), 0);
    EXPECT_EQ(MarkAt(vp::kWarningMark, lineStart(10003)), 0);
    // F8 still reaches the problems beyond the marks.
    Sci(SCI_GOTOPOS, static_cast<WPARAM>(lineStart(10005)));
    Command(IDM_EDIT_NEXTPROBLEM);
    EXPECT_EQ(Sci(SCI_GETCURRENTPOS), lineStart(10006));
}

TEST_F(Checks, AnOpenedFileIsCheckedByItsName) {
    // No [Version]: an error only because the name makes it an INF.
    const std::string path = place_.File("bare.inf");
    vptest::WriteFileBytes(path, "[Strings]\r\nA=\"b\"\r\n");
    HWND opened = Open(path);
    ASSERT_TRUE(WaitFor([&] { return Narrow(StatusPart(opened, 2)) == "1 error, 1 warning"; }))
        << Narrow(StatusPart(opened, 2));
}

TEST_F(Checks, TheRulesAreOneChoiceKeptInTheSettingsAndTheChecksFollowThem) {
    // An install without PnpLockdown: a warning by the declarative and universal rules, an error by the driver ones.
    const std::string text = std::string(kTyped) + "[DefaultInstall.NTamd64]\nCopyFiles=@a.sys\n";
    struct Rules { int command; const char* kept; vp::InfMode mode; const char* count; };
    const Rules rules[] = {
        {IDM_TOOLS_RULES_DRIVER, "Rules=Driver\r\n", vp::InfMode::kDriver, "3 errors, 1 warning"},
        {IDM_TOOLS_RULES_DECLARATIVE, "Rules=Declarative\r\n", vp::InfMode::kDeclarative, "2 errors, 2 warnings"},
        {IDM_TOOLS_RULES_UNIVERSAL, "Rules=Universal\r\n", vp::InfMode::kUniversal, "2 errors, 2 warnings"},
    };
    const int all[] = {IDM_TOOLS_RULES_DECLARATIVE, IDM_TOOLS_RULES_UNIVERSAL, IDM_TOOLS_RULES_DRIVER};
    EXPECT_NE(ToolsState(IDM_TOOLS_RULES_UNIVERSAL) & MF_CHECKED, 0u) << "the default";
    Type(text);
    ASSERT_TRUE(WaitForCount("2 errors, 2 warnings")) << Count();
    for (const Rules& r : rules) {
        SCOPED_TRACE(r.kept);
        Command(r.command);
        for (const int command : all)
            EXPECT_EQ((ToolsState(static_cast<UINT>(command)) & MF_CHECKED) != 0, command == r.command) << command;
        EXPECT_NE(Settings().find(std::string("[Checks]\r\nAsYouType=1\r\n") + r.kept), std::string::npos) << Settings();
        // The text is checked again by the new rules at once.
        ASSERT_TRUE(WaitForCount(r.count)) << Count();
        // A later start keeps the choice.
        Restart();
        EXPECT_EQ(vp::CurrentChecksSettings().mode, r.mode);
        EXPECT_NE(ToolsState(static_cast<UINT>(r.command)) & MF_CHECKED, 0u);
        Type(text);
        ASSERT_TRUE(WaitForCount(r.count)) << Count();
    }
}

TEST_F(Checks, IgnoringTheNumberAtTheCaretHidesEveryProblemOfItAndIsKept) {
    TypeAndWaitForMarks();
    // No problem on the caret's line: nothing to ignore.
    Sci(SCI_GOTOPOS, 0);
    EXPECT_NE(ToolsState(IDM_TOOLS_IGNORENUMBER) & MF_GRAYED, 0u);
    Command(IDM_TOOLS_IGNORENUMBER);
    EXPECT_EQ(Count(), "2 errors, 1 warning");

    // On %Maker%: both INF1235s go, the warning stays.
    Sci(SCI_GOTOPOS, static_cast<WPARAM>(Find("%Maker%") + 1));
    EXPECT_EQ(ToolsState(IDM_TOOLS_IGNORENUMBER) & MF_GRAYED, 0u);
    Command(IDM_TOOLS_IGNORENUMBER);
    ASSERT_TRUE(WaitForCount("0 errors, 1 warning")) << Count();
    EXPECT_EQ(MarkAt(vp::kErrorMark, Find("%Kind%")), 0);
    EXPECT_NE(Settings().find("Ignore=1235\r\n"), std::string::npos) << Settings();
    HWND console = GetDlgItem(document_, IDC_CONSOLE);
    Command(IDM_TOOLS_CHECKFILE);
    EXPECT_EQ(ControlText(console), std::string(kUnused) + "\r\n");

    // The warning's number joins the list, in order.
    Sci(SCI_GOTOPOS, static_cast<WPARAM>(Find("Unused")));
    Command(IDM_TOOLS_IGNORENUMBER);
    ASSERT_TRUE(WaitForCount("")) << Count();
    EXPECT_NE(Settings().find("Ignore=1235,2001\r\n"), std::string::npos) << Settings();

    Restart();
    EXPECT_EQ(vp::CurrentChecksSettings().ignored, (std::vector<uint16_t>{1235, 2001}));
}

TEST_F(Checks, AFileThatIsNeitherInfNorIniIsNotCheckedUnlessTheUserSaysIni) {
    const std::string notes = place_.File("notes.txt");
    vptest::WriteFileBytes(notes, "[a]\r\nk=1\r\nk=2\r\n");
    HWND opened = Open(notes);
    const auto count = [&] { return Narrow(StatusPart(opened, 2)); };
    ASSERT_TRUE(WaitFor([&] { return count() == vp::kNotCheckedText; })) << count();
    HWND console = GetDlgItem(opened, IDC_CONSOLE);
    SendMessageA(console, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    Command(IDM_TOOLS_CHECKFILE);
    EXPECT_EQ(ControlText(console), "Not checked: neither an INF nor an INI file.\r\n");

    struct Step { const char* count; bool checked; };
    for (const Step& step : {Step{"0 errors, 1 warning", true}, Step{vp::kNotCheckedText, false}}) {
        SCOPED_TRACE(step.count);
        Command(IDM_TOOLS_CHECKASINI);
        ASSERT_TRUE(WaitFor([&] { return count() == step.count; })) << count();
        const UINT state = ToolsState(IDM_TOOLS_CHECKASINI);
        EXPECT_EQ((state & MF_CHECKED) != 0, step.checked);
        EXPECT_EQ(state & MF_GRAYED, 0u);
    }

    // An INI file by its name: the choice is not offered.
    const std::string ini = place_.File("plain.ini");
    vptest::WriteFileBytes(ini, "[a]\r\nk=1\r\nk=2\r\n");
    HWND iniDocument = Open(ini);
    ASSERT_TRUE(WaitFor([&] { return Narrow(StatusPart(iniDocument, 2)) == "0 errors, 1 warning"; }));
    EXPECT_NE(ToolsState(IDM_TOOLS_CHECKASINI) & MF_GRAYED, 0u);
    // Nor for a document without a name, which the INI rules check already.
    Command(IDM_FILE_NEWWINDOW);
    EXPECT_NE(ToolsState(IDM_TOOLS_CHECKASINI) & MF_GRAYED, 0u);
}

TEST_F(Checks, ALostEndOfCheckMessageStallsNothing) {
    vp::g_postCheckEnded = LosePost;
    TypeAndWaitForMarks();
    Sci(SCI_GOTOPOS, static_cast<WPARAM>(Sci(SCI_GETLENGTH)));
    Type("Maker=\"m\"\n");
    ASSERT_TRUE(WaitForCount("1 error, 1 warning")) << Count();
}

TEST_F(Checks, WhileTheThreadIsStuckEachDocumentKeepsOneCopyAtMost) {
    g_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_held = 0;
    vp::g_postCheckEnded = HeldPost;
    Type(kTyped);
    ASSERT_TRUE(WaitFor([] { return g_held.load() == 1; }));
    size_t most = 0;
    const auto queued = [&] {
        most = std::max(most, vp::QueuedCheckJobs());
        return vp::QueuedCheckJobs();
    };
    Sci(SCI_GOTOPOS, static_cast<WPARAM>(Sci(SCI_GETLENGTH)));
    for (const char* typed : {"Mak", "er=", "\"m\"\n"}) {
        SCOPED_TRACE(typed);
        Type(typed);
        // A copy still waiting left the queue with the key.
        EXPECT_EQ(queued(), 0u);
        // The pause queues one copy, and the pauses after it none more.
        ASSERT_TRUE(WaitFor([&] { return queued() == 1; }));
        EXPECT_FALSE(WaitFor([&] { return queued() > 1; }, 2 * vp::kCheckWatchMs));
    }
    EXPECT_EQ(most, 1u);
    SetEvent(g_release);
    ASSERT_TRUE(WaitForCount("1 error, 1 warning")) << Count();
    vp::g_postCheckEnded = g_realPost;
    CloseHandle(g_release);
}

TEST_F(Checks, ALongCheckBehindACommandRunsAsLongWorkAndEscStopsIt) {
    // Every command's wait goes the long way here, whatever the checker's speed
    // (a second check of the same text reuses the first one's tables and ran
    // within the usual short wait); the text is long enough that its check
    // outlasts a run or two of the long work.
    vp::g_checkQuietWaitMs = 0;
    std::string text = "[Version]\r\nSignature=\"$Chicago$\"\r\nProvider=%Missing%\r\n[Data]\r\n";
    for (int i = 0; i < 800000; ++i) text += "K" + std::to_string(i) + "=a value\r\n";
    Command(IDM_TOOLS_CHECKASYOUTYPE);  // no check of its own beside the command's
    Sci(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    vp::g_betweenWorkRuns = CountRun;
    HWND console = GetDlgItem(document_, IDC_CONSOLE);
    struct Run { int command; bool escape; };
    for (const Run& run : {Run{IDM_EDIT_NEXTPROBLEM, true}, Run{IDM_TOOLS_CHECKFILE, true},
                           Run{IDM_EDIT_NEXTPROBLEM, false}}) {
        SCOPED_TRACE(std::to_string(run.command) + (run.escape ? " Esc" : ""));
        Sci(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));  // not checked yet
        Sci(SCI_GOTOPOS, 0);
        SendMessageA(console, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        g_workRuns = 0;
        g_pressEscape = run.escape;
        Command(run.command);
        EXPECT_GT(g_workRuns, 0) << "the window kept its messages going while the check ran";
        if (run.escape) {
            EXPECT_EQ(Sci(SCI_GETCURRENTPOS), 0);
            EXPECT_EQ(ControlText(console), "");
        } else {
            EXPECT_EQ(Sci(SCI_GETCURRENTPOS), Find("%Missing%"));
        }
    }
    // The command after that finds the answer ready.
    g_workRuns = 0;
    Command(IDM_TOOLS_CHECKFILE);
    EXPECT_EQ(g_workRuns, 0);
    EXPECT_NE(ControlText(console).find("error INF1235: %Missing% is not defined in [Strings]"), std::string::npos);
}

TEST_F(Checks, AnAnsiDocumentsQuotedTextShowsAsItsCharacters) {
    // é as one byte of the ANSI code page: the status line shows the letter, not the byte.
    const std::string path = place_.File("ansi.inf");
    vptest::WriteFileBytes(path, "[Version]\r\nSignature=\"$Chicago$\"\r\nPnpLockdown=1\r\n[DefaultInstall.NTamd64]\r\n"
                                 "CopyFiles=caf\xE9\r\n");
    HWND opened = Open(path);
    HWND editor = GetDlgItem(opened, IDC_EDITOR);
    ASSERT_NE(SendMessageA(editor, SCI_GETCODEPAGE, 0, 0), SC_CP_UTF8);
    SendMessageA(editor, SCI_GOTOPOS, 0, 0);
    Command(IDM_EDIT_NEXTPROBLEM);
    EXPECT_EQ(StatusPart(opened, 0), L"Line 5: error INF1203: section [caf\u00E9] is referenced but not defined");
}

TEST(ChecksMenu, TheToolsMenuNamesTheChecksChoices) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MENU));
    ASSERT_NE(menu, nullptr);
    HMENU tools = GetSubMenu(menu, 2);
    struct Item { int id; const char* text; };
    const Item items[] = {
        {IDM_TOOLS_RULES_DECLARATIVE, "&Declarative"}, {IDM_TOOLS_RULES_UNIVERSAL, "&Universal"},
        {IDM_TOOLS_RULES_DRIVER, "&Windows Driver"}, {IDM_TOOLS_IGNORENUMBER, "&Ignore This Problem's Number"},
        {IDM_TOOLS_CHECKASINI, "Check as I&NI"},
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.text);
        char text[64] = {};
        GetMenuStringA(tools, static_cast<UINT>(it.id), text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, it.text);
    }
    // The rules stand in a menu of their own, "Rules".
    bool found = false;
    for (int i = 0; i < GetMenuItemCount(tools); ++i) {
        HMENU sub = GetSubMenu(tools, i);
        if (sub == nullptr || GetMenuState(sub, IDM_TOOLS_RULES_UNIVERSAL, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
        char text[64] = {};
        GetMenuStringA(tools, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "&Rules");
        EXPECT_EQ(GetMenuItemCount(sub), 3);
        found = true;
    }
    EXPECT_TRUE(found);
    DestroyMenu(menu);
}

}  // namespace
