// Exact conversions between doubles and decimal digits.
//
// Both directions work on a buffer of decimal digits that is multiplied or
// divided by powers of two digit by digit: a double is exactly m x 2^e, and a
// decimal text is scaled by powers of two until its binary exponent shows.
// The only floating-point operation is the one product or quotient of exact
// operands on the short path, which IEEE arithmetic rounds correctly, so
// neither the C runtime nor the FPU of a build can change a result.
#include "decimal.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vp {
namespace {

constexpr uint64_t kSignBit = 0x8000000000000000ull;
constexpr uint64_t kInfinityBits = 0x7FF0000000000000ull;
constexpr uint64_t kQuietNanBits = 0x7FF8000000000000ull;
constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFFull;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// C-locale white space, as strtod skips it.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool StartsWithFold(const char* p, const char* lowerWord) {
    for (; *lowerWord != '\0'; ++p, ++lowerWord) {
        const char c = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
        if (c != *lowerWord) return false;
    }
    return true;
}

// ---------------------------------------------------------------- the digit buffer

// The decimal 0.d[0] d[1] d[2] ... x 10^point, d[0] not zero, no trailing zeros
// once trimmed. Digits past kMaxDigits are dropped and remembered in
// `truncated`; 800 hold the exact expansion of every double (at most 767
// significant digits) and decide the rounding of any longer text.
class DigitBuffer {
public:
    static constexpr size_t kMaxDigits = 800;

    std::vector<uint8_t> d;
    long long point = 0;
    bool truncated = false;

    void Append(uint8_t digit) {
        if (d.size() < kMaxDigits) d.push_back(digit);
        else if (digit != 0) truncated = true;
    }

    void AssignInteger(uint64_t v) {
        d.clear();
        for (; v != 0; v /= 10) d.push_back(static_cast<uint8_t>(v % 10));
        point = static_cast<long long>(d.size());
        for (size_t i = 0, j = d.size(); i + 1 < j; ++i, --j) std::swap(d[i], d[j - 1]);
        TrimZeros();
    }

    void TrimZeros() {
        while (!d.empty() && d.back() == 0) d.pop_back();
        if (d.empty()) point = 0;
    }

    // Multiplies by 2^k for k up to 60: (9 << 60) plus the carry stays below 2^64.
    void ShiftLeft(unsigned k) {
        std::vector<uint8_t> reversed;
        reversed.reserve(d.size() + 19);
        uint64_t carry = 0;
        for (size_t i = d.size(); i-- > 0;) {
            const uint64_t n = (static_cast<uint64_t>(d[i]) << k) + carry;
            reversed.push_back(static_cast<uint8_t>(n % 10));
            carry = n / 10;
        }
        for (; carry != 0; carry /= 10) reversed.push_back(static_cast<uint8_t>(carry % 10));
        point += static_cast<long long>(reversed.size() - d.size());
        d.clear();
        for (size_t i = reversed.size(); i-- > 0;) Append(reversed[i]);
        TrimZeros();
    }

    // Divides by 2^k for k up to 60, as long division from the first digit.
    void ShiftRight(unsigned k) {
        const uint64_t mask = (uint64_t{1} << k) - 1;
        size_t read = 0;
        uint64_t n = 0;
        // Take enough leading digits for the first quotient digit.
        while ((n >> k) == 0) {
            if (read < d.size()) n = n * 10 + d[read];
            else if (n == 0) return;  // the buffer is zero
            else n *= 10;
            ++read;
        }
        point -= static_cast<long long>(read) - 1;
        size_t write = 0;
        for (; read < d.size(); ++read) {
            d[write++] = static_cast<uint8_t>(n >> k);
            n = (n & mask) * 10 + d[read];
        }
        d.resize(write);
        for (; n != 0; n = (n & mask) * 10) Append(static_cast<uint8_t>(n >> k));
        TrimZeros();
    }

    void Shift(long long k) {
        while (k > 0) {
            const unsigned n = k < 60 ? static_cast<unsigned>(k) : 60;
            ShiftLeft(n);
            k -= n;
        }
        while (k < 0) {
            const unsigned n = -k < 60 ? static_cast<unsigned>(-k) : 60;
            ShiftRight(n);
            k += n;
        }
    }
};

// ---------------------------------------------------------------- to a double

