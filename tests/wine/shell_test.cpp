// The real frame and document windows, driven with messages under Wine.
#include "app.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "controltext.h"
#include "framefixture.h"
#include "filebytes.h"
#include "pump.h"
#include "files.h"
#include "findreplace.h"
#include "panes.h"
#include "programwindows.h"
#include "resource.h"
#include "saving.h"
#include "sectionscan.h"
#include "status.h"
#include "theme.h"

namespace {

using vptest::Pump;

using vptest::MessageBoxAnswers;

std::string Title(HWND hwnd) {
    char buf[2048] = {};
    GetWindowTextA(hwnd, buf, sizeof buf);
    return buf;
}

class Shell : public vptest::FrameTest {
protected:
    std::vector<std::string> TabLabels() {
        std::vector<std::string> labels;
        const LRESULT n = SendMessageA(vp::g_hwndTabs, TCM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[256] = {};
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(vp::g_hwndTabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            labels.push_back(text);
        }
        return labels;
    }
    void TypeInEditor(HWND document, char c) {
        HWND editor = GetDlgItem(document, IDC_EDITOR);
        SetFocus(editor);
        SendMessageA(editor, WM_CHAR, static_cast<WPARAM>(c), 1);
        Pump();
    }
    static LONG_PTR Saved(HWND document) { return reinterpret_cast<LONG_PTR>(GetPropA(document, vp::kSavedProp)); }
};

TEST_F(Shell, FirstDocumentIsUntitled1AndNumbersRepeatAfterAClose) {
    ASSERT_EQ(vp::g_documentCount, 1);
    HWND first = vp::g_hwndCurrentDocument;
    EXPECT_EQ(Title(first), "Untitled1");
    EXPECT_EQ(Saved(first), -1);
    EXPECT_EQ(GetPropA(first, vp::kFileProp), nullptr);
    Command(IDM_FILE_NEWWINDOW);
    HWND second = vp::g_hwndCurrentDocument;
    Command(IDM_FILE_NEWWINDOW);
    EXPECT_EQ(Title(second), "Untitled2");
    EXPECT_EQ(Title(vp::g_hwndCurrentDocument), "Untitled3");
    SendMessageA(second, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(vp::g_documentCount, 2);
    Command(IDM_FILE_NEWWINDOW);
    EXPECT_EQ(Title(vp::g_hwndCurrentDocument), "Untitled3");
}

TEST_F(Shell, CurrentDocumentAndSharedHandlesFollowActivation) {
    HWND first = vp::g_hwndCurrentDocument;
    Command(IDM_FILE_NEWWINDOW);
    HWND second = vp::g_hwndCurrentDocument;
    ASSERT_NE(first, second);
    vp::LookUpCurrentControls();
    EXPECT_EQ(GetParent(vp::g_hwndEditor), second);
    EXPECT_EQ(GetDlgCtrlID(vp::g_hwndSections), IDC_SECTIONS);
    SendMessageA(vp::MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    Pump();
    EXPECT_EQ(vp::g_hwndCurrentDocument, first);
    EXPECT_EQ(GetParent(vp::g_hwndTabs), first);
}

TEST_F(Shell, TabsPutTheCurrentDocumentRightmostAndClicksActivate) {
    Command(IDM_FILE_NEWWINDOW);
    Command(IDM_FILE_NEWWINDOW);
    EXPECT_EQ(TabLabels(), (std::vector<std::string>{"Untitled1", "Untitled2", "Untitled3"}));
    // A click as the mouse makes it: the tab strip tells the window it was
    // created in (the frame), wherever it has been moved to since.
    RECT tab{};
    SendMessageA(vp::g_hwndTabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    const LPARAM middle = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageA(vp::g_hwndTabs, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageA(vp::g_hwndTabs, WM_LBUTTONUP, 0, middle);
    Pump();
    EXPECT_EQ(Title(vp::g_hwndCurrentDocument), "Untitled1");
    EXPECT_EQ(TabLabels().back(), "Untitled3");  // activation alone does not reorder
    vp::RefreshTabs();
    EXPECT_EQ(TabLabels(), (std::vector<std::string>{"Untitled2", "Untitled3", "Untitled1"}));
}

TEST_F(Shell, ControlsTakeTheirPlacesOnSize) {
    HWND doc = vp::g_hwndCurrentDocument;
    SendMessageA(doc, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    struct Row { int id; RECT want; };
    const Row rows[] = {{IDC_EDITOR, {0, 25, 550, 499}}, {IDC_CONSOLE, {0, 500, 800, 580}},
                        {IDC_SECTIONS, {550, 25, 800, 499}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        RECT rc;
        GetWindowRect(GetDlgItem(doc, r.id), &rc);
        MapWindowPoints(nullptr, doc, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(rc.left, r.want.left);
        EXPECT_EQ(rc.top, r.want.top);
        EXPECT_EQ(rc.right, r.want.right);
        EXPECT_EQ(rc.bottom, r.want.bottom);
    }
}

TEST_F(Shell, ClosingTheOnlyDocumentClearsIt) {
    HWND doc = vp::g_hwndCurrentDocument;
    SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("text"));
    SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_SETSAVEPOINT, 0, 0);  // as after Open
    SetWindowTextA(doc, "Renamed");
    SendMessageA(doc, WM_SYSCOMMAND, SC_CLOSE, 0);  // unchanged: no question
    Pump();
    EXPECT_TRUE(answers_.texts.empty());
    EXPECT_TRUE(IsWindow(doc));
    EXPECT_EQ(vp::g_documentCount, 1);
    EXPECT_EQ(Title(doc), "Untitled1");
    EXPECT_EQ(SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_GETLENGTH, 0, 0), 0);
    EXPECT_EQ(TabLabels(), (std::vector<std::string>{"Untitled1"}));
}

TEST_F(Shell, TheCloseQuestionAfterTyping) {
    HWND doc = vp::g_hwndCurrentDocument;
    TypeInEditor(doc, 'x');
    EXPECT_EQ(Saved(doc), 0);
    answers_.answers = {IDCANCEL};
    SendMessageA(doc, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    ASSERT_EQ(answers_.texts.size(), 1u);
    EXPECT_EQ(answers_.texts[0], "Do you want to save ?");
    EXPECT_EQ(answers_.captions[0], "Vostra Pellam 0.4");
    EXPECT_EQ(SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_GETLENGTH, 0, 0), 1);  // Cancel keeps the text

    vp::SetDocumentFile(doc, "C:\\data\\x.ini");
    answers_.answers = {IDNO};
    SendMessageA(doc, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    ASSERT_EQ(answers_.texts.size(), 2u);
    EXPECT_EQ(answers_.texts[1], "Do you want to save \r\nC:\\data\\x.ini");
    EXPECT_EQ(SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_GETLENGTH, 0, 0), 0);  // No clears the last one
    EXPECT_EQ(Saved(doc), -1);
    EXPECT_EQ(GetPropA(doc, vp::kFileProp), nullptr);
}

TEST_F(Shell, DocumentsStayMaximized) {
    HWND doc = vp::g_hwndCurrentDocument;
    EXPECT_TRUE(IsZoomed(doc));
    EXPECT_EQ(SendMessageA(doc, WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    EXPECT_EQ(SendMessageA(doc, WM_SYSCOMMAND, SC_RESTORE, 0), 0);
    Pump();
    EXPECT_TRUE(IsZoomed(doc));
}

TEST_F(Shell, FrameCloseAsksEachChangedDocumentAndCancelKeepsIt) {
    HWND a = vp::g_hwndCurrentDocument;
    TypeInEditor(a, 'a');
    Command(IDM_FILE_NEWWINDOW);
    HWND b = vp::g_hwndCurrentDocument;
    TypeInEditor(b, 'b');
    answers_.answers = {IDCANCEL, IDNO};  // b is current, so it is asked first
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(answers_.texts.size(), 2u);
    EXPECT_TRUE(IsWindow(frame_));
    EXPECT_TRUE(IsWindow(b));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(vp::g_documentCount, 1);
    EXPECT_EQ(TabLabels().size(), 1u);
    answers_.answers = {IDNO};
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(frame_));
}

TEST_F(Shell, EditorIsStyledFromTheTheme) {
    HWND editor = GetDlgItem(vp::g_hwndCurrentDocument, IDC_EDITOR);
    const vp::ThemeRecord& t = vp::CurrentTheme();
    EXPECT_EQ(SendMessageA(editor, SCI_GETLEXER, 0, 0), 34);
    EXPECT_EQ(static_cast<uint32_t>(SendMessageA(editor, SCI_STYLEGETBACK, STYLE_DEFAULT, 0)), t.blocks[0].background);
    EXPECT_EQ(static_cast<uint32_t>(SendMessageA(editor, SCI_STYLEGETFORE, 1, 0)), t.blocks[1].foreground);
    EXPECT_EQ(SendMessageA(editor, SCI_STYLEGETITALIC, 1, 0) != 0, t.blocks[1].italic != 0);
    EXPECT_EQ(SendMessageA(editor, SCI_STYLEGETBOLD, 12, 0) != 0, t.blocks[2].bold != 0);
    EXPECT_EQ(SendMessageA(editor, SCI_STYLEGETSIZE, 12, 0), 12);
    EXPECT_EQ(SendMessageA(editor, SCI_STYLEGETFORE, STYLE_LINENUMBER, 0), 0x0000FF);
    EXPECT_EQ(SendMessageA(editor, SCI_STYLEGETBACK, STYLE_LINENUMBER, 0), 0xC8FFFF);
    EXPECT_EQ(SendMessageA(editor, SCI_GETMARGINWIDTHN, 1, 0), 64);
    EXPECT_EQ(SendMessageA(GetDlgItem(vp::g_hwndCurrentDocument, IDC_CONSOLE), SCI_GETMARGINWIDTHN, 1, 0), 0);
    char font[64] = {};
    SendMessageA(editor, SCI_STYLEGETFONT, 3, reinterpret_cast<LPARAM>(font));
    EXPECT_EQ(std::string(font), t.blocks[3].font);
}

TEST_F(Shell, StatusLineShowsCaretLineAndFile) {
    HWND doc = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("ab\r\nc"));
    SendMessageA(editor, SCI_GOTOPOS, 5, 0);
    vp::RefreshStatusLine();
    char text[1024] = {};
    SendMessageA(GetDlgItem(doc, IDC_STATUS), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::string(text), "File Pos:5   Line:2   Line Pos:1");
    vp::SetDocumentFile(doc, "C:\\x.ini");
    vp::g_statusLineHold = true;
    vp::RefreshStatusLine();
    SendMessageA(GetDlgItem(doc, IDC_STATUS), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::string(text), "File Pos:5   Line:2   Line Pos:1");  // held
    vp::g_statusLineHold = false;
    vp::RefreshStatusLine();
    SendMessageA(GetDlgItem(doc, IDC_STATUS), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::string(text), "File Pos:5   Line:2   Line Pos:1   File:C:\\x.ini");
}

using vptest::ControlText;

void TypeLine(HWND control, const std::string& line) {
    SetFocus(control);
    for (char c : line) SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 1);
    SendMessageA(control, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
}

TEST_F(Shell, EnterInTheConsoleAnswersAQuestionLine) {
    HWND console = GetDlgItem(vp::g_hwndCurrentDocument, IDC_CONSOLE);
    TypeLine(console, "?1+2*3");
    EXPECT_EQ(ControlText(console), "?1+2*3\r\nOutput := 7");
    TypeLine(console, "");  // a line that is an answer is not evaluated again
    TypeLine(console, "plain");
    EXPECT_EQ(ControlText(console), "?1+2*3\r\nOutput := 7\r\nplain\r\n");
    TypeLine(console, "?chr(65, 0, 66)");
    EXPECT_EQ(ControlText(console), "?1+2*3\r\nOutput := 7\r\nplain\r\n?chr(65, 0, 66)\r\nOutput := A");
}

std::vector<std::pair<std::string, LRESULT>> ListEntries(HWND list) {
    std::vector<std::pair<std::string, LRESULT>> out;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.emplace_back(text, SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    return out;
}

TEST_F(Shell, SectionsRefreshKeepTheSelectedIndexAndJump) {
    HWND doc = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    HWND list = GetDlgItem(doc, IDC_SECTIONS);
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[one]\r\n;[no]\r\nk=[two]\n[three]\n"));
    Command(IDM_EDIT_REFRESHSECTIONS);
    using Entries = std::vector<std::pair<std::string, LRESULT>>;
    EXPECT_EQ(ListEntries(list), (Entries{{"[one]", 0}, {"[two]", 16}, {"[three]", 22}}));
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(doc, WM_COMMAND, MAKEWPARAM(IDC_SECTIONS, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(SendMessageA(editor, SCI_GETCURRENTPOS, 0, 0), 16);

    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[only]"));
    Command(IDM_EDIT_REFRESHSECTIONS);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);  // index 1 no longer exists
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[a]\r\n[b]\r\n[c]"));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(editor, SCI_GOTOPOS, 0, 0);
    TypeLine(editor, "");  // Enter in the editor refreshes
    EXPECT_EQ(ListEntries(list).size(), 3u);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Saved(doc), 0);

    // Only what changed is sent to the list; the end state is that of a fresh fill.
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[a]\r\n[x]\r\n[b]\r\n[c]"));
    Command(IDM_EDIT_REFRESHSECTIONS);
    EXPECT_EQ(ListEntries(list), (Entries{{"[a]", 0}, {"[x]", 5}, {"[b]", 10}, {"[c]", 15}}));
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("\r\n[a]\r\n[x]\r\n[b]\r\n[c]"));
    Command(IDM_EDIT_REFRESHSECTIONS);
    EXPECT_EQ(ListEntries(list), (Entries{{"[a]", 2}, {"[x]", 7}, {"[b]", 12}, {"[c]", 17}}));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[stray]"));  // changed behind our back
    Command(IDM_EDIT_REFRESHSECTIONS);
    EXPECT_EQ(ListEntries(list), (Entries{{"[a]", 2}, {"[x]", 7}, {"[b]", 12}, {"[c]", 17}}));
}

// What a fresh fill of the section list from the editor's text holds.
std::vector<std::pair<std::string, LRESULT>> FreshScan(HWND editor) {
    const std::string text = ControlText(editor);
    std::vector<std::pair<std::string, LRESULT>> entries;
    for (const vp::SectionEntry& e : vp::ScanSections(text.data(), text.size())) entries.emplace_back(e.text, e.position);
    return entries;
}

TEST_F(Shell, SectionListEndsAsAFreshFillThroughRandomEdits) {
    // Edits that make, break, join and comment out headers anywhere in the text,
    // several between refreshes and of every kind the refresh is told about
    // (typing, paste, delete, undo, redo) or not (Replace All), with item data
    // read now and then, so that positions still owed to the list are carried
    // through entries being inserted and deleted around them.
    HWND doc = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    HWND list = GetDlgItem(doc, IDC_SECTIONS);
    std::string start;
    for (int i = 0; i < 40; ++i) start += "[s" + std::to_string(i) + "]\r\nk=[v]\r\n;c [no]\nlong=" + std::string(i % 7 * 9, 'v') + "\r\n";
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(start.c_str()));
    Command(IDM_EDIT_REFRESHSECTIONS);
    const char* const pieces[] = {"[", "]", ";", "\r\n", "\n", "\r", "x", "[h]", "\r\n[n]\r\n"};
    std::mt19937 rng(11);
    const auto place = [&](LRESULT length) { return static_cast<LRESULT>(rng() % static_cast<unsigned>(length + 1)); };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        for (int edits = static_cast<int>(rng() % 4); edits > 0; --edits) {
            const LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
            const char* piece = pieces[rng() % 9];
            const LRESULT at = place(length);
            const LRESULT span = std::min<LRESULT>(1 + rng() % 6, length - at);
            switch (length > 20000 ? 0 : rng() % 8) {
            case 0: case 1: SendMessageA(editor, SCI_DELETERANGE, static_cast<WPARAM>(at), span); break;
            case 2: case 3: SendMessageA(editor, SCI_INSERTTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(piece)); break;
            case 4:
                SendMessageA(editor, SCI_COPYTEXT, std::strlen(piece), reinterpret_cast<LPARAM>(piece));
                SendMessageA(editor, SCI_SETSEL, static_cast<WPARAM>(at), at + span);
                SendMessageA(editor, SCI_PASTE, 0, 0);
                break;
            case 5: SendMessageA(editor, SCI_UNDO, 0, 0); break;
            case 6: SendMessageA(editor, SCI_REDO, 0, 0); break;
            default:
                vp::g_search = vp::SearchState{};
                vp::g_search.findText = pieces[rng() % 7];
                vp::g_search.replaceText = piece;
                vp::ReplaceAll();
                break;
            }
        }
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        const LRESULT selected = static_cast<LRESULT>(rng() % static_cast<unsigned>(count + 1)) - 1;
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        Command(IDM_EDIT_REFRESHSECTIONS);

        const std::vector<std::pair<std::string, LRESULT>> want = FreshScan(editor);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(want.size()));
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0),
                  selected >= 0 && selected < static_cast<LRESULT>(want.size()) ? selected : LB_ERR);
        if (rng() % 4 == 0) ASSERT_EQ(ListEntries(list), want);
    }
    EXPECT_EQ(ListEntries(list), FreshScan(editor));
}

// A fresh folder for file tests, removed with everything in it.
using vptest::TempFolder;

using vptest::ReadFileBytes;
using vptest::WriteFileBytes;

std::string AllBytesWithMixedLineEnds() {
    std::string bytes = "[a]\r\nk=1\nj=2\rz\r\n";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes + "\n\r\n";
}

TEST_F(Shell, FilesRoundTripEveryByte) {
    TempFolder folder;
    const std::string in = folder.File("in.ini");
    const std::string out = folder.File("out.ini");
    WriteFileBytes(in, AllBytesWithMixedLineEnds());
    ASSERT_TRUE(vp::OpenFileInNewDocument(in));
    HWND doc = vp::g_hwndCurrentDocument;
    EXPECT_EQ(ControlText(GetDlgItem(doc, IDC_EDITOR)), AllBytesWithMixedLineEnds());
    EXPECT_EQ(SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_GETMODIFY, 0, 0), 0);
    EXPECT_EQ(SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_CANUNDO, 0, 0), 0);
    EXPECT_EQ(vp::g_fileName, in);
    EXPECT_EQ(vp::SaveOperation(frame_, doc, out), vp::SaveResult::kSaved);
    EXPECT_EQ(ReadFileBytes(out), AllBytesWithMixedLineEnds());
}

