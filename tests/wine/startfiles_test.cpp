// Files the system hands over: command lines, a second start's hand-over to
// the running frame (a busy one, and one that never answers), the recent
// files, Go To Line and the Edit menu's commands.
#include "app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "controltext.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "framefixture.h"
#include "pump.h"
#include "resource.h"
#include "startfiles.h"
#include "startup.h"

namespace {

using vptest::Pump;
using vptest::TempFolder;
using vptest::WidePath;
using vptest::WriteFileBytes;

std::vector<std::string> Titles() {
    vp::ListDocuments();
    std::vector<std::string> titles;
    for (HWND d : vp::g_documents) {
        wchar_t title[512] = {};
        GetWindowTextW(d, title, 512);
        titles.push_back(vptest::Utf8Of(title));
    }
    return titles;
}

// Starts the real program from the build folder with `arguments`; not waited for.
PROCESS_INFORMATION Launch(const std::wstring& arguments) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring program = exe;
    program = program.substr(0, program.find_last_of(L'\\')) + L"\\VostraPellam.exe";
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return {};
    return pi;
}

void Forget(PROCESS_INFORMATION& pi) {
    if (pi.hThread != nullptr) CloseHandle(pi.hThread);
    if (pi.hProcess != nullptr) CloseHandle(pi.hProcess);
    pi = {};
}

// Every frame on this desktop but `except`.
std::vector<HWND> OtherFrames(HWND except) {
    std::vector<HWND> frames;
    for (HWND w = FindWindowExA(nullptr, nullptr, vp::kFrameClass, nullptr); w != nullptr;
         w = FindWindowExA(nullptr, w, vp::kFrameClass, nullptr))
        if (w != except) frames.push_back(w);
    return frames;
}

BOOL CALLBACK AddDocumentTitle(HWND w, LPARAM lParam) {
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpA(cls, vp::kDocumentClass) == 0) {
        wchar_t title[512] = {};
        GetWindowTextW(w, title, 512);
        reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(vptest::Utf8Of(title));
    }
    return TRUE;
}

// The titles of a frame's documents, of this process or another, sorted.
std::vector<std::string> DocumentsOf(HWND frame) {
    std::vector<std::string> titles;
    EnumChildWindows(frame, AddDocumentTitle, reinterpret_cast<LPARAM>(&titles));
    std::sort(titles.begin(), titles.end());
    return titles;
}

// Whether `a` is above `b` in the order of top-level windows.
bool IsAbove(HWND a, HWND b) {
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == a) return true;
        if (w == b) return false;
    }
    return false;
}

// Waits, without pumping, until `done` holds or `waitMs` passed.
template <typename Condition>
bool WaitFor(Condition done, DWORD waitMs) {
    for (const DWORD start = GetTickCount(); !done();) {
        if (GetTickCount() - start > waitMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        vptest::Pump();
    }
    return true;
}

// Drives a question from inside its own loop: `step` runs every 50 ms while the
// box is up, and once it says it is done (or after a minute) the box gets `answer`.
std::function<bool(HWND)> g_step;
int g_answer = 0;
HWND g_box = nullptr;
DWORD g_boxSince = 0;
HHOOK g_boxHook = nullptr;
void CALLBACK StepQuestion(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!IsWindow(g_box)) {
        KillTimer(nullptr, timer);
        return;
    }
    if (!g_step(g_box) && GetTickCount() - g_boxSince < 60000) return;
    KillTimer(nullptr, timer);
    PostMessageA(g_box, WM_COMMAND, MAKEWPARAM(g_answer, BN_CLICKED), 0);
}
LRESULT CALLBACK WatchQuestion(int code, WPARAM wParam, LPARAM lParam) {
    char cls[16] = {};
    if (code == HCBT_ACTIVATE && g_box == nullptr && GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls) > 0 &&
        lstrcmpA(cls, "#32770") == 0) {
        g_box = reinterpret_cast<HWND>(wParam);
        g_boxSince = GetTickCount();
        SetTimer(nullptr, 0, 50, StepQuestion);
    }
    return CallNextHookEx(g_boxHook, code, wParam, lParam);
}
struct DrivenQuestion {
    DrivenQuestion(std::function<bool(HWND)> step, int answer) {
        g_step = std::move(step);
        g_answer = answer;
        g_box = nullptr;
        g_boxHook = SetWindowsHookExA(WH_CBT, WatchQuestion, nullptr, GetCurrentThreadId());
    }
    ~DrivenQuestion() {
        UnhookWindowsHookEx(g_boxHook);
        g_step = nullptr;
    }
};

