// Exact conversions between doubles and decimal digits, with integer
// arithmetic only, so every build and every C runtime gives the same results.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace vp {

// A double's bits, and the double with given bits.
inline uint64_t BitsOf(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
inline double DoubleOf(uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// A non-negative decimal number d.ddd x 10^exponent.
struct DecimalDigits {
    std::string digits;  // no leading or trailing zeros; empty for 0
    int exponent = 0;    // of the first digit
};

// The exact decimal value of |x| for a finite x (every double is a finite decimal).
DecimalDigits ExactDigits(double x);

// Keeps at most `count` (1 or more) significant digits, to nearest, ties to
// even, as printf rounds; a carry out of the first digit raises the exponent.
void RoundDigits(DecimalDigits& d, size_t count);

// The longest prefix of a zero-terminated text that C's strtod reads in the
// "C" locale, read as glibc reads it: white space, a sign, a decimal number
// with optional exponent, a hexadecimal one ("0x", optional binary exponent
// "p"), "inf", "infinity" or "nan" with an optional "(chars)", all correctly
// rounded to nearest. A text without such a prefix, a lone sign included,
// reads as +0.
double ReadDouble(const char* text);

}  // namespace vp
