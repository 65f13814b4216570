// The format operation: number, date and plain pictures and the general form.
#include "format.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "convert.h"
#include "decimal.h"
#include "vpmath.h"

namespace vp {
namespace {

// Turns a number and a picture text into display text. FormatNumber enters FormatWithPicture,
// where an empty picture takes the general form; otherwise ReadPicture resolves the quoting, and
// the first unquoted character with a role makes the picture a number or a date, or leaves it
// plain. A number picture is analysed, the value split into digits, and both are merged by the
// writer; a date serial is split into calendar parts and its picture into tokens. A date picture
// can call FormatWithPicture again for the regional date and time pictures, one level deep.
// Formatting uses the settings passed in, while g_settings is shared through the getter and setter
// at the end.
RegionalSettings g_settings;

enum class Kind { kPlain, kNumber, kDate };

bool IsNumberKindChar(char c) {
    switch (c) {
    case '#': case '0': case '.': case ',': case '+': case '-': case '%': case 'E': case 'e':
        return true;
    default:
        return false;
    }
}

bool IsDateKindChar(char c) {
    switch (c) {
    case '/': case ':': case 'H': case 'M': case 'd': case 'h': case 'm': case 'n': case 's': case 't': case 'y':
        return true;
    default:
        return false;
    }
}

// The picture's characters with quoting resolved: each is either a literal
// (quoted or escaped) or a character that may have a role.
struct PictureChar {
    char c;
    bool literal;
};

// Quotes and backslashes are dropped here, so later indexes such as kindAt, signPlace and
// exponentAt count resolved characters, not positions in the picture text.
std::vector<PictureChar> ReadPicture(const std::string& picture) {
    std::vector<PictureChar> out;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char c = picture[i];
        if (c == '"') {
            // A quote that is never closed runs to the end of the picture.
            for (++i; i < picture.size() && picture[i] != '"'; ++i) out.push_back({picture[i], true});
        } else if (c == '\\') {
            // A backslash at the very end has nothing to escape and writes nothing.
            if (i + 1 < picture.size()) out.push_back({picture[++i], true});
        } else {
            out.push_back({c, false});
        }
    }
    return out;
}

// Index of the character that sets the kind, or the picture's size when none does.
size_t KindPosition(const std::vector<PictureChar>& pic, Kind& kind) {
    for (size_t i = 0; i < pic.size(); ++i) {
        if (pic[i].literal) continue;
        // The first character with a role decides for the whole picture: "yyyy-mm" is a date
        // because y comes before the minus, while "-d" is a number picture whose d is copied. The
        // two sets share no character, so the order of these tests does not matter.
        if (IsNumberKindChar(pic[i].c)) { kind = Kind::kNumber; return i; }
        if (IsDateKindChar(pic[i].c)) { kind = Kind::kDate; return i; }
    }
    kind = Kind::kPlain;
    return pic.size();
}

// Powers up to 10^22 are exact doubles (5^22 is below 2^53), so multiplying or dividing by one of
// them rounds only once.
double PowerOfTen(int k) {
    static const double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return (k >= 0 && k <= 22) ? kExact[k] : vp_pow(10.0, k);
}

// x / 10^e, correctly rounded while the power is exact.
double DivideByPowerOfTen(double x, int e) {
    if (e >= 0) return x / PowerOfTen(e);
    if (-e <= 22) return x * PowerOfTen(-e);
    return x / vp_pow(10.0, e);
}

// The digits the format writes for |x|: the 16 significant digits that a number
// text shows, because a double's further digits are binary noise (12345678.9
// is 12345678.9000000003725...), but all the digits of an integer part that
// fits a signed 64-bit integer (2^60 is 1152921504606846976, 19 of them).
// Larger ones keep 16, so 1e25 reads as a 1 and 25 zeros, not 10000000000000000905969664.
DecimalDigits FormatDigits(double x) {
    // The sign is lost here, so callers take it from x itself.
    DecimalDigits d = ExactDigits(x);
    const size_t integerDigits = d.exponent >= 0 ? static_cast<size_t>(d.exponent) + 1 : 0;
    const bool fitsInt64 = std::fabs(x) < 9223372036854775808.0;
    RoundDigits(d, fitsInt64 && integerDigits > 16 ? integerDigits : 16);
    return d;
}

// The decimal's integer digits (no leading zeros; "0" when none) and at least
// `fractionDigits` fraction digits, with the point moved left by `shift` places.
void SplitDecimal(const DecimalDigits& d, int shift, size_t fractionDigits, std::string& integer, std::string& fraction) {
    integer.clear();
    fraction.clear();
    // For 123.45 the digits are 12345 with exponent 2: shift 0 puts the point after 3 digits,
    // giving 123 and 45, and shift 2 gives 1 and 2345. For 0.05 pointAt is -1, so one zero goes
    // before the 5.
    const long long pointAt = static_cast<long long>(d.exponent) - shift + 1;  // digits before the point
    const long long n = static_cast<long long>(d.digits.size());
    if (n == 0) {
        // zero: no digits to place
    } else if (pointAt <= 0) {
        fraction.assign(static_cast<size_t>(-pointAt), '0');
        fraction += d.digits;
    } else if (pointAt >= n) {
        integer = d.digits;
        integer.append(static_cast<size_t>(pointAt - n), '0');
    } else {
        integer = d.digits.substr(0, static_cast<size_t>(pointAt));
        fraction = d.digits.substr(static_cast<size_t>(pointAt));
    }
    // Callers rely on an integer part that is never empty and on a fraction of at least the
    // requested length, which they index without a check.
    if (integer.empty()) integer = "0";
    if (fraction.size() < fractionDigits) fraction.append(fractionDigits - fraction.size(), '0');
}

// Adds one unit in the last place of the digits integer.fraction.
void IncrementDigits(std::string& integer, std::string& fraction) {
    // Goes left from the last digit, turning each 9 into 0 until a digit can grow: 9 and 99 become
    // 10 and 00. The fraction keeps its length, so callers trim the zeros afterwards.
    for (size_t i = fraction.size(); i-- > 0;) {
        if (fraction[i] != '9') { ++fraction[i]; return; }
        fraction[i] = '0';
    }
    for (size_t i = integer.size(); i-- > 0;) {
        if (integer[i] != '9') { ++integer[i]; return; }
        integer[i] = '0';
    }
    integer.insert(integer.begin(), '1');
}

// ---------------------------------------------------------------- general form

// The empty picture: at most 11 decimals, no leading zero before the separator.
std::string GeneralForm(double x, const RegionalSettings& rs) {
    if (!std::isfinite(x)) return NumberText(x);
    std::string integer, fraction;
    // One decimal more than is shown, so that fraction[11] exists as the rounding digit even for
    // an integer.
    SplitDecimal(FormatDigits(x), 0, 12, integer, fraction);
    const bool roundUp = fraction[11] >= '5';  // to nearest at 11 decimals
    fraction.resize(11);
    if (roundUp) IncrementDigits(integer, fraction);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // A value that vanishes at 11 decimals reads 0, never an empty text or a bare "-".
    if (integer == "0" && fraction.empty()) return "0";
    // 0.5 is written as .5 and -0.5 as -.5, with a point as the separator.
    if (integer == "0") integer.clear();
    std::string out = x < 0 ? "-" : "";
    out += integer;
    if (!fraction.empty()) out += rs.decimalSeparator + fraction;
    return out;
}

// ---------------------------------------------------------------- number pictures

struct NumberAnalysis {
    int integerPlaces = 0;   // R
    int fractionPlaces = 0;  // Q
    int exponentPlaces = 0;  // S
    char exponentForm = 0;   // '+' or '-' when the picture has an exponent
    bool percent = false;
    // Power of ten the value is divided by, collected from commas: 3 shows thousands, 6 millions.
    int scale = 0;
    bool grouping = false;
    // Stays -1 without a sign place; the writer then puts a minus ahead of the first digit place
    // by itself.
    long signPlace = -1;     // index of the sign place in the picture
    long exponentAt = -1;    // index of the exponent letter
};

// Counts all places before anything is written, because the writer needs the number of integer
// places at the first one. A second exponent, an exponent letter without a sign or a second "%"
// returns false, and the formatted text is then empty.
bool AnalyseNumberPicture(const std::vector<PictureChar>& pic, NumberAnalysis& a) {
    bool pointSeen = false;
    const size_t n = pic.size();
    auto roleAt = [&](size_t i, char c) { return i < n && !pic[i].literal && pic[i].c == c; };
    for (size_t i = 0; i < n; ++i) {
        if (pic[i].literal) continue;
        const char c = pic[i].c;
        if (c == '#' || c == '0') {
            if (a.exponentAt >= 0) ++a.exponentPlaces;
            else if (pointSeen) ++a.fractionPlaces;
            else ++a.integerPlaces;
        } else if (c == ',') {
            // A comma on its own asks for grouping, as in "#,##0"; one beside another comma or
            // right before the first point asks for scaling. In "#,,.0" the second comma adds 3
            // and the point 3 more, so 5000000 is shown as 5.0.
            const bool afterComma = i > 0 && roleAt(i - 1, ',');
            if (afterComma) a.scale += 3;
            if (!afterComma && !roleAt(i + 1, ',') && !(!pointSeen && roleAt(i + 1, '.'))) a.grouping = true;
        } else if (c == '.') {
            if (!pointSeen && ((i > 0 && roleAt(i - 1, ',')) || a.scale > 0)) a.scale += 3;
            pointSeen = true;
        } else if (c == 'E' || c == 'e') {
            // Without an exponentAt the writer copies the letter, so 5 in "0E" reads 5E.
            if (i + 1 == n) continue;  // a final exponent letter is a literal
            if (a.exponentAt >= 0) return false;
            if (!roleAt(i + 1, '+') && !roleAt(i + 1, '-')) return false;
            a.exponentAt = static_cast<long>(i);
            a.exponentForm = pic[i + 1].c;
            // Skips the exponent's sign, which would otherwise be taken for the sign place of the
            // number.
            ++i;
        } else if (c == '%') {
            if (a.percent) return false;
            a.percent = true;
        } else if ((c == '+' || c == '-') && a.signPlace < 0) {
            a.signPlace = static_cast<long>(i);
        }
    }
    // Without a point, the end of the picture closes the commas: "#,," has 3 from its second comma
    // and reaches 6 here, while "#," keeps scale 0.
    if (!pointSeen && a.scale > 0) a.scale += 3;
    return true;
}

// The rounded digits that PrepareNumber hands to NumberWriter. An empty integer part stands for a
// nonzero value with no integer digits, and the fraction carries no trailing zeros, so the writer
// fills the "0" places itself.
struct NumberDigits {
    int sign = 0;  // -1, 0 or 1
    std::string integer;
    std::string fraction;
    std::string exponent;
    bool exponentNegative = false;
};

// x has already been multiplied for "%" and divided by the scale.
NumberDigits PrepareNumber(double x, const NumberAnalysis& a) {
    NumberDigits d;
    const int R = a.integerPlaces;
    const int Q = a.fractionPlaces;
    DecimalDigits value = FormatDigits(x);
    // Digits before the point, zero or negative below 1: 123.4 has 3, 0.5 has 0 and 0.05 has -1.
    const int D = value.digits.empty() ? 0 : value.exponent + 1;
    int shift = 0;  // the division by a power of ten, done on the decimal digits
    int trailingZeros = 0;
    if (a.exponentAt >= 0) {
        int E;
        // 12345 in "0.00E+00" has D 5 and R 1, so E is 4 and the digits read 1.23; 0.05 has D -1,
        // so E is -2 and they start with 5. Without fraction places, a value of 1 or more keeps
        // exponent 0 up to 19 digits.
        if (D < 1) E = D - R;
        else if (Q == 0) E = D <= 19 ? 0 : D - 19;
        else E = R >= D ? 0 : D - R;
        shift = E;
        d.exponentNegative = E < 0;
        d.exponent = std::to_string(E < 0 ? -static_cast<long long>(E) : E);
    } else {
        if (D > 19) {
            // Places past the nineteenth are shifted out and come back as zeros at the end: 1e25
            // has D 26, so 7 places go and 7 zeros return.
            shift = D - 19;
            trailingZeros = D - 19;
        }
        if (D < 0 && -D >= Q) {
            value = DecimalDigits();
            x = 0;
        }
    }
    d.sign = x < 0 ? -1 : (x > 0 ? 1 : 0);
    SplitDecimal(value, shift, static_cast<size_t>(Q) + 15, d.integer, d.fraction);
    // An exact half rounds toward zero: up only past 0.5 + 10^(Q-15) of the last place.
    bool roundUp = false;
    if (Q <= 14) {
        // Both texts are 15 - Q characters long, so comparing them as text compares them as
        // numbers. With Q 0, 2.5 gives a 5 and 14 zeros, equal to the limit, and stays 2; 2.6 lies
        // above it and becomes 3.
        const std::string beyond = d.fraction.substr(static_cast<size_t>(Q), static_cast<size_t>(15 - Q));
        roundUp = beyond > "5" + std::string(static_cast<size_t>(14 - Q), '0');
    }
    d.fraction.resize(static_cast<size_t>(Q));
    if (roundUp) IncrementDigits(d.integer, d.fraction);
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    // Lets "#.0" show 0.5 as .5, while a true zero keeps its digit so that "#" shows 0.
    if (d.integer == "0") d.integer = value.digits.empty() ? "0" : "";
    if (!d.integer.empty()) d.integer.append(static_cast<size_t>(trailingZeros), '0');
    return d;
}

// Merges the digits into the picture in one walk. It holds references, so the analysis, digits and
// settings must outlive it, and out_ is never cleared, so each writer serves a single Write.
class NumberWriter {
public:
    NumberWriter(const NumberAnalysis& a, const NumberDigits& d, const RegionalSettings& rs)
        : a_(a), d_(d), rs_(rs) {}

