// The program's questions and the stamps of files other programs change:
// which answer keeps what, what a key typed as a question appears does, and
// the ways out of a reload or a save that must leave nothing stuck or lost.
#include "app.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "controltext.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "files.h"
#include "framefixture.h"
#include "longwork.h"
#include "outsidechanges.h"
#include "pump.h"
#include "resource.h"
#include "saving.h"

namespace {

using vptest::Pump;
using vptest::ReadFileBytes;
using vptest::TempFolder;
using vptest::WriteFileBytes;

HWND Editor(HWND document) { return GetDlgItem(document, IDC_EDITOR); }
void Append(HWND document, const char* text) {
    SendMessageA(Editor(document), SCI_APPENDTEXT, strlen(text), reinterpret_cast<LPARAM>(text));
}

// What a box looked like as it appeared: its default button and the buttons with an access key.
struct BoxLook {
    std::string text;
    int defaultButton = 0;
    std::vector<int> keyed;
};
std::vector<BoxLook> g_looks;
HHOOK g_lookHook = nullptr;
// A message box chooses its default while it is set up, after it is activated:
// it is looked at once its loop runs.
std::vector<HWND> g_toLook;
void CALLBACK LookAtBoxes(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    for (HWND box : g_toLook) {
        if (!IsWindow(box)) continue;
        BoxLook look;
        wchar_t text[4096] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 4096);
        look.text = vptest::Utf8Of(text);
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t label[64] = {};
            GetWindowTextW(child, label, 64);
            if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                look.defaultButton = GetDlgCtrlID(child);
            for (const wchar_t* c = label; *c != 0; ++c)
                if (c[0] == L'&' && c[1] != L'&' && c[1] != 0) look.keyed.push_back(GetDlgCtrlID(child));
        }
        g_looks.push_back(look);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    }
    g_toLook.clear();
}
LRESULT CALLBACK WatchBox(int code, WPARAM wParam, LPARAM lParam) {
    char cls[16] = {};
    if (code == HCBT_ACTIVATE && GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls) > 0 &&
        std::string(cls) == "#32770" && GetDlgItem(reinterpret_cast<HWND>(wParam), 0xFFFF) != nullptr) {
        g_toLook.push_back(reinterpret_cast<HWND>(wParam));
        SetTimer(nullptr, 0, 1, LookAtBoxes);
    }
    return CallNextHookEx(g_lookHook, code, wParam, lParam);
}

class Questions : public vptest::FrameTest {
protected:
    void TearDown() override {
        vp::g_betweenWorkRuns = nullptr;
        vp::g_progressDelayMs = 500;
        vp::g_writeFile = WriteFile;
        vptest::FrameTest::TearDown();
    }
    std::string Console(HWND document) { return vptest::ConsoleText(document); }
    // A document with text typed into it, whose file another program then rewrote.
    HWND OpenTypedAndChangedElsewhere(const std::string& path) {
        WriteFileBytes(path, "[one]\r\n");
        HWND doc = Open(path);
        Append(doc, "typed");
        WriteFileBytes(path, "[theirs]\r\n");
        return doc;
    }
};

