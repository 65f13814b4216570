// The section scan as a plain byte loop: what the block-wise scan is held to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sectionscan.h"

namespace vptest {

inline std::vector<vp::SectionSpan> SectionSpansByteByByte(const char* text, size_t size) {
    std::vector<vp::SectionSpan> spans;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == ';') {
            while (i + 1 < size && text[++i] != '\r' && text[i] != '\n') {}
        } else if (text[i] == '[') {
            const size_t start = i;
            while (++i < size && text[i] != ']') {}
            const size_t end = i < size ? i + 1 : size;
            const size_t length = end - start < vp::kSectionEntryCapacity ? end - start : vp::kSectionEntryCapacity;
            spans.push_back({static_cast<int32_t>(start), static_cast<int32_t>(length)});
        }
    }
    return spans;
}

}  // namespace vptest
