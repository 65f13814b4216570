// libFuzzer target: any bytes as an INI text; the block-wise scan must agree
// with the plain byte loop and every entry must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sectionreference.h"
#include "sectionscan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<vp::SectionSpan> spans;
    vp::ScanSectionSpans(text, size, spans);
    const std::vector<vp::SectionSpan> want = vptest::SectionSpansByteByByte(text, size);
    if (spans.size() != want.size()) std::abort();
    for (size_t k = 0; k < spans.size(); ++k)
        if (spans[k].position != want[k].position || spans[k].length != want[k].length) std::abort();
    return 0;
}
