// What the editor says about a checked text: the status bar's count, the
// console's lines, the order F8 and Shift+F8 take, and the kept choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    vp::InfMode mode;
    std::vector<uint16_t> ignored;
};

TEST(ProblemText, TheChoicesAreReadBackAndDamageLeavesTheDefaults) {
    const vp::InfMode u = vp::kDefaultInfMode;
    const SettingCase cases[] = {
        {"", true, u, {}},
        {"[Checks]\r\nAsYouType=0\r\n", false, u, {}},
        {"[Checks]\r\nAsYouType=1\r\n", true, u, {}},
        {"\xEF\xBB\xBF[Recent Files]\r\n1=C:\\a.inf\r\n[checks]\nasyoutype = 0\n", false, u, {}},
        {"[Other]\r\nAsYouType=0\r\nRules=Driver\r\nIgnore=1324\r\n", true, u, {}},
        {"[Checks]\r\nAsYouType=no\r\n", true, u, {}},
        {"[Checks]\r\nAsYouType", true, u, {}},
        {"AsYouType=0\r\n[Checks]\r\n", true, u, {}},
        {"[Checks]\r\nRules=Declarative\r\n", true, vp::InfMode::kDeclarative, {}},
        {"[Checks]\r\nrules = driver\r\n", true, vp::InfMode::kDriver, {}},
        {"[Checks]\r\nRules=Universal\r\n", true, vp::InfMode::kUniversal, {}},
        {"[Checks]\r\nRules=w\r\n", true, u, {}},
        {"[Checks]\r\nIgnore=2083,1324\r\n", true, u, {1324, 2083}},
        {"[Checks]\r\nIgnore = 1324 , x, 0, 70000, 1324,,12.5, 2083\r\n", true, u, {1324, 2083}},
        {"[Checks]\r\nIgnore=1324\r\nIgnore=1205\r\n", true, u, {1205}},
        {"[Checks]\r\nIgnore=\r\n", true, u, {}},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.text);
        const vp::ChecksSettings read = vp::ChecksSettingFrom(c.text);
        EXPECT_EQ(read.asYouType, c.on);
        EXPECT_EQ(read.mode, c.mode);
        EXPECT_EQ(read.ignored, c.ignored);
    }
}

TEST(ProblemText, TheChoicesWrittenReadBackTheSame) {
    for (const bool on : {true, false})
        for (const vp::InfMode mode : {vp::InfMode::kDeclarative, vp::InfMode::kUniversal, vp::InfMode::kDriver})
            for (const std::vector<uint16_t>& ignored : {std::vector<uint16_t>{}, {1324}, {1205, 1324, 2083}}) {
                vp::ChecksSettings settings;
                settings.asYouType = on;
                settings.mode = mode;
                settings.ignored = ignored;
                const std::string text = vp::ChecksSettingText(settings);
                SCOPED_TRACE(text);
                const vp::ChecksSettings read = vp::ChecksSettingFrom("; kept\r\n" + text);
                EXPECT_EQ(read.asYouType, on);
                EXPECT_EQ(read.mode, mode);
                EXPECT_EQ(read.ignored, ignored);
            }
    vp::ChecksSettings settings;
    settings.ignored = {1324, 2083};
    settings.mode = vp::InfMode::kDriver;
    EXPECT_EQ(vp::ChecksSettingText(settings), "[Checks]\r\nAsYouType=1\r\nRules=Driver\r\nIgnore=1324,2083\r\n");
}

TEST(ProblemText, IgnoredNumbersStayAscendingAndEachOnce) {
    std::vector<uint16_t> ignored;
    EXPECT_TRUE(vp::AddIgnoredNumber(ignored, 2083));
    EXPECT_TRUE(vp::AddIgnoredNumber(ignored, 1324));
    EXPECT_FALSE(vp::AddIgnoredNumber(ignored, 2083));
    EXPECT_TRUE(vp::AddIgnoredNumber(ignored, 1205));
    EXPECT_EQ(ignored, (std::vector<uint16_t>{1205, 1324, 2083}));
}

struct AtCase {
    uint32_t line, column;
    size_t want;
};

// The problems sit at 3:10 (7 long), 4:7 (6 long) and 7:1 (6 long).
TEST(ProblemText, TheProblemAtTheCaretIsTheMarkItStandsInElseTheFirstOfItsLine) {
    const vp::InfReport report = Check(kText);
    ASSERT_EQ(report.problems.size(), 3u);
    const AtCase cases[] = {
        {3, 10, 0}, {3, 13, 0}, {3, 17, 0}, {3, 1, 0}, {3, 30, 0}, {4, 7, 1},
        {4, 13, 1}, {7, 1, 2}, {1, 1, vp::kNoProblem}, {5, 1, vp::kNoProblem}, {99, 1, vp::kNoProblem},
    };
    for (const AtCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
        EXPECT_EQ(vp::ProblemAt(report, c.line, c.column), c.want);
    }
}

}  // namespace
