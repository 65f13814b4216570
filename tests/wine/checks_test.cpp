// Checks as you type, in the program's own windows: marks after typing, their
// tips, the count in the status bar, F8 and Shift+F8, Check File's console
// lines, the Tools menu's choice and where it is kept, high contrast, and the
// cap on the marks of a text with very many problems.
#include "app.h"

#include <gtest/gtest.h>

#include <string>

#include "Scintilla.h"
#include "checks.h"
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
        vp::SetChecksOn(true);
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

}  // namespace