// The double nearest to (m + s) x 2^e2, where s is a fraction strictly between
// 0 and 1 when `sticky` is set and 0 otherwise; ties go to the even neighbour.
double ComposeDouble(bool negative, uint64_t m, long long e2, bool sticky) {
    uint64_t bits = 0;
    if (m != 0) {
        while ((m & kSignBit) == 0) {
            m <<= 1;
            --e2;
        }
        const long long top = e2 + 63;  // the value lies in [2^top, 2^(top+1))
        const long long keep = top >= -1022 ? 53 : top + 1075;  // bits a double has there
        if (top > 1023) {
            bits = kInfinityBits;
        } else if (keep <= 0) {
            // At most half the smallest subnormal: rounds to it only from above the half.
            bits = (keep == 0 && (m != kSignBit || sticky)) ? 1 : 0;
        } else {
            const unsigned drop = static_cast<unsigned>(64 - keep);
            uint64_t q = m >> drop;
            const uint64_t rest = m & ((uint64_t{1} << drop) - 1);
            const uint64_t half = uint64_t{1} << (drop - 1);
            if (rest > half || (rest == half && (sticky || (q & 1) != 0))) ++q;
            // q carries the leading bit, so adding it raises the exponent field by
            // one, and a carry out of the fraction moves to the next binade by itself.
            bits = top >= -1022 ? (static_cast<uint64_t>(top + 1022) << 52) + q : q;
        }
    }
    return DoubleOf(negative ? bits | kSignBit : bits);
}

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Saturating, so that an absurd exponent cannot overflow the arithmetic after it.
const char* ReadExponent(const char* p, long long& exponent) {
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long e = 0;
    for (; IsDigit(*p); ++p)
        if (e < 1000000000000LL) e = e * 10 + (*p - '0');
    exponent = negative ? -e : e;
    return p;
}

// Decimal digits with an optional point and exponent; `any` tells whether there was a digit.
double ReadDecimal(const char* p, bool negative, bool& any) {
    DigitBuffer buf;
    bool pointSeen = false;
    any = false;
    for (;; ++p) {
        if (*p == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        if (!IsDigit(*p)) break;
        any = true;
        const uint8_t digit = static_cast<uint8_t>(*p - '0');
        if (buf.d.empty() && digit == 0) {
            if (pointSeen) --buf.point;
            continue;
        }
        buf.Append(digit);
        if (!pointSeen) ++buf.point;
    }
    if (!any) return 0.0;
    if ((*p == 'e' || *p == 'E') && (IsDigit(p[1]) || ((p[1] == '+' || p[1] == '-') && IsDigit(p[2])))) {
        long long exponent;
        ReadExponent(p + 1, exponent);
        buf.point += exponent;
    }
    buf.TrimZeros();
    const uint64_t sign = negative ? kSignBit : 0;
    if (buf.d.empty() || buf.point < -330) return DoubleOf(sign);  // below half the smallest subnormal
    if (buf.point > 310) return DoubleOf(kInfinityBits | sign);    // above the largest double

    // Up to 15 digits times an exact power of ten: one correctly rounded operation.
    const long long count = static_cast<long long>(buf.d.size());
    const long long e10 = buf.point - count;
    if (count <= 15 && e10 >= -22 && e10 <= 22) {
        int64_t n = 0;
        for (uint8_t digit : buf.d) n = n * 10 + digit;
        const double v = static_cast<double>(n);
        const double r = e10 >= 0 ? v * kExactPowersOfTen[e10] : v / kExactPowersOfTen[-e10];
        return negative ? -r : r;
    }

    // Scale into [0.5, 1) by powers of two, never overshooting by more than the
    // next step can undo, then take 64 bits and a sticky bit.
    static const int kShiftFor[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};
    long long e2 = 0;
    while (buf.point > 0) {
        const int n = buf.point < 9 ? kShiftFor[buf.point] : 27;
        buf.ShiftRight(static_cast<unsigned>(n));
        e2 += n;
    }
    while (buf.point < 0 || (buf.point == 0 && buf.d[0] < 5)) {
        const int n = -buf.point < 9 ? kShiftFor[-buf.point] : 27;
        buf.ShiftLeft(static_cast<unsigned>(n));
        e2 -= n;
    }
    buf.ShiftLeft(60);
    buf.ShiftLeft(4);
    const long long digits = static_cast<long long>(buf.d.size());
    uint64_t m = 0;
    for (long long i = 0; i < buf.point; ++i) m = m * 10 + (i < digits ? buf.d[static_cast<size_t>(i)] : 0);
    return ComposeDouble(negative, m, e2 - 64, buf.truncated || digits > buf.point);
}

// Hexadecimal digits after "0x" with an optional point and binary exponent "p".
double ReadHexadecimal(const char* p, bool negative) {
    uint64_t m = 0;
    int taken = 0;  // significant digits in m
    long long e2 = 0;
    bool sticky = false;
    bool pointSeen = false;
    for (;; ++p) {
        if (*p == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        const int v = HexValue(*p);
        if (v < 0) break;
        if (taken == 0 && v == 0) {
            if (pointSeen) e2 -= 4;
        } else if (taken < 16) {
            m = m * 16 + static_cast<uint64_t>(v);
            ++taken;
            if (pointSeen) e2 -= 4;
        } else {
            sticky = sticky || v != 0;
            if (!pointSeen) e2 += 4;
        }
    }
    if ((*p == 'p' || *p == 'P') && (IsDigit(p[1]) || ((p[1] == '+' || p[1] == '-') && IsDigit(p[2])))) {
        long long exponent;
        ReadExponent(p + 1, exponent);
        e2 += exponent;
    }
    return ComposeDouble(negative, m, e2, sticky);
}

// "nan" may carry "(chars)" of letters, digits and "_". When the chars are one
// whole number as strtoull reads it in base 0, its low 51 bits become the
// NaN's payload, as glibc sets it; any other chars leave the plain quiet NaN.
uint64_t NanBits(const char* p) {
    if (*p != '(') return kQuietNanBits;
    const char* first = p + 1;
    const char* end = first;
    while (IsDigit(*end) || (*end >= 'a' && *end <= 'z') || (*end >= 'A' && *end <= 'Z') || *end == '_') ++end;
    if (*end != ')') return kQuietNanBits;
    int base = 10;
    const char* q = first;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && HexValue(q[2]) >= 0) {
        base = 16;
        q += 2;
    } else if (q[0] == '0') {
        base = 8;
    }
    uint64_t v = 0;
    bool overflow = false;
    for (; q < end; ++q) {
        const int digit = HexValue(*q);
        if (digit < 0 || digit >= base) break;
        const uint64_t limit = (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base);
        if (v > limit) overflow = true;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (q != end) return kQuietNanBits;
    if (overflow) v = UINT64_MAX;
    return kQuietNanBits | (v & (kFractionMask >> 1));
}

}  // namespace

double ReadDouble(const char* text) {
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const uint64_t sign = negative ? kSignBit : 0;
    if (StartsWithFold(p, "inf")) return DoubleOf(kInfinityBits | sign);
    if (StartsWithFold(p, "nan")) return DoubleOf(NanBits(p + 3) | sign);
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && (HexValue(p[2]) >= 0 || (p[2] == '.' && HexValue(p[3]) >= 0)))
        return ReadHexadecimal(p + 2, negative);
    bool any;
    const double value = ReadDecimal(p, negative, any);
    return any ? value : 0.0;  // a sign alone is no number: +0, as glibc reads it
}

