// Text encodings at a file's edge. The loader feeds runs of a few megabytes
// from files of up to a couple of gigabytes, nearly all ASCII, so every
// conversion moves whole blocks of ASCII at once and goes character by
// character only around the rest.
#include "encoding.h"

#include <algorithm>
#include <cstring>

// VP_ENCODING_NO_SSE2 builds the word-at-a-time paths of processors without
// SSE2, so that they can be tested on one with it.
#if defined(__SSE2__) && !defined(VP_ENCODING_NO_SSE2)
#include <emmintrin.h>
#define VP_ENCODING_SSE2 1
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Eight bytes in a 64-bit word, read in the host's order: only where that is little-endian.
#define VP_ENCODING_SWAR 1
#endif

namespace vp {
namespace {

// Two code units: a short ANSI file that happens to hold a zero byte ("a\0") is no UTF-16 text.
constexpr size_t kMinBomlessUtf16Bytes = 4;
// Converted text is gathered in a buffer small enough to stay in the
// first-level cache beside the input, then appended: cheaper than
// zero-filling the worst case (1.5 times the run) in the string first. Larger
// buffers measured slower.
constexpr size_t kSinkChunk = 4096;
// UTF-8 is checked and copied a piece at a time, so the copy reads what the
// check has just brought into the cache.
constexpr size_t kCheckPiece = 32768;

struct Bom {
    const unsigned char* bytes;
    size_t size;
};

Bom BomOf(TextEncoding encoding) {
    static const unsigned char utf8[] = {0xEF, 0xBB, 0xBF};
    static const unsigned char le[] = {0xFF, 0xFE};
    static const unsigned char be[] = {0xFE, 0xFF};
    switch (encoding) {
    case TextEncoding::kUtf8Bom: return {utf8, 3};
    case TextEncoding::kUtf16LeBom: return {le, 2};
    case TextEncoding::kUtf16BeBom: return {be, 2};
    default: return {utf8, 0};
    }
}

bool IsBigEndian(TextEncoding encoding) {
    return encoding == TextEncoding::kUtf16BeBom || encoding == TextEncoding::kUtf16Be;
}

// Without a byte order mark only text makes a file UTF-16: a binary or ANSI
// file with many zero bytes must not pass for it.
bool IsBomless(TextEncoding encoding) {
    return encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
}

inline bool IsTextControl(uint32_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D; }

// Grows geometrically: the runs of one big file go into the same string, and
// growing to just the size asked for would copy the text over and over.
void Reserve(std::string& out, size_t more) {
    const size_t want = out.size() + more;
    if (want > out.capacity()) out.reserve(std::max(want, out.capacity() * 2));
}

class Sink {
public:
    explicit Sink(std::string& out) : out_(out) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    char* Room(size_t size) {
        if (kSinkChunk - used_ < size) Flush();
        return buffer_ + used_;
    }
    void Commit(size_t size) { used_ += size; }
    void Flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

private:
    std::string& out_;
    size_t used_ = 0;
    char buffer_[kSinkChunk];
};

#if defined(VP_ENCODING_SSE2)
inline __m128i Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

#if defined(VP_ENCODING_SWAR)
inline uint64_t Load64(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
#endif

inline int PopCount(uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((x * 0x01010101u) >> 24);
}

// The first byte at or after `p` that is not ASCII, or `end`.
const unsigned char* SkipAscii(const unsigned char* p, const unsigned char* end) {
#if defined(VP_ENCODING_SSE2)
    while (end - p >= 64) {
        const __m128i a = Load(p), b = Load(p + 16), c = Load(p + 32), d = Load(p + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
        p += 64;
    }
    while (end - p >= 16) {
        const int high = _mm_movemask_epi8(Load(p));
        if (high != 0) return p + __builtin_ctz(static_cast<unsigned>(high));
        p += 16;
    }
#elif defined(VP_ENCODING_SWAR)
    while (end - p >= 8) {
        const uint64_t high = Load64(p) & 0x8080808080808080ull;
        if (high != 0) return p + (__builtin_ctzll(high) >> 3);
        p += 8;
    }
#endif
    while (p < end && *p < 0x80) ++p;
    return p;
}

// The well-formed UTF-8 sequence at `s`, of which `available` (at least one)
// bytes are there: its length with its code point, 0 when the bytes so far
// are a well-formed start of one, -1 when they are not. Overlong forms,
// surrogates and code points past U+10FFFF are not well-formed.
int Utf8Sequence(const unsigned char* s, size_t available, uint32_t& codePoint) {
    const unsigned char lead = s[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length;
    uint32_t c;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        else if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        else if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (size_t i = 1; i < length; ++i) {
        if (i >= available) return 0;
        const unsigned char b = s[i];
        if (b < low || b > high) return -1;
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (b & 0x3Fu);
    }
    codePoint = c;
    return static_cast<int>(length);
}

// Finishes the character whose first bytes ended the last run with the first
// bytes of this one, as Utf8Sequence answers.
int CompleteCarried(unsigned char* carry, size_t& carried, const unsigned char*& p, const unsigned char* end,
                    uint32_t& codePoint) {
    for (;;) {
        const int n = Utf8Sequence(carry, carried, codePoint);
        if (n > 0) carried = 0;
        if (n != 0 || p == end) return n;
        carry[carried++] = *p++;
    }
}

// The character at p, as Utf8Sequence answers; when the run ends inside it,
// its first bytes wait in `carry` for the next run.
int SequenceOrCarry(const unsigned char* p, const unsigned char* end, unsigned char* carry, size_t& carried,
                    uint32_t& codePoint) {
    const size_t available = static_cast<size_t>(end - p);
    const int n = Utf8Sequence(p, available, codePoint);
    if (n == 0) {
        std::memcpy(carry, p, available);
        carried = available;
    }
    return n;
}

// Checks that [p, end) continues well-formed UTF-8; an unfinished character at
// the end waits in `carry` for the next run.
bool ValidateUtf8(const unsigned char* p, const unsigned char* end, unsigned char* carry, size_t& carried,
                  bool& sawMultiByte) {
    uint32_t codePoint;
    if (carried > 0) {
        const int n = CompleteCarried(carry, carried, p, end, codePoint);
        if (n <= 0) return n == 0;
        sawMultiByte = true;
    }
    for (;;) {
        p = SkipAscii(p, end);
        if (p == end) return true;
        const int n = SequenceOrCarry(p, end, carry, carried, codePoint);
        if (n <= 0) return n == 0;
        sawMultiByte = true;
        p += n;
    }
}

// ---- UTF-16 to the editor's UTF-8 ----

template <bool kBig>
inline uint32_t ReadUnit(const unsigned char* p) {
    return kBig ? (uint32_t{p[0]} << 8 | p[1]) : (uint32_t{p[1]} << 8 | p[0]);
}

// The ASCII units that go through at once: all of them, and without a byte
// order mark only text, so TAB, LF, FF and CR but no other control.
#if defined(VP_ENCODING_SSE2)
constexpr size_t kSmallUnitBlock = 16;

inline __m128i NotAsciiMask(bool big) { return _mm_set1_epi16(static_cast<short>(big ? 0x80FF : 0xFF80)); }

// Lanes below 0x20 other than the four text controls, among ASCII lanes of 8
// or 16 bits: those below 0x20 that are outside 0x09..0x0D, or 0x0B.
template <bool kWide>
inline __m128i BadControls(__m128i ascii) {
    // Shifted by 0x77, 0x09..0x0D are the five lowest signed values.
    const __m128i below = kWide ? _mm_cmplt_epi16(ascii, _mm_set1_epi16(0x20)) : _mm_cmplt_epi8(ascii, _mm_set1_epi8(0x20));
    const __m128i spaces = kWide ? _mm_cmplt_epi16(_mm_add_epi16(ascii, _mm_set1_epi16(0x7FF7)), _mm_set1_epi16(-0x7FFB))
                                 : _mm_cmplt_epi8(_mm_add_epi8(ascii, _mm_set1_epi8(0x77)), _mm_set1_epi8(-0x7B));
    const __m128i tab = kWide ? _mm_cmpeq_epi16(ascii, _mm_set1_epi16(0x0B)) : _mm_cmpeq_epi8(ascii, _mm_set1_epi8(0x0B));
    return _mm_or_si128(_mm_andnot_si128(spaces, below), tab);
}

// 32 code units as ASCII bytes in `dst`, when every one of them goes through.
template <bool kBig, bool kTextOnly>
inline bool AsciiUnits32(const unsigned char* p, char* dst) {
    __m128i a = Load(p), b = Load(p + 16), c = Load(p + 32), d = Load(p + 48);
    // Read as little-endian lanes, a big-endian ASCII unit has its zero byte low.
    const __m128i any = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), NotAsciiMask(kBig));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) != 0xFFFF) return false;
    if (kBig) {
        a = _mm_srli_epi16(a, 8);
        b = _mm_srli_epi16(b, 8);
        c = _mm_srli_epi16(c, 8);
        d = _mm_srli_epi16(d, 8);
    }
    const __m128i low = _mm_packus_epi16(a, b), high = _mm_packus_epi16(c, d);
    if (kTextOnly && _mm_movemask_epi8(_mm_cmplt_epi8(_mm_min_epu8(low, high), _mm_set1_epi8(0x20))) != 0 &&
        _mm_movemask_epi8(_mm_or_si128(BadControls<false>(low), BadControls<false>(high))) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), high);
    return true;
}