class Handed : public vptest::FrameTest {
protected:
    void SetUp() override {
        vp::g_recentFilesPlace = place_.File("recent.ini");
        vptest::FrameTest::SetUp();
    }
    void TearDown() override {
        vptest::FrameTest::TearDown();
        vp::g_recentFilesPlace.clear();
    }
    // Runs the real program with `arguments` from the build folder, pumping (or
    // not) while it runs; its exit code, or -1 when it was still running at `waitMs`.
    static DWORD Start(const std::wstring& arguments, bool pump, DWORD waitMs, PROCESS_INFORMATION* kept = nullptr) {
        PROCESS_INFORMATION pi = Launch(arguments);
        if (pi.hProcess == nullptr) return static_cast<DWORD>(-2);
        const DWORD start = GetTickCount();
        DWORD code = static_cast<DWORD>(-1);
        while (GetTickCount() - start < waitMs) {
            const DWORD left = waitMs - (GetTickCount() - start);
            const DWORD woke = pump ? MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, left, QS_ALLINPUT)
                                    : WaitForSingleObject(pi.hProcess, left);
            if (woke == WAIT_OBJECT_0) {
                GetExitCodeProcess(pi.hProcess, &code);
                break;
            }
            if (pump) Pump();
        }
        if (kept != nullptr && code == static_cast<DWORD>(-1)) {
            *kept = pi;
            return code;
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return code;
    }
    TempFolder place_;
};

TEST_F(Handed, CommandLinesOpenTheirFiles) {
    TempFolder folder;
    const std::string alpha = folder.File("alpha one.ini");
    const std::string beta = folder.File("b\xC3\xA9ta \xE4\xB8\xAD.ini");
    WriteFileBytes(alpha, "[alpha]\r\n");
    WriteFileBytes(beta, "[beta]\r\n");
    const std::string start = alpha.substr(0, alpha.rfind('\\'));
    struct Case {
        const wchar_t* line;
        bool help, separate;
        std::vector<std::string> files;  // as full paths
    };
    const std::wstring wideStart = WidePath(start);
    const std::wstring quotedAlpha = L"\"" + WidePath(alpha) + L"\"";
    const Case cases[] = {
        {L"vp.exe", false, false, {}},
        {L"vp.exe \"alpha one.ini\" \"b\u00E9ta \u4E2D.ini\"", false, false, {alpha, beta}},
        {L"vp.exe /new \"alpha one.ini\"", false, true, {alpha}},
        {L"vp.exe \".\\sub\\..\\alpha one.ini\"", false, false, {alpha}},
        {L"vp.exe missing.ini", false, false, {folder.File("missing.ini")}},
        {L"vp.exe /?", true, false, {}},
        {L"vp.exe -x a.ini", true, false, {folder.File("a.ini")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vptest::Utf8Of(c.line));
        const vp::StartRequest request = vp::ReadStartArguments(vp::CommandLineWordsOf(c.line));
        EXPECT_EQ(request.help, c.help);
        EXPECT_EQ(request.separate, c.separate);
        std::vector<std::string> full;
        for (const std::string& name : request.files) full.push_back(vp::FullPathFrom(start, name));
        EXPECT_EQ(full, c.files);
    }
    // Started in a share, a name from the root is at the share's root.
    EXPECT_EQ(vp::FullPathFrom("\\\\srv\\share\\dir", "\\a.ini"), "\\\\srv\\share\\a.ini");

    // Opened as Open opens them: the last in front, the first empty document gone,
    // a missing name said in the console and not made.
    vp::OpenStartFiles({alpha, folder.File("missing.ini"), beta});
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"b\xC3\xA9ta \xE4\xB8\xAD.ini", "alpha one.ini"}));
    EXPECT_EQ(GetFileAttributesA(folder.File("missing.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    vp::ListDocuments();
    EXPECT_EQ(vptest::ConsoleText(vp::g_documents[1]), "Cant Open File to read");

    // A pipe named on a command line is no file to edit: said, and nothing waits on it.
    const std::wstring pipe = L"\\\\.\\pipe\\vp-start-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    vp::OpenStartFiles({vptest::Utf8Of(pipe.c_str())});
    Pump();
    CloseHandle(server);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"b\xC3\xA9ta \xE4\xB8\xAD.ini", "alpha one.ini"}));
    EXPECT_EQ(vptest::ConsoleText(vp::g_hwndCurrentDocument), "Cant Open File to read");
}

