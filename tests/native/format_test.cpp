// The format operation with the fallback regional settings, and with others.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "format.h"
#include "quickeval.h"

using vp::FormatNumber;
using vp::RegionalSettings;

namespace {

// `want` is a `std::string` because some rows build it, such as a 1 followed by 25 zeros.
struct Case {
    double x;
    const char* picture;
    std::string want;
};

// Without `rs` the rows run on default-constructed settings; the temporary lives until the call
// ends.
void ExpectFormats(std::initializer_list<Case> cases, const RegionalSettings& rs = RegionalSettings()) {
    for (const Case& c : cases) {
        // `std::to_string` prints six decimals, so 1e-13 shows as 0.000000; rely on the picture
        // and the expected text to find such a row.
        SCOPED_TRACE(std::string(c.picture) + " of " + std::to_string(c.x));
        EXPECT_EQ(FormatNumber(c.x, c.picture, rs), c.want);
    }
}

// Each of the two commas ending `#,,` divides by 1000, so 1234567 becomes 1.234567 and prints 1.
// Ties go to the even digit: 2.5 gives 2, 2.125 gives 2.12. A sign placed after the digits moves
// the minus there, and `0-` shows nothing for a positive value.
TEST(FormatPicture, NumberPictureExamples) {
    ExpectFormats({
        {1234567.891, "#,##0.00", "1,234,567.89"}, {1234567, "#,,", "1"}, {5, "000,000", "000005"},
        {0.256, "0.0%", "25.6%"}, {-5, "0", "-5"}, {5, "+0", "+5"}, {-5, "0-", "5-"}, {5, "0-", "5"},
        {-12.5, ".00", "-12.50"}, {0.5, "0.00", "0.50"}, {0.5, "#.##", ".5"}, {2.5, "0", "2"}, {2.51, "0", "3"},
        {-2.5, "0", "-2"}, {2.125, "0.00", "2.12"}, {2.126, "0.00", "2.13"}, {0.009, "0.00", "0.00"},
        {0.09, "0.0", "0.0"}, {1234.5, "0.00E+00", "1.23E+03"}, {0.0123, "0.00E-00", "1.23E-02"},
        {0, "0.00E+00", "0.00E-01"}, {1234.5, "0E+0", "1234E+0"}, {1e25, "0", "1" + std::string(25, '0')},
        {0, "#", "0"}, {0.3, "#", ""}, {0.3, "0", "0"}, {-0.3, "0", "-0"}, {5, "abc", "abc"}, {5, "\\#0", "#5"},
        {5, "0E", "5E"}, {5, "0E0", ""},
    });
}

// A comma right before the point scales, so `#,.00` turns 1234567 into 1234.57, but the single
// comma in `#,` only groups. Whole values below 2^63 print exactly; 2^63 itself keeps 16 digits
// and is filled with zeros. A quoted percent sign is plain text and does not multiply by 100.
TEST(FormatPicture, GroupingScaleAndPlaces) {
    ExpectFormats({
        {1152921504606846976.0, "0", "1152921504606846976"}, {-4611686018427387904.0, "#,##0", "-4,611,686,018,427,387,904"},
        {9223372036854774784.0, "0.0", "9223372036854774784.0"}, {9223372036854775808.0, "0", "9223372036854776000"},
        {12345678.9, "0.000000000000", "12345678.900000000000"}, {1234, "000,000", "001,234"}, {1234567, "#,##0", "1,234,567"}, {123, "#,##0", "123"}, {1234, "#,", "1,234"},
        {1234567, "#,.00", "1234.57"}, {1234567, "#,,.0", "1.2"}, {999, "#,##0", "999"}, {1000, "#,##0", "1,000"},
        {-1234567, "#,##0", "-1,234,567"}, {12345, "0", "12345"}, {12345, "00", "12345"}, {7, "000", "007"},
        {7, "###", "7"}, {0.75, "0%", "75%"}, {1.5, "0.0##", "1.5"}, {1.25, "0.0000", "1.2500"},
        {9.999, "0.00", "10.00"}, {0.99, "#", "1"}, {1.005, "0.00", "1.00"}, {0.5, "#", ""},
        {-0.004, "0.00", "0.00"}, {1234, "0.00\"E\"", "1234.00E"}, {5, "0\"%\"", "5%"}, {5, "\"unclosed 0", "unclosed 0"},
        {-5, "+0", "-5"}, {0, "+0", "0"}, {5, "0+", "5+"}, {-5, "0 +", "5 -"}, {5, "-0-", "5-"},
    });
}

// The places before the point set the mantissa's width: 123 with `00.0E+00` is 12.3E+01. `E-`
// writes a sign only for negative exponents. Exponent zeros are a minimum, so -300 is not cut. A
// second exponent or percent sign makes the whole result empty.
TEST(FormatPicture, ExponentForms) {
    ExpectFormats({
        {1234.5, "0.00e+00", "1.23e+03"}, {1234.5, "0.00E-00", "1.23E03"}, {1.5e-300, "0.0E+0", "1.5E-300"},
        {1.5e-300, "0.0E+00", "1.5E-300"}, {12345, "0.0E+##", "1.2E+4"}, {1e25, "0E+00", "1000000000000000000E+07"}, {1e25, "0.0E+00", "1.0E+25"},
        {123, "00.0E+00", "12.3E+01"}, {12.3, "00.0E+00", "12.3E+00"}, {5, "0.0E+0E+0", ""}, {5, "0%%", ""}, {5, "0e", "5e"},
    });
}

// Day 0 is Saturday 1899-12-30, and 1900 has no 29 February: 60 is the 28th, 61 is 1 March. `mm`
// means minutes after an hour but the month once a day comes between, as in `hh dd mm`. An AM/PM
// mark switches hours to the 12-hour clock. In an overlong run the extra letter comes out first:
// `yyyyy` gives y2009. For 40000.123 the fraction is 10627.2 seconds, or 02:57:07.
TEST(FormatPicture, DatePictures) {
    ExpectFormats({
        {40000, "yyyy-mm-dd", "2009-07-06"}, {40000.75, "hh:nn", "18:00"}, {40000.75, "h:mm AM/PM", "6:00 PM"},
        {40000, "dddd, mmmm d", "Monday, July 6"}, {40000, "yyy", "y09"}, {5, "Total: 0", "ToAal: 0"},
        {60, "yyyy-MM-dd", "1900-02-28"}, {61, "yyyy-MM-dd", "1900-03-01"}, {0, "yyyy-MM-dd ddd", "1899-12-30 Sat"},
        {2, "d mmm yyyy", "1 Jan 1900"}, {36585, "yyyy-MM-dd", "2000-02-29"}, {-1, "yyyy-MM-dd", "1899-12-29"},
        {-0.25, "yyyy-MM-dd hh:nn", "1899-12-29 06:00"}, {-1.25, "yyyy-MM-dd hh:nn", "1899-12-28 18:00"},
        {1.0 / 3, "hh:nn:ss", "08:00:00"}, {0, "h AM/PM", "12 AM"}, {0.5, "h AM/PM", "12 PM"},
        {0.5 + 1.0 / 24, "h am/pm", "1 pm"}, {0.25, "h a/p", "6 a"}, {0.75, "hh A/P", "06 P"}, {0.75, "tt h", "PM 6"},
        {0.75, "H:mm", "18:00"}, {0.75 + 5.0 / 1440, "h:m", "18:5"}, {40000, "m/d/yy", "7/6/09"},
        {40000.5, "ddddd ttttt", "07/06/2009 12:00:00"}, {40000, "MMM MMMM", "Jul July"}, {40000, "dddddd", "d07/06/2009"},
        {40000, "mmmmm", "mJuly"}, {40000.75, "hh:mm:ss", "18:00:00"}, {40000.75, "mm hh", "07 18"},
        {40000.75, "hh dd mm", "18 06 07"}, {40000, "AM/PM yyyy", "A7/P7 2009"}, {40000, "y\\y \"dd\"", "09y dd"},
        {40000, "yy", "09"}, {40000, "yyyyy", "y2009"}, {40000.75, "ttt", "tPM"}, {0.75, "n:s", "0:0"},
        {40000.123, "ss", "07"},
    });
}

// Pictures keep `.`, `,`, `/` and `:` as neutral marks, and the settings decide what is printed
// for them; an empty time separator gives 1800.
TEST(FormatPicture, RegionalSettingsReachTheResult) {
    RegionalSettings de;
    de.decimalSeparator = ",";
    de.thousandsSeparator = ".";
    de.dateSeparator = ".";
    de.timeSeparator = "";
    // Index 6 is July, so months count from January at 0; in `dayNames`, index 1 is Monday.
    de.monthNames[6] = "Juli";
    de.dayNames[1] = "Montag";
    // `ddddd` expands to this picture, and its slashes are then replaced by the date separator
    // too, giving 06.07.2009.
    de.shortDatePicture = "dd/MM/yyyy";
    ExpectFormats({{1234567.891, "#,##0.00", "1.234.567,89"}, {0.5, "", ",5"}, {40000, "dd/mm/yyyy", "06.07.2009"},
                   {40000.75, "hh:nn", "1800"}, {40000, "dddd d mmmm", "Montag 6 Juli"}, {40000, "ddddd", "06.07.2009"}},
                  de);
}

// An empty picture rounds to 11 decimals, drops trailing zeros and the zero before the point, and
// writes no exponent. So 6e-12 rounds up to .00000000001, while -1e-13 becomes 0 without a minus.
TEST(FormatPicture, GeneralForm) {
    ExpectFormats({
        {0.5, "", ".5"}, {-0.25, "", "-.25"}, {3, "", "3"}, {0, "", "0"}, {1.0 / 3, "", ".33333333333"},
        {2.9999999999999, "", "3"}, {-0.0, "", "0"}, {1e-13, "", "0"}, {-1e-13, "", "0"}, {123.456, "", "123.456"},
        {1e20, "", "100000000000000000000"}, {9223372036854775808.0, "", "9223372036854776000"},
        {1152921504606846976.0, "", "1152921504606846976"}, {9223372036854774784.0, "", "9223372036854774784"},
        {12345678.9, "", "12345678.9"}, {0.1 + 0.2, "", ".3"}, {-1234567.1, "", "-1234567.1"},
        {0.000000000006, "", ".00000000001"}, {0.999999999996, "", "1"}, {-1234.5, "", "-1234.5"},
    });
}

// The fixed texts replace numbers and dates, but a picture of plain text still prints itself and
// `0E0` still gives nothing. Finite input can end here too: 1e308 times 100 for the percent sign
// overflows to inf.
TEST(FormatPicture, NonFiniteValuesGiveFixedTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ExpectFormats({{inf, "", "inf"}, {-inf, "0.00", "-inf"}, {nan, "yyyy", "nan"}, {nan, "abc", "abc"}, {inf, "0E0", ""},
                   {1e308, "0%", "inf"}, {-1e308, "0.0%", "-inf"}});
}

// Goes through the evaluator to check how arguments arrive: a missing picture selects the general
// form, 2^60 keeps all 19 digits, and the text "abc" counts as 0.
TEST(FormatPicture, FormatBuiltinUsesIt) {
    EXPECT_EQ(vp::EVALUATE("format(1234567.891, \"#,##0.00\")"), "1,234,567.89");
    EXPECT_EQ(vp::EVALUATE("format(0.5)"), ".5");
    EXPECT_EQ(vp::EVALUATE("format(2^60)"), "1152921504606846976");
    EXPECT_EQ(vp::EVALUATE("format(2^60, \"0\")"), "1152921504606846976");
    EXPECT_EQ(vp::EVALUATE("format(12345678.9)"), "12345678.9");
    EXPECT_EQ(vp::EVALUATE("format(\"abc\", \"0.0\")"), "0.0");
    EXPECT_EQ(vp::EVALUATE("format(5, 0)"), "5");  // the picture "0"
}

// No result is compared; the test passes if every picture returns for every value.
TEST(FormatPicture, AnyPictureAnyValueNeverCrashes) {
    // Mostly broken or extreme pictures: exponents without digits, a lone backslash, an unclosed
    // quote, and runs longer than any date form.
    const char* pictures[] = {"", "#", "0.0E+", "E+", "e-#", ",,,,", ".,.,", "%%", "\\", "\"", "ddddddddddd",
                              "ttttttttt", "mmmmmmmm hhh", "AM/PM", "h A/P a/p AM/pm", "#,##0.00E+00%", "0000000000000000000000000000.0000000000000000000000000"};
    // Includes the smallest positive double, 5e-324, and values above 2^63 that do not fit a
    // signed 64-bit integer.
    const double values[] = {0, -0.0, 1e308, -1e308, 5e-324, 1e19, 9.99999999999999e18, -2.5, 1e15, 1e-5,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const char* p : pictures)
        for (double v : values) FormatNumber(v, p, RegionalSettings());
    SUCCEED();
}

}  // namespace