// The units that go through at the start of the next eight, as bytes in
// `dst` (eight are written); how many.
template <bool kBig, bool kTextOnly>
inline size_t AsciiUnitsSmall(const unsigned char* p, char* dst) {
    const __m128i v = Load(p);
    __m128i pass = _mm_cmpeq_epi16(_mm_and_si128(v, NotAsciiMask(kBig)), _mm_setzero_si128());
    const __m128i units = kBig ? _mm_srli_epi16(v, 8) : v;
    if (kTextOnly) pass = _mm_andnot_si128(BadControls<true>(units), pass);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(units, units));
    const unsigned stopped = ~static_cast<unsigned>(_mm_movemask_epi8(pass)) & 0xFFFFu;
    return stopped == 0 ? 8 : static_cast<size_t>(__builtin_ctz(stopped)) / 2;
}
#elif defined(VP_ENCODING_SWAR)
constexpr size_t kSmallUnitBlock = 8;

// All four units or none.
template <bool kBig, bool kTextOnly>
inline size_t AsciiUnitsSmall(const unsigned char* p, char* dst) {
    uint64_t w = Load64(p);
    if (kBig) w = ((w >> 8) & 0x00FF00FF00FF00FFull) | ((w & 0x00FF00FF00FF00FFull) << 8);
    if ((w & 0xFF80FF80FF80FF80ull) != 0) return 0;
    // Adding 0x60 sets bit 7 of each unit from U+0020 up; any control goes the per-unit way.
    if (kTextOnly && ((w + 0x0060006000600060ull) & 0x0080008000800080ull) != 0x0080008000800080ull) return 0;
    const uint32_t packed = static_cast<uint32_t>((w & 0xFFu) | ((w >> 8) & 0xFF00u) | ((w >> 16) & 0xFF0000u) |
                                                  ((w >> 24) & 0xFF000000u));
    std::memcpy(dst, &packed, sizeof packed);
    return 4;
}
#endif