    std::string Write(const std::vector<PictureChar>& pic) {
        const size_t n = pic.size();
        bool pointSeen = false;
        bool started = false;
        int integerPlace = 0;
        size_t fractionNext = 0;
        int exponentPlace = 0;
        for (size_t i = 0; i < n; ++i) {
            const char c = pic[i].c;
            if (pic[i].literal) { out_ += c; continue; }
            const bool inExponent = a_.exponentAt >= 0 && static_cast<long>(i) > a_.exponentAt;
            if (!started && (c == '#' || c == '0' || c == '.')) {
                // Digits that have no place of their own go out here, ahead of the first place or
                // point: 12345 in "0" writes 1234 now and 5 at the place. The automatic minus also
                // waits until here, so -5 in "$0" reads $-5.
                started = true;
                if (a_.signPlace < 0 && d_.sign < 0) out_ += '-';
                const int surplus = static_cast<int>(d_.integer.size()) - a_.integerPlaces;
                for (int k = 0; k < surplus; ++k) WriteIntegerDigit(static_cast<size_t>(k));
            }
            if (c == '#' || c == '0') {
                if (inExponent) WriteExponentPlace(c, exponentPlace++);
                else if (pointSeen) {
                    // Digits past the end are trimmed zeros: 1.5 reads 1.50 in "0.00" but 1.5 in
                    // "0.##".
                    if (fractionNext < d_.fraction.size()) out_ += d_.fraction[fractionNext];
                    else if (c == '0') out_ += '0';
                    ++fractionNext;
                } else WriteIntegerPlace(c, integerPlace++);
            } else if (c == '.') {
                pointSeen = true;
                out_ += rs_.decimalSeparator;
            } else if (static_cast<long>(i) == a_.signPlace) {
                if (d_.sign < 0) out_ += '-';
                else if (d_.sign > 0 && c == '+') out_ += '+';
            } else if (static_cast<long>(i) == a_.exponentAt) {
                out_ += c;
                ++i;  // the exponent's sign
                // With "E-" an exponent that is not negative goes without a sign; "E+" writes one
                // either way.
                if (d_.exponentNegative) out_ += '-';
                else if (a_.exponentForm == '+') out_ += '+';
            } else if (c == ',') {
                // grouping and scale only
            } else {
                out_ += c;  // '%', a later sign, and every character without a role
            }
        }
        return out_;
    }

private:
    void WriteIntegerDigit(size_t k) {
        out_ += d_.integer[k];
        // Counting the digits still to come builds the groups from the right: 1234567 gets
        // separators after the 1 and the 4.
        const size_t after = d_.integer.size() - 1 - k;
        if (a_.grouping && after > 0 && after % 3 == 0) out_ += rs_.thousandsSeparator;
    }