// A CBT hook of a test's own for the length of a step.
class ScopedHook {
public:
    explicit ScopedHook(HOOKPROC proc) : hook_(SetWindowsHookExA(WH_CBT, proc, nullptr, GetCurrentThreadId())) {}
    ~ScopedHook() { UnhookWindowsHookEx(hook_); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    HHOOK hook_;
};

// Every question that can throw text away: its discarding answer is neither
// the default (Enter and Space) nor reachable by a letter.
TEST_F(Questions, NoKeyTypedAsAQuestionAppearsThrowsTextAway) {
    TempFolder folder;
    const std::string path = folder.File("q.ini");
    WriteFileBytes(path, "[q]\r\n");
    HWND doc = Open(path);
    struct Case {
        const char* name;
        std::function<void()> ask;
        int discarding;
    };
    const Case cases[] = {
        {"reload over changes made here",
         [&] {
             Append(doc, "typed");
             WriteFileBytes(path, "[theirs]\r\n");
             vp::LookAtDocumentFiles(false);
         },
         IDYES},
        {"save over another program's change",
         [&] {
             WriteFileBytes(path, "[theirs again]\r\n");
             vp::SaveDocument(doc);
         },
         IDYES},
        {"save changes before New", [&] { SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEW, 0), 0); }, IDNO},
        {"save changes before a close", [&] { SendMessageA(doc, WM_CLOSE, 0, 0); }, IDNO},
        {"convert to ANSI and lose characters",
         [&] {
             vp::ConvertDocumentEncoding(doc, vp::TextEncoding::kUtf8);
             Append(doc, "\xE4\xB8\xAD");  // no ANSI code page of ours holds it
             vp::ConvertDocumentEncoding(doc, vp::TextEncoding::kAnsi);
         },
         IDYES},
    };
    UnhookWindowsHookEx(vptest::g_hook);
    g_lookHook = SetWindowsHookExA(WH_CBT, WatchBox, nullptr, GetCurrentThreadId());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_looks.clear();
        c.ask();
        Pump();
        ASSERT_EQ(g_looks.size(), 1u);
        EXPECT_NE(g_looks[0].defaultButton, 0);
        EXPECT_NE(g_looks[0].defaultButton, c.discarding) << g_looks[0].text;
        for (int id : g_looks[0].keyed) EXPECT_NE(id, c.discarding) << g_looks[0].text;
    }
    UnhookWindowsHookEx(g_lookHook);
    vptest::g_hook = SetWindowsHookExA(WH_CBT, vptest::AnswerBox, nullptr, GetCurrentThreadId());
    EXPECT_NE(vptest::ControlText(Editor(doc)).find("typed"), std::string::npos);
    SendMessageA(Editor(doc), SCI_SETSAVEPOINT, 0, 0);
    SetPropA(doc, vp::kSavedProp, reinterpret_cast<HANDLE>(vp::kTrue));
    vp::FormatOf(doc).converted = false;
}

// New asks whenever a close would, so that it never clears the only copy of
// a text; its default, Yes, saves the text first. Only a text that is already
// empty and at its save point is cleared without a question.
TEST_F(Questions, NewAsksWheneverACloseWould) {
    struct Case {
        const char* name;
        std::function<void(HWND doc, const std::string& path)> before;
        bool asks;
    };
    const char* const kept = "[a]\r\nkept\r\n";
    const Case cases[] = {
        {"its file deleted by another program",
         [&](HWND, const std::string& path) {
             DeleteFileA(path.c_str());
             answers_.answers = {IDOK};
             vp::LookAtDocumentFiles(true);
         },
         true},
        {"typed, then undone",
         [&](HWND doc, const std::string&) {
             SendMessageA(Editor(doc), WM_CHAR, 'x', 1);
             SendMessageA(Editor(doc), SCI_UNDO, 0, 0);
         },
         true},
        {"opened, nothing done", [](HWND, const std::string&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("a.ini");
        WriteFileBytes(path, kept);
        HWND doc = Open(path);
        c.before(doc, path);
        Pump();
        ASSERT_EQ(vptest::ControlText(Editor(doc)), kept);
        ASSERT_EQ(SendMessageA(Editor(doc), SCI_GETMODIFY, 0, 0), 0);
        EXPECT_EQ(vp::HasUnsavedChanges(doc), c.asks);
        answers_.texts.clear();
        // How the question looks as it appears; the look cancels it, which keeps the text.
        UnhookWindowsHookEx(vptest::g_hook);
        g_lookHook = SetWindowsHookExA(WH_CBT, WatchBox, nullptr, GetCurrentThreadId());
        g_looks.clear();
        SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEW, 0), 0);
        Pump();
        UnhookWindowsHookEx(g_lookHook);
        vptest::g_hook = SetWindowsHookExA(WH_CBT, vptest::AnswerBox, nullptr, GetCurrentThreadId());
        if (c.asks) {
            ASSERT_EQ(g_looks.size(), 1u);
            EXPECT_EQ(g_looks[0].text, "Want to save changes ?");
            EXPECT_EQ(g_looks[0].defaultButton, IDYES);
            for (int id : g_looks[0].keyed) EXPECT_NE(id, IDNO);
            EXPECT_EQ(vptest::ControlText(Editor(doc)), kept);
            // Yes saves the text, then New clears it.
            answers_.answers = {IDYES};
            SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEW, 0), 0);
            Pump();
            EXPECT_EQ(answers_.texts.size(), 1u);
            EXPECT_EQ(ReadFileBytes(path), kept);
        } else {
            EXPECT_TRUE(g_looks.empty());
        }
        EXPECT_EQ(vptest::ControlText(Editor(doc)), "");
        // Cleared, there is nothing to lose: New again asks nothing.
        answers_.texts.clear();
        SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEW, 0), 0);
        Pump();
        EXPECT_TRUE(answers_.texts.empty());
        answers_.answers = {IDNO};
        Close(doc);
    }
}

