// Conversions between value texts and numbers, at their boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "convert.h"
#include "decimal.h"

using namespace vp;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// glibc reads and prints doubles exactly; other C libraries are no oracle.
#if defined(__GLIBC__)
constexpr bool kOracleIsGlibc = true;
#else
constexpr bool kOracleIsGlibc = false;
#endif

// Reading stops at the first character that does not fit, and nothing readable gives 0. "&" means
// octal unless H or B follows, and its digits fill a signed 64-bit value that keeps the low bits:
// "&H10000000000000001" is 1. Leading spaces are skipped before "&", but a tab is not. A "d" is
// taken as an exponent letter even in hexadecimal, so "0x1d" reads as 0x1e, which is 30.
TEST(NumberReading, ReadsTheLongestNumberPrefix) {
    struct Case { std::string text; double want; };
    const Case cases[] = {
        {"", 0}, {"abc", 0}, {"  12.5abc", 12.5}, {"-.5e1", -5}, {"1D-2", 0.01}, {"1d3", 1000},
        {"&h1f", 31}, {"&O17", 15}, {"&o17", 15}, {"&17", 15}, {"&B102", 2}, {"&H", 0}, {"&Z1", 0},
        {"&", 0}, {" &H10", 16}, {"\t&H10", 0}, {"0x1A", 26}, {"0x1d", 30}, {"\t 7", 7}, {"+3", 3},
        {"1e400", kInf}, {"-1e400", -kInf}, {"inf", kInf}, {"-Infinity", -kInf}, {"5.", 5}, {".", 0},
        {"1e5.5", 100000}, {"&HFFFFFFFFFFFFFFFF", -1}, {"&H8000000000000000", -9223372036854775808.0},
        {"&H10000000000000001", 1}, {std::string("12\0" "34", 5), 12}, {"1e-320", 1e-320},
        {"&b", 0}, {"&HfF", 255}, {"\xff" "5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNumber(c.text), c.want);
    }
    // NaN compares unequal to itself and -0 equal to 0, so the table's EXPECT_EQ could not check
    // these results.
    EXPECT_TRUE(std::isnan(ReadNumber("nan")));
    EXPECT_TRUE(std::isnan(ReadNumber("NaN(123)")));
    EXPECT_TRUE(std::signbit(ReadNumber("-0")));
}

// Every bit of the result, so a sign, a payload or one unit in the last place cannot slip.
TEST(NumberReading, RoundsToNearestEvenToTheBit) {
    // The value 9007199254740993 is 2^53 + 1, halfway between two doubles, so it goes to the even
    // one, 2^53. Any later nonzero digit tips it upwards, even one behind 900 zeros, so dropped
    // digits must still leave a trace. Leading zeros must not use up the kept digits either: "0.",
    // 900 zeros and "1e901" is exactly 1. "- 5" holds no number and gives +0, while "-0x" reads
    // its zero and keeps the sign.
    struct Case { std::string text; uint64_t bits; };
    const std::string zeros(900, '0');  // puts a last digit past the 800 the reader keeps
    const Case cases[] = {
        {"- 5", 0x0000000000000000ull}, {"-", 0x0000000000000000ull}, {"-0", 0x8000000000000000ull},
        {"-0x", 0x8000000000000000ull}, {"0x1.8p1", 0x4008000000000000ull}, {"0X.8P-1", 0x3FD0000000000000ull},
        {"0x1p-1074", 0x0000000000000001ull}, {"0x1p-1075", 0x0000000000000000ull},
        {"0x1.0000000000001p-1075", 0x0000000000000001ull}, {"0x1.fffffffffffff8p1023", 0x7FF0000000000000ull},
        {"0x1.00000000000008p0", 0x3FF0000000000000ull}, {"0x1.000000000000080001p0", 0x3FF0000000000001ull},
        {"9007199254740993", 0x4340000000000000ull}, {"9007199254740993.0000000000001", 0x4340000000000001ull},
        {"9007199254740993." + zeros, 0x4340000000000000ull}, {"9007199254740993." + zeros + "1", 0x4340000000000001ull},
        {"2.4703282292062327e-324", 0x0000000000000000ull}, {"2.4703282292062328e-324", 0x0000000000000001ull},
        {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFFull}, {"1.7976931348623159e308", 0x7FF0000000000000ull},
        {"1e-400", 0x0000000000000000ull}, {"-1e-400", 0x8000000000000000ull}, {"nan(0x7)", 0x7FF8000000000007ull},
        {"-nan(12)", 0xFFF800000000000Cull}, {"nan(0x)", 0x7FF8000000000000ull}, {"nan(1", 0x7FF8000000000000ull},
        {"InFiNiTy", 0x7FF0000000000000ull}, {"1e99999999999999999999", 0x7FF0000000000000ull},
        {"0.1e-99999999999999999999", 0x0000000000000000ull}, {"123456789012345678901234567890", 0x45F8EE90FF6C373Eull},
        {"0." + zeros + "1e901", 0x3FF0000000000000ull},
    };
    for (const Case& c : cases) {
        // Some texts are over 900 characters long, so the trace shows only their start.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(BitsOf(ReadNumber(c.text)), c.bits);
    }
}

// Random doubles written every way glibc writes them, and random digit strings,
// read to the same bits as glibc's strtod gives (ReadDouble, since ReadNumber
// would take a hexadecimal "d" for an exponent); and printed as glibc's "%.16g".
TEST(NumberConversions, AgreeWithGlibcOnRandomDoubles) {
    if (!kOracleIsGlibc) GTEST_SKIP() << "the oracle is glibc's strtod and printf";
    std::mt19937_64 random(20240615);
    char buf[1024];
    for (int i = 0; i < 5000; ++i) {
        // Random bits rather than random values spread the doubles over all exponents, subnormal
        // ones included. Infinities and NaNs turn up too and are skipped next.
        const double x = DoubleOf(random());
        if (!std::isfinite(x)) continue;
        std::vector<std::string> texts;
        std::snprintf(buf, sizeof buf, "%.17g", x);
        texts.push_back(buf);
        std::snprintf(buf, sizeof buf, "%a", x);
        texts.push_back(buf);
        // Exactly halfway to the next double: only the exact digits decide.
        const double next = std::nextafter(x, kInf);
        // The largest double has infinity as its neighbour, so it has no halfway text to try.
        if (std::isfinite(next)) {
            // The midpoint needs one bit more than a double has, so the sum is taken in long
            // double. In double it would round to a neighbour, or overflow near the top.
            std::snprintf(buf, sizeof buf, "%.800Lg", (static_cast<long double>(x) + next) / 2);
            texts.push_back(buf);
        }
        std::string digits;
        for (int n = 1 + static_cast<int>(random() % 40); n > 0; --n) digits += static_cast<char>('0' + random() % 10);
        // There is at least one digit, so the modulo is valid. The point can come first but not
        // last.
        digits.insert(random() % digits.size(), ".");
        // Exponents from -350 to 349 reach past both ends of the double range, so overflow and
        // underflow are compared as well.
        texts.push_back(digits + "e" + std::to_string(static_cast<int>(random() % 700) - 350));
        for (const std::string& t : texts) {
            SCOPED_TRACE(t);
            ASSERT_EQ(BitsOf(ReadDouble(t.c_str())), BitsOf(std::strtod(t.c_str(), nullptr)));
        }
        std::snprintf(buf, sizeof buf, "%.16g", x);
        std::string printed = buf;
        const size_t e = printed.find('e');
        // glibc writes at least two exponent digits where NumberText writes three. A tail of four
        // characters, as in "1e-05", therefore gets a zero after its sign and becomes "1e-005".
        if (e != std::string::npos && printed.size() - e == 4) printed.insert(e + 2, "0");
        ASSERT_EQ(NumberText(x), printed);
    }
}

// Decimal digits are held to 4294967295 before they become signed: "3000000000" wraps to
// -1294967296, but anything too large for 32 unsigned bits gives -1, with or without a minus sign.
// Radix digits keep their low 32 bits instead, so "&H100000001" is 1. A fraction or exponent is
// not read: "1e3" is 1.
TEST(IntegerReading, TakesLeadingDigitsAndWraps) {
    struct Case { std::string text; int32_t want; };
    const Case cases[] = {
        {"", 0}, {"2.9", 2}, {"+7", 7}, {"-5", -5}, {"1e3", 1}, {"&HFFFFFFFF", -1}, {"&H100000001", 1},
        {"4294967296", -1}, {"3000000000", -1294967296}, {"5000000000", -1}, {"-5000000000", -1},
        {"2147483648", -2147483648}, {"-2147483648", -2147483648}, {"  \t12", 12}, {"&17", 15},
        {"&H-1", 0}, {"&H 1", 0}, {"abc", 0}, {"-", 0}, {"&B111", 7}, {"0x10", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadInteger(c.text), c.want);
    }
}

// Unlike ReadInteger, a radix value that is too large saturates here, and a sign, a space or "0x"
// may follow "&H". A minus sign negates modulo 2^32, so "-4294967295" is 1.
TEST(UnsignedReading, SaturatesAndNegatesModulo) {
    struct Case { std::string text; uint32_t want; };
    const Case cases[] = {
        {"", 0}, {"-1", 4294967295u}, {"4294967296", 4294967295u}, {"&HFF", 255}, {"&H-1", 4294967295u},
        {"&H1FFFFFFFF", 4294967295u}, {"&H 10", 16}, {"&H0x10", 16}, {"&B101", 5}, {"&17", 15},
        {"4294967295", 4294967295u}, {"-4294967295", 1}, {"12.9", 12}, {"x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadUnsigned(c.text), c.want);
    }
}

// The range check comes after rounding: 2147483647.4 still fits 32 bits, while 2147483647.6 rounds
// to 2147483648 and gives INT32_MIN. Each width is judged on its own, so 32767.5 is 32768 for the
// wider two and -32768 for the short one. NaN counts as out of range.
TEST(Rounding, NearestTiesToEvenAndMostNegativeOutOfRange) {
    struct Case { double x; int32_t i32; int64_t i64; int16_t i16; };
    const Case cases[] = {
        {0.5, 0, 0, 0}, {1.5, 2, 2, 2}, {2.5, 2, 2, 2}, {3.5, 4, 4, 4}, {-1.5, -2, -2, -2}, {-2.5, -2, -2, -2},
        {2147483647.4, 2147483647, 2147483647, -32768}, {2147483647.6, INT32_MIN, 2147483648LL, -32768},
        {-2147483648.4, INT32_MIN, -2147483648LL, -32768}, {32767.5, 32768, 32768, -32768},
        {-32768.5, -32768, -32768, -32768}, {32766.5, 32766, 32766, 32766},
        {9223372036854775808.0, INT32_MIN, INT64_MIN, -32768}, {kInf, INT32_MIN, INT64_MIN, -32768},
        {-kInf, INT32_MIN, INT64_MIN, -32768}, {kNaN, INT32_MIN, INT64_MIN, -32768},
        {-9223372036854775808.0, INT32_MIN, INT64_MIN, -32768}, {-0.0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundInteger(c.x), c.i32);
        EXPECT_EQ(RoundLong(c.x), c.i64);
        EXPECT_EQ(RoundShort(c.x), c.i16);
    }
}

// 1e15 needs sixteen digits and is written out, while 1e16 needs seventeen and takes an exponent.
// Rounding to sixteen digits also hides the error in 0.1 + 0.2. Infinity and zero keep their sign,
// NaN does not.
TEST(NumberText, SixteenDigitsAndThreeDigitExponent) {
    struct Case { double x; const char* want; };
    const Case cases[] = {
        {100, "100"}, {12.5, "12.5"}, {1e-4, "0.0001"}, {123456789012345678.0, "1.234567890123457e+017"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.3333333333333333"}, {1e15, "1000000000000000"}, {1e16, "1e+016"},
        {0.00001, "1e-005"}, {9223372036854775808.0, "9.223372036854776e+018"}, {1e300, "1e+300"},
        {-0.0, "-0"}, {0, "0"}, {-2147483648.0, "-2147483648"}, {5e-324, "4.940656458412465e-324"},
        {1.7976931348623157e308, "1.797693134862316e+308"}, {kInf, "inf"}, {-kInf, "-inf"}, {kNaN, "nan"},
        {-kNaN, "nan"}, {0.5, "0.5"}, {2.5e-5, "2.5e-005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(NumberText(c.x), c.want);
    }
}

TEST(SingleText, SevenDigits) {
    EXPECT_EQ(SingleText(0.1f), "0.1");
    // Eight digits do not fit in seven, so 16777216 is rounded and takes an exponent.
    EXPECT_EQ(SingleText(16777216.0f), "1.677722e+007");
    EXPECT_EQ(SingleText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(SingleText(1.5f), "1.5");
}

TEST(IntegerTexts, DecimalAndRadixDigits) {
    EXPECT_EQ(IntegerText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntegerText(0), "0");
    EXPECT_EQ(UnsignedText(4294967295u), "4294967295");
    EXPECT_EQ(BinaryText(5), "101");
    EXPECT_EQ(BinaryText(0), "0");
    EXPECT_EQ(BinaryText(-1), std::string(64, '1'));
    EXPECT_EQ(OctalText(8), "10");
    // An octal digit holds three bits, and 64 = 1 + 21 * 3, so the leading digit has a single bit
    // and can only be 1.
    EXPECT_EQ(OctalText(-1), "1" + std::string(21, '7'));
    EXPECT_EQ(OctalText(INT64_MIN), "1" + std::string(21, '0'));
    EXPECT_EQ(HexText(255), "FF");
    EXPECT_EQ(HexText(-1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(HexText(INT64_MIN), "8000000000000000");
}

}  // namespace