    void WriteIntegerPlace(char c, int place) {
        // For 12 in "0000" leading is 2, so two zeros come before the digits. For 12345 in "#,##0"
        // it is -1, so place 0 takes the digit at index 1, after the surplus digit.
        const int digits = static_cast<int>(d_.integer.size());
        // Negative when the value has more digits than places: those went out at the first place.
        const int leading = a_.integerPlaces - digits;
        if (place < leading) {
            if (c == '0') out_ += '0';
        } else {
            WriteIntegerDigit(static_cast<size_t>(place - leading));
        }
    }

    void WriteExponentPlace(char c, int place) {
        const int digits = static_cast<int>(d_.exponent.size());
        const int places = a_.exponentPlaces;
        // An exponent of 4 in two "0" places reads 04. One of 100 writes 1 at the first place and
        // 00 at the last, so no digit is lost.
        if (digits <= places) {
            const int leading = places - digits;
            if (place < leading) {
                if (c == '0') out_ += '0';
            } else {
                out_ += d_.exponent[static_cast<size_t>(place - leading)];
            }
        } else if (place < places - 1) {
            out_ += d_.exponent[static_cast<size_t>(place)];
        } else {
            out_ += d_.exponent.substr(static_cast<size_t>(place));  // the rest at the last place
        }
    }

