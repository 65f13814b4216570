// The built-in function table: names, argument counts, and what each computes.
#include "builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "convert.h"
#include "evalerror.h"
#include "format.h"
#include "vpmath.h"

namespace vp {
namespace {

using Args = std::vector<std::string>;
using Builtin = std::string (*)(const Args&);

DocumentSearch g_documentSearch = nullptr;

constexpr int kAny = 1000;

double Num(const Args& a, size_t i) { return ReadNumber(a[i]); }
int32_t Int(const Args& a, size_t i) { return RoundInteger(ReadNumber(a[i])); }
uint32_t Low32(const Args& a) { return static_cast<uint32_t>(RoundLong(ReadNumber(a[0]))); }

std::string Bool(bool b) { return IntegerText(b ? -1 : 0); }

// ---------------------------------------------------------------- bytes, words, bits

std::string FnLobyte(const Args& a) { return UnsignedText(Low32(a) & 0xFFu); }
std::string FnHibyte(const Args& a) { return UnsignedText((Low32(a) & 0xFF00u) >> 8); }
std::string FnLoword(const Args& a) { return UnsignedText(Low32(a) & 0xFFFFu); }
std::string FnHiword(const Args& a) { return UnsignedText(Low32(a) >> 16); }

uint32_t BitMask(const Args& a) { return 1u << (Int(a, 1) & 31); }
std::string FnBit(const Args& a) { return Bool((static_cast<uint32_t>(Int(a, 0)) & BitMask(a)) != 0); }
std::string FnBitreset(const Args& a) { return IntegerText(static_cast<int32_t>(static_cast<uint32_t>(Int(a, 0)) & ~BitMask(a))); }
std::string FnBitset(const Args& a) { return IntegerText(static_cast<int32_t>(static_cast<uint32_t>(Int(a, 0)) | BitMask(a))); }

// ---------------------------------------------------------------- mathematics

template <double (*F)(double)>
std::string Math1(const Args& a) { return NumberText(F(Num(a, 0))); }

double Abs(double x) { return std::fabs(x); }
double Exp(double x) { return vp_exp(x); }
double Log(double x) { return vp_log(x); }
double Sqr(double x) { return vp_sqrt(x); }
double Fix(double x) { return vp_trunc(x); }
double Frac(double x) { return x - vp_trunc(x); }
double IntPart(double x) { return vp_floor(x); }
double Sgn(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : x); }
double Sin(double x) { return vp_sin(x); }
double Cos(double x) { return vp_cos(x); }
double Tan(double x) { return vp_tan(x); }
double Atn(double x) { return vp_atan2(x, 1.0); }
double Asin(double x) { return vp_atan2(x, vp_sqrt(1 - x * x)); }
double Acos(double x) { return vp_atan2(vp_sqrt(1 - x * x), x); }

std::string FnAtan2(const Args& a) { return NumberText(vp_atan2(Num(a, 0), Num(a, 1))); }

// ---------------------------------------------------------------- codes, digits, format

std::string FnAsc(const Args& a) {
    const std::string& s = a[0];
    const int32_t pos = a.size() >= 2 ? Int(a, 1) : 1;
    if (pos < 1 || static_cast<size_t>(pos) > s.size()) return "0";
    return UnsignedText(static_cast<unsigned char>(s[static_cast<size_t>(pos - 1)]));
}

std::string FnChr(const Args& a) {
    std::string out;
    for (size_t i = 0; i < a.size(); ++i) out += static_cast<char>(static_cast<uint32_t>(Int(a, i)) & 0xFFu);
    return out;
}

std::string FnBin(const Args& a) { return BinaryText(RoundLong(Num(a, 0))); }
std::string FnOct(const Args& a) { return OctalText(RoundLong(Num(a, 0))); }
std::string FnHex(const Args& a) { return HexText(RoundLong(Num(a, 0))); }

std::string FnFormat(const Args& a) {
    static const std::string kNoPicture;
    return FormatNumber(Num(a, 0), a.size() >= 2 ? a[1] : kNoPicture, CurrentRegionalSettings());
}

// ---------------------------------------------------------------- lengths and readings

std::string FnLen(const Args& a) { return IntegerText(static_cast<int32_t>(a[0].size())); }
std::string FnVal(const Args& a) { return NumberText(Num(a, 0)); }
std::string FnValint(const Args& a) { return IntegerText(ReadInteger(a[0])); }
std::string FnValuint(const Args& a) { return UnsignedText(ReadUnsigned(a[0])); }

// ---------------------------------------------------------------- packing

template <typename T>
std::string Pack(T value) {
    // Little-endian, as on every machine the program runs on.
    std::string out(sizeof(T), '\0');
    std::memcpy(&out[0], &value, sizeof(T));
    return out;
}

template <typename T>
T Unpack(const std::string& s) {
    T value{};
    if (s.size() >= sizeof(T)) std::memcpy(&value, s.data(), sizeof(T));
    return value;
}

std::string FnMkd(const Args& a) { return Pack<double>(Num(a, 0)); }
std::string FnMki(const Args& a) { return Pack<int32_t>(Int(a, 0)); }
// Nearest single, ties to even; beyond the largest single's rounding range, an infinity.
float ToSingle(double x) {
    constexpr double kOverflow = 3.4028235677973366e38;  // halfway between FLT_MAX and 2^128
    if (x >= kOverflow) return std::numeric_limits<float>::infinity();
    if (x <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

std::string FnMks(const Args& a) { return Pack<float>(ToSingle(Num(a, 0))); }
std::string FnMkshort(const Args& a) { return Pack<int16_t>(RoundShort(Num(a, 0))); }
std::string FnCvd(const Args& a) { return NumberText(Unpack<double>(a[0])); }
std::string FnCvi(const Args& a) { return IntegerText(Unpack<int32_t>(a[0])); }
std::string FnCvs(const Args& a) { return SingleText(Unpack<float>(a[0])); }
std::string FnCvshort(const Args& a) { return IntegerText(Unpack<int16_t>(a[0])); }

// ---------------------------------------------------------------- substrings, case, trimming

size_t ClampCount(int32_t n, size_t size) { return n <= 0 ? 0 : std::min(static_cast<size_t>(n), size); }

std::string FnLeft(const Args& a) { return a[0].substr(0, ClampCount(Int(a, 1), a[0].size())); }

std::string FnRight(const Args& a) {
    const size_t n = ClampCount(Int(a, 1), a[0].size());
    return a[0].substr(a[0].size() - n);
}

std::string FnMid(const Args& a) {
    const std::string& s = a[0];
    const int32_t start = Int(a, 1);
    if (s.empty() || start < 1 || static_cast<size_t>(start) > s.size()) return std::string();
    const size_t from = static_cast<size_t>(start - 1);
    if (a.size() < 3) return s.substr(from);
    const int32_t count = Int(a, 2);
    if (count < 0) return s.substr(from);
    return s.substr(from, static_cast<size_t>(count));
}

std::string MapLetters(std::string s, char from, char to) {
    for (char& c : s)
        if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
    return s;
}

std::string FnLcase(const Args& a) { return MapLetters(a[0], 'A', 'a'); }
std::string FnUcase(const Args& a) { return MapLetters(a[0], 'a', 'A'); }

std::string TrimLeft(const std::string& s) { return s.substr(std::min(s.find_first_not_of(' '), s.size())); }

std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0')) --end;
    return s.substr(0, end);
}

std::string FnLtrim(const Args& a) { return TrimLeft(a[0]); }
std::string FnRtrim(const Args& a) { return TrimRight(a[0]); }
std::string FnTrim(const Args& a) { return TrimRight(TrimLeft(a[0])); }

// ---------------------------------------------------------------- searching

std::string FnInstr(const Args& a) {
    const bool withStart = a.size() >= 3;
    const int32_t start = withStart ? Int(a, 0) : 1;
    const std::string& haystack = withStart ? a[1] : a[0];
    const std::string& needle = withStart ? a[2] : a[1];
    if (haystack.empty() || needle.empty() || start < 1 || static_cast<size_t>(start) > haystack.size() ||
        needle.size() > haystack.size())
        return "0";
    const size_t at = haystack.find(needle, static_cast<size_t>(start - 1));
    return IntegerText(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
}

std::string FnFind(const Args& a) {
    // The document search sees a zero-terminated text, as the component does.
    const std::string text(a[0].c_str());
    if (text.empty() || g_documentSearch == nullptr) return std::string();
    return g_documentSearch(text) ? "Found" : std::string();
}

// ---------------------------------------------------------------- the table

struct Entry {
    const char* name;
    int minArgs;
    int maxArgs;
    int32_t countErrorLine;  // line of "Argument count missmatch"; 0 when never refused
    Builtin fn;
};

// Sorted by name for the binary search.
constexpr Entry kBuiltins[] = {
    {"abs", 1, kAny, 0, Math1<Abs>},
    {"acos", 1, kAny, 0, Math1<Acos>},
    {"asc", 1, kAny, 0, FnAsc},
    {"asin", 1, kAny, 0, Math1<Asin>},
    {"atan2", 2, kAny, 714, FnAtan2},
    {"atn", 1, kAny, 0, Math1<Atn>},
    {"bin", 1, kAny, 0, FnBin},
    {"bit", 2, kAny, 691, FnBit},
    {"bitreset", 2, kAny, 694, FnBitreset},
    {"bitset", 2, kAny, 697, FnBitset},
    {"chr", 1, 8, 733, FnChr},
    {"cos", 1, kAny, 0, Math1<Cos>},
    {"cvd", 1, kAny, 0, FnCvd},
    {"cvi", 1, kAny, 0, FnCvi},
    {"cvs", 1, kAny, 0, FnCvs},
    {"cvshort", 1, kAny, 0, FnCvshort},
    {"exp", 1, kAny, 0, Math1<Exp>},
    {"find", 1, kAny, 0, FnFind},
    {"fix", 1, kAny, 0, Math1<Fix>},
    {"format", 1, kAny, 0, FnFormat},
    {"frac", 1, kAny, 0, Math1<Frac>},
    {"hex", 1, kAny, 0, FnHex},
    {"hibyte", 1, kAny, 0, FnHibyte},
    {"hiword", 1, kAny, 0, FnHiword},
    {"instr", 2, 3, 792, FnInstr},
    {"int", 1, kAny, 0, Math1<IntPart>},
    {"lcase", 1, kAny, 0, FnLcase},
    {"left", 2, kAny, 759, FnLeft},
    {"len", 1, kAny, 0, FnLen},
    {"lobyte", 1, kAny, 0, FnLobyte},
    {"log", 1, kAny, 0, Math1<Log>},
    {"loword", 1, kAny, 0, FnLoword},
    {"ltrim", 1, kAny, 0, FnLtrim},
    {"mid", 2, 3, 767, FnMid},
    {"mkd", 1, kAny, 0, FnMkd},
    {"mki", 1, kAny, 0, FnMki},
    {"mkl", 1, kAny, 0, FnMki},
    {"mks", 1, kAny, 0, FnMks},
    {"mkshort", 1, kAny, 0, FnMkshort},
    {"oct", 1, kAny, 0, FnOct},
    {"right", 2, kAny, 770, FnRight},
    {"rtrim", 1, kAny, 0, FnRtrim},
    {"sgn", 1, kAny, 0, Math1<Sgn>},
    {"sin", 1, kAny, 0, Math1<Sin>},
    {"sqr", 1, kAny, 0, Math1<Sqr>},
    {"tan", 1, kAny, 0, Math1<Tan>},
    {"trim", 1, kAny, 0, FnTrim},
    {"ucase", 1, kAny, 0, FnUcase},
    {"val", 1, kAny, 0, FnVal},
    {"valint", 1, kAny, 0, FnValint},
    {"valuint", 1, kAny, 0, FnValuint},
};
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == 51, "the language has 51 built-in functions");

const Entry* FindBuiltin(const std::string& lowerName) {
    const auto* end = std::end(kBuiltins);
    const auto* it = std::lower_bound(std::begin(kBuiltins), end, lowerName,
                                      [](const Entry& e, const std::string& n) { return n.compare(e.name) > 0; });
    return (it != end && lowerName == it->name) ? it : nullptr;
}

}  // namespace

std::string CallBuiltin(const std::string& name, const std::vector<std::string>& args) {
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const Entry* entry = FindBuiltin(lower);
    if (entry == nullptr) return std::string();
    const int count = static_cast<int>(args.size());
    if (count < entry->minArgs || count > entry->maxArgs)
        RaiseEvalError(5, "Argument count missmatch", "EVALVALUE", entry->countErrorLine);
    return entry->fn(args);
}

void SetDocumentSearch(DocumentSearch search) { g_documentSearch = search; }

}  // namespace vp
