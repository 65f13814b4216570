// What the editor says about a checked text: the status bar's count, the
// console's lines, the order F8 and Shift+F8 take, and the kept choice.
#include <gtest/gtest.h>

#include <string>

#include "problemtext.h"

namespace {

struct CountCase {
    size_t errors, warnings, marked;
    const char* want;
};

TEST(ProblemText, CountSaysEachKindInItsNumber) {
    const CountCase cases[] = {
        {0, 0, 0, ""},
        {2, 1, 3, "2 errors, 1 warning"},
        {1, 0, 1, "1 error, 0 warnings"},
        {0, 2, 2, "0 errors, 2 warnings"},
        {1000000, 0, 10000, "1000000 errors, 0 warnings (first 10000 marked)"},
        {9999, 1, 10000, "9999 errors, 1 warning"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(vp::ProblemCountText(c.errors, c.warnings, c.marked), c.want);
    }
}

vp::InfReport Check(const std::string& text, const char* name = "t.inf") {
    return vp::CheckInfText(text.data(), text.size(), {name, false});
}

// Two undefined tokens (errors) and a string nobody uses (a warning).
const std::string kText =
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nProvider=%Maker%\r\nClass=%Kind%\r\n\r\n[Strings]\r\nUnused=\"x\"\r\n";

TEST(ProblemText, LinesAreTheConsoleForm) {
    const vp::InfReport report = Check(kText);
    ASSERT_EQ(report.problems.size(), 3u);
    EXPECT_EQ(vp::ProblemLine(report, report.problems[0]), "Line 3: error INF1235: %Maker% is not defined in [Strings]");
    EXPECT_EQ(vp::ProblemLine(report, report.problems[1]), "Line 4: error INF1235: %Kind% is not defined in [Strings]");
    EXPECT_EQ(vp::ProblemLine(report, report.problems[2]), "Line 7: warning VP2001: string Unused is never used");
    EXPECT_EQ(vp::ProblemText(report, report.problems[0]), "error INF1235: %Maker% is not defined in [Strings]");
}

struct StepCase {
    uint32_t line, column;
    bool forward;
    size_t want;
};

// The problems sit at 3:10, 4:7 and 7:1.
TEST(ProblemText, StepsGoPastTheCaretAndRoundTheEnds) {
    const vp::InfReport report = Check(kText);
    const StepCase cases[] = {
        {1, 1, true, 0},  {3, 9, true, 0},  {3, 10, true, 1},  {3, 11, true, 1}, {7, 1, true, 0},
        {9, 1, true, 0},  {1, 1, false, 2}, {3, 10, false, 2}, {3, 11, false, 0}, {7, 1, false, 1},
        {7, 2, false, 2}, {4, 7, false, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column) + (c.forward ? " F8" : " Shift+F8"));
        EXPECT_EQ(vp::NextProblem(report, c.line, c.column, c.forward), c.want);
    }
    const vp::InfReport clean = Check("[Version]\r\nSignature=\"$Chicago$\"\r\n");
    EXPECT_EQ(vp::NextProblem(clean, 1, 1, true), vp::kNoProblem);
    EXPECT_EQ(vp::NextProblem(clean, 1, 1, false), vp::kNoProblem);
}

struct SettingCase {
    const char* text;
    bool on;
};

TEST(ProblemText, TheChoiceIsReadBackAndDamageLeavesChecksOn) {
    const SettingCase cases[] = {
        {"", true},
        {"[Checks]\r\nAsYouType=0\r\n", false},
        {"[Checks]\r\nAsYouType=1\r\n", true},
        {"\xEF\xBB\xBF[Recent Files]\r\n1=C:\\a.inf\r\n[checks]\nasyoutype = 0\n", false},
        {"[Other]\r\nAsYouType=0\r\n", true},
        {"[Checks]\r\nAsYouType=no\r\n", true},
        {"[Checks]\r\nAsYouType", true},
        {"AsYouType=0\r\n[Checks]\r\n", true},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vp::ChecksSettingFrom(c.text), c.on);
    }
    for (bool on : {true, false}) EXPECT_EQ(vp::ChecksSettingFrom("; kept\r\n" + vp::ChecksSettingText(on)), on);
}

}  // namespace
