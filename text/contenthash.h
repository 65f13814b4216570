// A fast 64-bit hash of a file's bytes, to tell whether a file that another
// program touched really holds something else. Not for security: it only has
// to tell a changed file from an unchanged one. Portable: no Win32 header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vp {

// Fed in runs of any size; the value depends only on the bytes and their order.
class ContentHash {
public:
    void Feed(const char* bytes, size_t length);
    uint64_t Value() const;

private:
    void Mix(const unsigned char* block);  // 32 bytes, one word per lane

    uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x85EBCA77C2B2AE63ull};
    unsigned char pending_[32] = {};
    size_t pendingLength_ = 0;
    uint64_t total_ = 0;
};

uint64_t HashBytes(const char* bytes, size_t length);

}  // namespace vp