// A file that cannot be read is never bound to a document, so no later Save can
// write an empty or typed-over text over it; a new name opens as an empty file.
TEST_F(Shell, OpenMakesADocumentOnlyForAFileItCanRead) {
    TempFolder folder;
    HWND first = vp::g_hwndCurrentDocument;
    const std::string fresh = folder.File("new.ini");
    ASSERT_TRUE(vp::OpenFileInNewDocument(fresh));
    EXPECT_EQ(ReadFileBytes(fresh), "");
    EXPECT_EQ(Title(vp::g_hwndCurrentDocument), "new.ini");
    SendMessageA(vp::g_hwndCurrentDocument, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();

    const std::string locked = folder.File("locked.ini");
    WriteFileBytes(locked, "[kept]");
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::string big = folder.File("big.inf");
    HANDLE sparse = CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER threeGigabytes;
    threeGigabytes.QuadPart = 3LL << 30;
    ASSERT_TRUE(SetFilePointerEx(sparse, threeGigabytes, nullptr, FILE_BEGIN) && SetEndOfFile(sparse));
    CloseHandle(sparse);
    const std::string unreadable[] = {locked, big, folder.File("no such folder\\x.ini")};
    std::string messages;
    for (const std::string& path : unreadable) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(vp::OpenFileInNewDocument(path));
        Pump();
        EXPECT_EQ(vp::g_documentCount, 1);
        EXPECT_EQ(vp::g_hwndCurrentDocument, first);
        messages += "Cant Open File to read";
        EXPECT_EQ(ControlText(GetDlgItem(first, IDC_CONSOLE)), messages);
    }
    CloseHandle(holder);
    DeleteFileA(big.c_str());
    EXPECT_EQ(ReadFileBytes(locked), "[kept]");
    EXPECT_EQ(TabLabels(), (std::vector<std::string>{"Untitled1"}));
}

