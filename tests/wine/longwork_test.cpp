// Long opens and saves: progress after a moment, windows painted meanwhile,
// nothing else run, and Esc stopping the work with nothing lost.
#include "app.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scintilla.h"
#include "controltext.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "framefixture.h"
#include "longwork.h"
#include "pump.h"
#include "resource.h"
#include "saving.h"

namespace {

using vptest::ConsoleText;
using vptest::Pump;
using vptest::ReadFileBytes;
using vptest::TempFolder;
using vptest::WriteFileBytes;

// What a test does between the runs of the work, after the runs' own pause.
std::function<void(int run)> g_onRun;
int g_run = 0;
void SlowRun() {
    Sleep(120);
    if (g_onRun) g_onRun(g_run);
    ++g_run;
}

std::wstring StatusText(HWND document) { return vptest::StatusPart(document, 0); }
HWND ProgressBar(HWND document) {
    return FindWindowExW(GetDlgItem(document, IDC_STATUS), nullptr, PROGRESS_CLASSW, nullptr);
}

class LongWorkTest : public vptest::FrameTest {
protected:
    void SetUp() override {
        vptest::FrameTest::SetUp();
        g_run = 0;
        g_onRun = nullptr;
        vp::g_betweenWorkRuns = SlowRun;
    }
    void TearDown() override {
        vp::g_betweenWorkRuns = nullptr;
        g_onRun = nullptr;
        vptest::FrameTest::TearDown();
    }
};

// 24 MB: six runs of the reader, each slowed, so the work lasts past the moment progress shows.
// A section every fifty lines: its list fills at once, so only the read is slowed.
std::string BigText() {
    std::string text;
    text.reserve(24u << 20);
    while (text.size() < (24u << 20)) {
        text += "[Section]\r\n";
        for (int i = 0; i < 50; ++i) text += "Key=Value of a realistic length\r\n";
    }
    return text;
}

TEST_F(LongWorkTest, AnOpenShowsProgressPaintsRunsNothingElseAndEscLeavesNoDocument) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string text = BigText();
    std::string utf16 = "\xFF\xFE";
    for (char c : text.substr(0, 12u << 20)) utf16 += std::string{c, '\0'};
    const Case cases[] = {{"ANSI", text}, {"UTF-16 LE BOM", utf16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("big.inf");
        WriteFileBytes(path, c.bytes);
        HWND before = vp::g_hwndCurrentDocument;

        // Uncancelled: progress shows after the first moment, paints go on, commands wait.
        g_run = 0;
        bool shown = false, painted = false;
        std::wstring said;
        HWND loading = nullptr;
        g_onRun = [&](int run) {
            loading = vp::g_hwndCurrentDocument;
            if (ProgressBar(loading) != nullptr && !shown) {
                shown = true;
                said = StatusText(loading);
                InvalidateRect(vp::g_hwndTabs, nullptr, TRUE);
                SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEWWINDOW, 0), 0);  // not run
                SendMessageA(frame_, WM_CLOSE, 0, 0);                                  // not run
            } else if (shown && !painted) {
                painted = GetUpdateRect(vp::g_hwndTabs, nullptr, FALSE) == FALSE;
            }
            (void)run;
        };
        ASSERT_TRUE(vp::OpenFileInNewDocument(path));
        Pump();
        EXPECT_TRUE(shown);
        EXPECT_EQ(said, L"Opening big.inf\u2026");
        EXPECT_TRUE(painted);
        EXPECT_EQ(vp::g_documentCount, 2);
        ASSERT_TRUE(IsWindow(frame_));
        HWND opened = vp::g_hwndCurrentDocument;
        EXPECT_EQ(ProgressBar(opened), nullptr);
        EXPECT_EQ(StatusText(opened).substr(0, 9), L"File Pos:");
        SendMessageA(opened, WM_CLOSE, 0, 0);
        Pump();

        // Esc: no document, and the one before is current and untouched.
        g_run = 0;
        g_onRun = [&](int run) {
            if (run == 2) PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
        };
        EXPECT_FALSE(vp::OpenFileInNewDocument(path));
        Pump();
        EXPECT_EQ(vp::g_documentCount, 1);
        EXPECT_EQ(vp::g_hwndCurrentDocument, before);
        EXPECT_EQ(ConsoleText(before), "");
        g_onRun = nullptr;
    }
}

TEST_F(LongWorkTest, ASaveShowsProgressAndEscLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("big.ini");
    WriteFileBytes(path, "old");
    HWND doc = vp::g_hwndCurrentDocument;
    vp::SetDocumentFile(doc, path.c_str());
    const std::string text = BigText();
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    SendMessageA(editor, SCI_APPENDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));

    g_run = 0;
    g_onRun = [&](int run) {
        if (run == 3) PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    };
    EXPECT_FALSE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_TRUE(vp::HasUnsavedChanges(doc));
    EXPECT_EQ(ConsoleText(doc), "Save cancelled: the file is as it was");
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(folder.File("*.tmp").c_str(), &found);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) FindClose(h);

    g_run = 0;
    bool shown = false;
    std::wstring said;
    g_onRun = [&](int) {
        if (!shown && ProgressBar(doc) != nullptr) {
            shown = true;
            said = StatusText(doc);
        }
    };
    EXPECT_TRUE(vp::SaveDocument(doc));
    EXPECT_TRUE(shown);
    EXPECT_EQ(said, L"Saving big.ini\u2026");
    EXPECT_EQ(ProgressBar(doc), nullptr);
    EXPECT_TRUE(ReadFileBytes(path) == text);
}

}  // namespace