DecimalDigits ExactDigits(double x) {
    DecimalDigits out;
    const uint64_t bits = BitsOf(x) & ~kSignBit;
    if (bits == 0 || bits >= kInfinityBits) return out;
    const int biased = static_cast<int>(bits >> 52);
    uint64_t m = bits & kFractionMask;
    int e = -1074;
    if (biased != 0) {
        m |= kFractionMask + 1;
        e = biased - 1075;
    }
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    DigitBuffer buf;
    if (e >= 0 && e < 11) {
        buf.AssignInteger(m << e);  // m has at most 53 bits, so this fits 64
    } else {
        buf.AssignInteger(m);
        buf.Shift(e);
    }
    out.digits.reserve(buf.d.size());
    for (uint8_t digit : buf.d) out.digits += static_cast<char>('0' + digit);
    out.exponent = static_cast<int>(buf.point - 1);
    return out;
}

void RoundDigits(DecimalDigits& d, size_t count) {
    std::string& s = d.digits;
    if (s.size() <= count) return;
    const char next = s[count];
    const bool moreBeyond = s.size() > count + 1;  // the digits have no trailing zeros
    const bool up = next > '5' || (next == '5' && (moreBeyond || (count > 0 && (s[count - 1] - '0') % 2 == 1)));
    s.resize(count);
    if (up) {
        size_t i = s.size();
        while (i > 0 && s[i - 1] == '9') --i;
        if (i == 0) {
            s = "1";
            ++d.exponent;
        } else {
            ++s[i - 1];
            s.resize(i);
        }
    }
    while (!s.empty() && s.back() == '0') s.pop_back();
}

}  // namespace vp
