// A fast 64-bit hash of a file's bytes: four independent lanes of
// multiply-rotate steps, so a big file hashes at memory speed.
#include "contenthash.h"

#include <cstring>

namespace vp {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

uint64_t Rotate(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

uint64_t Step(uint64_t lane, uint64_t word) { return Rotate(lane + word * kPrime2, 31) * kPrime1; }

uint64_t Word(const unsigned char* p) {
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];  // the same value on any byte order
    return w;
}

}  // namespace

void ContentHash::Mix(const unsigned char* block) {
    for (int i = 0; i < 4; ++i) lanes_[i] = Step(lanes_[i], Word(block + 8 * i));
}

void ContentHash::Feed(const char* bytes, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    total_ += length;
    if (pendingLength_ > 0) {
        const size_t take = length < 32 - pendingLength_ ? length : 32 - pendingLength_;
        std::memcpy(pending_ + pendingLength_, p, take);
        pendingLength_ += take;
        p += take;
        length -= take;
        if (pendingLength_ < 32) return;
        Mix(pending_);
        pendingLength_ = 0;
    }
    for (; length >= 32; p += 32, length -= 32) Mix(p);
    std::memcpy(pending_, p, length);
    pendingLength_ = length;
}

uint64_t ContentHash::Value() const {
    uint64_t h = Rotate(lanes_[0], 1) + Rotate(lanes_[1], 7) + Rotate(lanes_[2], 12) + Rotate(lanes_[3], 18);
    h ^= total_ * kPrime1;
    for (size_t i = 0; i < pendingLength_; ++i) h = Rotate(h ^ (pending_[i] * kPrime2), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

uint64_t HashBytes(const char* bytes, size_t length) {
    ContentHash hash;
    hash.Feed(bytes, length);
    return hash.Value();
}

}  // namespace vp
