// Fuzz inputs that grow to a megabyte, so that a cost growing with the square of
// a line or of the text runs into the per-input time limit of scripts/fuzz.sh.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vpfuzz {

// PREFIX \0 UNIT \0 SUFFIX with UNIT repeated to about 1 MB; the input as it is without two zeros.
inline std::string Grown(const char* data, size_t size) {
    const char* zero1 = static_cast<const char*>(std::memchr(data, 0, size));
    if (!zero1) return std::string(data, size);
    const char* zero2 = static_cast<const char*>(std::memchr(zero1 + 1, 0, size - static_cast<size_t>(zero1 + 1 - data)));
    if (!zero2 || zero2 == zero1 + 1) return std::string(data, size);
    const std::string_view unit(zero1 + 1, static_cast<size_t>(zero2 - zero1 - 1));
    std::string text(data, static_cast<size_t>(zero1 - data));
    while (text.size() + unit.size() <= (1u << 20)) text += unit;
    text.append(zero2 + 1, static_cast<size_t>(data + size - zero2 - 1));
    return text;
}

}  // namespace vpfuzz