// A new document is made and filled with the frame's painting held. The frame
// must come out of it painting again, with the new document due its paint, and
// a hidden frame must stay hidden.
TEST_F(Shell, NewWindowAndOpenLeaveTheFramePaintingAsBefore) {
    TempFolder folder;
    const std::string readable = folder.File("a.ini");
    WriteFileBytes(readable, "[a]\r\nk=v\r\n");
    const std::string unreadable = folder.File("no such folder\\x.ini");
    struct Case {
        const char* name;
        std::function<void()> action;
        bool makesDocument;
    };
    const Case cases[] = {
        {"new window", [&] { SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEWWINDOW, 0), 0); }, true},
        {"open", [&] { vp::OpenFileInNewDocument(readable); }, true},
        {"open of an unreadable file", [&] { vp::OpenFileInNewDocument(unreadable); }, false},
    };
    for (const bool shown : {true, false}) {
        ShowWindow(frame_, shown ? SW_SHOWMAXIMIZED : SW_HIDE);
        Pump();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shown ? ", frame shown" : ", frame hidden"));
            const int documents = vp::g_documentCount;
            c.action();
            EXPECT_EQ(vp::g_documentCount, documents + (c.makesDocument ? 1 : 0));
            EXPECT_EQ((GetWindowLongPtrA(frame_, GWL_STYLE) & WS_VISIBLE) != 0, shown);
            HWND editor = GetDlgItem(vp::g_hwndCurrentDocument, IDC_EDITOR);
            EXPECT_EQ(IsWindowVisible(editor) != FALSE, shown);
            if (shown && c.makesDocument) {
                EXPECT_TRUE(GetUpdateRect(editor, nullptr, FALSE));
                Pump();
                EXPECT_FALSE(GetUpdateRect(editor, nullptr, FALSE));
            }
        }
    }
}

