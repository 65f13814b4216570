// Fuzz inputs that grow to a megabyte, so that a cost growing with the square of
// a line or of the text runs into the per-input time limit of scripts/fuzz.sh.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vpfuzz {

// How far a grown input grows. The replay in the test command makes it
// smaller: it replays the corpora for crashes, and a megabyte per input under
// the sanitizers made it the slowest test of all; a square cost of 64 KB still shows.
inline size_t g_grownBytes = size_t{1} << 20;

// PREFIX \0 UNIT \0 SUFFIX with UNIT repeated to about g_grownBytes; the input as it is without two zeros.
inline std::string Grown(const char* data, size_t size) {
    const char* zero1 = static_cast<const char*>(std::memchr(data, 0, size));
    if (!zero1) return std::string(data, size);
    const char* zero2 = static_cast<const char*>(std::memchr(zero1 + 1, 0, size - static_cast<size_t>(zero1 + 1 - data)));
    if (!zero2 || zero2 == zero1 + 1) return std::string(data, size);
    const std::string_view unit(zero1 + 1, static_cast<size_t>(zero2 - zero1 - 1));
    std::string text(data, static_cast<size_t>(zero1 - data));
    while (text.size() + unit.size() <= g_grownBytes) text += unit;
    text.append(zero2 + 1, static_cast<size_t>(data + size - zero2 - 1));
    return text;
}

}  // namespace vpfuzz
