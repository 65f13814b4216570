// Encodings at a file's edge: which one a file is in, its text, the same bytes
// back, in runs split anywhere; and the line end counts of a text.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "encoding.h"
#include "lineendreference.h"

namespace vp {
// For the failure messages.
void PrintTo(const LineEndCounts& c, std::ostream* os) {
    *os << "{crlf " << c.crlf << ", lf " << c.lf << ", cr " << c.cr << "}";
}
}  // namespace vp

namespace {

using namespace std::string_literals;
using vp::TextEncoding;

// Where runs are cut: the whole, every single cut, every pair of cuts on small
// inputs (empty runs included), and one byte at a time.
std::vector<std::vector<size_t>> CutsOf(size_t size) {
    // The list starts with one empty set of cuts, which means a single run over the whole input.
    std::vector<std::vector<size_t>> cuts{{}};
    // Cuts at 0 and at the full size are included, so an empty run comes first or last.
    for (size_t i = 0; i <= size; ++i) cuts.push_back({i});
    // The number of pairs grows with the square of the size: 24 bytes already give 325, so longer
    // inputs get single cuts only.
    if (size <= 24)
        for (size_t i = 0; i <= size; ++i)
            for (size_t j = i; j <= size; ++j) cuts.push_back({i, j});
    std::vector<size_t> each;
    for (size_t i = 1; i < size; ++i) each.push_back(i);
    cuts.push_back(each);
    return cuts;
}

// What one coder made of an input, in a form that can be compared. The text field holds decoded
// text for a decoder and encoded bytes for an encoder.
struct Outcome {
    bool ok;
    TextEncoding result;
    std::string text;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.ok == b.ok && a.result == b.result && a.text == b.text;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << (o.ok ? "ok " : "failed ") << vp::EncodingName(o.result) << " " << testing::PrintToString(o.text);
}

// The decoder's Finish takes no output string and the encoder's does. These two overloads hide
// that, so FeedInRuns can serve both.
bool FinishRuns(vp::TextDecoder& decoder, std::string&) { return decoder.Finish(); }
bool FinishRuns(vp::TextEncoder& encoder, std::string& out) { return encoder.Finish(out); }

// Feeds `input` in the runs that `cuts` makes; `failedRun` says where the
// first run that failed began and ended (both 0 when none did).
template <typename Coder>
bool FeedInRuns(Coder& coder, const std::string& input, const std::vector<size_t>& cuts, std::string& output,
                std::pair<size_t, size_t>* failedRun = nullptr) {
    bool ok = true;
    size_t from = 0;
    if (failedRun != nullptr) *failedRun = {0, 0};
    // There is one run more than there are cuts, the last one reaching to the end of the input.
    // Two equal cuts give an empty run.
    for (size_t k = 0; k <= cuts.size(); ++k) {
        const size_t to = k < cuts.size() ? cuts[k] : input.size();
        const bool fed = coder.Feed(input.data() + from, to - from, output);
        // Failure has to stick: once a run is refused, each later one must be refused too, even an
        // empty one.
        EXPECT_TRUE(ok || !fed) << "a run after a failed one went through";
        if (ok && !fed && failedRun != nullptr) *failedRun = {from, to};
        ok = ok && fed;
        from = to;
    }
    // Finish stands first so that it is called even after a failed run. It can also be the only
    // step that fails, when the input ends inside a character, as "\xC3" does in UTF-8. In that
    // case failedRun stays {0, 0}.
    return FinishRuns(coder, output) && ok;
}

Outcome DecodeInRuns(TextEncoding guess, const std::string& bytes, const std::vector<size_t>& cuts,
                     std::pair<size_t, size_t>* failedRun = nullptr) {
    vp::TextDecoder decoder(guess);
    std::string text;
    // A failed decode drops its partial text and takes a fixed encoding, so two failures compare
    // equal however much each had put out before. The result is asked for only after Finish,
    // because plain ASCII read with the UTF-8 guess ends up as ANSI.
    if (!FeedInRuns(decoder, bytes, cuts, text, failedRun)) return {false, TextEncoding::kAnsi, ""};
    return {true, decoder.Result(), text};
}

Outcome EncodeInRuns(TextEncoding encoding, const std::string& text, const std::vector<size_t>& cuts,
                     std::pair<size_t, size_t>* failedRun = nullptr) {
    vp::TextEncoder encoder(encoding);
    std::string bytes;
    // The encoder has no result of its own to report, so the outcome repeats the encoding that was
    // asked for, on failure as well.
    if (!FeedInRuns(encoder, text, cuts, bytes, failedRun)) return {false, encoding, ""};
    return {true, encoding, bytes};
}

// Every way of cutting the input into runs gives what the whole does, and the
// run that fails is the one that holds the first byte that cannot go through:
// the shortest start of the input that fails on its own.
template <typename Coder, typename InRuns>
void ExpectRunsAgree(TextEncoding encoding, const std::string& input, InRuns inRuns) {
    // This counts bytes and is not an index: the input "a\x80" read as UTF-8 gives 2. It stays 0
    // when no Feed fails, which covers both good input and input that only Finish refuses.
    size_t firstBad = 0;
    for (size_t end = 1; end <= input.size() && firstBad == 0; ++end) {
        // A fresh coder for each prefix, since one that has failed stays failed and one that has
        // not would carry its state over.
        Coder coder(encoding);
        std::string output;
        if (!coder.Feed(input.data(), end, output)) firstBad = end;
    }
    // The null pointer is written out because the default argument of DecodeInRuns and
    // EncodeInRuns is lost when they are passed as function pointers.
    const Outcome whole = inRuns(encoding, input, std::vector<size_t>{}, nullptr);
    for (const std::vector<size_t>& cuts : CutsOf(input.size())) {
        std::pair<size_t, size_t> failedRun;
        ASSERT_EQ(inRuns(encoding, input, cuts, &failedRun), whole) << "cuts " << testing::PrintToString(cuts);
        if (firstBad == 0) {
            // No Feed failed on the whole, so none may fail in runs. A failure in Finish still
            // shows in the outcomes compared above.
            ASSERT_EQ(failedRun.second, 0u) << "cuts " << testing::PrintToString(cuts);
        } else {
            // The first bad byte is number firstBad, so its run starts before that count and ends
            // at or after it. With "a\x80" cut at 1 the run is {1, 2}: 1 < 2 and 2 >= 2.
            ASSERT_LT(failedRun.first, firstBad) << "cuts " << testing::PrintToString(cuts);
            ASSERT_GE(failedRun.second, firstBad) << "cuts " << testing::PrintToString(cuts);
        }
    }
}

void ExpectRunsAgree(TextEncoding guess, const std::string& bytes) {
    // The explicit template argument picks the template above; without it this call could not tell
    // which coder to build.
    ExpectRunsAgree<vp::TextDecoder>(guess, bytes, DecodeInRuns);
}

// The parameters are the same as for the decoder's short form, so this one needs a name of its
// own.
void ExpectEncoderRunsAgree(TextEncoding encoding, const std::string& text) {
    ExpectRunsAgree<vp::TextEncoder>(encoding, text, EncodeInRuns);
}

// Reference forms of a list of code points, one at a time.
std::string Utf8Of(const std::vector<uint32_t>& codePoints) {
    std::string s;
    for (uint32_t c : codePoints) {
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // For example U+20AC: the top four bits, 2, give E2, the middle six, 2, give 82, and
            // the low six, 0x2C, give AC.
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

std::string Utf16Of(const std::vector<uint32_t>& codePoints, bool big) {
    std::string s;
    // Writes one 16-bit unit in the chosen byte order: 0xD83D becomes D8 3D when big and 3D D8
    // when not.
    auto unit = [&](uint32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        s += big ? high : low;
        s += big ? low : high;
    };
    for (uint32_t c : codePoints) {
        if (c < 0x10000) {
            // Surrogate values go through here unpaired and unchecked, which TextOnlyWithoutBom
            // relies on to build malformed input.
            unit(c);
        } else {
            // For example U+1F600: 0xF600 >> 10 is 0x3D and the low ten bits are 0x200, so the
            // pair is D83D DE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return s;
}

TEST(EncodingNames, NamesMarksAndKinds) {
    struct Case {
        TextEncoding encoding;
        const char* name;
        std::string bom;
        bool utf16;
    };
    const Case cases[] = {
        {TextEncoding::kAnsi, "ANSI", "", false},
        {TextEncoding::kUtf8, "UTF-8", "", false},
        {TextEncoding::kUtf8Bom, "UTF-8 BOM", "\xEF\xBB\xBF", false},
        {TextEncoding::kUtf16LeBom, "UTF-16 LE BOM", "\xFF\xFE", true},
        {TextEncoding::kUtf16BeBom, "UTF-16 BE BOM", "\xFE\xFF", true},
        {TextEncoding::kUtf16Le, "UTF-16 LE", "", true},
        {TextEncoding::kUtf16Be, "UTF-16 BE", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(vp::EncodingName(c.encoding), c.name);
        EXPECT_EQ(vp::ByteOrderMark(c.encoding), c.bom);
        EXPECT_EQ(vp::IsUtf16(c.encoding), c.utf16);
        // ANSI is the one encoding that is not Unicode, so the table needs no column for it.
        EXPECT_EQ(vp::IsUnicode(c.encoding), c.encoding != TextEncoding::kAnsi);
    }
}

// Whole files: the encoding found, the text, the same bytes written back, and
// the same outcome from the decoder the guess picks, in runs cut anywhere.
TEST(EncodingDetect, FilesTextAndRoundTrip) {
    struct Case {
        const char* label;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
    };
    // Without a mark, UTF-16 needs an even size, at least two units, and nine units in ten that
    // look Latin: nine letters and a euro sign pass, eight letters and two euro signs do not. The
    // decoder must then accept every unit. A mark does not save a file that is malformed after it;
    // such a file is ANSI as a whole, mark included. The s suffix keeps the zero bytes, at which a
    // plain literal would end.
    const Case cases[] = {
        {"UTF-16 LE BOM INF", "\xFF\xFE[\0V\0e\0r\0]\0\r\0\n\0"s, TextEncoding::kUtf16LeBom, "[Ver]\r\n"},
        {"UTF-16 LE BOM, accent and pair", "\xFF\xFEk\0=\0\xE9\0\x3D\xD8\x00\xDE"s, TextEncoding::kUtf16LeBom,
         "k=\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16 LE BOM keeps NUL and controls", "\xFF\xFE\0\0\x01\0\x0B\0"s, TextEncoding::kUtf16LeBom,
         "\0\x01\x0B"s},
        {"UTF-16 LE BOM only", "\xFF\xFE", TextEncoding::kUtf16LeBom, ""},
        {"UTF-16 BE BOM", "\xFE\xFF\0k\0=\0\xE9\x20\xAC"s, TextEncoding::kUtf16BeBom, "k=\xC3\xA9\xE2\x82\xAC"},
        {"UTF-16 BE BOM only", "\xFE\xFF", TextEncoding::kUtf16BeBom, ""},
        {"UTF-8 BOM", "\xEF\xBB\xBFk=caf\xC3\xA9\r\n", TextEncoding::kUtf8Bom, "k=caf\xC3\xA9\r\n"},
        {"UTF-8 BOM, ASCII and NUL", "\xEF\xBB\xBF\0a"s, TextEncoding::kUtf8Bom, "\0a"s},
        {"UTF-8 BOM only", "\xEF\xBB\xBF", TextEncoding::kUtf8Bom, ""},
        {"UTF-8 with accents", "[Strings]\nName=Caf\xC3\xA9 \xC3\xBC\n", TextEncoding::kUtf8,
         "[Strings]\nName=Caf\xC3\xA9 \xC3\xBC\n"},
        {"UTF-8 four-byte", "x\xF0\x9F\x98\x80", TextEncoding::kUtf8, "x\xF0\x9F\x98\x80"},
        {"UTF-16 LE without BOM", "[\0V\0e\0r\0]\0\r\0\n\0"s, TextEncoding::kUtf16Le, "[Ver]\r\n"},
        {"UTF-16 LE without BOM, text controls", "a\0\t\0\x0C\0\r\0\n\0"s, TextEncoding::kUtf16Le, "a\t\x0C\r\n"},
        {"UTF-16 LE without BOM, shortest", "a\0b\0"s, TextEncoding::kUtf16Le, "ab"},
        {"UTF-16 LE without BOM, one unit in ten not Latin", "a\0b\0c\0d\0e\0f\0g\0h\0i\0\xAC\x20"s,
         TextEncoding::kUtf16Le, "abcdefghi\xE2\x82\xAC"},
        {"UTF-16 BE without BOM", "\0[\0V\0]\0\r\0\n"s, TextEncoding::kUtf16Be, "[V]\r\n"},
        // Files that are ANSI, traps first.
        {"empty", "", TextEncoding::kAnsi, ""},
        {"ASCII", "[Version]\r\nSignature=x\r\n", TextEncoding::kAnsi, ""},
        {"ANSI with a zero byte, one unit", "a\0"s, TextEncoding::kAnsi, ""},
        {"ANSI with a zero byte, few units look UTF-16", "key=1\0"s, TextEncoding::kAnsi, ""},
        {"ANSI accent and zero byte", "\xE9\0"s, TextEncoding::kAnsi, ""},
        {"Latin-1 accent", "caf\xE9", TextEncoding::kAnsi, ""},
        {"UTF-16-like, odd length", "a\0b\0c\0d\0e"s, TextEncoding::kAnsi, ""},
        {"UTF-16-like, eight units in ten", "a\0b\0c\0d\0e\0f\0g\0h\0\xAC\x20\xAC\x20"s, TextEncoding::kAnsi, ""},
        {"UTF-16-like with U+0000", "a\0b\0c\0d\0e\0f\0g\0h\0i\0\0\0"s, TextEncoding::kAnsi, ""},
        {"UTF-16-like with U+000B", "a\0\x0B\0"s, TextEncoding::kAnsi, ""},
        {"UTF-16-like binary", "\x01\0\x02\0\x03\0\x04\0"s, TextEncoding::kAnsi, ""},
        {"UTF-16-like with U+FFFE", "a\0b\0c\0d\0e\0f\0g\0h\0i\0\xFE\xFF"s, TextEncoding::kAnsi, ""},
        {"UTF-16-like with a lone surrogate", "a\0b\0c\0d\0e\0f\0g\0h\0i\0\x00\xD8"s, TextEncoding::kAnsi, ""},
        {"UTF-16 LE BOM, odd length", "\xFF\xFEx\0y"s, TextEncoding::kAnsi, ""},
        {"UTF-16 LE BOM, lone high surrogate at the end", "\xFF\xFEx\0\x00\xD8"s, TextEncoding::kAnsi, ""},
        {"UTF-16 LE BOM, lone low surrogate", "\xFF\xFE\x00\xDCx\0"s, TextEncoding::kAnsi, ""},
        {"UTF-16 BE BOM, high surrogate then no low one", "\xFE\xFF\xD8\x3D\0x"s, TextEncoding::kAnsi, ""},
        {"UTF-8 BOM, malformed after", "\xEF\xBB\xBF" "ab\x80", TextEncoding::kAnsi, ""},
        {"UTF-8 BOM, truncated at the end", "\xEF\xBB\xBFx\xC3", TextEncoding::kAnsi, ""},
        {"a UTF-8 BOM cut short", "\xEF\xBB", TextEncoding::kAnsi, ""},
        {"UTF-8 overlong", "a\xC0\x80", TextEncoding::kAnsi, ""},
        {"UTF-8 encoded surrogate", "\xED\xA0\x80", TextEncoding::kAnsi, ""},
        {"UTF-8 past U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::kAnsi, ""},
        {"UTF-8 truncated at the end", "\xE2\x82", TextEncoding::kAnsi, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(vp::DetectEncoding(c.bytes.data(), c.bytes.size()), c.encoding);
        // The old content shows that DecodeText replaces its output instead of appending, and that
        // it empties it when it returns false.
        std::string text = "stale";
        // DecodeText refuses kAnsi, so the ANSI rows expect false and an empty text. A TextDecoder
        // given kAnsi behaves differently and passes the bytes through.
        EXPECT_EQ(vp::DecodeText(c.bytes.data(), c.bytes.size(), c.encoding, text), c.encoding != TextEncoding::kAnsi);
        EXPECT_EQ(text, c.text);
        if (c.encoding != TextEncoding::kAnsi) {
            std::string bytes;
            // Writing the text back must restore the mark, the byte order and the line ends
            // exactly, or saving an unchanged file would alter it.
            EXPECT_TRUE(vp::EncodeText(text.data(), text.size(), c.encoding, bytes));
            EXPECT_EQ(bytes, c.bytes);
        }
        const TextEncoding guess = vp::GuessEncoding(c.bytes.data(), c.bytes.size(), static_cast<int64_t>(c.bytes.size()));
        ExpectRunsAgree(guess, c.bytes);
    }
}

TEST(EncodingGuess, LooksOnlyAtTheHeadButKnowsTheSize) {
    std::string latin16;  // a sniff's worth of UTF-16 LE text, no BOM
    while (latin16.size() < vp::kEncodingSniffBytes) latin16 += "k\0=\0v\0\r\0\n\0"s;
    // The loop adds ten bytes at a time and can overshoot, so the head is trimmed to the sniff
    // size. That size has to be even, or the decode at the end of this test would meet half a
    // unit.
    latin16.resize(vp::kEncodingSniffBytes);
    struct Case {
        const char* label;
        std::string head;
        int64_t fileSize;
        TextEncoding guess;
    };
    // The fallback guess is UTF-8, even for plain ASCII or zero units, and the decoder settles the
    // rest. A mark decides on its own, even with an odd size. Without one the size of the whole
    // file matters: the same four bytes are UTF-16 LE in a file of 4 bytes but not in one of 5.
    const Case cases[] = {
        {"UTF-8 BOM", "\xEF\xBB\xBF", 3, TextEncoding::kUtf8Bom},
        {"UTF-16 LE BOM, whatever follows", "\xFF\xFE\x01", 3, TextEncoding::kUtf16LeBom},
        {"UTF-16 BE BOM", "\xFE\xFF", 2, TextEncoding::kUtf16BeBom},
        {"a UTF-8 BOM cut short", "\xEF\xBB", 2, TextEncoding::kUtf8},
        {"LE text", "a\0b\0"s, 4, TextEncoding::kUtf16Le},
        {"BE text", "\0a\0b"s, 4, TextEncoding::kUtf16Be},
        {"one unit", "a\0"s, 2, TextEncoding::kUtf8},
        {"LE head of an odd-sized file", "a\0b\0"s, 5, TextEncoding::kUtf8},
        {"LE head of a big file", latin16, int64_t{1} << 31, TextEncoding::kUtf16Le},
        {"ASCII", "abcd", 4, TextEncoding::kUtf8},
        {"zero units", std::string(8, '\0'), 8, TextEncoding::kUtf8},
        {"nine in ten", "a\0b\0c\0d\0e\0f\0g\0h\0i\0\x01\x01"s, 20, TextEncoding::kUtf16Le},
        {"eight in ten", "a\0b\0c\0d\0e\0f\0g\0h\0\x01\x01\x01\x01"s, 20, TextEncoding::kUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(vp::GuessEncoding(c.head.data(), c.head.size(), c.fileSize), c.guess);
    }
    // Only the sniff counts: a control past it does not undo a UTF-16 head...
    const std::string longer = latin16 + "\x01\0"s;
    // The added unit is U+0001, which is not allowed in UTF-16 text without a mark, but it lies
    // just behind the bytes that the guess reads.
    EXPECT_EQ(vp::GuessEncoding(longer.data(), longer.size(), static_cast<int64_t>(longer.size())), TextEncoding::kUtf16Le);
    // ...but the decoder, which sees every byte, does.
    EXPECT_EQ(vp::DetectEncoding(longer.data(), longer.size()), TextEncoding::kAnsi);
    std::string text;
    ASSERT_TRUE(vp::DecodeText(latin16.data(), latin16.size(), TextEncoding::kUtf16Le, text));
    // Seven characters are one whole line and the start of the next, enough to show that the zero
    // bytes are gone and the line ends kept.
    EXPECT_EQ(text.substr(0, 7), "k=v\r\nk=");
}

// Each decoder on its own, the guess given, whole and in runs.
TEST(EncodingDecoder, EachGuess) {
    struct Case {
        TextEncoding guess;
        std::string bytes;
        bool ok;
        TextEncoding result;
        std::string text;
    };
    // A guess with a mark requires that mark and removes exactly one, so a second one stays in the
    // text as U+FEFF. A guess without a mark keeps a mark as text. UTF-8 without any non-ASCII
    // character is reported as ANSI. Behind a UTF-16 mark U+0001 and U+FFFF are accepted, while
    // the forms without a mark refuse both.
    const Case cases[] = {
        {TextEncoding::kAnsi, "caf\xE9\0\x80"s, true, TextEncoding::kAnsi, "caf\xE9\0\x80"s},
        {TextEncoding::kAnsi, "", true, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf8, "abc\0"s, true, TextEncoding::kAnsi, "abc\0"s},
        {TextEncoding::kUtf8, "caf\xC3\xA9", true, TextEncoding::kUtf8, "caf\xC3\xA9"},
        {TextEncoding::kUtf8, "\xEF\xBB\xBFx", true, TextEncoding::kUtf8, "\xEF\xBB\xBFx"},
        {TextEncoding::kUtf8, "a\x80", false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf8, "\xC3", false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf8Bom, "\xEF\xBB\xBFx", true, TextEncoding::kUtf8Bom, "x"},
        {TextEncoding::kUtf8Bom, "\xEF\xBB\xBF\xEF\xBB\xBF", true, TextEncoding::kUtf8Bom, "\xEF\xBB\xBF"},
        {TextEncoding::kUtf8Bom, "xyz", false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf8Bom, "\xEF\xBB", false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf16LeBom, "\xFF\xFEx\0"s, true, TextEncoding::kUtf16LeBom, "x"},
        {TextEncoding::kUtf16LeBom, "\xFF\xFE\x01\0\xFF\xFF"s, true, TextEncoding::kUtf16LeBom, "\x01\xEF\xBF\xBF"},
        {TextEncoding::kUtf16LeBom, "\xFE\xFFx\0"s, false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf16LeBom, "\xFF", false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf16BeBom, "\xFE\xFF\xD8\x3D\xDE\x00"s, true, TextEncoding::kUtf16BeBom, "\xF0\x9F\x98\x80"},
        {TextEncoding::kUtf16BeBom, "\xFE\xFF\xDC\x00"s, false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf16Le, "\xFF\xFEx\0"s, true, TextEncoding::kUtf16Le, "\xEF\xBB\xBFx"},
        {TextEncoding::kUtf16Le, "", true, TextEncoding::kUtf16Le, ""},
        {TextEncoding::kUtf16Le, "\x01\0"s, false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf16Le, "a\0\xFF\xFF"s, false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf16Le, "\x3D\xD8\x00\xDE"s, true, TextEncoding::kUtf16Le, "\xF0\x9F\x98\x80"},
        {TextEncoding::kUtf16Be, "\0a\0\x7F\0\x85"s, true, TextEncoding::kUtf16Be, "a\x7F\xC2\x85"},
        {TextEncoding::kUtf16Be, "\0a\0"s, false, TextEncoding::kAnsi, ""},
        {TextEncoding::kUtf16Be, "\xD8\x3D"s, false, TextEncoding::kAnsi, ""},
    };
    for (const Case& c : cases) {
        // The brackets make the right-hand side a std::string first; a name and a literal are both
        // plain pointers and cannot be added.
        SCOPED_TRACE(vp::EncodingName(c.guess) + (": " + testing::PrintToString(c.bytes)));
        EXPECT_EQ(DecodeInRuns(c.guess, c.bytes, {}), (Outcome{c.ok, c.result, c.text}));
        ExpectRunsAgree(c.guess, c.bytes);
    }
}

TEST(EncodingEncoder, EachEncoding) {
    const std::string mixed = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, U+00E9, U+20AC, U+1F600
    struct Case {
        TextEncoding encoding;
        std::string text;
        bool ok;
        std::string bytes;
    };
    // ANSI and both UTF-8 forms copy the bytes unchecked, so even "\xFF\xC3" goes through. The
    // UTF-16 forms must decode the text and fail on malformed UTF-8. A mark is written even for an
    // empty text, and a U+FEFF in the text is an ordinary character that is encoded like any
    // other.
    const Case cases[] = {
        {TextEncoding::kAnsi, "caf\xE9\0"s, true, "caf\xE9\0"s},
        {TextEncoding::kUtf8, "\xFF\xC3", true, "\xFF\xC3"},
        {TextEncoding::kUtf8Bom, "", true, "\xEF\xBB\xBF"},
        {TextEncoding::kUtf8Bom, "x\xFF", true, "\xEF\xBB\xBFx\xFF"},
        {TextEncoding::kUtf16LeBom, "", true, "\xFF\xFE"},
        {TextEncoding::kUtf16LeBom, mixed, true, "\xFF\xFE\x41\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE"s},
        {TextEncoding::kUtf16BeBom, mixed, true, "\xFE\xFF\0\x41\0\xE9\x20\xAC\xD8\x3D\xDE\x00"s},
        {TextEncoding::kUtf16Le, "\0\r\n"s, true, "\0\0\r\0\n\0"s},
        {TextEncoding::kUtf16Be, "", true, ""},
        {TextEncoding::kUtf16Be, "a\xEF\xBB\xBF", true, "\0a\xFE\xFF"s},
        {TextEncoding::kUtf16Le, "a\xC3", false, ""},
        {TextEncoding::kUtf16Le, "\x80", false, ""},
        {TextEncoding::kUtf16LeBom, "\xC0\x80", false, ""},
        {TextEncoding::kUtf16BeBom, "\xED\xA0\x80", false, ""},
        {TextEncoding::kUtf16Be, "\xF4\x90\x80\x80", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vp::EncodingName(c.encoding) + (": " + testing::PrintToString(c.text)));
        // A failed encode must leave nothing behind, neither this old content nor the part that
        // was converted before the bad byte.
        std::string bytes = "stale";
        EXPECT_EQ(vp::EncodeText(c.text.data(), c.text.size(), c.encoding, bytes), c.ok);
        EXPECT_EQ(bytes, c.bytes);
        ExpectEncoderRunsAgree(c.encoding, c.text);
    }
}

// The edges of well-formed UTF-8, alone and between runs of ASCII long enough
// for the block paths, in every encoding's reader and writer.
TEST(EncodingUtf8, WellFormedAndMalformedSequences) {
    struct Case {
        std::string sequence;
        uint32_t codePoint;  // 0: not well-formed
    };
    // The refused sequences lie just outside the limits: E0 9F BF is a long form of U+07FF, F0 8F
    // BF BF one of U+FFFF, ED A0 80 is the surrogate U+D800, and F4 90 80 80 would be U+110000.
    // Zero can mark them because no row encodes U+0000.
    const Case cases[] = {
        {"\xC2\x80", 0x80},           {"\xDF\xBF", 0x7FF},          {"\xE0\xA0\x80", 0x800},
        {"\xED\x9F\xBF", 0xD7FF},     {"\xEE\x80\x80", 0xE000},     {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
        {"\x80", 0},                  {"\xBF", 0},                  {"\xC0\x80", 0},
        {"\xC1\xBF", 0},              {"\xE0\x9F\xBF", 0},          {"\xF0\x8F\xBF\xBF", 0},
        {"\xED\xA0\x80", 0},          {"\xED\xBF\xBF", 0},          {"\xF4\x90\x80\x80", 0},
        {"\xF5\x80\x80\x80", 0},      {"\xFE", 0},                  {"\xFF", 0},
        {"\xC3", 0},                  {"\xE2\x82", 0},              {"\xF0\x9F\x98", 0},
        {"\xC3" "A", 0},              {"\xE2\x28\xA1", 0},
    };
    // 37 is no multiple of 8 or 16, so the sequence starts inside a block and not on its edge.
    const std::string pad(37, 'a');
    for (const Case& c : cases) {
        // Alone, at the very end of a text, and with text on both sides. The last form makes a
        // cut-off sequence run into an 'a' instead of the end.
        for (const auto& [before, after] : {std::pair<std::string, std::string>{"", ""}, {pad, ""}, {pad, pad}}) {
            const std::string text = before + c.sequence + after;
            SCOPED_TRACE(testing::PrintToString(text));
            const bool wellFormed = c.codePoint != 0;
            // The well-formed sequences are all non-ASCII, so one of them is enough to turn the
            // file from ANSI into UTF-8.
            EXPECT_EQ(vp::DetectEncoding(text.data(), text.size()), wellFormed ? TextEncoding::kUtf8 : TextEncoding::kAnsi);
            const std::string withBom = "\xEF\xBB\xBF" + text;
            EXPECT_EQ(vp::DetectEncoding(withBom.data(), withBom.size()),
                      wellFormed ? TextEncoding::kUtf8Bom : TextEncoding::kAnsi);
            std::vector<uint32_t> codePoints(before.begin(), before.end());
            // For a malformed sequence this adds a meaningless 0, which goes unused because the
            // loop below leaves before the comparison.
            codePoints.push_back(c.codePoint);
            codePoints.insert(codePoints.end(), after.begin(), after.end());
            for (bool big : {false, true}) {
                const TextEncoding encoding = big ? TextEncoding::kUtf16BeBom : TextEncoding::kUtf16LeBom;
                std::string bytes;
                ASSERT_EQ(vp::EncodeText(text.data(), text.size(), encoding, bytes), wellFormed);
                if (!wellFormed) continue;
                EXPECT_EQ(bytes, vp::ByteOrderMark(encoding) + Utf16Of(codePoints, big));
                std::string back;
                ASSERT_TRUE(vp::DecodeText(bytes.data(), bytes.size(), encoding, back));
                EXPECT_EQ(back, text);
            }
        }
    }
}

// A character across each place where a long run might be taken in pieces,
// well-formed and not.
TEST(EncodingUtf8, LongRunsAcrossTheirPieces) {
    // The number of bytes of the character that lie before each edge; the other one to three lie
    // behind it.
    for (size_t before = 1; before <= 3; ++before) {
        std::string text;
        for (size_t edge = 4096; edge <= 131072; edge *= 2) {
            // The text grows from its present length up to just short of the edge, so the
            // characters placed earlier stay where they are.
            text.resize(edge - before, 'a');
            text += "\xF0\x9F\x98\x80";
        }
        SCOPED_TRACE(before);
        EXPECT_EQ(vp::DetectEncoding(text.data(), text.size()), TextEncoding::kUtf8);
        std::string bytes;
        ASSERT_TRUE(vp::EncodeText(text.data(), text.size(), TextEncoding::kUtf16Le, bytes));
        EXPECT_EQ(bytes.size(), 2 * text.size() - 6 * 4);  // six characters of four bytes, two units each
        // The search runs backwards from 65536 and finds the character across that edge. Its
        // fourth byte, which lies at or behind the edge, becomes a letter, so the fault shows only
        // to code that carries the open sequence over.
        text[text.rfind('\xF0', 65536) + 3] = 'a';
        EXPECT_EQ(vp::DetectEncoding(text.data(), text.size()), TextEncoding::kAnsi);
        EXPECT_FALSE(vp::EncodeText(text.data(), text.size(), TextEncoding::kUtf16Le, bytes));
    }
}

// Long texts whose non-ASCII characters and surrogate pairs fall at every
// place of a block: the block paths must agree with one character at a time.
TEST(EncodingUtf16, BlocksAgreeWithCharacters) {
    // The values need two, three and four bytes in UTF-8, and one or two units in UTF-16. U+FFFD
    // is used and not U+FFFE or U+FFFF, which are refused without a mark.
    const uint32_t others[] = {0xE9, 0x20AC, 0x1F600, 0x7FF, 0x800, 0xFFFD, 0x10FFFF, 0x10000};
    std::vector<uint32_t> codePoints;
    for (size_t k = 0; k < 70; ++k) {
        // Each round has one more ASCII character than the last, which shifts what follows through
        // the places of a block. The tabs are a control that text without a mark may contain.
        for (size_t i = 0; i < k; ++i) codePoints.push_back(i % 11 == 10 ? '\t' : 'a' + static_cast<uint32_t>(i % 26));
        codePoints.push_back(others[k % 8]);
        // Puts two non-ASCII characters side by side in every third round. When k is 6 these are
        // U+10FFFF and U+10000, so two surrogate pairs touch.
        if (k % 3 == 0) codePoints.push_back(others[(k + 1) % 8]);
        codePoints.push_back('\r');
        codePoints.push_back('\n');
    }
    const std::string utf8 = Utf8Of(codePoints);
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "BE" : "LE");
        const std::string utf16 = Utf16Of(codePoints, big);
        const TextEncoding bomless = big ? TextEncoding::kUtf16Be : TextEncoding::kUtf16Le;
        const TextEncoding withBom = big ? TextEncoding::kUtf16BeBom : TextEncoding::kUtf16LeBom;
        EXPECT_EQ(vp::DetectEncoding(utf16.data(), utf16.size()), bomless);
        std::string text, bytes;
        ASSERT_TRUE(vp::DecodeText(utf16.data(), utf16.size(), bomless, text));
        EXPECT_EQ(text, utf8);
        ASSERT_TRUE(vp::EncodeText(utf8.data(), utf8.size(), bomless, bytes));
        EXPECT_EQ(bytes, utf16);
        ASSERT_TRUE(vp::EncodeText(utf8.data(), utf8.size(), withBom, bytes));
        EXPECT_EQ(bytes, vp::ByteOrderMark(withBom) + utf16);
        // The run lengths are odd, so in UTF-16 many cuts fall between the two bytes of a unit,
        // and some between the halves of a pair.
        for (size_t run : {size_t{1}, size_t{7}, size_t{33}, size_t{4093}}) {
            std::vector<size_t> cuts;
            for (size_t at = run; at < utf16.size(); at += run) cuts.push_back(at);
            EXPECT_EQ(DecodeInRuns(bomless, utf16, cuts), (Outcome{true, bomless, utf8})) << run;
            cuts.clear();
            for (size_t at = run; at < utf8.size(); at += run) cuts.push_back(at);
            EXPECT_EQ(EncodeInRuns(bomless, utf8, cuts), (Outcome{true, bomless, utf16})) << run;
        }
    }
    EXPECT_EQ(vp::DetectEncoding(utf8.data(), utf8.size()), TextEncoding::kUtf8);
}

// One code unit at each place of an ASCII text: without a BOM only text
// passes, with one everything that pairs up does.
TEST(EncodingUtf16, TextOnlyWithoutBom) {
    struct Case {
        uint32_t unit;
        bool textWithoutBom;
        bool withBom;
    };
    std::vector<Case> cases;
    // Of the controls below U+0020 only tab, LF, form feed and CR count as text. With a mark all
    // of them pass.
    for (uint32_t c = 0; c < 0x20; ++c) cases.push_back({c, c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D, true});
    // U+0085 is a control too, yet it passes. The surrogates stand alone here and fail either way,
    // since no conversion to UTF-8 exists for half a pair.
    const Case more[] = {{0x20, true, true},     {0x7F, true, true},     {0x85, true, true},   {0xFFFD, true, true},
                         {0xFFFE, false, true},  {0xFFFF, false, true},  {0xD800, false, false}, {0xDBFF, false, false},
                         {0xDC00, false, false}, {0xDFFF, false, false}};
    cases.insert(cases.end(), std::begin(more), std::end(more));
    for (const Case& c : cases) {
        // 48 units are 96 bytes, several blocks whatever the place. At the last place a high
        // surrogate meets the end of the text, at the others an 'x' that cannot complete it.
        for (size_t at = 0; at < 48; ++at) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.unit << " at " << std::dec << at);
            std::vector<uint32_t> units(48, 'x');
            units[at] = c.unit;
            for (bool big : {false, true}) {
                const std::string bytes = Utf16Of(units, big);
                std::string text;
                // The encoding is given directly, so this checks the decoder's own rule and does
                // not depend on what the guess makes of the bytes.
                EXPECT_EQ(vp::DecodeText(bytes.data(), bytes.size(), big ? TextEncoding::kUtf16Be : TextEncoding::kUtf16Le, text),
                          c.textWithoutBom);
                const TextEncoding marked = big ? TextEncoding::kUtf16BeBom : TextEncoding::kUtf16LeBom;
                const std::string file = vp::ByteOrderMark(marked) + bytes;
                EXPECT_EQ(vp::DetectEncoding(file.data(), file.size()), c.withBom ? marked : TextEncoding::kAnsi);
            }
        }
    }
}


void ExpectTallyAgrees(const std::string& text) {
    const vp::LineEndCounts whole = vp::CountLineEnds(text.data(), text.size());
    // Two separate countings have to agree first; the result then serves as the measure for the
    // runs.
    EXPECT_EQ(whole, vptest::LineEndsByteByByte(text.data(), text.size())) << testing::PrintToString(text);
    for (const std::vector<size_t>& cuts : CutsOf(text.size())) {
        vp::LineEndTally tally;
        size_t from = 0;
        for (size_t k = 0; k <= cuts.size(); ++k) {
            const size_t to = k < cuts.size() ? cuts[k] : text.size();
            // A cut can fall between CR and LF, so the tally has to remember a CR that ended a
            // run: "a\r" and then "\nb" is one CRLF, not a lone CR and a lone LF.
            tally.Feed(text.data() + from, to - from);
            from = to;
        }
        // No closing call comes before this, so a CR at the very end must already be counted as a
        // lone one.
        ASSERT_EQ(tally.Counts(), whole) << testing::PrintToString(cuts);
    }
}

TEST(LineEnds, CountsNamesAndRuns) {
    struct Case {
        std::string text;
        vp::LineEndCounts counts;
        const char* name;
    };
    // A text without line ends is named CRLF. A CR pairs only with an LF directly behind it: in
    // "\r\r\n\n" the first CR is alone, the middle two characters are a pair and the last LF is
    // alone. A zero byte between them keeps CR and LF apart.
    const Case cases[] = {
        {"", {0, 0, 0}, "CRLF"},
        {"key=value", {0, 0, 0}, "CRLF"},
        {"a\r\nb\r\n", {2, 0, 0}, "CRLF"},
        {"a\nb\n", {0, 2, 0}, "LF"},
        {"a\rb\r", {0, 0, 2}, "CR"},
        {"\r", {0, 0, 1}, "CR"},
        {"\n\r", {0, 1, 1}, "Mixed"},
        {"\r\r\n\n", {1, 1, 1}, "Mixed"},
        {"a\r\nb\n", {1, 1, 0}, "Mixed"},
        {"a\r\nb\r", {1, 0, 1}, "Mixed"},
        {"\0\r\0\n"s, {0, 1, 1}, "Mixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const vp::LineEndCounts counts = vp::CountLineEnds(c.text.data(), c.text.size());
        EXPECT_EQ(counts, c.counts);
        EXPECT_STREQ(vp::LineEndName(counts), c.name);
        ExpectTallyAgrees(c.text);
    }
    // Line ends at every place of the blocks the counting takes at once, a
    // lone CR and a lone LF far apart or close.
    std::string text;
    // Line k has k letters before its end: LF when k is a multiple of 5, CR for other multiples of
    // 7, CRLF otherwise. A lone CR stays alone because the next line starts with a letter.
    for (size_t k = 0; k < 40; ++k) text += std::string(k, 'x') + (k % 5 == 0 ? "\n" : k % 7 == 0 ? "\r" : "\r\n");
    ExpectTallyAgrees(text);
    // Gap 0 joins the two into one CRLF; any other gap must leave one lone CR and one lone LF.
    for (size_t at = 0; at < 17; ++at)
        for (size_t gap : {0, 1, 7, 8, 9, 15, 16, 17, 33}) ExpectTallyAgrees(std::string(at, 'x') + "\r" + std::string(gap, 'y') + "\n");
}

TEST(LineEnds, InsertedBetweenCharacters) {
    struct Case {
        char before;
        std::string text;
        char after;
        // These are differences, the counts after the insertion minus those before, so they can be
        // negative.
        vp::LineEndCounts change;
    };
    // One character on each side is enough, as a pair is never longer than two; 0 stands for the
    // start or end of the text. For "x" between CR and LF one CRLF is lost, and a lone CR and a
    // lone LF appear: {-1, 1, 1}.
    const Case cases[] = {
        {'a', "\n", 'b', {0, 1, 0}},
        {0, "\r\n", 0, {1, 0, 0}},
        {'a', "", 'b', {0, 0, 0}},
        {'\r', "", '\n', {0, 0, 0}},
        {'\r', "\n", 'b', {1, 0, -1}},    // the lone CR gets its pair
        {'a', "\r", '\n', {1, -1, 0}},    // and the lone LF
        {'\r', "x", '\n', {-1, 1, 1}},    // a pair pulled apart
        {'\r', "\n", '\n', {0, 1, 0}},
        {'\r', "\r", '\n', {0, 0, 1}},
        {'\r', "\n\r", '\n', {1, 0, 0}},  // one pair becomes two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(1, c.before) + "|" + c.text + "|" + std::string(1, c.after)));
        EXPECT_EQ(vp::LineEndsInserted(c.before, c.text.data(), c.text.size(), c.after), c.change);
    }
    // Inserting every piece of a text into what is left of it.
    const std::string whole = "a\r\nb\rc\n\r\n\n\r\r";
    // The text holds two CRLF, two lone LF and three lone CR, with several of them touching, so
    // many pieces start or end inside a pair.
    const vp::LineEndCounts all = vp::CountLineEnds(whole.data(), whole.size());
    for (size_t i = 0; i <= whole.size(); ++i) {
        for (size_t j = i; j <= whole.size(); ++j) {
            const std::string rest = whole.substr(0, i) + whole.substr(j);
            // The expected change is found by counting alone: the whole minus the rest. Taking out
            // only the first CR leaves {1, 3, 3} of {2, 2, 3}, so putting it back must give {1,
            // -1, 0}. An empty piece must give zeros, even in the middle of a pair.
            vp::LineEndCounts change = all;
            change -= vp::CountLineEnds(rest.data(), rest.size());
            const vp::LineEndCounts inserted =
                vp::LineEndsInserted(i > 0 ? whole[i - 1] : '\0', whole.data() + i, j - i, j < whole.size() ? whole[j] : '\0');
            EXPECT_EQ(inserted, change) << i << ".." << j;
        }
    }
}

}  // namespace