TEST_F(Handed, ASecondStartHandsItsFilesToTheRunningFrame) {
    TempFolder folder;
    const std::string first = folder.File("first.ini");
    const std::string second = folder.File("second.ini");
    WriteFileBytes(first, "[first]\r\n");
    WriteFileBytes(second, "[second]\r\n");
    EXPECT_EQ(Start(L"\"" + WidePath(first) + L"\"", true, 30000), 0u);
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"first.ini"}));

    // A frame that is asking a question takes the files and opens them after it.
    {
        vp::QuestionUp asking;
        EXPECT_EQ(Start(L"\"" + WidePath(second) + L"\"", true, 30000), 0u);
        Pump();
        EXPECT_EQ(Titles().size(), 1u);
    }
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"second.ini", "first.ini"}));
}

// The frame's answers to blocks from a sender that waits, has given up or is
// gone, and to blocks it must refuse whoever sends them.
TEST_F(Handed, TheFrameTakesOnlyWhatItWillOpen) {
    TempFolder folder;
    const std::string file = folder.File("real.ini");
    WriteFileBytes(file, "[real]\r\n");
    const std::wstring wide = WidePath(file);
    const std::u16string path(wide.begin(), wide.end());
    enum class Sender { kWaits, kGaveUp, kGone };
    struct Case {
        const char* name;
        ULONG_PTR kind;
        std::vector<std::u16string> paths;
        Sender sender;
        DWORD age;  // ms since it was sent; the sender waits 5000
        std::string raw;  // sent as it is when not empty
        bool taken;
    };
    const Case cases[] = {
        {"another kind", 7, {path}, Sender::kWaits, 0, "", false},
        {"a relative name", vp::kHandOverKind, {u"real.ini"}, Sender::kWaits, 0, "", false},
        {"a pipe", vp::kHandOverKind, {u"\\\\.\\pipe\\vp-test"}, Sender::kWaits, 0, "", false},
        {"a port beside a file", vp::kHandOverKind, {path, u"\\\\.\\COM1"}, Sender::kWaits, 0, "", false},
        {"nothing", vp::kHandOverKind, {}, Sender::kWaits, 0, std::string(1, '\0'), false},
        {"a sender that gave up", vp::kHandOverKind, {path}, Sender::kGaveUp, 0, "", false},
        {"a sender that is gone", vp::kHandOverKind, {path}, Sender::kGone, 0, "", false},
        {"sent longer ago than its sender waits", vp::kHandOverKind, {path}, Sender::kWaits, 6000, "", false},
        {"a sender that waits", vp::kHandOverKind, {path}, Sender::kWaits, 1000, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vp::HandOver handOver;
        handOver.sender = GetCurrentProcessId();
        handOver.sentAt = GetTickCount() - c.age;
        handOver.waitMs = 5000;
        handOver.paths = c.paths;
        HANDLE claim = nullptr;
        if (c.sender != Sender::kGone) {
            claim = CreateSemaphoreW(nullptr, 1, 1, vp::HandOverClaimName(handOver.sender, handOver.sentAt).c_str());
            ASSERT_NE(claim, nullptr);
            if (c.sender == Sender::kGaveUp) EXPECT_EQ(WaitForSingleObject(claim, 0), WAIT_OBJECT_0);
        }
        const std::u16string block = vp::MakeHandOver(handOver);
        std::string bytes = c.raw.empty() ? std::string(reinterpret_cast<const char*>(block.data()), block.size() * 2) : c.raw;
        COPYDATASTRUCT data{c.kind, static_cast<DWORD>(bytes.size()), &bytes[0]};
        EXPECT_EQ(SendMessageW(frame_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)),
                  c.taken ? vp::kHandOverTaken : 0);
        Pump();
        EXPECT_EQ(Titles(), (std::vector<std::string>{c.taken ? "real.ini" : "Untitled1"}));
        // The sender, giving up now, finds whether the files are the frame's.
        if (claim != nullptr && c.sender == Sender::kWaits)
            EXPECT_EQ(WaitForSingleObject(claim, 0), c.taken ? WAIT_TIMEOUT : WAIT_OBJECT_0);
        if (claim != nullptr) CloseHandle(claim);
    }

    // What waits for a question is capped: past that, the start opens its own window.
    {
        vp::QuestionUp asking;
        vp::HandOver handOver;
        handOver.sender = GetCurrentProcessId();
        handOver.waitMs = 5000;
        for (size_t i = 0; i < vp::kMostWaitingPaths; ++i)
            handOver.paths.push_back(path.substr(0, path.size() - 4) + u" missing " +
                                     std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u".ini");
        const size_t counts[] = {vp::kMostWaitingPaths, 1};
        for (size_t count : counts) {
            handOver.sentAt = GetTickCount() - static_cast<DWORD>(count);
            handOver.paths.resize(count);
            HANDLE claim =
                CreateSemaphoreW(nullptr, 1, 1, vp::HandOverClaimName(handOver.sender, handOver.sentAt).c_str());
            std::u16string block = vp::MakeHandOver(handOver);
            COPYDATASTRUCT data{vp::kHandOverKind, static_cast<DWORD>(block.size() * 2), &block[0]};
            EXPECT_EQ(SendMessageW(frame_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)),
                      count == vp::kMostWaitingPaths ? vp::kHandOverTaken : 0);
            CloseHandle(claim);
        }
    }
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"real.ini"}));
}

