// The theme record: the 276-byte layout of "Theme.qmt" and its defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vp {

constexpr size_t kThemeRecordSize = 276;
constexpr size_t kThemeBlockSize = 68;
constexpr size_t kThemeFontField = 50;

struct ThemeBlock {
    std::string font;  // at most 49 characters
    uint32_t background = 0;
    uint32_t foreground = 0;
    uint32_t bold = 0;
    uint32_t italic = 0;
};

// The styles the four blocks apply to, in file order.
constexpr int kThemeBlockStyles[4] = {32, 1, 12, 3};

struct ThemeRecord {
    ThemeBlock blocks[4];
    uint32_t valid = 0;
    unsigned char raw[kThemeRecordSize] = {};  // the bytes as read, kept for the bytes not interpreted
};

ThemeRecord DefaultTheme();

// Clears the valid flag, then reads up to 276 bytes over `current` (a short file
// leaves the rest as it was, and the record invalid). A font field without a zero byte is
// read as its first 49 characters, never past the field.
void ReadThemeBytes(const unsigned char* bytes, size_t size, ThemeRecord& current);

// The 276 bytes of the record, little-endian.
void WriteThemeBytes(const ThemeRecord& record, unsigned char out[kThemeRecordSize]);

}  // namespace vp
