// Fixed-capacity texts (console and status lines, file names, the close
// question) keep what fits and drop the rest.
#pragma once

#include <string>

namespace vp {

// `text` cut to at most `capacity` characters.
inline std::string CutToCapacity(std::string text, size_t capacity) {
    if (text.size() > capacity) text.resize(capacity);
    return text;
}

}  // namespace vp
