// Fixed pixel sizes scaled to the display's DPI.
#include "dpi.h"

#include <windows.h>

namespace vp {
namespace {

constexpr int kDesignDpi = 96;

// The program is system DPI aware (its manifest says so), so one figure holds
// for the whole run and every window.
int ReadSystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int ScalePixels(int pixels) {
    static const int dpi = ReadSystemDpi();
    return MulDiv(pixels, dpi, kDesignDpi);
}

}  // namespace vp