// Throws once, as the component's allocation would, in the middle of a reload.
void RunOutOfMemoryOnce() {
    vp::g_betweenWorkRuns = nullptr;
    throw std::bad_alloc();
}
// Esc, pressed once while a reload runs.
void PressEscapeOnce() {
    vp::g_betweenWorkRuns = nullptr;
    PostMessageW(vp::g_hwndEditor, WM_KEYDOWN, VK_ESCAPE, 1);
}

// Each answer keeps a change unseen or seen as it says: a declined reload is
// not asked again, but a save still asks; a declined save is asked again at
// the next save and hides no reload; a reload that did not happen asks again.
TEST_F(Questions, EachAnswerLeavesTheChangeAsItSays) {
    enum Act { kLook, kSave };
    struct Move {
        Act act;
        int answer;  // 0: no question may be asked
    };
    struct Case {
        const char* name;
        void (*duringReload)();
        std::vector<Move> moves;
        const char* text;  // the editor's text afterwards
        const char* file;  // the file's bytes afterwards
        const char* said;  // the console afterwards
    };
    const char* const mine = "[a]\r\nmine\r\n";
    const char* const theirs = "[theirs]\r\n";
    const Case cases[] = {
        {"reload declined", nullptr, {{kLook, IDNO}, {kLook, 0}, {kSave, IDNO}, {kSave, IDYES}}, mine, mine, ""},
        {"save over declined",
         nullptr,
         {{kSave, IDNO}, {kSave, IDNO}, {kLook, IDNO}, {kLook, 0}},
         mine,
         theirs,
         ""},
        {"reload out of memory", RunOutOfMemoryOnce, {{kLook, IDYES}}, mine, theirs, "Cant Reload: not enough memory"},
        {"reload out of memory, then again", RunOutOfMemoryOnce, {{kLook, IDYES}, {kLook, IDYES}}, theirs, theirs,
         "Cant Reload: not enough memory"},
        {"reload cancelled, then again", PressEscapeOnce, {{kLook, IDYES}, {kLook, IDYES}}, theirs, theirs, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("a.ini");
        WriteFileBytes(path, "[a]\r\n");
        HWND doc = Open(path);
        Append(doc, "mine\r\n");
        WriteFileBytes(path, theirs);
        vp::g_betweenWorkRuns = c.duringReload;
        for (const Move& move : c.moves) {
            const size_t asked = answers_.texts.size();
            answers_.answers = {move.answer != 0 ? move.answer : IDCANCEL};
            if (move.act == kLook)
                vp::LookAtDocumentFiles(false);
            else
                vp::SaveDocument(doc);
            Pump();
            EXPECT_EQ(answers_.texts.size(), asked + (move.answer != 0 ? 1 : 0))
                << (move.act == kLook ? "look" : "save") << " #" << (&move - c.moves.data());
        }
        vp::g_betweenWorkRuns = nullptr;
        EXPECT_EQ(vptest::ControlText(Editor(doc)), c.text);
        EXPECT_EQ(ReadFileBytes(path), c.file);
        EXPECT_EQ(Console(doc), c.said);
        answers_.answers = {IDNO};
        Close(doc);
    }
}

// A file another program holds without letting it be read, at the same size:
// nothing is asked while it cannot be read, and nothing is taken as seen.
// Once it can be read, the change is asked about, and a save asks first.
TEST_F(Questions, AChangeThatCannotBeReadNowIsLookedAtLater) {
    TempFolder folder;
    const std::string path = folder.File("held.ini");
    WriteFileBytes(path, "[one]\r\n");
    HWND doc = Open(path);
    WriteFileBytes(path, "[two]\r\n");
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    vp::LookAtDocumentFiles(true);
    EXPECT_TRUE(answers_.texts.empty());
    CloseHandle(holder);
    answers_.answers = {IDNO};
    vp::LookAtDocumentFiles(true);
    ASSERT_EQ(answers_.texts.size(), 1u);
    EXPECT_EQ(answers_.texts[0], path + "\r\nwas changed by another program.\r\nReload it?");
    answers_.answers = {IDNO};
    Append(doc, "x");
    EXPECT_FALSE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(path), "[two]\r\n");

    // A declined change is not read again at every look: held now, it is still that change.
    holder = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    vp::FileStamp now;
    const vp::DocumentFormat& format = vp::FormatOf(doc);
    EXPECT_EQ(vp::LookAtDisk(path, format.stamp, now, &format.declined), vp::DiskChange::kChanged);
    EXPECT_EQ(now.hash, format.declined.hash);
    CloseHandle(holder);
    answers_.answers = {IDNO};
    Close(doc);
}