// One code unit; a high surrogate waits in `high` for its partner.
template <bool kTextOnly>
inline bool PutUnit(uint32_t u, uint32_t& high, Sink& sink) {
    char* w = sink.Room(4);
    if (high != 0) {
        if (u - 0xDC00u > 0x3FFu) return false;
        const uint32_t c = 0x10000u + ((high - 0xD800u) << 10) + (u - 0xDC00u);
        high = 0;
        w[0] = static_cast<char>(0xF0u | (c >> 18));
        w[1] = static_cast<char>(0x80u | ((c >> 12) & 0x3Fu));
        w[2] = static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
        w[3] = static_cast<char>(0x80u | (c & 0x3Fu));
        sink.Commit(4);
    } else if (u < 0x80) {
        if (kTextOnly && u < 0x20 && !IsTextControl(u)) return false;
        w[0] = static_cast<char>(u);
        sink.Commit(1);
    } else if (u < 0x800) {
        w[0] = static_cast<char>(0xC0u | (u >> 6));
        w[1] = static_cast<char>(0x80u | (u & 0x3Fu));
        sink.Commit(2);
    } else if (u - 0xD800u < 0x400u) {
        high = u;
    } else if (u - 0xDC00u < 0x400u) {
        return false;
    } else {
        if (kTextOnly && u >= 0xFFFE) return false;
        w[0] = static_cast<char>(0xE0u | (u >> 12));
        w[1] = static_cast<char>(0x80u | ((u >> 6) & 0x3Fu));
        w[2] = static_cast<char>(0x80u | (u & 0x3Fu));
        sink.Commit(3);
    }
    return true;
}

