// A test that makes the program's real frame (with its first document) for
// each case, and answers the program's message boxes as the case says.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "answers.h"
#include "app.h"
#include "doccontrols.h"
#include "programwindows.h"
#include "pump.h"

namespace vptest {

class FrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(PrepareProgramWindows());
        g_hook = SetWindowsHookExA(WH_CBT, AnswerBox, nullptr, GetCurrentThreadId());
    }
    static void TearDownTestSuite() { UnhookWindowsHookEx(g_hook); }

    void SetUp() override {
        g_answers = &answers_;
        frame_ = CreateWindowExA(0, vp::kFrameClass, vp::kProductTitle, WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame_, nullptr);
        ShowWindow(frame_, SW_SHOWMAXIMIZED);
        Pump();
    }
    void TearDown() override {
        if (IsWindow(frame_)) DestroyWindow(frame_);
        Pump();
        g_answers = nullptr;
        EXPECT_EQ(vp::g_documentCount, 0);
    }

    void Command(int id) {
        SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        Pump();
    }

    // Opened as File > Open opens it; the new document.
    HWND Open(const std::string& path) {
        EXPECT_TRUE(vp::OpenFileInNewDocument(path));
        Pump();
        return vp::g_hwndCurrentDocument;
    }
    void Close(HWND document) {
        SendMessageA(document, WM_CLOSE, 0, 0);
        Pump();
    }

    HWND frame_ = nullptr;
    MessageBoxAnswers answers_;
};

}  // namespace vptest
