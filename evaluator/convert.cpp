// Conversions between value texts and numbers, identical in every build: the
// integer paths, the number reader and the number printer are all our own.
#include "convert.h"

#include <cmath>
#include <limits>

#include "decimal.h"
#include "vpmath.h"

namespace vp {
namespace {

// C-locale white space, as strtod and strtoul skip it.
bool IsCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Value of c as a digit in base, or -1.
int DigitValue(unsigned char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// The radix after "&": b, h, o consume their letter; anything else is octal
// with the digits starting right after "&". Returns the radix and advances i.
int RadixAfterAmpersand(const std::string& t, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(t[i + 1]);
    i += 1;
    switch (c) {
    case 'b': case 'B': i += 1; return 2;
    case 'h': case 'H': i += 1; return 16;
    case 'o': case 'O': i += 1; return 8;
    default: return 8;
    }
}

size_t SkipSpaces(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    return i;
}

uint64_t AccumulateDigits(const std::string& t, size_t i, int base) {
    uint64_t v = 0;
    for (; i < t.size(); ++i) {
        const int d = DigitValue(static_cast<unsigned char>(t[i]), base);
        if (d < 0) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    return v;
}

// strtoul with a 32-bit unsigned long, as the Windows runtime has it: white
// space, a sign, "0x" in base 16, saturation at 4294967295, "-" negating mod 2^32.
uint32_t StrToUL32(const std::string& t, size_t i, int base) {
    while (i < t.size() && IsCSpace(static_cast<unsigned char>(t[i]))) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (base == 16 && i + 2 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') &&
        DigitValue(static_cast<unsigned char>(t[i + 2]), 16) >= 0)
        i += 2;
    uint64_t v = 0;
    bool overflow = false;
    for (; i < t.size(); ++i) {
        const int d = DigitValue(static_cast<unsigned char>(t[i]), base);
        if (d < 0) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull) { overflow = true; v = 0xFFFFFFFFull; }
    }
    if (overflow) return 0xFFFFFFFFu;
    const uint32_t u = static_cast<uint32_t>(v);
    return negative ? 0u - u : u;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

// printf's "%.*g" in the "C" locale, except that the exponent has at least
// three digits: the digits are the exact value's, rounded ties to even.
std::string FormatG(double value, size_t precision) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    std::string out = std::signbit(value) ? "-" : "";
    DecimalDigits d = ExactDigits(value);
    if (d.digits.empty()) return out + "0";
    RoundDigits(d, precision);
    const std::string& s = d.digits;
    const long long x = d.exponent;
    if (x < -4 || x >= static_cast<long long>(precision)) {
        out += s[0];
        if (s.size() > 1) out += "." + s.substr(1);
        const std::string e = std::to_string(x < 0 ? -x : x);
        out += x < 0 ? "e-" : "e+";
        out += std::string(e.size() < 3 ? 3 - e.size() : 0, '0') + e;
    } else if (x < 0) {
        out += "0." + std::string(static_cast<size_t>(-x - 1), '0') + s;
    } else {
        const size_t integerDigits = static_cast<size_t>(x) + 1;
        if (s.size() <= integerDigits) {
            out += s + std::string(integerDigits - s.size(), '0');
        } else {
            out += s.substr(0, integerDigits) + "." + s.substr(integerDigits);
        }
    }
    return out;
}

std::string DigitsInBase(uint64_t v, unsigned shift) {
    static const char kDigits[] = "0123456789ABCDEF";
    const uint64_t mask = (1u << shift) - 1;
    char buf[65];
    char* p = buf + sizeof buf;
    do {
        *--p = kDigits[v & mask];
        v >>= shift;
    } while (v != 0);
    return std::string(p, buf + sizeof buf);
}

}  // namespace

double ReadNumber(const std::string& text) {
    size_t i = SkipSpaces(text);
    if (text.size() - i >= 2 && text[i] == '&') {
        const int base = RadixAfterAmpersand(text, i);
        return static_cast<double>(static_cast<int64_t>(AccumulateDigits(text, i, base)));
    }
    // The reader stops at the first zero byte, which ends the number like any other byte.
    if (text.find_first_of("dD", i) == std::string::npos) return ReadDouble(text.c_str() + i);
    std::string rest = text.substr(i);
    for (char& c : rest) {
        if (c == 'd') c = 'e';
        else if (c == 'D') c = 'E';
    }
    return ReadDouble(rest.c_str());
}

int32_t ReadInteger(const std::string& text) {
    size_t i = SkipSpaces(text);
    if (text.size() - i >= 2 && text[i] == '&') {
        const int base = RadixAfterAmpersand(text, i);
        return static_cast<int32_t>(static_cast<uint32_t>(AccumulateDigits(text, i, base)));
    }
    return static_cast<int32_t>(StrToUL32(text, i, 10));
}

uint32_t ReadUnsigned(const std::string& text) {
    size_t i = SkipSpaces(text);
    if (text.size() - i >= 2 && text[i] == '&') {
        const int base = RadixAfterAmpersand(text, i);
        return StrToUL32(text, i, base);
    }
    return StrToUL32(text, i, 10);
}

int32_t RoundInteger(double value) {
    const double r = vp_rint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int64_t RoundLong(double value) {
    const double r = vp_rint(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int16_t RoundShort(double value) {
    const double r = vp_rint(value);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

std::string NumberText(double value) { return FormatG(value, 16); }

std::string SingleText(float value) { return FormatG(static_cast<double>(value), 7); }

std::string IntegerText(int32_t value) { return std::to_string(value); }

std::string UnsignedText(uint32_t value) { return std::to_string(value); }

std::string BinaryText(int64_t value) { return DigitsInBase(static_cast<uint64_t>(value), 1); }

std::string OctalText(int64_t value) {
    // 64 bits do not split into octal digits evenly: the top digit holds one bit.
    const uint64_t v = static_cast<uint64_t>(value);
    if ((v >> 63) == 0) return DigitsInBase(v, 3);
    const std::string low = DigitsInBase(v & 0x7FFFFFFFFFFFFFFFull, 3);
    return "1" + std::string(21 - low.size(), '0') + low;
}

std::string HexText(int64_t value) { return DigitsInBase(static_cast<uint64_t>(value), 4); }

}  // namespace vp