// A long work whose progress bar cannot be made gives the status line back.
LRESULT CALLBACK VetoProgressBars(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        char cls[64] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
        if (lstrcmpiA(cls, PROGRESS_CLASSA) == 0) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Questions, LongWorkWithoutItsBarLeavesNothingHeld) {
    TempFolder folder;
    const std::string path = folder.File("long.ini");
    WriteFileBytes(path, "[long]\r\n");
    vp::g_progressDelayMs = 0;
    HWND doc = nullptr;
    {
        ScopedHook veto(VetoProgressBars);
        doc = Open(path);
    }
    EXPECT_FALSE(vp::g_statusLineHold);
    SendMessageA(Editor(doc), SCI_GOTOPOS, 3, 0);
    Pump();
    EXPECT_EQ(vptest::StatusPart(doc, 0).find(L"Opening"), std::wstring::npos);
}

// A reload of a document behind the current one puts the focus in the current one.
TEST_F(Questions, ReloadingADocumentBehindKeepsTheFocusInFront) {
    TempFolder folder;
    const std::string path = folder.File("behind.ini");
    WriteFileBytes(path, "[behind]\r\n");
    HWND behind = Open(path);
    HWND front = vp::NewDocumentWindow();
    Pump();
    ASSERT_EQ(vp::g_hwndCurrentDocument, front);
    WriteFileBytes(path, "[changed]\r\n");
    vp::g_progressDelayMs = 0;
    SetFocus(nullptr);
    ASSERT_TRUE(vp::ReloadDocument(behind));
    EXPECT_NE(GetFocus(), Editor(behind));
    EXPECT_EQ(GetFocus(), Editor(front));
}

