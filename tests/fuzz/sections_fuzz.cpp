// libFuzzer target: any bytes as an INI text; the block-wise scan must agree
// with the plain byte loop and every entry must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sectionscan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<vp::SectionSpan> spans;
    vp::ScanSectionSpans(text, size, spans);
    size_t k = 0;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == ';') {
            while (i + 1 < size && text[++i] != '\r' && text[i] != '\n') {}
        } else if (text[i] == '[') {
            const size_t start = i;
            while (++i < size && text[i] != ']') {}
            const size_t end = i < size ? i + 1 : size;
            const size_t length = end - start < vp::kSectionEntryCapacity ? end - start : vp::kSectionEntryCapacity;
            if (k >= spans.size() || spans[k].position != static_cast<int32_t>(start) ||
                spans[k].length != static_cast<int32_t>(length))
                std::abort();
            ++k;
        }
    }
    if (k != spans.size()) std::abort();
    return 0;
}
