// Starts, hand-overs, recent files and typed line numbers.
#include "startfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vp::ReadStartArguments;
using Words = std::vector<std::string>;

TEST(StartArguments, OptionsBeforeTheNames) {
    struct Case {
        Words words;
        bool help, separate;
        const char* unknown;
        Words files;
    };
    const Case cases[] = {
        {{}, false, false, "", {}},
        {{"a.ini"}, false, false, "", {"a.ini"}},
        {{"C:\\cfg\\alpha one.ini", "b\xC3\xA9ta.ini"}, false, false, "", {"C:\\cfg\\alpha one.ini", "b\xC3\xA9ta.ini"}},
        {{"/?"}, true, false, "", {}},
        {{"--help"}, true, false, "", {}},
        {{"/NEW", "a.ini"}, false, true, "", {"a.ini"}},
        {{"-n", "a.ini", "b.ini"}, false, true, "", {"a.ini", "b.ini"}},
        // An option the program does not know is no file name.
        {{"/x", "a.ini"}, true, false, "/x", {"a.ini"}},
        {{"--frobnicate"}, true, false, "--frobnicate", {}},
        // After the first name, and after --, every word is a name.
        {{"a.ini", "/new"}, false, false, "", {"a.ini", "/new"}},
        {{"--", "-odd.ini"}, false, false, "", {"-odd.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        const vp::StartRequest r = ReadStartArguments(c.words);
        EXPECT_EQ(r.help, c.help);
        EXPECT_EQ(r.separate, c.separate);
        EXPECT_EQ(r.unknown, c.unknown);
        EXPECT_EQ(r.files, c.files);
    }
}

std::string Bytes(const std::u16string& block) {
    return std::string(reinterpret_cast<const char*>(block.data()), block.size() * 2);
}

TEST(HandOver, OnlyAWholeBlockOfFullPathsIsTaken) {
    const std::vector<std::u16string> paths = {u"C:\\cfg\\alpha one.ini", u"\\\\server\\share\\b\u00E9ta.inf",
                                               u"D:/x.ini"};
    std::vector<std::u16string> read;
    const std::string good = Bytes(vp::MakeHandOver(paths));
    ASSERT_TRUE(vp::ReadHandOver(good.data(), good.size(), read));
    EXPECT_EQ(read, paths);

    struct Bad {
        const char* name;
        std::string bytes;
    };
    const Bad bad[] = {
        {"empty", ""},
        {"odd size", good.substr(0, good.size() - 1)},
        {"no final zeros", good.substr(0, good.size() - 4)},
        {"one final zero only", good.substr(0, good.size() - 2)},
        {"no path", Bytes(std::u16string(u"\0\0\0\0", 4))},
        {"a relative path", Bytes(vp::MakeHandOver({u"a.ini"}))},
        {"a drive without its root", Bytes(vp::MakeHandOver({u"C:a.ini"}))},
        {"an empty path between", Bytes(std::u16string(u"C:\\a\0\0C:\\b\0\0", 12))},
        {"a control character", Bytes(vp::MakeHandOver({u"C:\\a\nb.ini"}))},
        {"too long", std::string(vp::kHandOverMostBytes + 2, '\0')},
        {"too many", Bytes(vp::MakeHandOver(std::vector<std::u16string>(vp::kHandOverMostPaths + 1, u"C:\\a")))},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(vp::ReadHandOver(b.bytes.data(), b.bytes.size(), read));
        EXPECT_TRUE(read.empty());
    }
    EXPECT_FALSE(vp::ReadHandOver(nullptr, 8, read));
}

TEST(RecentFiles, TenMostRecentFirstAndBackFromTheirText) {
    vp::RecentFiles list;
    for (int i = 1; i <= 11; ++i) list.Add("C:\\f" + std::to_string(i) + ".ini");
    ASSERT_EQ(list.Paths().size(), 10u);
    EXPECT_EQ(list.Paths().front(), "C:\\f11.ini");
    EXPECT_EQ(list.Paths().back(), "C:\\f2.ini");
    // Used again: to the top, once, whatever its case.
    list.Add("c:\\F5.INI");
    EXPECT_EQ(list.Paths().front(), "c:\\F5.INI");
    EXPECT_EQ(list.Paths().size(), 10u);
    list.Remove("C:\\f11.ini");
    EXPECT_EQ(list.Paths().size(), 9u);
    // Names beyond any ANSI code page are kept exactly.
    list.Add("C:\\\xE4\xB8\xAD\xE6\x96\x87\\\xD0\xB4.ini");
    EXPECT_EQ(vp::RecentFiles::FromText(list.Text()).Paths(), list.Paths());
}

TEST(RecentFiles, DamagedOrForeignTextGivesWhatCanBeRead) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"binary", std::string("\x00\xFF\xFE\x01[Recent Files]\x00", 20), {}},
        {"another program's settings", "[Window]\r\n1=C:\\no.ini\r\n", {}},
        {"out of order", "[Recent Files]\r\n2=C:\\b.ini\r\n1=C:\\a.ini\r\n", {"C:\\a.ini", "C:\\b.ini"}},
        {"bad keys and values",
         "[Recent Files]\n0=C:\\zero\n11=C:\\eleven\nx=C:\\x\n3=\n4=C:\\bad\xFF.ini\n5=C:\\ok.ini\n",
         {"C:\\ok.ini"}},
        {"cut short", "[Recent Files]\r\n1=C:\\a.ini\r\n2=C:\\b", {"C:\\a.ini", "C:\\b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vp::RecentFiles::FromText(c.text).Paths(), c.paths);
    }
}

TEST(RecentFiles, MenuLabelsHaveTheirAccessKeysAndLoseTheMiddleOfLongPaths) {
    EXPECT_EQ(vp::RecentMenuLabel(0, "C:\\a.ini"), "&1 C:\\a.ini");
    EXPECT_EQ(vp::RecentMenuLabel(9, "C:\\R&D\\a.ini"), "1&0 C:\\R&&D\\a.ini");
    const std::string longPath = "C:\\" + std::string(100, 'x') + "\\settings.ini";
    const std::string label = vp::RecentMenuLabel(1, longPath);
    EXPECT_EQ(label.substr(0, 3), "&2 ");
    EXPECT_EQ(label.size(), 3u + 60u);
    EXPECT_NE(label.find("..."), std::string::npos);
    EXPECT_EQ(label.substr(label.size() - 12), "settings.ini");
    // Characters, not bytes: a letter of two bytes is never cut in half.
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "\xC3\xA9";
    const std::string shortened = vp::ShortenMiddle(accented, 11);
    EXPECT_EQ(shortened, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST(GoToLine, TypedNumbers) {
    struct Case {
        const char* typed;
        bool ok;
        int64_t line;
    };
    const Case cases[] = {
        {"1", true, 1},     {"250", true, 250}, {" 7 ", true, 7},  {"300", true, 300}, {"301", false, 0},
        {"0", false, 0},    {"", false, 0},     {"-3", false, 0},  {"2.5", false, 0},  {"abc", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int64_t line = 0;
        std::string message;
        EXPECT_EQ(vp::ReadLineNumber(c.typed, 300, line, message), c.ok);
        if (c.ok) {
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message, "Type a line number from 1 to 300.");
        }
    }
}

}  // namespace
