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

vp::HandOver Paths(const std::vector<std::u16string>& paths) {
    vp::HandOver h;
    h.sender = 0x12345678;
    h.sentAt = 0xFFFFFF00;
    h.waitMs = 5000;
    h.paths = paths;
    return h;
}

TEST(HandOver, OnlyAWholeBlockOfPlainFilePathsIsTaken) {
    const vp::HandOver sent = Paths({u"C:\\cfg\\alpha one.ini", u"\\\\server\\share\\b\u00E9ta.inf", u"D:/x.ini"});
    vp::HandOver read;
    const std::string good = Bytes(vp::MakeHandOver(sent));
    ASSERT_TRUE(vp::ReadHandOver(good.data(), good.size(), read));
    EXPECT_EQ(read.paths, sent.paths);
    EXPECT_EQ(read.sender, sent.sender);
    EXPECT_EQ(read.sentAt, sent.sentAt);
    EXPECT_EQ(read.waitMs, sent.waitMs);

    struct Bad {
        const char* name;
        std::string bytes;
    };
    const Bad bad[] = {
        {"empty", ""},
        {"odd size", good.substr(0, good.size() - 1)},
        {"no final zeros", good.substr(0, good.size() - 4)},
        {"one final zero only", good.substr(0, good.size() - 2)},
        {"no path", Bytes(vp::MakeHandOver(Paths({})))},
        {"a header only", good.substr(0, 12)},
        {"a relative path", Bytes(vp::MakeHandOver(Paths({u"a.ini"})))},
        {"a drive without its root", Bytes(vp::MakeHandOver(Paths({u"C:a.ini"})))},
        {"an empty path between", Bytes(vp::MakeHandOver(Paths({u"C:\\a", u"", u"C:\\b"})))},
        {"a control character", Bytes(vp::MakeHandOver(Paths({u"C:\\a\nb.ini"})))},
        {"a pipe among files", Bytes(vp::MakeHandOver(Paths({u"C:\\a.ini", u"\\\\.\\pipe\\x"})))},
        {"too long", std::string(vp::kHandOverMostBytes + 2, '\0')},
        {"too many", Bytes(vp::MakeHandOver(Paths(std::vector<std::u16string>(vp::kHandOverMostPaths + 1, u"C:\\a"))))},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(vp::ReadHandOver(b.bytes.data(), b.bytes.size(), read));
        EXPECT_TRUE(read.paths.empty());
    }
    EXPECT_FALSE(vp::ReadHandOver(nullptr, 8, read));
}

// What a hand-over may name: files, never devices.
TEST(HandOver, PlainFilesOnlyNeverDevices) {
    struct Case {
        const char16_t* path;
        bool plain;
    };
    const Case cases[] = {
        {u"C:\\cfg\\a.ini", true},
        {u"c:/cfg/a.ini", true},
        {u"\\\\server\\share\\a.ini", true},
        {u"//server/share/a.ini", true},
        {u"\\\\?\\C:\\cfg\\a.ini", true},
        {u"\\\\?\\unc\\server\\share\\a.ini", true},
        {u"C:\\cfg\\console.ini", true},
        {u"C:\\cfg\\com10.ini", true},
        {u"C:\\cfg\\a.ini:stream", true},
        // The device namespace, by either prefix and either slash.
        {u"\\\\.\\pipe\\vp", false},
        {u"\\\\.\\COM1", false},
        {u"//./COM1", false},
        {u"\\\\.\\C:\\cfg\\a.ini", false},
        {u"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\a.ini", false},
        {u"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\a.ini", false},
        {u"\\\\?\\pipe\\vp", false},
        {u"\\\\??\\C:\\a.ini", false},
        {u"\\\\?\\UNC\\server", false},
        {u"\\\\server", false},
        {u"\\\\server\\", false},
        {u"\\\\\\server\\share\\a.ini", false},
        // Names the system opens as devices in any folder.
        {u"C:\\cfg\\CON", false},
        {u"C:\\cfg\\nul.ini", false},
        {u"C:\\cfg\\Com1 .txt", false},
        {u"C:\\cfg\\LPT9", false},
        {u"C:\\cfg\\COM\u00B9", false},
        {u"C:\\cfg\\conout$", false},
        {u"\\\\server\\share\\aux.inf", false},
        {u"\\\\?\\C:\\cfg\\prn", false},
        // Not full paths at all.
        {u"a.ini", false},
        {u"\\a.ini", false},
        {u"C:a.ini", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        const std::u16string path = c.path;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(vp::IsPlainFilePath(path), c.plain);
    }
}

// A sender that has given up must not have its files opened as well: it opened its own window.
TEST(HandOver, TheSenderWaitsUntilItsTimeIsOut) {
    struct Case {
        uint32_t sentAt, now;
        bool waits;
    };
    const Case cases[] = {
        {1000, 1000, true}, {1000, 5999, true}, {1000, 6000, false}, {1000, 900000, false},
        // Across the wrap of the tick count.
        {0xFFFFF000u, 0xFFFFFFFFu, true}, {0xFFFFF000u, 100, true}, {0xFFFFF000u, 0x00000F00u, false},
        // A clock that went back is no wait either.
        {1000, 999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sentAt) + " " + std::to_string(c.now));
        vp::HandOver h = Paths({u"C:\\a.ini"});
        h.sentAt = c.sentAt;
        EXPECT_EQ(vp::SenderStillWaits(h, c.now), c.waits);
    }
}

// A name on a start's command line, from its start folder.
TEST(StartArguments, NamesJoinTheStartFolder) {
    struct Case {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* joined;
    };
    const Case cases[] = {
        {u"C:\\work", u"a.ini", u"C:\\work\\a.ini"},
        {u"C:\\work", u"sub\\..\\a.ini", u"C:\\work\\sub\\..\\a.ini"},
        {u"C:\\work", u"\\a.ini", u"C:\\a.ini"},
        {u"C:\\work", u"/a.ini", u"C:/a.ini"},
        {u"C:\\work", u"D:\\x.ini", u"D:\\x.ini"},
        {u"C:\\work", u"D:x.ini", u"D:x.ini"},
        {u"C:\\work", u"\\\\srv\\share\\x.ini", u"\\\\srv\\share\\x.ini"},
        {u"C:\\work", u"//srv/share/x.ini", u"//srv/share/x.ini"},
        // A start in a share: its root is the share, never "\\\name.ini".
        {u"\\\\srv\\share\\dir\\sub", u"a.ini", u"\\\\srv\\share\\dir\\sub\\a.ini"},
        {u"\\\\srv\\share\\dir\\sub", u"\\a.ini", u"\\\\srv\\share\\a.ini"},
        {u"\\\\srv\\share", u"\\a.ini", u"\\\\srv\\share\\a.ini"},
        {u"\\\\?\\C:\\work", u"\\a.ini", u"\\\\?\\C:\\a.ini"},
    };
    for (const Case& c : cases) {
        const std::u16string name = c.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(vp::JoinStartName(c.folder, name), std::u16string(c.joined));
    }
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