// No question about another program's change opens over another question:
// the activation that comes while a close question is up is looked at after it.
LRESULT CALLBACK ActivateWhileAsking(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) PostMessageA(vp::g_hwndFrame, vp::kLookAtFilesMessage, 1, 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Questions, NoQuestionOpensOverAnother) {
    TempFolder folder;
    const std::string path = folder.File("one.ini");
    HWND doc = OpenTypedAndChangedElsewhere(path);
    answers_.answers = {IDCANCEL, IDNO};
    {
        ScopedHook activations(ActivateWhileAsking);
        SendMessageA(doc, WM_CLOSE, 0, 0);
    }
    // Only the close question was up during the close; the reload question comes after it.
    ASSERT_EQ(answers_.texts.size(), 1u);
    EXPECT_EQ(answers_.texts[0], "Do you want to save \r\n" + path);
    Pump();
    ASSERT_EQ(answers_.texts.size(), 2u);
    EXPECT_EQ(answers_.texts[1], path + "\r\nwas changed by another program.\r\nReload it and lose the changes made here?");
    answers_.answers = {IDNO};
}

// The save names the document after the path it wrote, whatever rewrote the
// file name buffer while its questions were up.
LRESULT CALLBACK RewriteFileNameBuffer(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) vp::g_fileName = "C:\\elsewhere\\dropped.ini";
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Questions, ASaveBindsThePathItWrote) {
    TempFolder folder;
    const std::string path = folder.File("bound.ini");
    HWND doc = OpenTypedAndChangedElsewhere(path);
    answers_.answers = {IDYES};
    bool saved = false;
    {
        ScopedHook rewrites(RewriteFileNameBuffer);
        saved = vp::SaveDocument(doc);
    }
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::string(vp::DocumentFile(doc)), path);
    EXPECT_EQ(ReadFileBytes(path), "[one]\r\ntyped");
}

// A rewrite in place that fails half-way says so, and its own bytes are not
// offered as another program's change; the next save writes them over.
int g_writesLeft = 0;
BOOL WINAPI FailHalfWay(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    if (--g_writesLeft >= 0) return WriteFile(file, bytes, count, written, overlapped);
    WriteFile(file, bytes, count / 2, written, overlapped);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST_F(Questions, AHalfDoneRewriteIsSaidAndNotTakenForAnotherProgramsChange) {
    TempFolder folder;
    const std::string path = folder.File("linked.ini");
    const std::string other = folder.File("second name.ini");
    WriteFileBytes(path, "[old]\r\nold old old old\r\n");
    ASSERT_TRUE(CreateHardLinkW(vptest::WidePath(other).c_str(), vptest::WidePath(path).c_str(), nullptr));
    HWND doc = Open(path);
    SendMessageA(Editor(doc), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[new]\r\nnew text\r\n"));
    g_writesLeft = 0;
    vp::g_writeFile = FailHalfWay;
    EXPECT_FALSE(vp::SaveDocument(doc));
    vp::g_writeFile = WriteFile;
    EXPECT_EQ(Console(doc),
              "Cant Open File to write; the file holds only part of the text: save it again");
    EXPECT_TRUE(vp::HasUnsavedChanges(doc));
    vp::LookAtDocumentFiles(true);
    EXPECT_TRUE(answers_.texts.empty());
    EXPECT_TRUE(vp::SaveDocument(doc));
    EXPECT_TRUE(answers_.texts.empty());
    EXPECT_EQ(ReadFileBytes(other), "[new]\r\nnew text\r\n");
}

// A dropped name that is no longer there makes no file.
TEST_F(Questions, ADroppedFileThatVanishedIsNotMade) {
    TempFolder folder;
    const std::string gone = folder.File("gone.ini");
    const std::wstring wide = vptest::WidePath(gone) + L'\0';
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + (wide.size() + 1) * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    SendMessageA(frame_, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    Pump();
    EXPECT_EQ(GetFileAttributesA(gone.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(vp::g_documentCount, 1);
    EXPECT_EQ(Console(vp::g_hwndCurrentDocument), "Cant Open File to read");
}

}  // namespace