template <bool kBig, bool kTextOnly>
bool DecodeUtf16(const unsigned char* p, const unsigned char* end, unsigned char* carry, size_t& carried,
                 uint32_t& high, Sink& sink) {
    if (carried == 1 && p < end) {
        const unsigned char pair[2] = {carry[0], *p++};
        carried = 0;
        if (!PutUnit<kTextOnly>(ReadUnit<kBig>(pair), high, sink)) return false;
    }
    while (end - p >= 2) {
#if defined(VP_ENCODING_SSE2) || defined(VP_ENCODING_SWAR)
        if (high == 0) {
#if defined(VP_ENCODING_SSE2)
            if (end - p >= 64 && AsciiUnits32<kBig, kTextOnly>(p, sink.Room(32))) {
                sink.Commit(32);
                p += 64;
                continue;
            }
#endif
            if (static_cast<size_t>(end - p) >= kSmallUnitBlock) {
                const size_t units = AsciiUnitsSmall<kBig, kTextOnly>(p, sink.Room(kSmallUnitBlock / 2));
                sink.Commit(units);
                p += 2 * units;
                if (2 * units == kSmallUnitBlock) continue;
            }
        }
#endif
        if (!PutUnit<kTextOnly>(ReadUnit<kBig>(p), high, sink)) return false;
        p += 2;
    }
    if (p < end) {
        carry[0] = *p;
        carried = 1;
    }
    return true;
}

// ---- The editor's UTF-8 to UTF-16 ----

template <bool kBig>
inline void PutCodePoint(uint32_t c, Sink& sink) {
    char* w = sink.Room(4);
    auto put = [&w](uint32_t unit) {
        w[kBig ? 0 : 1] = static_cast<char>(unit >> 8);
        w[kBig ? 1 : 0] = static_cast<char>(unit & 0xFFu);
        w += 2;
    };
    if (c < 0x10000) {
        put(c);
        sink.Commit(2);
    } else {
        put(0xD800u + ((c - 0x10000u) >> 10));
        put(0xDC00u + ((c - 0x10000u) & 0x3FFu));
        sink.Commit(4);
    }
}

#if defined(VP_ENCODING_SSE2)
constexpr size_t kSmallByteBlock = 16;

template <bool kBig>
inline void Widen(__m128i v, char* dst) {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), kBig ? _mm_unpacklo_epi8(zero, v) : _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), kBig ? _mm_unpackhi_epi8(zero, v) : _mm_unpackhi_epi8(v, zero));
}

// 64 ASCII bytes as code units in `dst`, when they all are ASCII.
template <bool kBig>
inline bool AsciiBytes64(const unsigned char* p, char* dst) {
    const __m128i a = Load(p), b = Load(p + 16), c = Load(p + 32), d = Load(p + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) return false;
    Widen<kBig>(a, dst);
    Widen<kBig>(b, dst + 32);
    Widen<kBig>(c, dst + 64);
    Widen<kBig>(d, dst + 96);
    return true;
}

// The ASCII bytes at the start of the next sixteen, as code units in `dst`
// (sixteen are written); how many.
template <bool kBig>
inline size_t AsciiBytesSmall(const unsigned char* p, char* dst) {
    const __m128i v = Load(p);
    Widen<kBig>(v, dst);
    const unsigned stopped = static_cast<unsigned>(_mm_movemask_epi8(v));
    return stopped == 0 ? 16 : static_cast<size_t>(__builtin_ctz(stopped));
}
#elif defined(VP_ENCODING_SWAR)
constexpr size_t kSmallByteBlock = 8;

