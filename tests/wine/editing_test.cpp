// The editing features' Win32 side: find in a real editor, the user's regional settings.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Scintilla.h"
#include "docsearch.h"
#include "format.h"
#include "quickeval.h"
#include "regional.h"

namespace {

class FindInDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(LoadLibraryA("SciLexer.dll"), nullptr); }
    void SetUp() override {
        editor_ = CreateWindowExA(0, "Scintilla", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(editor_, nullptr);
        current_ = editor_;
        vp::InstallDocumentSearch(&current_);
        SendMessageA(editor_, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[Main]\r\nkey=One\r\nKEY=two\r\n"));
        SendMessageA(editor_, SCI_SETSEL, 3, 4);
    }
    void TearDown() override {
        vp::InstallDocumentSearch(nullptr);
        DestroyWindow(editor_);
    }
    LRESULT SelStart() { return SendMessageA(editor_, SCI_GETSELECTIONSTART, 0, 0); }
    LRESULT SelEnd() { return SendMessageA(editor_, SCI_GETSELECTIONEND, 0, 0); }

    HWND editor_ = nullptr;
    HWND current_ = nullptr;
};

TEST_F(FindInDocument, SelectsTheFirstMatchIgnoringCase) {
    EXPECT_EQ(vp::EVALUATE("find(\"KEY=\")"), "Found");
    EXPECT_EQ(SelStart(), 8);
    EXPECT_EQ(SelEnd(), 12);
    EXPECT_EQ(vp::EVALUATE("find(\"key\")"), "Found");  // every call starts at the top
    EXPECT_EQ(SelStart(), 8);
    EXPECT_EQ(vp::EVALUATE("find(\"TWO\")"), "Found");
    EXPECT_EQ(SelStart(), 21);
    EXPECT_EQ(SelEnd(), 24);
}

TEST_F(FindInDocument, AMissOrAnEmptyTextLeavesTheSelection) {
    EXPECT_EQ(vp::EVALUATE("find(\"three\")"), "");
    EXPECT_EQ(vp::EVALUATE("find(\"\")"), "");
    EXPECT_EQ(vp::EVALUATE("find(chr(0) & \"key\")"), "");
    EXPECT_EQ(SelStart(), 3);
    EXPECT_EQ(SelEnd(), 4);
}

TEST_F(FindInDocument, SearchesTheCurrentEditorOnly) {
    HWND other = CreateWindowExA(0, "Scintilla", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(other, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("only here"));
    EXPECT_EQ(vp::EVALUATE("find(\"only\")"), "");
    current_ = other;
    EXPECT_EQ(vp::EVALUATE("find(\"only\")"), "Found");
    EXPECT_EQ(SendMessageA(other, SCI_GETSELECTIONEND, 0, 0), 4);
    EXPECT_EQ(SelStart(), 3);
    DestroyWindow(other);
}

TEST_F(FindInDocument, BytesAboveAsciiAreFound) {
    SendMessageA(editor_, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("a\xe9t\xe9"));
    EXPECT_EQ(vp::EVALUATE("find(chr(233) & \"t\")"), "Found");
    EXPECT_EQ(SelStart(), 1);
}

TEST(Regional, LocaleReachesTheFormat) {
    const vp::RegionalSettings rs = vp::ReadUserRegionalSettings();
    EXPECT_EQ(rs.decimalSeparator.size(), 1u);
    EXPECT_EQ(rs.thousandsSeparator.size(), 1u);
    EXPECT_FALSE(rs.monthNames[6].empty());
    EXPECT_FALSE(rs.dayNames[0].empty());
    EXPECT_FALSE(rs.shortDatePicture.empty());
    // The test command runs this once more under a German user locale.
    if (const char* decimal = std::getenv("VP_EXPECT_DECIMAL")) {
        EXPECT_EQ(rs.decimalSeparator, decimal);
        EXPECT_EQ(vp::FormatNumber(1234.5, "#,##0.00", rs), "1.234,50");
        EXPECT_EQ(rs.dayNames[0], "Sonntag");
        EXPECT_EQ(rs.monthNames[2], "M\xe4rz");
    } else {
        EXPECT_EQ(rs.dayNames[0], "Sunday");
        EXPECT_EQ(vp::FormatNumber(1234.5, "#,##0.00", rs), "1,234.50");
    }
}

}  // namespace
