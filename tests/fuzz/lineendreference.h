// Line ends counted one byte at a time, as plainly as it can be said: what the
// block-wise tally is held to.
#pragma once

#include <cstddef>

#include "encoding.h"

namespace vptest {

inline vp::LineEndCounts LineEndsByteByByte(const char* text, size_t size) {
    vp::LineEndCounts c;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') {
            ++c.crlf;
            ++i;
        } else if (text[i] == '\r') {
            ++c.cr;
        } else if (text[i] == '\n') {
            ++c.lf;
        }
    }
    return c;
}

}  // namespace vptest
