// The editing features' Win32 side: find in a real editor, the user's regional settings.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Scintilla.h"
#include "docsearch.h"
#include "filebytes.h"
#include "format.h"
#include "quickeval.h"
#include "panes.h"
#include "paths.h"
#include "regional.h"
#include "theme.h"

namespace {

// Runs find() through the expression evaluator against a real editor. The selection starts at 3 to
// 4, a place none of the searches hits, so both a move and the lack of one can be seen.
class FindInDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(LoadLibraryA("SciLexer.dll"), nullptr); }
    void SetUp() override {
        editor_ = CreateWindowExA(0, "Scintilla", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(editor_, nullptr);
        current_ = editor_;
        // The search gets the address of current_, not the handle itself, so a test can switch
        // editors by assigning to current_.
        vp::InstallDocumentSearch(&current_);
        SendMessageA(editor_, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("[Main]\r\nkey=One\r\nKEY=two\r\n"));
        SendMessageA(editor_, SCI_SETSEL, 3, 4);
    }
    void TearDown() override {
        // Uninstalled first, because the address given in SetUp points into this fixture, which is
        // gone after the test.
        vp::InstallDocumentSearch(nullptr);
        DestroyWindow(editor_);
    }
    LRESULT SelStart() { return SendMessageA(editor_, SCI_GETSELECTIONSTART, 0, 0); }
    LRESULT SelEnd() { return SendMessageA(editor_, SCI_GETSELECTIONEND, 0, 0); }

    HWND editor_ = nullptr;
    HWND current_ = nullptr;
};

// "key=" is at 8, "KEY=" at 17 and "two" at 21. A case-sensitive search for "KEY=" would land on
// 17, and so would a second search for "key" that carried on from the first match.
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
    // A text that begins with a NUL counts as a miss, although "key" itself is in the document.
    EXPECT_EQ(vp::EVALUATE("find(chr(0) & \"key\")"), "");
    EXPECT_EQ(SelStart(), 3);
    EXPECT_EQ(SelEnd(), 4);
}

// Text found only in the other window is a miss until current_ names that window. The first
// editor's selection must stay at 3 when the search moves on.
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
    // chr(233) is the byte 0xE9, so the match is the pair at positions 1 and 2, not the last byte
    // of the text.
    EXPECT_EQ(vp::EVALUATE("find(chr(233) & \"t\")"), "Found");
    EXPECT_EQ(SelStart(), 1);
}

// Day names count from Sunday at 0 and month names from January at 0, so index 2 is March. Without
// VP_EXPECT_DECIMAL the test expects an English locale that writes 1,234.50.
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
        // The name is compared in single ANSI bytes, where 0xE4 is the a with umlaut, not in
        // UTF-8.
        EXPECT_EQ(rs.monthNames[2], "M\xe4rz");
    } else {
        EXPECT_EQ(rs.dayNames[0], "Sunday");
        EXPECT_EQ(vp::FormatNumber(1234.5, "#,##0.00", rs), "1,234.50");
    }
}

}  // namespace

namespace {

// Theme.qmt lives beside the program; each test starts without one.
class ThemeFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = vp::ProgramFolder() + "\\" + vp::kThemeFileName;
        // DeleteFileA refuses read-only files, so the attribute is cleared first. When there is no
        // file both calls fail, and that is ignored.
        SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path_.c_str());
    }
    void TearDown() override {
        // Needed again here because the read-only test ends with the attribute still set.
        SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path_.c_str());
    }
    std::string ReadAll() { return vptest::ReadFileBytes(path_); }
    void WriteAll(const std::string& bytes) { vptest::WriteFileBytes(path_, bytes); }
    // The exact bytes of a default record, so comparing them with ReadAll also checks that the
    // file has nothing after the record.
    static std::string Defaults() {
        unsigned char bytes[vp::kThemeRecordSize];
        vp::WriteThemeBytes(vp::DefaultTheme(), bytes);
        return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
    }
    // A record that differs from the defaults in a colour, a font and the valid field, so a test
    // can tell whether the file or the defaults were used.
    static std::string Custom() {
        vp::ThemeRecord r = vp::DefaultTheme();
        r.blocks[1].foreground = 0x00FF00;
        r.blocks[0].font = "Consolas";
        // Any value but the default's would do to show that the field is kept as read; 5 must be
        // accepted and not turned into 1.
        r.valid = 5;
        unsigned char bytes[vp::kThemeRecordSize];
        vp::WriteThemeBytes(r, bytes);
        return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
    }
    std::string path_;
};

TEST_F(ThemeFile, MissingFileIsCreatedWithTheDefaults) {
    vp::LoadTheme();
    EXPECT_EQ(ReadAll(), Defaults());
    EXPECT_EQ(vp::CurrentTheme().blocks[3].font, "Lucida Console");
}

// The extra "tail" makes the file longer than a record. It must neither spoil the record nor be
// cut off, which also shows that the file was left as it was.
TEST_F(ThemeFile, ValidRecordIsUsedAndNotRewritten) {
    WriteAll(Custom() + "tail");
    vp::LoadTheme();
    EXPECT_EQ(vp::CurrentTheme().valid, 5u);
    EXPECT_EQ(vp::CurrentTheme().blocks[1].foreground, 0x00FF00u);
    EXPECT_EQ(vp::CurrentTheme().blocks[0].font, "Consolas");
    EXPECT_EQ(ReadAll(), Custom() + "tail");
}

// The five bytes of "short" are replaced by a full default record. A full-length but invalid
// record is overwritten in place, and the bytes after it stay.
TEST_F(ThemeFile, ShortOrInvalidRecordIsRewrittenOverItsStart) {
    WriteAll("short");
    vp::LoadTheme();
    EXPECT_EQ(ReadAll(), Defaults());
    std::string invalid = Custom();
    // Clearing this one byte is enough to turn the record accepted in the test above into one that
    // LoadTheme rejects.
    invalid[272] = 0;
    WriteAll(invalid + "kept after the record");
    vp::LoadTheme();
    EXPECT_EQ(vp::CurrentTheme().blocks[1].foreground, 0x008000u);
    EXPECT_EQ(ReadAll(), Defaults() + "kept after the record");
}

// Covers a good record, which is used, and a bad one, where the defaults apply in memory while the
// file keeps its bytes.
TEST_F(ThemeFile, ReadOnlyFilesAreReadAndNeverWritten) {
    WriteAll(Custom());
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY);
    vp::LoadTheme();
    EXPECT_EQ(vp::CurrentTheme().blocks[1].foreground, 0x00FF00u);
    // The attribute has to come off for the test's own write and go back on before the second
    // load.
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteAll("bad");
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY);
    vp::LoadTheme();
    EXPECT_EQ(vp::CurrentTheme().blocks[1].foreground, 0x008000u);  // the defaults, for this window
    EXPECT_EQ(ReadAll(), "bad");
}

}  // namespace