// While a question is up, a start's files are taken and the question, not the
// frame it disables, comes to the front; they open once it is answered.
TEST_F(Handed, AHandOverBringsTheQuestionForward) {
    TempFolder folder;
    const std::string file = folder.File("during question.ini");
    WriteFileBytes(file, "[q]\r\n");
    PROCESS_INFORMATION child{};
    DWORD code = static_cast<DWORD>(-1);
    HWND front = nullptr;
    HWND box = nullptr;
    bool boxAbove = false;
    {
        DrivenQuestion question(
            [&](HWND up) {
                box = up;
                if (child.hProcess == nullptr) {
                    child = Launch(L"\"" + WidePath(file) + L"\"");
                    return child.hProcess == nullptr;
                }
                if (WaitForSingleObject(child.hProcess, 0) != WAIT_OBJECT_0) return false;
                GetExitCodeProcess(child.hProcess, &code);
                front = GetForegroundWindow();
                boxAbove = IsAbove(up, frame_);
                return true;
            },
            IDNO);
        vp::AskUser(frame_, "Go on?", MB_YESNO | MB_ICONQUESTION);
    }
    Forget(child);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(front, box);
    EXPECT_TRUE(boxAbove);
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"during question.ini"}));
}

// While Exit asks about a changed document, the frame takes no files: its
// closing would lose them. The start opens its own window with them.
TEST_F(Handed, WhileExitAsksTheStartOpensItsOwnWindow) {
    TempFolder folder;
    const std::string file = folder.File("during exit.ini");
    WriteFileBytes(file, "[x]\r\n");
    HWND editor = GetDlgItem(vp::g_hwndCurrentDocument, IDC_EDITOR);
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("changed"));
    PROCESS_INFORMATION child{};
    std::vector<std::string> theirs;
    DWORD code = static_cast<DWORD>(-1);
    HWND other = nullptr;
    {
        DrivenQuestion question(
            [&](HWND) {
                if (child.hProcess == nullptr) {
                    child = Launch(L"\"" + WidePath(file) + L"\"");
                    return child.hProcess == nullptr;
                }
                if (other == nullptr) {
                    for (HWND w : OtherFrames(frame_))
                        if (DocumentsOf(w) == std::vector<std::string>{"during exit.ini"}) other = w;
                    if (other == nullptr) return WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0;
                    theirs = DocumentsOf(other);
                    PostMessageA(other, WM_CLOSE, 0, 0);
                }
                if (WaitForSingleObject(child.hProcess, 0) != WAIT_OBJECT_0) return false;
                GetExitCodeProcess(child.hProcess, &code);
                return true;
            },
            IDCANCEL);
        SendMessageA(frame_, WM_CLOSE, 0, 0);
    }
    if (child.hProcess != nullptr && WaitForSingleObject(child.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(child.hProcess, 1);
    Forget(child);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(theirs, (std::vector<std::string>{"during exit.ini"}));
    EXPECT_EQ(code, 0u);
    // Cancelled: the frame stays, with its own document only, and takes files again.
    ASSERT_TRUE(IsWindow(frame_));
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled1"}));
    EXPECT_FALSE(vp::g_frameClosing);
    SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
}

// Files taken while a question was up, still waiting as Exit comes: they were
// promised to their start, so they open before the frame closes.
TEST_F(Handed, FilesTakenBeforeExitOpenBeforeItCloses) {
    TempFolder folder;
    const std::string file = folder.File("taken before exit.ini");
    WriteFileBytes(file, "[t]\r\n");
    const std::wstring wide = WidePath(file);
    vp::HandOver handOver;
    handOver.sender = GetCurrentProcessId();
    handOver.sentAt = GetTickCount();
    handOver.waitMs = 5000;
    handOver.paths = {std::u16string(wide.begin(), wide.end())};
    HANDLE claim = CreateSemaphoreW(nullptr, 1, 1, vp::HandOverClaimName(handOver.sender, handOver.sentAt).c_str());
    std::u16string block = vp::MakeHandOver(handOver);
    COPYDATASTRUCT data{vp::kHandOverKind, static_cast<DWORD>(block.size() * 2), &block[0]};
    {
        vp::QuestionUp asking;
        EXPECT_EQ(SendMessageW(frame_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), vp::kHandOverTaken);
    }
    CloseHandle(claim);
    // Exit before the frame's loop came to the open.
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame_));
    ASSERT_FALSE(vp::RecentFilePaths().empty());
    EXPECT_EQ(vp::RecentFilePaths().front(), file);
    Pump();
}

