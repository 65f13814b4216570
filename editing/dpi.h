// Fixed pixel sizes scaled to the display's DPI.
#pragma once

namespace vp {

// `pixels` as meant at 96 DPI, scaled to the system DPI and rounded to the
// nearest pixel. The DPI is read once, on the first call; at 96 DPI every
// size stays as given.
int ScalePixels(int pixels);

}  // namespace vp
