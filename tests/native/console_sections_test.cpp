// The console's answers and the section scan, on plain texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "consoleline.h"
#include "sectionreference.h"
#include "sectionscan.h"

namespace {

// A line is answered only when '?' is its first character after any leading spaces. A tab is not
// skipped, so "\t?1+1" gives an empty answer, as a line without '?' does. A failed evaluation
// still answers, with its error text after the prefix. The chr(0) case spells out the length 13
// (ten characters of prefix, then "a", the zero byte and "b"), since a plain literal would end at
// the zero.
TEST(ConsoleAnswer, QuestionLinesAreAnswered) {
    struct Case { std::string line; std::string want; };
    const Case cases[] = {
        {"?1+1\r\n", "Output := 2"}, {"   ?1+1   \r\n", "Output := 2"}, {"? 1 + 1\r\n", "Output := 2"},
        {"?\r\n", "Output := Syntax error"}, {"\t?1+1\r\n", ""}, {"1+1\r\n", ""}, {"\r\n", ""}, {"", ""},
        {"?1/0\n", "Output := Division by zero"}, {"?\"a\" & chr(0) & \"b\"\r\n", std::string("Output := a\0b", 13)},
        {"?1+2*3", "Output := 7"}, {"?  1  \r\n\r\n", "Output := 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(vp::ConsoleAnswer(c.line), c.want);
    }
}

TEST(ConsoleAnswer, LongLinesAndAnswersAreCut) {
    // A 1500-character line is read as its first 999 characters: here the string is left open.
    EXPECT_EQ(vp::ConsoleAnswer("?len(\"" + std::string(1500, 'x') + "\")\r\n"), "Output := Unclosed string constant");
    // With its line end this line has 990 characters, which is under the cut, so the string is
    // closed and its 980 characters are counted.
    EXPECT_EQ(vp::ConsoleAnswer("?len(\"" + std::string(980, 'x') + "\")\r\n"), "Output := 980");
    const std::string big = "1" + std::string(308, '0');
    const std::string answer = vp::ConsoleAnswer("?format(1e308,\"0\") & format(1e308,\"0\") & format(1e308,\"0\") & "
                                                 "format(1e308,\"0\")\r\n");
    // Uncut, the answer would have 10 + 4 * 309 = 1246 characters. The limit of 999 includes the
    // prefix, so 989 digits are left.
    EXPECT_EQ(answer, ("Output := " + big + big + big + big).substr(0, 999));
}

std::vector<std::pair<std::string, int>> Scan(const std::string& text) {
    std::vector<std::pair<std::string, int>> out;
    // The size goes along with the pointer, so a zero byte inside the text does not end the scan.
    for (const vp::SectionEntry& e : vp::ScanSections(text.data(), text.size())) out.emplace_back(e.text, e.position);
    return out;
}

using Entries = std::vector<std::pair<std::string, int>>;

// A header runs from '[' to the next ']', across line ends and further '[' characters, or to the
// end of the text when no ']' follows. A ';' in the middle of a line starts a comment too, which
// is why "[c]" is not found.
TEST(SectionScan, HeadersAnywhereOutsideComments) {
    EXPECT_EQ(Scan("[a]"), (Entries{{"[a]", 0}}));
    EXPECT_EQ(Scan("key=[x]"), (Entries{{"[x]", 4}}));
    EXPECT_EQ(Scan("; [old]\r\n[new]"), (Entries{{"[new]", 9}}));
    EXPECT_EQ(Scan("k=v ; note [c]"), Entries{});
    EXPECT_EQ(Scan("[a\r\nb]"), (Entries{{"[a\r\nb]", 0}}));
    EXPECT_EQ(Scan("[a[b]"), (Entries{{"[a[b]", 0}}));
    EXPECT_EQ(Scan("]"), Entries{});
    EXPECT_EQ(Scan(""), Entries{});
    EXPECT_EQ(Scan("[open"), (Entries{{"[open", 0}}));
    EXPECT_EQ(Scan(std::string("[a\0b]", 5)), (Entries{{std::string("[a\0b]", 5), 0}}));
    EXPECT_EQ(Scan("[\xe9t\xe9]"), (Entries{{"[\xe9t\xe9]", 0}}));
}

TEST(SectionScan, CommentsEndAtEitherLineEnd) {
    // The lone CR at 14 ends the second comment, so "[three]" counts and starts at 15.
    EXPECT_EQ(Scan("; one\n[two]\n;x\r[three]"), (Entries{{"[two]", 6}, {"[three]", 15}}));
    EXPECT_EQ(Scan("[a]\r\n;c\r\n[b]\r\n"), (Entries{{"[a]", 0}, {"[b]", 9}}));
    EXPECT_EQ(Scan(";"), Entries{});
    EXPECT_EQ(Scan(";[x]"), Entries{});
}

TEST(SectionScan, EntriesAreCutAt101Characters) {
    const std::string name(150, 'n');
    const Entries entries = Scan("[" + name + "]");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "[" + std::string(100, 'n'));
    // Two brackets and 99 letters fill the 101 characters exactly. With one letter more, the
    // closing bracket is what gets cut.
    EXPECT_EQ(Scan("[" + std::string(99, 'n') + "]")[0].first.size(), 101u);
    EXPECT_EQ(Scan("[" + std::string(100, 'n') + "]")[0].first, "[" + std::string(100, 'n'));
}

// The plain byte loop's entries, to hold the block-wise scan to.
Entries ScanByteByByte(const std::string& text) {
    Entries out;
    // Nothing here shortens a span, so its length must already carry the 101-character cut for the
    // comparisons below to hold.
    for (const vp::SectionSpan& s : vptest::SectionSpansByteByByte(text.data(), text.size()))
        out.emplace_back(text.substr(static_cast<size_t>(s.position), static_cast<size_t>(s.length)), s.position);
    return out;
}

TEST(SectionScan, BlockScanAgreesWithByteLoopAtEveryAlignment) {
    // Few distinct bytes, so the ones that matter fall on every place in a 16-byte block.
    const char alphabet[] = {'[', ']', ';', '\r', '\n', 'a', 'b', 'c', 'd', 'e', 'f', '\0', '\xe9', ' '};
    // The fixed seed gives the same 2000 texts on each run, so the round number in a failure
    // message is enough to reproduce it.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 300, ' ');
        for (char& c : text) c = alphabet[rng() % sizeof alphabet];
        SCOPED_TRACE(round);
        ASSERT_EQ(Scan(text), ScanByteByByte(text));
    }
    // A header far longer than both a block and the cut. The scan has to carry on behind it and
    // still place "[z]" at 3 + 502 + 37 = 542.
    const std::string longHeader = "x;\n[" + std::string(500, 'h') + "]" + std::string(37, 'y') + "[z]";
    EXPECT_EQ(Scan(longHeader), ScanByteByByte(longHeader));
}

}  // namespace
