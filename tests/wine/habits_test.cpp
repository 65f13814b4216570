// What users of Windows programs expect: files dropped on the window open,
// F6 goes round the panes, Enter in a list acts, menus have access keys, and
// high contrast is followed.
#include "app.h"

#include <commctrl.h>
#include <shellapi.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "filedrag.h"
#include "controltext.h"
#include "framefixture.h"
#include "panes.h"
#include "paths.h"
#include "pump.h"
#include "resource.h"
#include "sections.h"

namespace {

using vptest::Pump;
using vptest::ReadFileBytes;
using vptest::TempFolder;
using vptest::WidePath;
using vptest::WriteFileBytes;

class Habits : public vptest::FrameTest {
protected:
    static HWND Control(int id) { return GetDlgItem(vp::g_hwndCurrentDocument, id); }
    std::string Console() { return vptest::ControlText(Control(IDC_CONSOLE)); }
    // A key as the program's loop sees it: through the frame's accelerator table.
    void PressKey(WPARAM key, bool shift) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCEL));
        MSG msg{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
        EXPECT_TRUE(TranslateAcceleratorW(frame_, table, &msg));
        DestroyAcceleratorTable(table);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        Pump();
    }
};

TEST_F(Habits, F6AndShiftF6GoRoundThePanes) {
    struct Step {
        int from;
        bool shift;
        int to;
    };
    const Step steps[] = {
        {IDC_EDITOR, false, IDC_SECTIONS}, {IDC_SECTIONS, false, IDC_CONSOLE}, {IDC_CONSOLE, false, IDC_EDITOR},
        {IDC_EDITOR, true, IDC_CONSOLE},   {IDC_CONSOLE, true, IDC_SECTIONS},  {IDC_SECTIONS, true, IDC_EDITOR},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + (s.shift ? " shift+F6" : " F6"));
        SetFocus(Control(s.from));
        PressKey(VK_F6, s.shift);
        EXPECT_EQ(GetFocus(), Control(s.to));
    }
}

TEST_F(Habits, EnterInTheSectionListJumpsAndKeepsTheFocus) {
    HWND editor = Control(IDC_EDITOR);
    HWND list = Control(IDC_SECTIONS);
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[a]\r\nk=1\r\n[b]\r\nk=2\r\n"));
    vp::RefreshSectionIndex();
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    SendMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    EXPECT_EQ(SendMessageA(editor, SCI_GETCURRENTPOS, 0, 0), 10);
    EXPECT_EQ(GetFocus(), list);
}

HDROP MakeDrop(const std::vector<std::string>& paths) {
    std::vector<std::wstring> names;
    for (const std::string& p : paths) names.push_back(WidePath(p));
    return static_cast<HDROP>(vptest::MakeDropBlock(names));
}

TEST_F(Habits, DroppedFilesOpenInTheirOrder) {
    TempFolder folder;
    const std::string first = folder.File("first.ini");
    const std::string second = folder.File("second.inf");
    const std::string locked = folder.File("locked.ini");
    WriteFileBytes(first, "[one]\r\n");
    WriteFileBytes(second, "[two]\r\n");
    WriteFileBytes(locked, "[kept]\r\n");
    const std::string subfolder = folder.File("a folder");
    CreateDirectoryA(subfolder.c_str(), nullptr);
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    HWND start = vp::g_hwndCurrentDocument;
    SendMessageA(frame_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first, subfolder, second, locked})), 0);
    Pump();
    CloseHandle(holder);
    RemoveDirectoryA(subfolder.c_str());

    EXPECT_EQ(vp::g_documentCount, 3);
    vp::ListDocuments();
    std::vector<std::string> titles;
    for (HWND d : vp::g_documents) {
        char title[256] = {};
        GetWindowTextA(d, title, sizeof title);
        titles.push_back(title);
    }
    // Listed top of the window order first: the last file opened is in front.
    EXPECT_EQ(titles, (std::vector<std::string>{"second.inf", "first.ini", "Untitled1"}));
    EXPECT_EQ(std::string(vp::DocumentFile(vp::g_hwndCurrentDocument)), second);
    // The folder and the locked file each say so in the console that was current then.
    EXPECT_EQ(Console(), "Cant Open File to read");
    const HWND firstDoc = vp::g_documents[1];
    EXPECT_EQ(vptest::ConsoleText(firstDoc), "Cant Open File to read");
    EXPECT_NE(start, vp::g_hwndCurrentDocument);
}

// The editor covers most of a document window; the component itself refuses files.
TEST_F(Habits, AFileDraggedOntoTheEditorOpens) {
    TempFolder folder;
    const std::string file = folder.File("dragged.ini");
    WriteFileBytes(file, "[dragged]\r\n");
    HWND editor = Control(IDC_EDITOR);
    RECT r{};
    GetWindowRect(editor, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_EQ(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), editor);
    const DWORD effect = vptest::DragFiles({WidePath(file)});
    // The program the file came from is let go before the file loads.
    EXPECT_EQ(vp::g_documentCount, 1);
    Pump();
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_EQ(vp::g_documentCount, 2);
    EXPECT_EQ(std::string(vp::DocumentFile(vp::g_hwndCurrentDocument)), file);
}