// A frame that never answers is given up on: the new start opens its own window.
TEST_F(Handed, AFrameThatNeverAnswersIsGivenUpOn) {
    TempFolder folder;
    const std::string file = folder.File("own window.ini");
    WriteFileBytes(file, "[own]\r\n");
    PROCESS_INFORMATION child{};
    // Not pumping: this frame hangs while the new start asks it.
    EXPECT_EQ(Start(L"\"" + WidePath(file) + L"\"", false, 8000, &child), static_cast<DWORD>(-1));
    ASSERT_NE(child.hProcess, nullptr);
    HWND other = nullptr;
    for (DWORD start = GetTickCount(); other == nullptr && GetTickCount() - start < 30000;) {
        Pump();
        for (HWND w = FindWindowExA(nullptr, nullptr, vp::kFrameClass, nullptr); w != nullptr;
             w = FindWindowExA(nullptr, w, vp::kFrameClass, nullptr))
            if (w != frame_) other = w;
        if (other == nullptr) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    EXPECT_NE(other, nullptr);
    TerminateProcess(child.hProcess, 0);
    WaitForSingleObject(child.hProcess, 10000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled1"}));
}

TEST_F(Handed, RecentFilesAreKeptMostRecentFirst) {
    TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 1; i <= 11; ++i) {
        paths.push_back(folder.File(("file " + std::to_string(i) + ".ini").c_str()));
        WriteFileBytes(paths.back(), "[f]\r\n");
        Open(paths.back());
    }
    std::vector<std::string> expected(paths.rbegin(), paths.rbegin() + 10);
    EXPECT_EQ(vp::RecentFilePaths(), expected);
    // Kept across starts.
    vp::LoadRecentFiles();
    EXPECT_EQ(vp::RecentFilePaths(), expected);

    // The File menu lists them with their access keys.
    HMENU menu = GetMenu(frame_);
    HMENU fileMenu = nullptr;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (HMENU sub = GetSubMenu(menu, i); sub != nullptr && GetMenuState(sub, IDM_FILE_OPEN, MF_BYCOMMAND) != UINT(-1))
            fileMenu = sub;
    ASSERT_NE(fileMenu, nullptr);
    SendMessageA(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(fileMenu), 0);
    wchar_t label[512] = {};
    GetMenuStringW(fileMenu, IDM_FILE_RECENT_FIRST, label, 512, MF_BYCOMMAND);
    EXPECT_EQ(vptest::Utf8Of(label), "&1 " + paths[10]);
    GetMenuStringW(fileMenu, IDM_FILE_RECENT_FIRST + 9, label, 512, MF_BYCOMMAND);
    EXPECT_EQ(vptest::Utf8Of(label), "1&0 " + paths[1]);

    // A file that is gone: Open's message, and it leaves the list.
    DeleteFileA(paths[10].c_str());
    const int documents = vp::g_documentCount;
    Command(IDM_FILE_RECENT_FIRST);
    EXPECT_EQ(vp::g_documentCount, documents);
    EXPECT_EQ(vptest::ConsoleText(vp::g_hwndCurrentDocument), "Cant Open File to read");
    EXPECT_EQ(vp::RecentFilePaths().front(), paths[9]);
    // Chosen: opened, and at the top again.
    Command(IDM_FILE_RECENT_FIRST + 2);
    EXPECT_EQ(vp::g_documentCount, documents + 1);
    EXPECT_EQ(vp::RecentFilePaths().front(), paths[7]);

    // A damaged settings file is an empty list.
    WriteFileBytes(vp::g_recentFilesPlace, std::string("\xFF\xFE\x00[Recent Files]\r\n1=\x01\x02", 22));
    vp::LoadRecentFiles();
    EXPECT_TRUE(vp::RecentFilePaths().empty());
    // A program folder that cannot be written: the user's application data.
    EXPECT_EQ(vp::RecentFilesPlace(folder.File("no such folder"), "C:\\data"), "C:\\data\\Vostra Pellam\\VostraPellam.ini");
    // Nor any application data (the system could not say where): nothing is kept, and nothing goes to a drive's root.
    EXPECT_EQ(vp::RecentFilesPlace(folder.File("no such folder"), ""), "");
    EXPECT_EQ(vp::RecentFilesPlace(place_.File(""), "C:\\data").substr(0, place_.File("").size()), place_.File(""));
}

// Go To Line, answered as the dialog appears.
std::string g_typed;
std::string g_said;
HHOOK g_goToHook = nullptr;
HWND g_goTo = nullptr;
void CALLBACK TypeIntoGoTo(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND dialog = g_goTo;
    if (!IsWindow(dialog)) return;
    SetDlgItemTextA(dialog, IDC_GOTOLINE, g_typed.c_str());
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // A dialog that said something stays for the next try: the user then cancels it.
    char said[256] = {};
    GetDlgItemTextA(dialog, IDC_GOTOMESSAGE, said, sizeof said);
    g_said = said;
    if (!g_said.empty()) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}
LRESULT CALLBACK WatchGoTo(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && GetDlgItem(reinterpret_cast<HWND>(wParam), IDC_GOTOLINE) != nullptr &&
        g_goTo != reinterpret_cast<HWND>(wParam)) {
        g_goTo = reinterpret_cast<HWND>(wParam);
        SetTimer(nullptr, 0, 1, TypeIntoGoTo);
    }
    return CallNextHookEx(g_goToHook, code, wParam, lParam);
}