template <bool kBig>
inline uint64_t SpreadBytes(uint64_t x) {
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    return kBig ? x << 8 : x;
}

template <bool kBig>
inline size_t AsciiBytesSmall(const unsigned char* p, char* dst) {
    const uint64_t w = Load64(p);
    const uint64_t low = SpreadBytes<kBig>(w & 0xFFFFFFFFull), high = SpreadBytes<kBig>(w >> 32);
    std::memcpy(dst, &low, sizeof low);
    std::memcpy(dst + 8, &high, sizeof high);
    const uint64_t stopped = w & 0x8080808080808080ull;
    return stopped == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(stopped)) / 8;
}
#endif

template <bool kBig>
bool EncodeUtf16(const unsigned char* p, const unsigned char* end, unsigned char* carry, size_t& carried, Sink& sink) {
    uint32_t codePoint;
    if (carried > 0) {
        const int n = CompleteCarried(carry, carried, p, end, codePoint);
        if (n <= 0) return n == 0;
        PutCodePoint<kBig>(codePoint, sink);
    }
    while (p < end) {
#if defined(VP_ENCODING_SSE2)
        if (end - p >= 64 && AsciiBytes64<kBig>(p, sink.Room(128))) {
            sink.Commit(128);
            p += 64;
            continue;
        }
#endif
#if defined(VP_ENCODING_SSE2) || defined(VP_ENCODING_SWAR)
        if (static_cast<size_t>(end - p) >= kSmallByteBlock) {
            const size_t ascii = AsciiBytesSmall<kBig>(p, sink.Room(2 * kSmallByteBlock));
            sink.Commit(2 * ascii);
            p += ascii;
            if (ascii == kSmallByteBlock) continue;
        }
#endif
        const int n = SequenceOrCarry(p, end, carry, carried, codePoint);
        if (n <= 0) return n == 0;
        PutCodePoint<kBig>(codePoint, sink);
        p += n;
    }
    return true;
}

// ---- Line ends ----

struct RawLineEnds {
    int64_t cr = 0;
    int64_t lf = 0;
    int64_t pairs = 0;
};

inline void CountByte(unsigned char c, bool& lastWasCr, RawLineEnds& raw) {
    if (c == '\n') {
        ++raw.lf;
        if (lastWasCr) ++raw.pairs;
    }
    lastWasCr = c == '\r';
    if (lastWasCr) ++raw.cr;
}

// Counts the CRs, the LFs and the CR LF pairs of [p, end); `lastWasCr` carries
// a CR that ended the run before, so a pair split between runs counts.
void CountRaw(const unsigned char* p, const unsigned char* end, bool& lastWasCr, RawLineEnds& raw) {
#if defined(VP_ENCODING_SSE2)
    uint32_t previousCr = lastWasCr ? 1u : 0u;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i v = Load(p);
        const uint32_t crs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        const uint32_t lfs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if ((crs | lfs) != 0) {
            raw.cr += PopCount(crs);
            raw.lf += PopCount(lfs);
            raw.pairs += PopCount(lfs & ((crs << 1) | previousCr));
        }
        previousCr = crs >> 15;
        p += 16;
    }
    lastWasCr = previousCr != 0;
#elif defined(VP_ENCODING_SWAR)
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
        const uint64_t w = Load64(p);
        const uint64_t crs = w ^ (kOnes * '\r'), lfs = w ^ (kOnes * '\n');
        // A zero byte in either word is a line end among these eight.
        if ((((crs - kOnes) & ~crs) | ((lfs - kOnes) & ~lfs)) & kHighs) {
            for (const unsigned char* stop = p + 8; p < stop; ++p) CountByte(*p, lastWasCr, raw);
        } else {
            lastWasCr = false;
            p += 8;
        }
    }
#endif
    for (; p < end; ++p) CountByte(*p, lastWasCr, raw);
}