struct Colours {
    LRESULT fore, back, lineFore, lineBack;
    bool operator==(const Colours& o) const {
        return fore == o.fore && back == o.back && lineFore == o.lineFore && lineBack == o.lineBack;
    }
};
Colours ColoursOf(HWND sci) {
    return {SendMessageA(sci, SCI_STYLEGETFORE, STYLE_DEFAULT, 0), SendMessageA(sci, SCI_STYLEGETBACK, STYLE_DEFAULT, 0),
            SendMessageA(sci, SCI_STYLEGETFORE, STYLE_LINENUMBER, 0),
            SendMessageA(sci, SCI_STYLEGETBACK, STYLE_LINENUMBER, 0)};
}

// Switched through the system where it can be (Windows); where it cannot
// (Wine keeps it off), the program is asked through its seam instead, and the
// same messages tell it that the setting changed.
bool g_fakeHighContrast = false;
bool FakeHighContrast() { return g_fakeHighContrast; }
void SetHighContrast(bool on) {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    contrast.dwFlags = on ? HCF_HIGHCONTRASTON : 0;
    if (SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, 0) && vp::SystemHighContrast() == on) {
        vp::g_highContrastQuery = vp::SystemHighContrast;
        return;
    }
    g_fakeHighContrast = on;
    vp::g_highContrastQuery = FakeHighContrast;
}

TEST_F(Habits, HighContrastTakesTheSystemColoursAndGivesTheThemeBack) {
    HWND editor = Control(IDC_EDITOR);
    HWND console = Control(IDC_CONSOLE);
    const Colours theme = ColoursOf(editor);
    ASSERT_EQ(theme.back, static_cast<LRESULT>(vp::CurrentTheme().blocks[0].background));
    const std::string themeFile = vp::ProgramFolder() + "\\" + vp::kThemeFileName;
    const std::string themeBytes = ReadFileBytes(themeFile);
    SetHighContrast(true);
    SendMessageA(frame_, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    Pump();
    const bool on = vp::HighContrastOn();
    const Colours system{static_cast<LRESULT>(GetSysColor(COLOR_WINDOWTEXT)),
                         static_cast<LRESULT>(GetSysColor(COLOR_WINDOW)),
                         static_cast<LRESULT>(GetSysColor(COLOR_BTNTEXT)),
                         static_cast<LRESULT>(GetSysColor(COLOR_BTNFACE))};
    SetHighContrast(false);
    ASSERT_TRUE(on);
    EXPECT_TRUE(ColoursOf(editor) == system);
    EXPECT_TRUE(ColoursOf(console) == system);
    // A document made while it is on starts so too.
    SetHighContrast(true);
    Command(IDM_FILE_NEWWINDOW);
    EXPECT_TRUE(ColoursOf(Control(IDC_EDITOR)) == system);
    SetHighContrast(false);

    SendMessageA(frame_, WM_SYSCOLORCHANGE, 0, 0);
    Pump();
    EXPECT_TRUE(ColoursOf(editor) == theme);
    EXPECT_TRUE(ColoursOf(Control(IDC_EDITOR)) == theme);
    EXPECT_EQ(SendMessageA(console, SCI_STYLEGETBACK, STYLE_DEFAULT, 0), 0xFFFFFF);
    EXPECT_TRUE(ReadFileBytes(themeFile) == themeBytes);
    vp::g_highContrastQuery = vp::SystemHighContrast;
}

// Colours follow the switch in a big file by a repaint: its text is not
// coloured again from the top, which froze the window for seconds.
TEST_F(Habits, HighContrastSwitchKeepsABigFilesColoursWithoutLexingItAgain) {
    HWND editor = Control(IDC_EDITOR);
    std::string text;
    while (text.size() < (8u << 20)) text += "Key = \"value\" ; a comment\r\n";
    SendMessageA(editor, SCI_APPENDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    UpdateWindow(editor);
    const UINT uncoloured = RegisterWindowMessageA("VostraPellam.UncolouredBytes");
    const LRESULT comment = static_cast<LRESULT>(text.find(';'));
    const LRESULT styleBefore = SendMessageA(editor, SCI_GETSTYLEAT, static_cast<WPARAM>(comment), 0);
    ASSERT_GT(SendMessageA(editor, uncoloured, 0, 0), static_cast<LRESULT>(text.size() / 2));
    SetHighContrast(true);
    SendMessageA(frame_, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    UpdateWindow(editor);
    const LRESULT left = SendMessageA(editor, uncoloured, 0, 0);
    const LRESULT styleAfter = SendMessageA(editor, SCI_GETSTYLEAT, static_cast<WPARAM>(comment), 0);
    SetHighContrast(false);
    SendMessageA(frame_, WM_SYSCOLORCHANGE, 0, 0);
    SendMessageA(editor, SCI_CLEARALL, 0, 0);
    SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
    vp::g_highContrastQuery = vp::SystemHighContrast;
    EXPECT_GT(left, static_cast<LRESULT>(text.size() / 2));
    EXPECT_EQ(styleAfter, styleBefore);
    EXPECT_NE(styleAfter, 0) << "the shown comment keeps its colour";
}

}  // namespace
