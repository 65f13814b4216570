// The theme record: the 276-byte layout of "Theme.qmt" and its defaults.
#include "theme.h"

#include <cstring>

namespace vp {
namespace {

uint32_t ReadLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void WriteLE32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void DecodeBlock(const unsigned char* b, ThemeBlock& block) {
    size_t n = 0;
    while (n < kThemeFontField - 1 && b[n] != 0) ++n;
    block.font.assign(reinterpret_cast<const char*>(b), n);
    block.background = ReadLE32(b + 52);
    block.foreground = ReadLE32(b + 56);
    block.bold = ReadLE32(b + 60);
    block.italic = ReadLE32(b + 64);
}

void Decode(ThemeRecord& r) {
    for (int i = 0; i < 4; ++i) DecodeBlock(r.raw + i * kThemeBlockSize, r.blocks[i]);
    r.valid = ReadLE32(r.raw + 272);
}

}  // namespace

ThemeRecord DefaultTheme() {
    ThemeRecord r;
    const ThemeBlock defaults[4] = {
        {"Courier New", 0xDCDCDC, 0x000000, 0, 0},
        {"Courier New", 0xDCDCDC, 0x008000, 0, 1},
        {"Courier New", 0xDCDCDC, 0x3232C8, 1, 0},
        {"Lucida Console", 0xDCDCDC, 0x000000, 0, 0},
    };
    for (int i = 0; i < 4; ++i) r.blocks[i] = defaults[i];
    r.valid = 1;
    WriteThemeBytes(r, r.raw);
    return r;
}

void ReadThemeBytes(const unsigned char* bytes, size_t size, ThemeRecord& current) {
    std::memcpy(current.raw, bytes, size < kThemeRecordSize ? size : kThemeRecordSize);
    // Only a whole record read from the file is valid: a file cut inside the flag
    // itself must not leave a non-zero part of it behind.
    if (size < kThemeRecordSize) WriteLE32(current.raw + 272, 0);
    Decode(current);
}

void WriteThemeBytes(const ThemeRecord& record, unsigned char out[kThemeRecordSize]) {
    std::memset(out, 0, kThemeRecordSize);
    for (int i = 0; i < 4; ++i) {
        unsigned char* b = out + i * kThemeBlockSize;
        const ThemeBlock& block = record.blocks[i];
        std::memcpy(b, block.font.data(), block.font.size() < kThemeFontField - 1 ? block.font.size() : kThemeFontField - 1);
        WriteLE32(b + 52, block.background);
        WriteLE32(b + 56, block.foreground);
        WriteLE32(b + 60, block.bold);
        WriteLE32(b + 64, block.italic);
    }
    WriteLE32(out + 272, record.valid);
}

}  // namespace vp
