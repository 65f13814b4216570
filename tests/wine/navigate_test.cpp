// Following an INF's references in the program's own windows: F12 and Back
// and Forward, Shift+F12's console lines and a double-click on one, the
// meaning as a tip and in the status line, and F2's dialog with its refusal
// and its one undo step; in ANSI, UTF-8 and UTF-16 files, before and after an edit.
#include "app.h"

#include <gtest/gtest.h>

#include <string>

#include "Scintilla.h"
#include "controltext.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "framefixture.h"
#include "pump.h"
#include "resource.h"

namespace {

using vptest::ControlText;
using vptest::Pump;
using vptest::StatusPart;

// Letters beyond ASCII before the names, so that the editor's positions and the file's bytes differ.
const std::wstring kInf =
    L"; Gr\u00FC\u00DFe aus K\u00F6ln\r\n"     // 1
    L"[Version]\r\n"                           // 2
    L"Signature=\"$Windows NT$\"\r\n"          // 3
    L"[Install]\r\n"                           // 4
    L"CopyFiles=Nav_Files\r\n"                 // 5
    L"Desc=%Dev%\r\n"                          // 6
    L"[Nav_Files]\r\n"                         // 7
    L"navdrv.sys\r\n"                          // 8
    L"[Strings]\r\n"                           // 9
    L"Dev=\"Ger\u00E4t f\u00FCr K\u00F6ln\"\r\n";  // 10

std::string Bytes(const std::wstring& text, UINT codePage) {
    std::string out(text.size() * 4 + 1, '\0');
    out.resize(static_cast<size_t>(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                                       static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}
std::string Utf16Le(const std::wstring& text) {
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
    return out;
}

struct Encoded {
    const char* name;
    std::string (*bytes)(const std::wstring&);
};
const Encoded kEncodings[] = {
    {"ANSI", [](const std::wstring& t) { return Bytes(t, 1252); }},
    {"UTF-8", [](const std::wstring& t) { return Bytes(t, CP_UTF8); }},
    {"UTF-16 LE BOM", [](const std::wstring& t) { return Utf16Le(t); }},
};

// The rename dialog's steps, run by a timer inside its own loop: a taken name
// first, then, once the dialog has said why not, a free one.
struct RenameSteps {
    std::string taken, free;
    std::wstring refusal;
    bool done = false;
};
RenameSteps* g_steps = nullptr;

void CALLBACK RenameStep(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(L"#32770", L"Rename");
    if (dialog == nullptr || g_steps == nullptr) return;
    wchar_t said[256] = {};
    GetDlgItemTextW(dialog, IDC_RENAMEMESSAGE, said, 256);
    if (said[0] == 0 && g_steps->refusal.empty()) {
        SetDlgItemTextA(dialog, IDC_RENAMETEXT, g_steps->taken.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        g_steps->refusal = L"?";  // asked; the answer comes with the next step
        return;
    }
    if (said[0] == 0) return;
    g_steps->refusal = said;
    SetDlgItemTextA(dialog, IDC_RENAMETEXT, g_steps->free.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    g_steps->done = true;
    KillTimer(nullptr, timer);
}

class Navigate : public vptest::FrameTest {
protected:
    LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }
    LRESULT Line(HWND editor) { return Sci(editor, SCI_LINEFROMPOSITION, static_cast<WPARAM>(Sci(editor, SCI_GETCURRENTPOS))) + 1; }
    // The caret on the n-th byte of the editor's text that begins `what`, plus `offset`.
    void Caret(HWND editor, const char* what, size_t offset = 1) {
        const size_t at = ControlText(editor).find(what);
        ASSERT_NE(at, std::string::npos) << what;
        Sci(editor, SCI_GOTOPOS, at + offset);
    }
};

TEST_F(Navigate, EachCommandFollowsTheNamesInEachEncoding) {
    for (const Encoded& e : kEncodings) {
        if (std::string(e.name) == "ANSI" && GetACP() != 1252) continue;  // the fixture's letters are Western European
        SCOPED_TRACE(e.name);
        vptest::TempFolder folder;
        const std::string path = folder.File("nav.inf");
        vptest::WriteFileBytes(path, e.bytes(kInf));
        HWND document = Open(path);
        HWND editor = GetDlgItem(document, IDC_EDITOR);
        HWND console = GetDlgItem(document, IDC_CONSOLE);

        // F12 from the CopyFiles value to the header, then Back and Forward.
        Caret(editor, "CopyFiles=Nav_Files", 12);
        const LRESULT from = Sci(editor, SCI_GETCURRENTPOS);
        Command(IDM_EDIT_GOTODEFINITION);
        EXPECT_EQ(Line(editor), 7);
        EXPECT_EQ(Sci(editor, SCI_GETCURRENTPOS), static_cast<LRESULT>(ControlText(editor).find("[Nav_Files]")));
        Command(IDM_EDIT_NAVIGATEBACK);
        EXPECT_EQ(Sci(editor, SCI_GETCURRENTPOS), from);
        Command(IDM_EDIT_NAVIGATEFORWARD);
        EXPECT_EQ(Line(editor), 7);

        // Nothing to go to: said in the status line, the caret stays.
        Caret(editor, "Signature");
        const LRESULT stays = Sci(editor, SCI_GETCURRENTPOS);
        Command(IDM_EDIT_GOTODEFINITION);
        EXPECT_EQ(Sci(editor, SCI_GETCURRENTPOS), stays);
        EXPECT_EQ(StatusPart(document, 0), L"no definition");

        // Shift+F12 on the header: the console's lines and count; a double-click on one goes there.
        Caret(editor, "[Nav_Files]", 2);
        SendMessageA(console, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        Command(IDM_EDIT_FINDREFERENCES);
        EXPECT_EQ(ControlText(console), "Line 5: CopyFiles=Nav_Files\r\n1 reference to [Nav_Files]\r\n");
        SCNotification click{};
        click.nmhdr.hwndFrom = console;
        click.nmhdr.idFrom = IDC_CONSOLE;
        click.nmhdr.code = SCN_DOUBLECLICK;
        click.line = 0;
        SendMessageA(document, WM_NOTIFY, IDC_CONSOLE, reinterpret_cast<LPARAM>(&click));
        Pump();
        EXPECT_EQ(Line(editor), 5);

        // What it means: the string's value, as a tip on the mouse's rest and in the status line.
        Caret(editor, "%Dev%", 2);
        Command(IDM_EDIT_MEANING);
        EXPECT_NE(Sci(editor, SCI_CALLTIPACTIVE), 0);
        EXPECT_EQ(StatusPart(document, 0), L"%Dev% = \"Ger\u00E4t f\u00FCr K\u00F6ln\"");
        Sci(editor, SCI_CALLTIPCANCEL);
        SCNotification dwell{};
        dwell.nmhdr.hwndFrom = editor;
        dwell.nmhdr.idFrom = IDC_EDITOR;
        dwell.nmhdr.code = SCN_DWELLSTART;
        dwell.position = static_cast<Sci_Position>(ControlText(editor).find("%Dev%") + 1);
        SendMessageA(document, WM_NOTIFY, IDC_EDITOR, reinterpret_cast<LPARAM>(&dwell));
        Pump();
        EXPECT_NE(Sci(editor, SCI_CALLTIPACTIVE), 0);
        Sci(editor, SCI_CALLTIPCANCEL);

        // After an edit above the names, the jump lands on the header's new line.
        Sci(editor, SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("; \xC3\xA9\r\n; more\r\n"));
        Caret(editor, "CopyFiles=Nav_Files", 12);
        Command(IDM_EDIT_GOTODEFINITION);
        EXPECT_EQ(Line(editor), 9);
        // Back after another edit above: the place moved with the text.
        const LRESULT source = static_cast<LRESULT>(ControlText(editor).find("CopyFiles=Nav_Files") + 12);
        Sci(editor, SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("; x\r\n"));
        Command(IDM_EDIT_NAVIGATEBACK);
        EXPECT_EQ(Sci(editor, SCI_GETCURRENTPOS), source + 5);

        // F2: a taken name is refused in the dialog; a free one renames every place as one undo step.
        const std::string before = ControlText(editor);
        RenameSteps steps{"Install", "Drv_Files"};
        g_steps = &steps;
        SetTimer(nullptr, 0, 20, RenameStep);
        Command(IDM_EDIT_RENAME);
        g_steps = nullptr;
        EXPECT_TRUE(steps.done);
        EXPECT_EQ(steps.refusal, L"[Install] is already a section");
        const std::string after = ControlText(editor);
        EXPECT_NE(after.find("CopyFiles=Drv_Files\r\n"), std::string::npos);
        EXPECT_NE(after.find("[Drv_Files]\r\n"), std::string::npos);
        EXPECT_EQ(after.find("Nav_Files"), std::string::npos);
        Sci(editor, SCI_UNDO);
        EXPECT_EQ(ControlText(editor), before);

        answers_.answers = {IDNO};  // the edits are not kept
        Close(document);
        answers_.answers.clear();
    }
}

TEST_F(Navigate, ABigTextIsReadBesideTheWindowAndThenFollowed) {
    // Over the size indexed at once: the commands say "not ready" until the index is there.
    std::string text = "[Version]\r\nSignature=\"$Windows NT$\"\r\n[Install]\r\nCopyFiles=Far_Files\r\n";
    while (text.size() < (5u << 20)) text += "; a comment line that only takes room in the file\r\n";
    text += "[Far_Files]\r\nfar.sys\r\n";
    HWND document = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    Sci(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const LRESULT from = static_cast<LRESULT>(text.find("Far_Files") + 2);
    Sci(editor, SCI_GOTOPOS, static_cast<WPARAM>(from));
    Command(IDM_EDIT_GOTODEFINITION);
    EXPECT_EQ(Sci(editor, SCI_GETCURRENTPOS), from);
    EXPECT_EQ(StatusPart(document, 0), L"not ready: the text is still being read");
    const LRESULT header = static_cast<LRESULT>(text.find("[Far_Files]"));
    const DWORD start = GetTickCount();
    while (Sci(editor, SCI_GETCURRENTPOS) != header && GetTickCount() - start < 30000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        Sci(editor, SCI_GOTOPOS, static_cast<WPARAM>(from));
        Command(IDM_EDIT_GOTODEFINITION);
    }
    EXPECT_EQ(Sci(editor, SCI_GETCURRENTPOS), header);
    // An edit while the next copy runs gives it up; the answer then is the edited text's.
    Sci(editor, SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("; x\r\n"));
    Sci(editor, SCI_GOTOPOS, static_cast<WPARAM>(from + 5));
    Command(IDM_EDIT_GOTODEFINITION);
    Sci(editor, SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("; y\r\n"));
    const DWORD again = GetTickCount();
    while (Sci(editor, SCI_GETCURRENTPOS) != header + 10 && GetTickCount() - again < 30000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        Sci(editor, SCI_GOTOPOS, static_cast<WPARAM>(from + 10));
        Command(IDM_EDIT_GOTODEFINITION);
    }
    EXPECT_EQ(Sci(editor, SCI_GETCURRENTPOS), header + 10);
    Sci(editor, SCI_SETSAVEPOINT);
    answers_.answers = {IDNO};
}

TEST_F(Navigate, WhereSeveralSectionsApplyTheFirstIsTheJumpAndTheOthersAreListed) {
    const char text[] =
        "[Version]\r\nSignature=\"$Windows NT$\"\r\n[Manufacturer]\r\nM=Models\r\n[Models]\r\nD=I,HW\r\n"
        "[I.NTamd64]\r\n[I.NTx86]\r\n";
    HWND document = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    HWND console = GetDlgItem(document, IDC_CONSOLE);
    Sci(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(console, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("?1"));
    Caret(editor, "D=I", 2);
    Command(IDM_EDIT_GOTODEFINITION);
    EXPECT_EQ(Line(editor), 7);
    EXPECT_EQ(ControlText(console), "?1\r\nAlso applies:\r\nLine 8: [I.NTx86]\r\n");
    EXPECT_EQ(StatusPart(document, 0), L"[I]: 1 more in the console");
    Sci(editor, SCI_SETSAVEPOINT);
    answers_.answers = {IDNO};
}

TEST_F(Navigate, EachCommandHasItsKeyAndItsEditMenuItem) {
    struct Key {
        BYTE modifiers;
        WORD key;
        int command;
        const char* item;  // its Edit menu text, the key after the tab
    };
    const Key keys[] = {
        {0, VK_F12, IDM_EDIT_GOTODEFINITION, "Go To Def&inition\tF12"},
        {FCONTROL, VK_OEM_MINUS, IDM_EDIT_NAVIGATEBACK, "Navigate Bac&k\tCtrl+-"},
        {FALT, VK_LEFT, IDM_EDIT_NAVIGATEBACK, nullptr},
        {FCONTROL | FSHIFT, VK_OEM_MINUS, IDM_EDIT_NAVIGATEFORWARD, "Navigate For&ward\tCtrl+Shift+-"},
        {FALT, VK_RIGHT, IDM_EDIT_NAVIGATEFORWARD, nullptr},
        {FSHIFT, VK_F12, IDM_EDIT_FINDREFERENCES, "Find Reference&s\tShift+F12"},
        {FCONTROL | FSHIFT, VK_SPACE, IDM_EDIT_MEANING, "W&hat It Means\tCtrl+Shift+Space"},
        {0, VK_F2, IDM_EDIT_RENAME, "Rena&me\tF2"},
    };
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ACCEL));
    ASSERT_NE(table, nullptr);
    ACCEL entries[128] = {};
    const int count = CopyAcceleratorTableA(table, entries, 128);
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MENU));
    for (const Key& k : keys) {
        SCOPED_TRACE(k.command);
        int found = 0;
        for (int i = 0; i < count; ++i)
            if (entries[i].key == k.key && (entries[i].fVirt & (FCONTROL | FSHIFT | FALT)) == k.modifiers)
                found = entries[i].cmd;
        EXPECT_EQ(found, k.command);
        if (!k.item) continue;
        char text[128] = {};
        EXPECT_GT(GetMenuStringA(menu, static_cast<UINT>(k.command), text, sizeof text, MF_BYCOMMAND), 0);
        EXPECT_STREQ(text, k.item);
    }
    DestroyMenu(menu);
}

}  // namespace