LineEndCounts Adjacent(char before, char after) {
    LineEndCounts joined;
    if (before == '\r' && after == '\n') {
        joined.crlf = 1;
        joined.cr = -1;
        joined.lf = -1;
    }
    return joined;
}

}  // namespace

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kUtf8Bom: return "UTF-8 BOM";
    case TextEncoding::kUtf16LeBom: return "UTF-16 LE BOM";
    case TextEncoding::kUtf16BeBom: return "UTF-16 BE BOM";
    case TextEncoding::kUtf16Le: return "UTF-16 LE";
    case TextEncoding::kUtf16Be: return "UTF-16 BE";
    default: return "ANSI";
    }
}

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::kUtf16LeBom || encoding == TextEncoding::kUtf16BeBom || IsBomless(encoding);
}

std::string ByteOrderMark(TextEncoding encoding) {
    const Bom bom = BomOf(encoding);
    return std::string(reinterpret_cast<const char*>(bom.bytes), bom.size);
}

TextEncoding GuessEncoding(const char* head, size_t headLength, int64_t fileSize) {
    const unsigned char* h = reinterpret_cast<const unsigned char*>(head);
    if (headLength >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF) return TextEncoding::kUtf8Bom;
    if (headLength >= 2 && h[0] == 0xFF && h[1] == 0xFE) return TextEncoding::kUtf16LeBom;
    if (headLength >= 2 && h[0] == 0xFE && h[1] == 0xFF) return TextEncoding::kUtf16BeBom;
    if (fileSize >= static_cast<int64_t>(kMinBomlessUtf16Bytes) && fileSize % 2 == 0 &&
        headLength >= kMinBomlessUtf16Bytes) {
        // Text in a Latin script, the text of INF files, has a zero byte in every
        // other place; nine code units in ten must look so.
        const size_t units = std::min(headLength, kEncodingSniffBytes) / 2;
        size_t little = 0, big = 0;
        for (size_t i = 0; i < units; ++i) {
            const unsigned char first = h[2 * i], second = h[2 * i + 1];
            little += second == 0 && first != 0;
            big += first == 0 && second != 0;
        }
        if (little * 10 >= units * 9) return TextEncoding::kUtf16Le;
        if (big * 10 >= units * 9) return TextEncoding::kUtf16Be;
    }
    return TextEncoding::kUtf8;
}

TextDecoder::TextDecoder(TextEncoding guess) : guess_(guess) {}

bool TextDecoder::Feed(const char* bytes, size_t length, std::string& out) {
    if (failed_) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + length;
    const Bom bom = BomOf(guess_);
    for (; consumed_ < bom.size && p < end; ++p, ++consumed_) {
        if (*p != bom.bytes[consumed_]) {
            failed_ = true;
            return false;
        }
    }
    consumed_ += static_cast<uint64_t>(end - p);
    if (p == end) return true;
    switch (guess_) {
    case TextEncoding::kAnsi:
        out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
        return true;
    case TextEncoding::kUtf8:
    case TextEncoding::kUtf8Bom:
        Reserve(out, static_cast<size_t>(end - p));
        for (const unsigned char* piece; p < end; p = piece) {
            piece = end - p > static_cast<ptrdiff_t>(kCheckPiece) ? p + kCheckPiece : end;
            if (!ValidateUtf8(p, piece, carry_, carried_, sawMultiByte_)) {
                failed_ = true;
                return false;
            }
            out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(piece - p));
        }
        return true;
    default: break;
    }
    Reserve(out, static_cast<size_t>(end - p) / 2);
    Sink sink(out);
    bool ok;
    if (IsBigEndian(guess_)) {
        ok = IsBomless(guess_) ? DecodeUtf16<true, true>(p, end, carry_, carried_, highSurrogate_, sink)
                               : DecodeUtf16<true, false>(p, end, carry_, carried_, highSurrogate_, sink);
    } else {
        ok = IsBomless(guess_) ? DecodeUtf16<false, true>(p, end, carry_, carried_, highSurrogate_, sink)
                               : DecodeUtf16<false, false>(p, end, carry_, carried_, highSurrogate_, sink);
    }
    if (!ok) {
        failed_ = true;
        return false;
    }
    sink.Flush();
    return true;
}

bool TextDecoder::Finish() {
    if (failed_) return false;
    if (consumed_ < BomOf(guess_).size || carried_ != 0 || highSurrogate_ != 0) failed_ = true;
    return !failed_;
}

