// Conversions between value texts and numbers, identical in every C runtime:
// the integer paths are our own, strtod and printf are used only where the
// runtimes agree (the "C" locale, correctly rounded gdtoa on Windows).
#include "convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "cprintf.h"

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

std::string FixExponent(const char* printed) {
    // At least three exponent digits, whatever the runtime printed.
    std::string s(printed);
    const size_t e = s.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= s.size()) return s;
    size_t digits = e + 1;
    if (s[digits] == '+' || s[digits] == '-') ++digits;
    else s.insert(digits++, 1, '+');
    const size_t count = s.size() - digits;
    if (count < 3) s.insert(digits, 3 - count, '0');
    return s;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

std::string FormatG(double value, int precision) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    char buf[64];
    VP_SNPRINTF(buf, sizeof buf, "%.*g", precision, value);
    return FixExponent(buf);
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
    // strtod stops at the first zero byte, which ends the number like any other byte.
    if (text.find_first_of("dD", i) == std::string::npos) return VP_STRTOD(text.c_str() + i, nullptr);
    std::string rest = text.substr(i);
    for (char& c : rest) {
        if (c == 'd') c = 'e';
        else if (c == 'D') c = 'E';
    }
    return VP_STRTOD(rest.c_str(), nullptr);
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
    const double r = std::nearbyint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int64_t RoundLong(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int16_t RoundShort(double value) {
    const double r = std::nearbyint(value);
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
