// The portable editing pieces: the theme record's bytes and the status line text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "statustext.h"
#include "theme.h"

namespace {

TEST(ThemeRecord, DefaultsAreByteExact) {
    const vp::ThemeRecord r = vp::DefaultTheme();
    unsigned char bytes[vp::kThemeRecordSize];
    vp::WriteThemeBytes(r, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 12), std::string("Courier New\0", 12));
    const unsigned char block0Colours[] = {0xDC, 0xDC, 0xDC, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes + 52, block0Colours, 8), 0);
    EXPECT_EQ(bytes[68 + 56], 0x00);  // comment foreground 0x008000
    EXPECT_EQ(bytes[68 + 57], 0x80);
    EXPECT_EQ(bytes[68 + 64], 1);     // comment italic
    EXPECT_EQ(bytes[136 + 56], 0xC8);  // 0x3232C8: red in the low byte
    EXPECT_EQ(bytes[136 + 60], 1);     // bold
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 204)), "Lucida Console");
    EXPECT_EQ(bytes[272], 1);
    EXPECT_EQ(bytes[273] | bytes[274] | bytes[275], 0);
}

TEST(ThemeRecord, ReadsWholeShortAndDamagedFiles) {
    unsigned char bytes[vp::kThemeRecordSize];
    vp::ThemeRecord custom = vp::DefaultTheme();
    custom.blocks[1].foreground = 0x123456;
    custom.valid = 5;
    vp::WriteThemeBytes(custom, bytes);
    vp::ThemeRecord read;
    vp::ReadThemeBytes(bytes, sizeof bytes, read);
    EXPECT_EQ(read.valid, 5u);
    EXPECT_EQ(read.blocks[1].foreground, 0x123456u);
    EXPECT_EQ(read.blocks[3].font, "Lucida Console");

    for (size_t size : {size_t{0}, size_t{100}, size_t{272}, size_t{273}, size_t{275}}) {
        SCOPED_TRACE(size);
        vp::ThemeRecord partial = read;  // a short file leaves the record invalid, even one cut inside the flag
        vp::ReadThemeBytes(bytes, size, partial);
        EXPECT_EQ(partial.valid, 0u);
    }

    std::memset(bytes, 'A', 50);  // a font field without a zero byte stops inside the field
    vp::ReadThemeBytes(bytes, sizeof bytes, read);
    EXPECT_EQ(read.blocks[0].font, std::string(49, 'A'));
}

TEST(StatusLine, PiecesAndTheCut) {
    EXPECT_EQ(vp::ComposeStatusLine(0, 0, 0, nullptr), "File Pos:0   Line:1   Line Pos:0");
    EXPECT_EQ(vp::ComposeStatusLine(5, 1, 1, nullptr), "File Pos:5   Line:2   Line Pos:1");
    EXPECT_EQ(vp::ComposeStatusLine(7, 0, 7, "C:\\a b\\x.ini"), "File Pos:7   Line:1   Line Pos:7   File:C:\\a b\\x.ini");
    const std::string longPath(2000, 'p');
    const std::string line = vp::ComposeStatusLine(1, 0, 1, longPath.c_str());
    EXPECT_EQ(line.size(), 999u);
    EXPECT_EQ(line.substr(0, 40), "File Pos:1   Line:1   Line Pos:1   File:");
}

}  // namespace