TextEncoding TextDecoder::Result() const {
    if (failed_) return TextEncoding::kAnsi;
    if (guess_ == TextEncoding::kUtf8) return sawMultiByte_ ? TextEncoding::kUtf8 : TextEncoding::kAnsi;
    return guess_;
}

TextEncoder::TextEncoder(TextEncoding encoding) : encoding_(encoding) {}

bool TextEncoder::Feed(const char* utf8, size_t length, std::string& out) {
    if (failed_) return false;
    if (!started_) {
        started_ = true;
        const Bom bom = BomOf(encoding_);
        out.append(reinterpret_cast<const char*>(bom.bytes), bom.size);
    }
    if (length == 0) return true;
    if (!IsUtf16(encoding_)) {
        Reserve(out, length);
        out.append(utf8, length);
        return true;
    }
    Reserve(out, 2 * length);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    Sink sink(out);
    const bool ok = IsBigEndian(encoding_) ? EncodeUtf16<true>(p, p + length, carry_, carried_, sink)
                                           : EncodeUtf16<false>(p, p + length, carry_, carried_, sink);
    if (!ok) {
        failed_ = true;
        return false;
    }
    sink.Flush();
    return true;
}

bool TextEncoder::Finish(std::string& out) {
    if (failed_) return false;
    if (!started_) Feed(nullptr, 0, out);
    if (carried_ != 0) failed_ = true;
    return !failed_;
}

TextEncoding DetectEncoding(const char* bytes, size_t length) {
    TextDecoder decoder(GuessEncoding(bytes, std::min(length, kEncodingSniffBytes), static_cast<int64_t>(length)));
    std::string text;
    if (!decoder.Feed(bytes, length, text) || !decoder.Finish()) return TextEncoding::kAnsi;
    return decoder.Result();
}

bool DecodeText(const char* bytes, size_t length, TextEncoding encoding, std::string& text) {
    text.clear();
    if (encoding == TextEncoding::kAnsi) return false;
    TextDecoder decoder(encoding);
    if (decoder.Feed(bytes, length, text) && decoder.Finish()) return true;
    text.clear();
    return false;
}

bool EncodeText(const char* utf8, size_t length, TextEncoding encoding, std::string& bytes) {
    bytes.clear();
    TextEncoder encoder(encoding);
    if (encoder.Feed(utf8, length, bytes) && encoder.Finish(bytes)) return true;
    bytes.clear();
    return false;
}

LineEndCounts& LineEndCounts::operator+=(const LineEndCounts& other) {
    crlf += other.crlf;
    lf += other.lf;
    cr += other.cr;
    return *this;
}

LineEndCounts& LineEndCounts::operator-=(const LineEndCounts& other) {
    crlf -= other.crlf;
    lf -= other.lf;
    cr -= other.cr;
    return *this;
}

bool LineEndCounts::operator==(const LineEndCounts& other) const {
    return crlf == other.crlf && lf == other.lf && cr == other.cr;
}

void LineEndTally::Feed(const char* text, size_t length) {
    if (length == 0) return;
    RawLineEnds raw;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    CountRaw(p, p + length, pendingCr_, raw);
    // A CR that ended the last run was counted lone; its pair takes it back.
    counts_.crlf += raw.pairs;
    counts_.cr += raw.cr - raw.pairs;
    counts_.lf += raw.lf - raw.pairs;
}

LineEndCounts LineEndTally::Counts() const { return counts_; }

LineEndCounts CountLineEnds(const char* text, size_t length) {
    LineEndTally tally;
    tally.Feed(text, length);
    return tally.Counts();
}

LineEndCounts LineEndsInserted(char before, const char* text, size_t length, char after) {
    LineEndCounts change;
    if (length == 0) return change;
    change = CountLineEnds(text, length);
    change += Adjacent(before, text[0]);
    change += Adjacent(text[length - 1], after);
    change -= Adjacent(before, after);
    return change;
}

const char* LineEndName(const LineEndCounts& counts) {
    const int kinds = (counts.crlf > 0) + (counts.lf > 0) + (counts.cr > 0);
    if (kinds > 1) return "Mixed";
    if (counts.lf > 0) return "LF";
    if (counts.cr > 0) return "CR";
    return "CRLF";
}

}  // namespace vp