    const NumberAnalysis& a_;
    const NumberDigits& d_;
    const RegionalSettings& rs_;
    std::string out_;
};

std::string FormatNumberPicture(double x, const std::vector<PictureChar>& pic, const RegionalSettings& rs) {
    NumberAnalysis a;
    if (!AnalyseNumberPicture(pic, a)) return std::string();
    if (a.percent) x *= 100;
    x = DivideByPowerOfTen(x, a.scale);
    if (!std::isfinite(x)) return NumberText(x);  // also when "%" overflows
    const NumberDigits d = PrepareNumber(x, a);
    return NumberWriter(a, d, rs).Write(pic);
}

// ---------------------------------------------------------------- date pictures

struct DateParts {
    int64_t year;
    int month;    // 1-12
    int day;      // 1-31
    int weekday;  // 0 = Sunday
    int hour, minute, second;
};

// The whole days give the date and the fraction gives the time. x must be finite, which
// FormatDatePicture checks first: a NaN would pass both limits below and has no valid cast to an
// integer.
DateParts SplitSerial(double x) {
    // Days beyond a few million years have no sensible calendar; keep the arithmetic in range.
    constexpr double kMaxDays = 1e12;
    double whole = vp_floor(x);
    const double f = (x > -1 && x < 0) ? -x : x - whole;
    if (whole > kMaxDays) whole = kMaxDays;
    if (whole < -kMaxDays) whole = -kMaxDays;
    const int64_t serial = static_cast<int64_t>(whole);
    // Civil date from days (proleptic Gregorian); serial 0 is 30 December 1899.
    const int64_t z = serial - 25569 + 719468;  // 25569: days from 1899-12-30 to 1970-01-01
    // Years run from 1 March here, so a leap day ends its year, and 146097 days make 400 years.
    // Subtracting 146096 makes the division round down for negative z. Serial 0 gives z 693899,
    // era 4, doe 109511, yoe 299, doy 304 and mp 9: 30 December 1899.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    DateParts p;
    p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    p.year = yoe + era * 400 + (p.month <= 2 ? 1 : 0);
    // Adding 7 keeps the remainder of a negative serial from going below zero; serial 1 gives 0, a
    // Sunday.
    p.weekday = static_cast<int>(((serial % 7) + 7 + 6) % 7);  // serial 0 was a Saturday
    // The added billionth of a day keeps a third of a day from reading 7:59:59.
    double t = (f + 0.000000001) * 24;
    // Each cast drops the fraction, and what is left passes to the next smaller unit: 0.75 gives
    // 18 hours, 0 minutes and 0 seconds.
    p.hour = static_cast<int>(t);
    t = (t - p.hour) * 60;
    p.minute = static_cast<int>(t);
    t = (t - p.minute) * 60;
    p.second = static_cast<int>(t);
    return p;
}

std::string TwoDigits(int64_t v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// As printf's "%04lld": the sign counts toward the four places.
std::string FourDigitYear(int64_t year) {
    // Year 33 gives 0033 and year -5 gives -005; longer years keep all their digits.
    const std::string digits = std::to_string(year < 0 ? -year : year);
    const size_t places = year < 0 ? 3 : 4;
    return (year < 0 ? "-" : "") + std::string(digits.size() < places ? places - digits.size() : 0, '0') + digits;
}

std::string FormatDatePicture(double x, const std::vector<PictureChar>& pic, size_t kindAt, const RegionalSettings& rs,
                              int depth);

std::string FormatWithPicture(double x, const std::string& picture, const RegionalSettings& rs, int depth);

// The index is filled in for literals too, because FormatDatePicture looks up there whether the
// character was quoted.
struct DateToken {
    enum Type { kLiteral, kLetters, kAmPm, kAP } type;
    char letter;      // kLetters: the repeated letter; kLiteral: the character
    size_t length;    // kLetters: run length
    size_t at;        // index in the picture (kAmPm, kAP)
};

// The word must be given in lower case, since only the picture's letters are folded. A quoted
// character breaks the match.
bool MatchesFold(const std::vector<PictureChar>& pic, size_t at, const char* word) {
    for (size_t k = 0; word[k] != '\0'; ++k) {
        if (at + k >= pic.size() || pic[at + k].literal) return false;
        char c = pic[at + k].c;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[k]) return false;
    }
    return true;
}

// Length 1 is accepted for each token letter, which is what ends the shortening loop in
// TokeniseDate.
bool IsTokenLength(char letter, size_t n) {
    switch (letter) {
    case 'd': return n >= 1 && n <= 5;
    case 'm': case 'M': return n >= 1 && n <= 4;
    case 't': return n == 1 || n == 2 || n == 5;
    case 'y': return n == 1 || n == 2 || n == 4;
    default: return n == 1 || n == 2;  // n, h, H, s
    }
}

bool IsTokenLetter(char c) { return c == 'd' || c == 'm' || c == 'M' || c == 'n' || c == 'h' || c == 'H' || c == 's' || c == 't' || c == 'y'; }

std::vector<DateToken> TokeniseDate(const std::vector<PictureChar>& pic, size_t kindAt) {
    std::vector<DateToken> tokens;
    for (size_t i = 0; i < pic.size();) {
        const PictureChar& pc = pic[i];
        // Tested before the letters, or the m would become a month or minute token. The marker
        // counts only after the character that set the kind: it does in "h am/pm", but in a bare
        // "am/pm" the kind comes from the m at index 1.
        if (!pc.literal && i > kindAt && MatchesFold(pic, i, "am/pm")) {
            tokens.push_back({DateToken::kAmPm, 0, 5, i});
            i += 5;
        } else if (!pc.literal && i > kindAt && MatchesFold(pic, i, "a/p")) {
            tokens.push_back({DateToken::kAP, 0, 3, i});
            i += 3;
        } else if (!pc.literal && IsTokenLetter(pc.c)) {
            size_t run = 1;
            while (i + run < pic.size() && !pic[i + run].literal && pic[i + run].c == pc.c) ++run;
            // An unlisted length writes its first letter and is read again, one shorter.
            while (!IsTokenLength(pc.c, run)) {
                // "yyy" becomes a literal y and the token yy, so 2024 reads y24.
                tokens.push_back({DateToken::kLiteral, pc.c, 1, i});
                ++i;
                --run;
            }
            tokens.push_back({DateToken::kLetters, pc.c, run, i});
            i += run;
        } else {
            tokens.push_back({DateToken::kLiteral, pc.c, 1, i});
            ++i;
        }
    }
    return tokens;
}

std::string FormatDatePicture(double x, const std::vector<PictureChar>& pic, size_t kindAt, const RegionalSettings& rs,
                              int depth) {
    if (!std::isfinite(x)) return NumberText(x);
    const DateParts p = SplitSerial(x);
    const std::vector<DateToken> tokens = TokeniseDate(pic, kindAt);
    // Found out before writing, because the marker often follows the hour it changes. Only h obeys
    // it; H stays on 24 hours.
    bool twelveHour = false;
    for (const DateToken& t : tokens)
        if (t.type == DateToken::kAmPm || t.type == DateToken::kAP || (t.type == DateToken::kLetters && t.letter == 't' && t.length <= 2))
            twelveHour = true;
    const bool morning = p.hour < 12;
    std::string out;
    // Set by h and H, cleared by any other letter token or marker, and left alone by literals: in
    // "hh:mm" the mm is minutes, while in "dd/mm" it is the month.
    bool afterHour = false;
    for (const DateToken& t : tokens) {
        if (t.type == DateToken::kLiteral) {
            const bool role = !pic[t.at].literal;
            if (role && t.letter == '/') out += rs.dateSeparator;
            else if (role && t.letter == ':') out += rs.timeSeparator;
            else out += t.letter;
            continue;
        }
        if (t.type == DateToken::kAmPm) {
            // Copied from the picture itself, which keeps its case: at 15:00 "AM/PM" writes PM and
            // "am/pm" writes pm.
            const size_t from = morning ? t.at : t.at + 3;
            out += pic[from].c;
            out += pic[from + 1].c;
            afterHour = false;
            continue;
        }
        if (t.type == DateToken::kAP) {
            out += pic[morning ? t.at : t.at + 2].c;
            afterHour = false;
            continue;
        }
        const size_t n = t.length;
        bool isHour = false;
        switch (t.letter) {
        case 'd':
            // Five letters format the same serial with the short date picture. The depth test
            // stops a setting that itself contains ddddd from calling itself without end; the
            // inner one writes nothing. ttttt works the same way.
            if (n == 1) out += std::to_string(p.day);
            else if (n == 2) out += TwoDigits(p.day);
            else if (n == 3) out += rs.dayAbbrev[p.weekday];
            else if (n == 4) out += rs.dayNames[p.weekday];
            else out += depth < 1 ? FormatWithPicture(x, rs.shortDatePicture, rs, depth + 1) : std::string();
            break;
        case 'm':
            if (n <= 2 && afterHour) out += n == 1 ? std::to_string(p.minute) : TwoDigits(p.minute);
            else if (n == 1) out += std::to_string(p.month);
            else if (n == 2) out += TwoDigits(p.month);
            else out += n == 3 ? rs.monthAbbrev[p.month - 1] : rs.monthNames[p.month - 1];
            break;
        case 'M':
            if (n == 1) out += std::to_string(p.month);
            else if (n == 2) out += TwoDigits(p.month);
            else out += n == 3 ? rs.monthAbbrev[p.month - 1] : rs.monthNames[p.month - 1];
            break;
        case 'n':
            out += n == 1 ? std::to_string(p.minute) : TwoDigits(p.minute);
            break;
        case 'h': {
            int h = p.hour;
            // Hour 0 reads 12, 12 stays and 13 reads 1.
            if (twelveHour) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
            out += n == 1 ? std::to_string(h) : TwoDigits(h);
            isHour = true;
            break;
        }
        case 'H':
            out += n == 1 ? std::to_string(p.hour) : TwoDigits(p.hour);
            isHour = true;
            break;
        case 's':
            out += n == 1 ? std::to_string(p.second) : TwoDigits(p.second);
            break;
        case 't':
            if (n == 1) out += morning ? "A" : "P";
            else if (n == 2) out += morning ? "AM" : "PM";
            else out += depth < 1 ? FormatWithPicture(x, rs.timePicture, rs, depth + 1) : std::string();
            break;
        case 'y':
            if (n == 4) {
                out += FourDigitYear(p.year);
            } else {
                // Year -5 leaves a remainder of -5, which becomes 95, so the result stays within 0
                // to 99.
                out += TwoDigits(((p.year % 100) + 100) % 100);
            }
            break;
        default:
            break;
        }
        afterHour = isHour;
    }
    return out;
}

// ---------------------------------------------------------------- plain pictures

std::string FormatPlainPicture(const std::vector<PictureChar>& pic) {
    // The value plays no part: a picture without any role character is its own result.
    std::string out;
    for (const PictureChar& pc : pic) out += pc.c;
    return out;
}

std::string FormatWithPicture(double x, const std::string& picture, const RegionalSettings& rs, int depth) {
    // Tests the raw text, so a picture of just two quotes is not empty: it counts as plain and
    // gives an empty text.
    if (picture.empty()) return GeneralForm(x, rs);
    const std::vector<PictureChar> pic = ReadPicture(picture);
    Kind kind;
    const size_t kindAt = KindPosition(pic, kind);
    switch (kind) {
    case Kind::kNumber: return FormatNumberPicture(x, pic, rs);
    case Kind::kDate: return FormatDatePicture(x, pic, kindAt, rs, depth);
    default: return FormatPlainPicture(pic);
    }
}

}  // namespace

std::string FormatNumber(double x, const std::string& picture, const RegionalSettings& settings) {
    return FormatWithPicture(x, picture, settings, 0);
}

// Returns a reference to the shared object, so a caller that keeps it sees later calls of
// SetRegionalSettings.
const RegionalSettings& CurrentRegionalSettings() { return g_settings; }

void SetRegionalSettings(const RegionalSettings& settings) { g_settings = settings; }

}  // namespace vp