TEST_F(Handed, GoToLineAndTheEditMenu) {
    HWND doc = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "key" + std::to_string(i) + "=v\r\n";
    text.resize(text.size() - 2);
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    struct Case {
        const char* typed;
        long line;         // where the caret goes (1-based), 0 for no move
        const char* said;  // what the dialog says
    };
    const Case cases[] = {
        {"250", 250, ""}, {"1", 1, ""}, {"300", 300, ""}, {"301", 0, "Type a line number from 1 to 300."},
        {"0", 0, "Type a line number from 1 to 300."}, {"x", 0, "Type a line number from 1 to 300."},
        {"", 0, "Type a line number from 1 to 300."},
    };
    g_goToHook = SetWindowsHookExA(WH_CBT, WatchGoTo, nullptr, GetCurrentThreadId());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SendMessageA(editor, SCI_GOTOPOS, 5, 0);
        g_typed = c.typed;
        g_said.clear();
        g_goTo = nullptr;
        Command(IDM_EDIT_GOTO);
        const LRESULT caret = SendMessageA(editor, SCI_GETCURRENTPOS, 0, 0);
        const long line = static_cast<long>(SendMessageA(editor, SCI_LINEFROMPOSITION, caret, 0)) + 1;
        EXPECT_EQ(g_said, c.said);
        if (c.line != 0) {
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(caret, SendMessageA(editor, SCI_POSITIONFROMLINE, c.line - 1, 0));
            EXPECT_NE(vptest::StatusPart(doc, 0).find(L"Line:" + std::to_wstring(c.line) + L" "), std::wstring::npos);
        } else {
            EXPECT_EQ(caret, 5);
        }
    }
    UnhookWindowsHookEx(g_goToHook);

    // Undo, Redo and Select All are offered only when they can act.
    HMENU menu = GetMenu(frame_);
    HMENU editMenu = nullptr;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (HMENU sub = GetSubMenu(menu, i); sub != nullptr && GetMenuState(sub, IDM_EDIT_UNDO, MF_BYCOMMAND) != UINT(-1))
            editMenu = sub;
    ASSERT_NE(editMenu, nullptr);
    const auto grayed = [&](UINT command) {
        SendMessageA(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(editMenu), 1);
        return (GetMenuState(editMenu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    SendMessageA(editor, SCI_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_TRUE(grayed(IDM_EDIT_UNDO));
    EXPECT_TRUE(grayed(IDM_EDIT_REDO));
    EXPECT_FALSE(grayed(IDM_EDIT_SELECTALL));
    SendMessageA(editor, SCI_APPENDTEXT, 1, reinterpret_cast<LPARAM>("!"));
    EXPECT_FALSE(grayed(IDM_EDIT_UNDO));
    Command(IDM_EDIT_UNDO);
    EXPECT_EQ(vptest::ControlText(editor), text);
    EXPECT_FALSE(grayed(IDM_EDIT_REDO));
    Command(IDM_EDIT_REDO);
    EXPECT_EQ(vptest::ControlText(editor), text + "!");
    Command(IDM_EDIT_SELECTALL);
    EXPECT_EQ(SendMessageA(editor, SCI_GETSELECTIONEND, 0, 0) - SendMessageA(editor, SCI_GETSELECTIONSTART, 0, 0),
              static_cast<LRESULT>(text.size() + 1));
    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    EXPECT_TRUE(grayed(IDM_EDIT_SELECTALL));
    SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
}

// Three files opened together start the program three times at once: the
// starts take turns, so the first one's frame holds all three.
TEST(StartsTakeTurns, ThreeStartsAtOnceMakeOneFrame) {
    ASSERT_TRUE(OtherFrames(nullptr).empty());
    TempFolder folder;
    const char* names[] = {"m1.ini", "m2.ini", "m3.ini"};
    PROCESS_INFORMATION starts[3] = {};
    for (const char* name : names) WriteFileBytes(folder.File(name), "[m]\r\n");
    for (int i = 0; i < 3; ++i) starts[i] = Launch(L"\"" + WidePath(folder.File(names[i])) + L"\"");
    std::vector<HWND> frames;
    const bool one = WaitFor(
        [&] {
            frames = OtherFrames(nullptr);
            return frames.size() == 1 && DocumentsOf(frames[0]) == std::vector<std::string>{"m1.ini", "m2.ini", "m3.ini"};
        },
        30000);
    EXPECT_TRUE(one) << frames.size() << " frames";
    // The other two handed their files over and ended.
    int ended = 0;
    WaitFor(
        [&] {
            ended = 0;
            for (const PROCESS_INFORMATION& start : starts) {
                DWORD code = static_cast<DWORD>(-1);
                if (WaitForSingleObject(start.hProcess, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(start.hProcess, &code) &&
                    code == 0)
                    ++ended;
            }
            return ended == 2;
        },
        10000);
    EXPECT_EQ(ended, 2);
    for (HWND frame : OtherFrames(nullptr)) PostMessageA(frame, WM_CLOSE, 0, 0);
    for (PROCESS_INFORMATION& start : starts) {
        if (WaitForSingleObject(start.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(start.hProcess, 1);
        Forget(start);
    }
}

}  // namespace