// Another program holds the file open for writing, as a live log or config is held.
TEST_F(Shell, AFileHeldOpenForWritingElsewhereOpensWithItsText) {
    TempFolder folder;
    const std::string live = folder.File("live.ini");
    WriteFileBytes(live, "[live]\r\nk=v\r\n");
    HANDLE holder = CreateFileA(live.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(vp::OpenFileInNewDocument(live));
    EXPECT_EQ(ControlText(GetDlgItem(vp::g_hwndCurrentDocument, IDC_EDITOR)), "[live]\r\nk=v\r\n");
    EXPECT_EQ(ListEntries(GetDlgItem(vp::g_hwndCurrentDocument, IDC_SECTIONS)),
              (std::vector<std::pair<std::string, LRESULT>>{{"[live]", 0}}));
    CloseHandle(holder);
}

TEST_F(Shell, AFailedSaveKeepsTheOldFileAndIsNotReportedAsSaved) {
    TempFolder folder;
    HWND doc = vp::g_hwndCurrentDocument;
    const std::string locked = folder.File("locked.ini");
    WriteFileBytes(locked, "old bytes");
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    TypeInEditor(doc, 'x');
    vp::LookUpCurrentControls();
    vp::SetDocumentFile(doc, locked.c_str());
    SetWindowTextA(doc, "locked.ini");
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(ReadFileBytes(locked), "old bytes");
    EXPECT_EQ(ControlText(vp::g_hwndConsole), "Cant Open File to write");
    EXPECT_NE(SendMessageA(vp::g_hwndEditor, SCI_GETMODIFY, 0, 0), 0);
    EXPECT_EQ(Saved(doc), 0);

    vp::SetDocumentFile(doc, folder.File("missing folder\\x.ini").c_str());
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(ControlText(vp::g_hwndConsole), "Cant Open File to writeCant Open File to write");
    EXPECT_EQ(Saved(doc), 0);

    answers_.answers = {IDYES};  // the close's Yes cannot save: the document stays
    SendMessageA(doc, WM_CLOSE, static_cast<WPARAM>(-1), 0);
    Pump();
    EXPECT_TRUE(IsWindow(doc));
    EXPECT_EQ(vp::g_documentCount, 1);
}

void TypeText(HWND document, const char* text) {
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    SetFocus(editor);
    for (const char* c = text; *c != '\0'; ++c) SendMessageA(editor, WM_CHAR, static_cast<WPARAM>(*c), 1);
    Pump();
}

// The save dialog's modal loop lets other documents notify, and that used to
// re-point the shared handles: Exit then saved the current document's text
// under the other one's new name.
TEST_F(Shell, ExitSavesEachDocumentsOwnText) {
    TempFolder folder;
    HWND a = vp::g_hwndCurrentDocument;
    TypeText(a, "AAA");
    Command(IDM_FILE_NEWWINDOW);
    HWND b = vp::g_hwndCurrentDocument;
    TypeText(b, "BBB");
    SendMessageA(vp::MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    Pump();
    ASSERT_EQ(vp::g_hwndCurrentDocument, a);
    answers_.answers = {IDCANCEL, IDYES};  // a is current, so it is asked first
    answers_.saveNames = {folder.File("b.ini")};
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(answers_.texts.size(), 2u);
    EXPECT_TRUE(answers_.saveNames.empty());
    EXPECT_EQ(ReadFileBytes(folder.File("b.ini")), "BBB");
    EXPECT_FALSE(IsWindow(b));
    ASSERT_TRUE(IsWindow(a));
    HWND editorA = GetDlgItem(a, IDC_EDITOR);
    EXPECT_EQ(ControlText(editorA), "AAA");
    EXPECT_NE(SendMessageA(editorA, SCI_GETMODIFY, 0, 0), 0);
    EXPECT_EQ(Saved(a), 0);
    EXPECT_EQ(Title(a), "Untitled1");
}

// Typing is not the only way to change a text: a close asks whenever the text
// differs from what was opened or saved.
TEST_F(Shell, EditsWithoutATypedCharacterAskBeforeClosing) {
    HWND doc = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    const auto key = [&](WPARAM vk) {
        SetFocus(editor);
        SendMessageA(editor, WM_KEYDOWN, vk, 1);
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
        bool asks;
    };
    const Case cases[] = {
        {"paste", [&] { SendMessageA(editor, SCI_COPYTEXT, 3, reinterpret_cast<LPARAM>("xyz"));
                        SendMessageA(editor, SCI_PASTE, 0, 0); }, true},
        {"cut", [&] { SendMessageA(editor, SCI_SETSEL, 0, 3); SendMessageA(editor, SCI_CUT, 0, 0); }, true},
        {"delete all", [&] { SendMessageA(editor, SCI_SELECTALL, 0, 0); key(VK_DELETE); }, true},
        {"backspace", [&] { SendMessageA(editor, SCI_GOTOPOS, 3, 0); key(VK_BACK); }, true},
        {"tab", [&] { key(VK_TAB); }, true},
        {"replace all", [&] {
             vp::g_search = vp::SearchState{};
             vp::g_search.findText = "abc";
             vp::g_search.replaceText = "x";
             vp::ReplaceAll();
         }, true},
        {"undo past the save point", [&] {
             SendMessageA(editor, SCI_DELETERANGE, 0, 1);
             SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
             SendMessageA(editor, SCI_UNDO, 0, 0);
         }, true},
        {"undo back to the save point", [&] {
             SendMessageA(editor, SCI_DELETERANGE, 0, 1);
             SendMessageA(editor, SCI_UNDO, 0, 0);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("abc def abc"));
        SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
        SendMessageA(editor, SCI_EMPTYUNDOBUFFER, 0, 0);
        c.edit();
        Pump();
        ASSERT_EQ(Saved(doc), -1);  // nothing was typed
        const std::string before = ControlText(editor);
        answers_ = MessageBoxAnswers{};
        answers_.answers = {IDCANCEL};
        SendMessageA(doc, WM_SYSCOMMAND, SC_CLOSE, 0);
        Pump();
        EXPECT_EQ(answers_.texts.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(ControlText(editor), c.asks ? before : "");  // Cancel keeps it; unchanged, it is cleared
    }
}

// Windows ending the session asks what Exit asks; Cancel refuses the end.
TEST_F(Shell, EndingTheSessionAsksAndCancelRefuses) {
    HWND doc = vp::g_hwndCurrentDocument;
    TypeText(doc, "x");
    answers_.answers = {IDCANCEL};
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), FALSE);
    Pump();
    EXPECT_EQ(answers_.texts.size(), 1u);
    ASSERT_TRUE(IsWindow(doc));
    EXPECT_EQ(ControlText(GetDlgItem(doc, IDC_EDITOR)), "x");
    answers_.answers = {IDNO};
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), TRUE);
    Pump();
    EXPECT_EQ(answers_.texts.size(), 2u);
    EXPECT_FALSE(IsWindow(frame_));
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (fd.cFileName[0] != '.') names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// A save replaces the file the user had, not more: its attributes stay, a long
// folder works, a failure leaves nothing behind. (Symbolic links are made by
// the system's own tools, so the files journey keeps them.)
TEST_F(Shell, SaveKeepsWhatTheUserHad) {
    TempFolder folder;
    HWND doc = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[new]"));

    const std::string hidden = folder.File("hidden.ini");
    WriteFileBytes(hidden, "[old]");
    ASSERT_TRUE(SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(vp::SaveOperation(frame_, doc, hidden), vp::SaveResult::kSaved);
    EXPECT_EQ(ReadFileBytes(hidden), "[new]");
    EXPECT_NE(GetFileAttributesA(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Held open by another program that lets no one replace it: the save fails whole.
    const std::string held = folder.File("held.ini");
    WriteFileBytes(held, "[old]");
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(vp::SaveOperation(frame_, doc, held), vp::SaveResult::kFailed);
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(held), "[old]");
    EXPECT_EQ(FilesIn(folder.File("").substr(0, folder.File("").size() - 1)),
              (std::vector<std::string>{"held.ini", "hidden.ini"}));

    // Held by a program that lets others write (a live config): written where it lies.
    const std::string live = folder.File("live.ini");
    WriteFileBytes(live, "[old and longer]");
    holder = CreateFileA(live.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    EXPECT_EQ(vp::SaveOperation(frame_, doc, live), vp::SaveResult::kSaved);
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(live), "[new]");

    // A folder of 247 characters and more, past what the narrow file functions take.
    std::wstring deep = L"\\\\?\\" + Wide(folder.File(std::string(120, 'a').c_str()));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    deep += L"\\" + std::wstring(130, L'b');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    const std::string longFile = std::string(deep.begin() + 4, deep.end()) + "\\long.ini";
    ASSERT_GE(longFile.size(), 260u);
    EXPECT_EQ(vp::SaveOperation(frame_, doc, longFile), vp::SaveResult::kSaved);
    HANDLE written = CreateFileW((deep + L"\\long.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char bytes[16] = {};
    DWORD got = 0;
    ReadFile(written, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(written);
    EXPECT_EQ(std::string(bytes, got), "[new]");
    DeleteFileW((deep + L"\\long.ini").c_str());
    RemoveDirectoryW(deep.c_str());
    RemoveDirectoryW(deep.substr(0, deep.size() - 131).c_str());
}

TEST_F(Shell, SaveWritesTheDocumentsOwnFileEvenAnEmptyText) {
    TempFolder folder;
    HWND a = vp::g_hwndCurrentDocument;
    const std::string fileA = folder.File("a.ini");
    const std::string fileB = folder.File("b.ini");
    WriteFileBytes(fileB, "B");
    vp::SetDocumentFile(a, fileA.c_str());
    vp::LookUpCurrentControls();
    SendMessageA(vp::g_hwndEditor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("A1"));
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(ReadFileBytes(fileA), "A1");
    EXPECT_EQ(Title(a), "a.ini");
    EXPECT_EQ(Saved(a), -1);
    EXPECT_EQ(std::string(vp::DocumentFile(a)), fileA);

    vp::g_fileName = fileB;  // as after opening B elsewhere
    SendMessageA(vp::g_hwndEditor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("A2"));
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(ReadFileBytes(fileA), "A2");
    EXPECT_EQ(ReadFileBytes(fileB), "B");

    // Saved as said: a save that kept the old text would let the document close without a question.
    SendMessageA(vp::g_hwndEditor, SCI_CLEARALL, 0, 0);
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(ReadFileBytes(fileA), "");
    EXPECT_FALSE(vp::HasUnsavedChanges(a));
}

TEST_F(Shell, NewAsksOnlyAboutChangesAndCancelKeepsTheText) {
    vp::LookUpCurrentControls();
    SendMessageA(vp::g_hwndEditor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("text"));
    SendMessageA(vp::g_hwndEditor, SCI_SETSAVEPOINT, 0, 0);
    Command(IDM_FILE_NEW);
    EXPECT_TRUE(answers_.texts.empty());
    EXPECT_EQ(ControlText(vp::g_hwndEditor), "");
    SendMessageA(vp::g_hwndEditor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("changed"));
    answers_.answers = {IDCANCEL};
    Command(IDM_FILE_NEW);
    ASSERT_EQ(answers_.texts.size(), 1u);
    EXPECT_EQ(answers_.texts[0], "Want to save changes ?");
    EXPECT_EQ(ControlText(vp::g_hwndEditor), "changed");
    answers_.answers = {IDNO};
    Command(IDM_FILE_NEW);
    EXPECT_EQ(ControlText(vp::g_hwndEditor), "");
    EXPECT_EQ(vp::g_fileName, "");
}

int g_dialogsSeen = 0;
VOID CALLBACK TrySecondDialogThenClose(HWND, UINT, UINT_PTR id, DWORD);

// The real dialog from its template, run modeless so a test can drive its controls.
class FindDialog : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        vp::g_search = vp::SearchState{};
        dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_FIND), nullptr, vp::FindDlgProc, 0);
        ASSERT_NE(dialog_, nullptr);
        editor_ = GetDlgItem(vp::g_hwndCurrentDocument, IDC_EDITOR);
    }
    void TearDown() override {
        DestroyWindow(dialog_);
        vp::g_findDialogOpen = false;
        Shell::TearDown();
    }
    void SetText(const char* text) { SendMessageA(editor_, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
    void Fields(const char* find, const char* replace, bool matchCase = false) {
        SetDlgItemTextA(dialog_, IDC_FINDTEXT, find);
        SetDlgItemTextA(dialog_, IDC_REPLACETEXT, replace);
        CheckDlgButton(dialog_, IDC_MATCHCASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
    }
    void Click(int id) {
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
        Pump();
    }
    std::pair<LRESULT, LRESULT> Selection() {
        return {SendMessageA(editor_, SCI_GETSELECTIONSTART, 0, 0), SendMessageA(editor_, SCI_GETSELECTIONEND, 0, 0)};
    }
    using Sel = std::pair<LRESULT, LRESULT>;
    HWND dialog_ = nullptr;
    HWND editor_ = nullptr;
};

TEST_F(FindDialog, OpensEmptyAndUnchecked) {
    EXPECT_TRUE(vp::g_findDialogOpen);
    char text[16] = "x";
    GetDlgItemTextA(dialog_, IDC_FINDTEXT, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_MATCHCASE), static_cast<UINT>(BST_UNCHECKED));
    char caption[32] = {};
    GetWindowTextA(dialog_, caption, sizeof caption);
    EXPECT_STREQ(caption, "Find ...");
    Click(IDCANCEL);
    EXPECT_FALSE(vp::g_findDialogOpen);
}

TEST_F(FindDialog, FindStartsAtTheTopAndNextWalksOn) {
    SetText("key=1\r\nKEY=2\r\nkey=3");
    SendMessageA(editor_, SCI_GOTOPOS, 12, 0);
    Fields("key", "");
    Click(IDOK);
    EXPECT_EQ(Selection(), Sel(0, 3));
    Click(IDC_NEXT);
    EXPECT_EQ(Selection(), Sel(7, 10));
    Command(IDM_EDIT_FINDNEXT);  // F3
    EXPECT_EQ(Selection(), Sel(14, 17));
    Click(IDC_NEXT);  // past the last match: the caret waits at the resume position, the match is let go
    EXPECT_EQ(Selection(), Sel(17, 17));
    EXPECT_FALSE(vp::g_search.matchHeld);
    SendMessageA(editor_, SCI_SETSEL, 2, 4);
    Command(IDM_EDIT_FINDNEXT);  // does nothing now
    EXPECT_EQ(Selection(), Sel(2, 4));
    Fields("KEY", "", true);
    Click(IDOK);
    EXPECT_EQ(Selection(), Sel(7, 10));
}

TEST_F(FindDialog, ReplaceAllCases) {
    struct Case { const char* text; const char* find; const char* replace; bool matchCase; const char* want; };
    const Case cases[] = {
        {"aXaXa", "X", "Y", false, "aYaYa"}, {"aaa", "a", "aa", false, "aaaaaa"}, {"x X x", "x", "y", true, "y X y"},
        {"x X x", "x", "y", false, "y y y"}, {"a\r\nb\r\n", "\r\n", "\n", false, "a\nb\n"},
        {"caf\xe9 CAF\xc9", "\xe9", "e", true, "cafe CAF\xc9"}, {"caf\xe9 CAF\xc9", "\xe9", "e", false, "cafe CAFe"}, {"abcabc", "b", "", false, "acac"},
        {"none", "zz", "y", false, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetText(c.text);
        Fields(c.find, c.replace, c.matchCase);
        Click(IDC_REPLACEALL);
        EXPECT_EQ(ControlText(editor_), c.want);
        EXPECT_FALSE(vp::g_statusLineHold);
    }
}

TEST_F(FindDialog, NextAfterEditingTheFieldSearchesTheNewTextFromTheOldPlace) {
    SetText("ab cd ab cd");
    Fields("ab", "");
    Click(IDOK);
    EXPECT_EQ(Selection(), Sel(0, 2));
    Fields("cd", "");
    Click(IDC_NEXT);
    EXPECT_EQ(Selection(), Sel(3, 5));
    Click(IDC_NEXT);
    EXPECT_EQ(Selection(), Sel(9, 11));
}

// Closes the running find dialog from inside its own modal loop, after trying to open a second one.
VOID CALLBACK TrySecondDialogThenClose(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND first = FindWindowA(nullptr, "Find ...");
    vp::RunFindDialog();  // refused at once: one is open
    int dialogs = 0;
    for (HWND w = FindWindowA(nullptr, "Find ..."); w != nullptr; w = FindWindowExA(nullptr, w, nullptr, "Find ..."))
        ++dialogs;
    g_dialogsSeen = dialogs;
    SendMessageA(first, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(first, IDCANCEL)));
}

TEST_F(Shell, FindOrReplaceRunsOneModalDialogAtATime) {
    g_dialogsSeen = 0;
    SetTimer(nullptr, 0, 50, TrySecondDialogThenClose);
    Command(IDM_EDIT_FIND);  // returns when the dialog closes
    EXPECT_EQ(g_dialogsSeen, 1);
    EXPECT_FALSE(vp::g_findDialogOpen);
}

TEST_F(FindDialog, ReplaceActsOnTheHeldMatchOnly) {
    SetText("one two one");
    Fields("one", "1");
    Click(IDC_REPLACE);  // no search yet: nothing happens
    EXPECT_EQ(ControlText(editor_), "one two one");
    Click(IDOK);
    Fields("one", "ONE!");
    Click(IDC_REPLACE);
    EXPECT_EQ(ControlText(editor_), "ONE! two one");
    Click(IDC_NEXT);  // resumes at the old match end (3), inside the longer replacement
    EXPECT_EQ(Selection(), Sel(9, 12));
}

TEST_F(FindDialog, EmptyFindTextStopsF3AndStatusLineReturnsAfterReplaceAll) {
    SetText("ab ab");
    Fields("ab", "x");
    Click(IDOK);
    Fields("", "x");
    Click(IDC_NEXT);
    const Sel before = Selection();
    Command(IDM_EDIT_FINDNEXT);
    EXPECT_EQ(Selection(), before);

    SetText("ab\r\nab");
    SendMessageA(editor_, SCI_GOTOPOS, 4, 0);
    Fields("ab", "xyz");
    Click(IDC_REPLACEALL);
    char status[256] = {};
    SendMessageA(GetDlgItem(vp::g_hwndCurrentDocument, IDC_STATUS), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(status));
    const LRESULT caret = SendMessageA(editor_, SCI_GETCURRENTPOS, 0, 0);
    EXPECT_EQ(std::string(status).substr(0, 9 + std::to_string(caret).size()), "File Pos:" + std::to_string(caret));
}

TEST(Resources, MenuItemsAndAccelerators) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MENU));
    ASSERT_NE(menu, nullptr);
    struct Item { int popup; int id; const char* text; };
    const Item items[] = {
        {0, IDM_FILE_NEWWINDOW, "New &Window"}, {0, IDM_FILE_NEW, "&New\tCtrl+N"}, {0, IDM_FILE_OPEN, "&Open\tCtrl+O"},
        {0, IDM_FILE_SAVE, "&Save\tCtrl+S"}, {0, IDM_FILE_SAVEAS, "Save &As\tCtrl+Alt+S"},
        {0, IDM_ENCODING_ANSI, "&ANSI"}, {0, IDM_ENCODING_UTF8, "UTF-&8"}, {0, IDM_ENCODING_UTF8BOM, "UTF-8 &BOM"},
        {0, IDM_ENCODING_UTF16LEBOM, "UTF-16 &LE BOM"},
        {0, IDM_FILE_EXIT, "&Exit (Close All)\tAlt+F4"}, {1, IDM_EDIT_UNDO, "&Undo\tCtrl+Z"},
        {1, IDM_EDIT_REDO, "Re&do\tCtrl+Y"}, {1, IDM_EDIT_CUT, "Cu&t\tCtrl+X"},
        {1, IDM_EDIT_COPY, "&Copy\tCtrl+C"}, {1, IDM_EDIT_PASTE, "&Paste\tCtrl+V"},
        {1, IDM_EDIT_SELECTALL, "Select A&ll\tCtrl+A"},
        {1, IDM_EDIT_FIND, "&Find or Replace\tCtrl+F"}, {1, IDM_EDIT_FINDNEXT, "Find &Next\tF3"},
        {1, IDM_EDIT_GOTO, "&Go To Line...\tCtrl+G"},
        {1, IDM_EDIT_REFRESHSECTIONS, "&Refresh Sections\tCtrl+R"}, {1, IDM_EDIT_NEXTPANE, "Next Pan&e\tF6"},
        {1, IDM_EDIT_PREVIOUSPANE, "Pre&vious Pane\tShift+F6"}, {1, IDM_EDIT_NEXTPROBLEM, "Ne&xt Problem\tF8"},
        {1, IDM_EDIT_PREVIOUSPROBLEM, "Previous Pro&blem\tShift+F8"}, {2, IDM_TOOLS_EXPLOREFILE, "Explore &File path"},
        {2, IDM_TOOLS_EXPLOREAPP, "Explore &App path"}, {2, IDM_TOOLS_CHECKFILE, "&Check File"},
        {2, IDM_TOOLS_CHECKASYOUTYPE, "Check as You &Type"}, {3, IDM_HELP_ABOUT, "&About"},
    };
    const char* popups[] = {"&File", "&Edit", "&Tools", "&Help"};
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    for (int p = 0; p < 4; ++p) {
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(p), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, popups[p]);
    }
    char encoding[64] = {};
    GetMenuStringA(GetSubMenu(menu, 0), 5, encoding, sizeof encoding, MF_BYPOSITION);
    EXPECT_STREQ(encoding, "En&coding");
    for (const Item& it : items) {
        SCOPED_TRACE(it.text);
        char text[64] = {};
        GetMenuStringA(GetSubMenu(menu, it.popup), static_cast<UINT>(it.id), text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, it.text);
    }
    // Every item of every menu is reachable by keyboard, by a letter of its own in its menu.
    std::function<void(HMENU)> eachMenu = [&](HMENU m) {
        std::string letters;
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            char text[64] = {};
            if (GetMenuStringA(m, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) == 0) continue;  // separator
            const char* amp = std::strchr(text, '&');
            ASSERT_NE(amp, nullptr) << text;
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(amp[1])));
            EXPECT_EQ(letters.find(letter), std::string::npos) << text;
            letters += letter;
            if (HMENU sub = GetSubMenu(m, i)) eachMenu(sub);
        }
    };
    eachMenu(menu);
    DestroyMenu(menu);

    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCEL));
    ACCEL entries[32];
    ASSERT_EQ(CopyAcceleratorTableA(table, entries, 32), 20);
    const ACCEL want[] = {
        {FVIRTKEY | FCONTROL | FNOINVERT, 'O', IDM_FILE_OPEN}, {FVIRTKEY | FCONTROL | FNOINVERT, 'F', IDM_EDIT_FIND},
        {FVIRTKEY | FNOINVERT, VK_F3, IDM_EDIT_FINDNEXT}, {FVIRTKEY | FCONTROL | FNOINVERT, 'S', IDM_FILE_SAVE},
        {FVIRTKEY | FCONTROL | FNOINVERT, 'N', IDM_FILE_NEW},
        {FVIRTKEY | FCONTROL | FALT | FNOINVERT, 'S', IDM_FILE_SAVEAS},
        {FVIRTKEY | FCONTROL | FNOINVERT, 'R', IDM_EDIT_REFRESHSECTIONS},
        {FVIRTKEY | FCONTROL | FNOINVERT, 'G', IDM_EDIT_GOTO},
        {FVIRTKEY | FNOINVERT, VK_F6, IDM_EDIT_NEXTPANE}, {FVIRTKEY | FSHIFT | FNOINVERT, VK_F6, IDM_EDIT_PREVIOUSPANE},
        {FVIRTKEY | FNOINVERT, VK_F8, IDM_EDIT_NEXTPROBLEM},
        {FVIRTKEY | FSHIFT | FNOINVERT, VK_F8, IDM_EDIT_PREVIOUSPROBLEM},
        // The navigation commands' (their menu items are checked with them, in navigate_test.cpp).
        {FVIRTKEY | FNOINVERT, VK_F12, IDM_EDIT_GOTODEFINITION},
        {FVIRTKEY | FCONTROL | FNOINVERT, VK_OEM_MINUS, IDM_EDIT_NAVIGATEBACK},
        {FVIRTKEY | FALT | FNOINVERT, VK_LEFT, IDM_EDIT_NAVIGATEBACK},
        {FVIRTKEY | FCONTROL | FSHIFT | FNOINVERT, VK_OEM_MINUS, IDM_EDIT_NAVIGATEFORWARD},
        {FVIRTKEY | FALT | FNOINVERT, VK_RIGHT, IDM_EDIT_NAVIGATEFORWARD},
        {FVIRTKEY | FSHIFT | FNOINVERT, VK_F12, IDM_EDIT_FINDREFERENCES},
        {FVIRTKEY | FCONTROL | FSHIFT | FNOINVERT, VK_SPACE, IDM_EDIT_MEANING},
        {FVIRTKEY | FNOINVERT, VK_F2, IDM_EDIT_RENAME},
    };
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].fVirt & ~0x80, want[i].fVirt);
        EXPECT_EQ(entries[i].key, want[i].key);
        EXPECT_EQ(entries[i].cmd, want[i].cmd);
    }
    DestroyAcceleratorTable(table);
}

}  // namespace

namespace {

TEST(Startup, AFailedClassRegistrationSaysSo) {
    // The classes are registered already, so registering again fails.
    MessageBoxAnswers answers{{IDOK}, {}, {}};
    vptest::g_answers = &answers;
    HHOOK hook = SetWindowsHookExA(WH_CBT, vptest::AnswerBox, nullptr, GetCurrentThreadId());
    vptest::g_hook = hook;
    WNDCLASSA existing{};
    if (GetClassInfoA(GetModuleHandleA(nullptr), vp::kFrameClass, &existing) == 0) {
        ASSERT_NE(LoadLibraryA("SciLexer.dll"), nullptr);
        ASSERT_TRUE(vp::RegisterWindowClasses(GetModuleHandleA(nullptr)));
    }
    EXPECT_FALSE(vp::RegisterWindowClasses(GetModuleHandleA(nullptr)));
    UnhookWindowsHookEx(hook);
    vptest::g_answers = nullptr;
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Failed to register class.");
    EXPECT_EQ(answers.captions[0], "Vostra Pellam 0.4");
}

}  // namespace
