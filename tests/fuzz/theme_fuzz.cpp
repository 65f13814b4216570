// libFuzzer target: any bytes as a theme file read over the defaults; what is
// read, written and read again must describe the same theme.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "theme.h"

namespace {

bool SameTheme(const vp::ThemeRecord& a, const vp::ThemeRecord& b) {
    for (int i = 0; i < 4; ++i) {
        const vp::ThemeBlock& x = a.blocks[i];
        const vp::ThemeBlock& y = b.blocks[i];
        if (x.font != y.font || x.background != y.background || x.foreground != y.foreground || x.bold != y.bold ||
            x.italic != y.italic)
            return false;
    }
    return a.valid == b.valid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vp::ThemeRecord read = vp::DefaultTheme();
    vp::ReadThemeBytes(data, size, read);
    if (size < vp::kThemeRecordSize && read.valid != 0) std::abort();
    for (const vp::ThemeBlock& block : read.blocks)
        if (block.font.size() >= vp::kThemeFontField) std::abort();
    unsigned char bytes[vp::kThemeRecordSize];
    vp::WriteThemeBytes(read, bytes);
    vp::ThemeRecord again = vp::DefaultTheme();
    vp::ReadThemeBytes(bytes, sizeof bytes, again);
    if (!SameTheme(read, again)) std::abort();
    return 0;
}
