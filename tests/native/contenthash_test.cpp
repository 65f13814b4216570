// The file content hash: the same bytes give the same value however they are
// fed, and the changes a file goes through give another.
#include "contenthash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Fixture() {
    std::string text;
    // The factor 37 is odd, so the first 256 bytes are all different, zero and the values above
    // 127 included. After that the sequence repeats.
    for (int i = 0; i < 300; ++i) text += static_cast<char>((i * 37 + 11) & 0xFF);
    return text;
}

TEST(ContentHash, RunsSplitAnywhereGiveTheWholeValue) {
    const std::string text = Fixture();
    const uint64_t whole = vp::HashBytes(text.data(), text.size());
    for (size_t first = 0; first <= text.size(); ++first) {
        // The middle run is empty, one byte, or just below, at and just above 32 bytes, and it
        // starts at each offset of the text in turn.
        for (size_t second : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}}) {
            // Without this check the length of the third run would wrap around to a huge size_t.
            if (first + second > text.size()) continue;
            vp::ContentHash hash;
            hash.Feed(text.data(), first);
            hash.Feed(text.data() + first, second);
            hash.Feed(text.data() + first + second, text.size() - first - second);
            ASSERT_EQ(hash.Value(), whole) << first << "+" << second;
        }
    }
}

TEST(ContentHash, ChangedBytesGiveAnotherValue) {
    const std::string text = Fixture();
    const uint64_t whole = vp::HashBytes(text.data(), text.size());
    struct Change {
        const char* what;
        std::string bytes;
    };
    std::string flipped = text;
    flipped[150] ^= 1;
    std::string swapped = text;
    // The swap changes the text only because the two bytes differ: they are 11 and (8 * 37 + 11) &
    // 0xFF = 51.
    std::swap(swapped[0], swapped[8]);
    const Change changes[] = {
        {"one bit", flipped},
        {"two bytes swapped", swapped},
        {"a zero byte added", text + std::string(1, '\0')},
        {"the last byte gone", text.substr(0, text.size() - 1)},
        {"empty", std::string()},
    };
    for (const Change& c : changes) EXPECT_NE(vp::HashBytes(c.bytes.data(), c.bytes.size()), whole) << c.what;
    // Length has to count as well as content: no bytes and one zero byte must not give the same
    // value.
    EXPECT_NE(vp::HashBytes("", 0), vp::HashBytes(std::string(1, '\0').data(), 1));
}

}  // namespace
