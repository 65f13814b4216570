// Conversions between value texts and numbers, at their boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "convert.h"

using namespace vp;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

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
    EXPECT_TRUE(std::isnan(ReadNumber("nan")));
    EXPECT_TRUE(std::isnan(ReadNumber("NaN(123)")));
    EXPECT_TRUE(std::signbit(ReadNumber("-0")));
}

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
    EXPECT_EQ(OctalText(-1), "1" + std::string(21, '7'));
    EXPECT_EQ(OctalText(INT64_MIN), "1" + std::string(21, '0'));
    EXPECT_EQ(HexText(255), "FF");
    EXPECT_EQ(HexText(-1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(HexText(INT64_MIN), "8000000000000000");
}

}  // namespace
