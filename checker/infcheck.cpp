// The INF and INI checker: one pass over the lines collects sections, keys,
// references and %tokens% as views into the text; a second pass over what it
// collected resolves the names. Hash maps keep both passes linear.
#include "infcheck.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "encoding.h"

namespace vp {

namespace {

struct Rule {
    InfFault fault;
    const char* code;
    InfSeverity severity;
    const char* before;  // the message is before + argument + after
    const char* after;
};

constexpr InfSeverity kE = InfSeverity::kError;
constexpr InfSeverity kW = InfSeverity::kWarning;

// In the order of InfFault.
const Rule kRules[] = {
    {InfFault::kNoVersion, "INF1001", kE, "no [Version] section", ""},
    {InfFault::kNoSignature, "INF1001", kE, "[Version] has no Signature", ""},
    {InfFault::kBadSignature, "INF1001", kE, "Signature ", " is not \"$Windows NT$\" or \"$Chicago$\""},
    {InfFault::kUnclosedHeader, "INF1002", kE, "section header [", " has no closing ]"},
    {InfFault::kOpenQuote, "INF1002", kE, "quote left open: ", ""},
    {InfFault::kOpenToken, "INF1002", kE, "% token left open: ", ""},
    {InfFault::kNonAsciiText, "INF1003", kE, "non-ASCII text ", " in an INF file that is not UTF-16"},
    {InfFault::kNonAsciiComment, "INF1003", kW,
     "non-ASCII character in a comment or white space of an INF file that is not UTF-16", ""},
    {InfFault::kBadGuid, "INF1010", kE, "", " is not a GUID of the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"},
    {InfFault::kDuplicateDirective, "INF1088", kE, "", " is given twice in [Version]; only one takes effect"},
    {InfFault::kUndefinedSection, "INF1203", kE, "section [", "] is referenced but not defined"},
    {InfFault::kDuplicateSection, "INF1209", kE, "section [", "] is defined twice"},
    {InfFault::kBadDriverVer, "INF1217", kE, "DriverVer ", " is not mm/dd/yyyy,w.x.y.z"},
    {InfFault::kBadDriverDate, "INF1218", kE, "DriverVer date ", " does not exist"},
    {InfFault::kUndefinedToken, "INF1235", kE, "", " is not defined in [Strings]"},
    {InfFault::kDuplicateString, "INF1294", kE, "string ", " is defined twice in one [Strings] section"},
    {InfFault::kUnusedSection, "INF2083", kW, "section [", "] is not used"},
    {InfFault::kUnusedString, "VP2001", kW, "string ", " is never used"},
    {InfFault::kIniUnclosedHeader, "INI1002", kE, "section header [", " has no closing ]"},
    {InfFault::kIniDuplicateKey, "INI1088", kW, "key ", " is given twice in one section; programs read only one"},
    {InfFault::kIniOutsideSection, "INI1100", kW, "text before the first section header", ""},
    {InfFault::kIniDuplicateSection, "INI1209", kW, "section [", "] is defined twice; programs read only one"},
};
static_assert(sizeof kRules / sizeof kRules[0] == static_cast<size_t>(InfFault::kIniDuplicateSection) + 1,
              "one rule per fault");

const Rule& RuleOf(InfFault fault) { return kRules[static_cast<size_t>(fault)]; }

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr size_t kArgumentCapacity = 0xFFFF;

// Safe for bytes at or above 0x80, which are never ASCII letters.
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHex(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }
inline bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// INF names are case-insensitive; the maps hold views into the text.
struct NoCaseHash {
    size_t operator()(std::string_view s) const {
        uint64_t h = 14695981039346656037ull;
        for (const char c : s) h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
struct NoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};
using NameSet = std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual>;

// The big name tables: open addressing over (hash, entry) slots, so a probe
// touches one slot and the name it points to, where a node map chases several
// pointers; on 50 MB of INF that is most of the check's time.
template <typename Info>
class NameTable {
public:
    static constexpr uint32_t kMissing = UINT32_MAX;

    // The entry of `name`, made with a default Info when missing (`made` says which).
    uint32_t Index(std::string_view name, bool* made = nullptr) {
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        const uint64_t hash = Spread(NoCaseHash()(name));
        for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.entry == kMissing) {
                slot = {hash, static_cast<uint32_t>(entries_.size())};
                entries_.push_back({name, Info()});
                if (made) *made = true;
                return slot.entry;
            }
            if (slot.hash == hash && EqualNoCase(entries_[slot.entry].first, name)) {
                if (made) *made = false;
                return slot.entry;
            }
        }
    }
    uint32_t Find(std::string_view name) const {
        if (slots_.empty()) return kMissing;
        const uint64_t hash = Spread(NoCaseHash()(name));
        for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.entry == kMissing) return kMissing;
            if (slot.hash == hash && EqualNoCase(entries_[slot.entry].first, name)) return slot.entry;
        }
    }
    // Empty again, its slots kept for the next check.
    void Clear() {
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    Info& operator[](uint32_t index) { return entries_[index].second; }
    // In the order the names were first met.
    const std::vector<std::pair<std::string_view, Info>>& Entries() const { return entries_; }

private:
    // FNV's low bits mix poorly (bit 0 is the parity of the bytes' bit 0), and
    // the slot is picked by the low bits: fold the high ones in.
    static uint64_t Spread(uint64_t h) {
        h ^= h >> 32;
        h *= 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    struct Slot {
        uint64_t hash = 0;
        uint32_t entry = kMissing;
    };
    void Grow() {
        std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.entry == kMissing) continue;
            size_t at = slot.hash & (slots_.size() - 1);
            while (slots_[at].entry != kMissing) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }
    std::vector<Slot> slots_;
    std::vector<std::pair<std::string_view, Info>> entries_;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

bool Holds(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Sections Windows reads by their own names, with or without a decoration.
bool IsSystemSection(std::string_view name) {
    static constexpr std::string_view kExact[] = {"version", "manufacturer", "destinationdirs", "interfaceinstall32",
                                                  "controlflags", "packageinfo"};
    static constexpr std::string_view kFamilies[] = {"strings", "sourcedisksnames", "sourcedisksfiles", "defaultinstall",
                                                     "defaultuninstall", "classinstall32", "signatureattributes"};
    for (const std::string_view exact : kExact)
        if (EqualNoCase(name, exact)) return true;
    for (const std::string_view f : kFamilies) {
        if (EqualNoCase(name, f) || (StartsNoCase(name, f) && name.size() > f.size() && name[f.size()] == '.'))
            return true;
    }
    return false;
}

bool IsStringsSection(std::string_view name) {
    return EqualNoCase(name, "strings") || (StartsNoCase(name, "strings.") && name.size() > 8);
}

// A part of a section name that marks it as a platform's or a stage's form of
// an install section: "NT", "NTamd64", "NT$ARCH$" (filled in by the build),
// or one of the suffixes Windows appends itself (".Services", ".HW", ...).
bool IsInstallDecoration(std::string_view part) {
    static constexpr std::string_view kPlatforms[] = {"", "x86", "amd64", "arm", "arm64", "ia64", "$arch$"};
    if (StartsNoCase(part, "nt")) {
        for (const std::string_view platform : kPlatforms)
            if (EqualNoCase(part.substr(2), platform)) return true;
    }
    static constexpr std::string_view kStages[] = {"hw", "services", "coinstallers", "interfaces", "logconfigoverride",
                                                   "events", "components", "software", "factdef", "wdf", "filters",
                                                   "remove"};
    for (const std::string_view stage : kStages)
        if (EqualNoCase(part, stage)) return true;
    return false;
}

// Calls `base` with every name the section may be the decorated form of:
// "a.b.NTamd64.10.0...16299.Services" gives "a.b" (and "a.b.NTamd64.10.0...16299").
template <typename F>
void ForEachInstallBase(std::string_view name, F base) {
    size_t dot = name.find('.');
    while (dot != std::string_view::npos && dot > 0) {
        const size_t next = name.find('.', dot + 1);
        const std::string_view part = name.substr(dot + 1, next == std::string_view::npos ? std::string_view::npos
                                                                                          : next - dot - 1);
        if (IsInstallDecoration(part)) base(name.substr(0, dot));
        dot = next;
    }
}

bool IsGuid(std::string_view s) {
    if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? s[i] != '-' : !IsHex(s[i])) return false;
    }
    return true;
}

bool ParseNumber(std::string_view s, uint32_t& value) {
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (const char c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return true;
}

int DaysInMonth(uint32_t month, uint32_t year) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

struct Span {
    size_t begin = 0, end = 0;
};

// One logical line: a header, or an entry split at its first "=" and its
// commas, continuation lines joined. Spans point into the text.
struct LineParts {
    enum Kind { kBlank, kHeader, kEntry } kind = kBlank;
    Span name;            // a header's name, trimmed
    bool closed = false;  // the header has its "]"
    bool hasKey = false;
    Span key;
    std::vector<Span> values;
    std::vector<Span> tokens;  // "%name%", percents included
    std::vector<std::pair<size_t, uint32_t>> segments;  // each physical line's start and number

    void Reset() {
        kind = kBlank;
        closed = hasKey = false;
        values.clear();
        tokens.clear();
        segments.clear();
    }
};

struct Where {
    uint32_t line, column, length;
};

struct SectionInfo {
    std::string_view name;
    Where where;
    bool hasInclude = false;
};

// What a name is in the file: a section, the plain name of decorated install
// sections, a models section [Manufacturer] names, a name something refers to.
struct NameInfo {
    uint32_t section = UINT32_MAX;
    bool base = false, models = false, used = false;
};

struct Reference {
    enum Kind : uint8_t { kSection, kNeeds, kInstall, kUseOnly } kind;
    std::string_view name;
    Where where;
    uint32_t from;  // the section it stands in
};

// Directives whose values name sections: every field, or the given ones (from 1).
// Those only some class installers read are counted as uses, never as faults.
struct Directive {
    std::string_view name;
    uint8_t fields;  // bit n-1 for field n; 0 for all of them
    Reference::Kind kind;
};
constexpr Reference::Kind kNamed = Reference::kSection;
using namespace std::string_view_literals;
const Directive kDirectives[] = {
    {"copyfiles"sv, 0, kNamed},          {"addreg"sv, 0, kNamed},         {"delreg"sv, 0, kNamed},
    {"bitreg"sv, 0, kNamed},             {"delfiles"sv, 0, kNamed},       {"renfiles"sv, 0, kNamed},
    {"needs"sv, 0, Reference::kNeeds},   {"addservice"sv, 0x0C, kNamed},  {"addinterface"sv, 0x04, kNamed},
    {"kmdfservice"sv, 0x02, kNamed},     {"umdfservice"sv, 0x02, kNamed}, {"addcomponent"sv, 0x04, kNamed},
    {"addsoftware"sv, 0x04, kNamed},     {"addfilter"sv, 0x04, kNamed},   {"addproperty"sv, 0, kNamed},
    {"delproperty"sv, 0, kNamed},        {"registerdlls"sv, 0, kNamed},   {"unregisterdlls"sv, 0, kNamed},
    {"updateinis"sv, 0, kNamed},         {"updateinifields"sv, 0, kNamed}, {"ini2reg"sv, 0, kNamed},
    {"profileitems"sv, 0, kNamed},       {"addpowersetting"sv, 0, kNamed}, {"addeventprovider"sv, 0x02, kNamed},
    {"addtrigger"sv, 0, kNamed},         {"events"sv, 0, Reference::kUseOnly}, {"devicedata"sv, 0, Reference::kUseOnly},
};

const Directive* FindDirective(std::string_view key) {
    // Most entries are no directive at all; their length alone says so.
    if (key.size() < 5 || key.size() > 16) return nullptr;
    for (const Directive& d : kDirectives)
        if (EqualNoCase(key, d.name)) return &d;
    return nullptr;
}

struct TokenUse {
    std::string_view name;  // without its percents
    Where where;            // with them
};

struct StringInfo {
    Where where;
    uint32_t occurrence = 0;  // of the [Strings] section that defined it first
    bool used = false;
};

}  // namespace

// What a check collects, kept by an InfChecker from one check to the next.
struct InfCheckTables {
    std::unordered_map<std::string, uint32_t> arguments;
    std::vector<SectionInfo> sections;
    NameTable<NameInfo> names;
    NameSet keys;  // of the current section, for the duplicates
    std::vector<Reference> references, candidates;
    std::deque<std::string> owned;  // composed names; a deque never moves them
    std::vector<TokenUse> tokens;
    NameTable<StringInfo> strings;

    // Empty, with the memory of the big ones kept (their elements need no destructor).
    void Clear() {
        arguments.clear();
        sections.clear();
        names.Clear();
        keys = NameSet();
        references.clear();
        candidates.clear();
        owned.clear();
        tokens.clear();
        strings.Clear();
    }
};

namespace {

// One check; what it collects lives in the tables it is given.
class Checker {
public:
    Checker(const char* text, size_t length, bool inf, const InfSource& source, InfCheckTables& tables)
        : text_(text), length_(length), inf_(inf), utf16_(source.utf16OnDisk), stop_(source.stop),
          arguments_(tables.arguments), sections_(tables.sections), names_(tables.names), keys_(tables.keys),
          references_(tables.references), candidates_(tables.candidates), owned_(tables.owned),
          tokens_(tables.tokens), strings_(tables.strings) {
        tables.Clear();
        report_.inf = inf;
        report_.kind = inf ? InfKind::kInf : InfKind::kIni;
    }

    InfReport Run() {
        size_t at = 0;
        LineParts line;
        for (size_t lines = 0; at < length_; ++lines) {
            // Every 64 lines, some 50 microseconds apart at the slowest: a key
            // typed meanwhile shares the processor with the check no longer than that.
            if (Due(lines) && Stopped()) return std::move(report_);
            ReadLine(at, line);
            if (line.kind == LineParts::kHeader) OnHeader(line);
            else if (line.kind == LineParts::kEntry) OnEntry(line);
        }
        if (Stopped()) return std::move(report_);
        if (inf_ && !Resolve()) return std::move(report_);
        std::stable_sort(report_.problems.begin(), report_.problems.end(),
                         [](const InfProblem& a, const InfProblem& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        for (const InfProblem& p : report_.problems)
            (p.severity == InfSeverity::kError ? report_.errors : report_.warnings)++;
        report_.problems.shrink_to_fit();
        return std::move(report_);
    }

private:
    static bool Due(size_t count) { return (count & 63) == 0; }
    bool Stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    std::string_view View(const Span& s) const { return std::string_view(text_ + s.begin, s.end - s.begin); }

    Span TrimSpan(size_t begin, size_t end) const {
        while (begin < end && IsBlank(text_[begin])) ++begin;
        while (end > begin && IsBlank(text_[end - 1])) --end;
        return {begin, end};
    }

    // Where an offset of the current logical line lies; the mark stops at its physical line's end.
    Where Locate(const LineParts& line, size_t begin, size_t end) const {
        size_t k = 0;
        while (k + 1 < line.segments.size() && line.segments[k + 1].first <= begin) ++k;
        size_t stop = begin;
        while (stop < end && stop < length_ && text_[stop] != '\n' && text_[stop] != '\r') ++stop;
        return {line.segments[k].second, static_cast<uint32_t>(begin - line.segments[k].first + 1),
                static_cast<uint32_t>(stop - begin)};
    }

    uint32_t Argument(std::string_view text) {
        text = text.substr(0, kArgumentCapacity);
        const auto found = arguments_.find(std::string(text));
        if (found != arguments_.end()) return found->second;
        const uint32_t at = static_cast<uint32_t>(report_.arguments.size());
        report_.arguments += static_cast<char>(text.size() & 0xFF);
        report_.arguments += static_cast<char>(text.size() >> 8);
        report_.arguments.append(text.data(), text.size());
        arguments_.emplace(std::string(text), at);
        return at;
    }

    void Add(InfFault fault, const Where& where, std::string_view argument) {
        report_.problems.push_back({where.line, where.column, where.length, Argument(argument), fault,
                                    InfFaultSeverity(fault)});
    }

    // ---- the line scanner ----

    // A line of blanks and no-break spaces (C2 A0 in UTF-8, A0 in ANSI) before
    // any comment: white space to the reader, so not an entry.
    bool IsBlankish(size_t s, size_t e, bool& sawNbsp) const {
        sawNbsp = false;
        size_t i = s;
        while (i < e) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            if (IsBlank(text_[i])) ++i;
            else if (c == 0xA0) { sawNbsp = true; ++i; }
            else if (c == 0xC2 && i + 1 < e && static_cast<unsigned char>(text_[i + 1]) == 0xA0) { sawNbsp = true; i += 2; }
            else break;
        }
        return i == e || text_[i] == ';';
    }

    void NoteNonAscii(const LineParts& line, size_t s, size_t e, size_t contentEnd, bool whiteSpace) {
        if (!inf_ || utf16_) return;
        for (size_t i = s; i < e; ++i) {
            if (!IsHigh(text_[i])) continue;
            if (i < contentEnd && !whiteSpace) {
                size_t run = i;
                while (run < e && IsHigh(text_[run])) ++run;
                Add(InfFault::kNonAsciiText, Locate(line, i, run), std::string_view(text_ + i, run - i));
            } else {
                Add(InfFault::kNonAsciiComment, Locate(line, i, i + 1), {});
            }
            return;
        }
    }

    void ReadLine(size_t& at, LineParts& line) {
        line.Reset();
        bool inQuote = false, inToken = false, first = true;
        size_t quoteStart = 0, tokenStart = 0, fieldStart = at;
        // Percent signs are literal in [Strings] values: Windows substitutes none there.
        const bool tokens = inf_ && !inStrings_;
        for (;;) {
            const size_t s = at;
            size_t e = s;
            while (e < length_ && text_[e] != '\n' && text_[e] != '\r') ++e;
            const size_t next = e + ((e + 1 < length_ && text_[e] == '\r' && text_[e + 1] == '\n') ? 2 : (e < length_ ? 1 : 0));
            line.segments.push_back({s, lineNumber_});
            at = next;
            ++lineNumber_;

            if (first) {
                size_t i = s;
                while (i < e && IsBlank(text_[i])) ++i;
                bool nbsp = false;
                if (i < e && text_[i] == '[') {
                    size_t close = i + 1;
                    while (close < e && text_[close] != ']') ++close;
                    line.kind = LineParts::kHeader;
                    line.closed = close < e;
                    size_t nameEnd = close;
                    if (!line.closed)
                        for (nameEnd = i + 1; nameEnd < e && text_[nameEnd] != ';'; ++nameEnd) {}
                    line.name = TrimSpan(i + 1, nameEnd);
                    NoteNonAscii(line, s, e, nameEnd, false);
                    return;
                }
                if (IsBlankish(s, e, nbsp)) {
                    NoteNonAscii(line, s, e, nbsp ? e : s, true);
                    return;
                }
                if (!inf_) {
                    // INI: a comment is a whole line, and nothing else is special but the first "=".
                    if (text_[i] == ';') return;
                    line.kind = LineParts::kEntry;
                    size_t eq = i;
                    while (eq < e && text_[eq] != '=') ++eq;
                    if (eq < e) {
                        line.hasKey = true;
                        line.key = TrimSpan(i, eq);
                        line.values.push_back(TrimSpan(eq + 1, e));
                    } else {
                        line.values.push_back(TrimSpan(i, e));
                    }
                    return;
                }
            }

            size_t commentStart = kNone;
            for (size_t i = s; i < e; ++i) {
                const char c = text_[i];
                if (inToken) {
                    if (c == '%') {
                        line.tokens.push_back({tokenStart, i + 1});
                        inToken = false;
                    }
                    continue;
                }
                if (c == '%' && tokens) {
                    if (i + 1 < e && text_[i + 1] == '%') ++i;  // "%%" is a percent sign
                    else { inToken = true; tokenStart = i; }
                    continue;
                }
                if (inQuote) {
                    if (c == '"') {
                        if (i + 1 < e && text_[i + 1] == '"') ++i;  // '""' is a quote inside quotes
                        else inQuote = false;
                    }
                    continue;
                }
                if (c == ';') { commentStart = i; break; }
                if (c == '"') { inQuote = true; quoteStart = i; }
                else if (c == '=' && !line.hasKey && line.values.empty()) {
                    line.hasKey = true;
                    line.key = TrimSpan(fieldStart, i);
                    fieldStart = i + 1;
                } else if (c == ',') {
                    line.values.push_back(TrimSpan(fieldStart, i));
                    fieldStart = i + 1;
                }
            }
            const size_t contentEnd = commentStart == kNone ? e : commentStart;
            NoteNonAscii(line, s, e, contentEnd, false);
            line.kind = LineParts::kEntry;
            if (inToken) {
                // A token never spans lines.
                Add(InfFault::kOpenToken, Locate(line, tokenStart, contentEnd),
                    std::string_view(text_ + tokenStart, contentEnd - tokenStart));
                inToken = false;
            }
            size_t last = contentEnd;
            while (last > s && IsBlank(text_[last - 1])) --last;
            if (last > s && text_[last - 1] == '\\' && next < length_) {
                // A field that has only begun goes on at the next line.
                if (TrimSpan(fieldStart, last - 1).begin == last - 1) fieldStart = next;
                first = false;
                continue;
            }
            if (inQuote) {
                const Where where = Locate(line, quoteStart, contentEnd);
                Add(InfFault::kOpenQuote, where, std::string_view(text_ + quoteStart, where.length));
            }
            line.values.push_back(TrimSpan(fieldStart, last > fieldStart ? last : fieldStart));
            return;
        }
    }

    // ---- what the lines mean ----

    void OnHeader(const LineParts& line) {
        const std::string_view name = View(line.name);
        const Where where = Locate(line, line.name.begin, line.name.end);
        // A big section's buckets would make every later clear cost as much.
        if (keys_.bucket_count() > 1024) keys_ = NameSet();
        else keys_.clear();
        inSection_ = true;
        ++occurrence_;
        manufacturerSeen_ = manufacturerSeen_ || inManufacturer_;
        if (!line.closed) {
            Add(inf_ ? InfFault::kUnclosedHeader : InfFault::kIniUnclosedHeader, where, name);
        }
        const uint32_t entry = names_.Index(name);
        if (names_[entry].section != NameTable<NameInfo>::kMissing) {
            Add(inf_ ? InfFault::kDuplicateSection : InfFault::kIniDuplicateSection, where, name);
            current_ = names_[entry].section;
        } else {
            current_ = static_cast<uint32_t>(sections_.size());
            names_[entry].section = current_;
            sections_.push_back({name, where});
        }
        inVersion_ = EqualNoCase(name, "version");
        inStrings_ = IsStringsSection(name);
        inManufacturer_ = EqualNoCase(name, "manufacturer");
        inDestinationDirs_ = EqualNoCase(name, "destinationdirs");
        inInterfaceInstall_ = EqualNoCase(name, "interfaceinstall32");
        // Once [Manufacturer] has named the models sections, no other section's
        // entries need keeping for the second pass.
        mayBeModels_ = !manufacturerSeen_ || names_[entry].models;
        plainSection_ = !inVersion_ && !inStrings_ && !inManufacturer_ && !inDestinationDirs_ &&
                        !StartsNoCase(name, "sourcedisks");
        if (inVersion_ && !versionWhere_.line) versionWhere_ = where;
    }

    void OnEntry(const LineParts& line) {
        if (!inf_) return OnIniEntry(line);
        const std::string_view key = line.hasKey ? View(line.key) : std::string_view();
        for (const Span& t : line.tokens)
            tokens_.push_back({std::string_view(text_ + t.begin + 1, t.end - t.begin - 2), Locate(line, t.begin, t.end)});
        if (!inSection_) return;
        if (inStrings_) {
            if (!line.hasKey) return;
            bool made = false;
            const uint32_t entry = strings_.Index(key, &made);
            const Where where = Locate(line, line.key.begin, line.key.end);
            if (made) strings_[entry] = {where, occurrence_};
            else if (strings_[entry].occurrence == occurrence_) Add(InfFault::kDuplicateString, where, key);
            return;
        }
        if (inVersion_ && line.hasKey) return OnVersionEntry(line, key);
        if (inManufacturer_) return OnManufacturerEntry(line);
        if (inDestinationDirs_) {
            if (line.hasKey && !EqualNoCase(key, "DefaultDestDir")) Refer(Reference::kUseOnly, line, line.key);
            return;
        }
        if (inInterfaceInstall_ && line.hasKey) {
            CheckGuid(line, line.key);
            if (!line.values.empty()) Refer(Reference::kSection, line, line.values[0]);
            return;
        }
        if (!plainSection_ || !line.hasKey) return;
        if (EqualNoCase(key, "DriverVer")) return CheckDriverVer(line);
        if (EqualNoCase(key, "Include")) sections_[current_].hasInclude = true;
        const Directive* directive = FindDirective(key);
        if (!directive) {
            // Any entry may be a models section's: resolved once [Manufacturer] has named them.
            if (mayBeModels_ && !line.values.empty()) candidates_.push_back({Reference::kInstall, Name(line.values[0]),
                                                             Locate(line, line.values[0].begin, line.values[0].end), current_});
            return;
        }
        if (EqualNoCase(key, "AddInterface") && !line.values.empty()) CheckGuid(line, line.values[0]);
        for (size_t f = 0; f < line.values.size(); ++f) {
            if (directive->fields && (f >= 8 || !(directive->fields & (1u << f)))) continue;
            const std::string_view value = View(line.values[f]);
            if (EqualNoCase(key, "CopyFiles") && !value.empty() && value.front() == '@') continue;  // a file
            Refer(directive->kind, line, line.values[f]);
        }
    }

    // A field as a section name: its quotes gone; empty when it cannot be one
    // (a %token% the strings fill in, or a name broken over lines).
    std::string_view Name(const Span& s) const {
        const std::string_view v = Unquote(View(s));
        if (Holds(v, '%') || Holds(v, '\n') || Holds(v, '\r')) return {};
        return v;
    }

    void Refer(Reference::Kind kind, const LineParts& line, const Span& field) {
        const std::string_view name = Name(field);
        if (name.empty()) return;
        references_.push_back({kind, name, Locate(line, field.begin, field.end), current_});
    }

    void OnVersionEntry(const LineParts& line, std::string_view key) {
        const Where keyWhere = Locate(line, line.key.begin, line.key.end);
        if (!keys_.insert(key).second) Add(InfFault::kDuplicateDirective, keyWhere, key);
        if (EqualNoCase(key, "Signature")) {
            sawSignature_ = true;
            const Span& value = line.values[0];
            const std::string_view v = Unquote(View(value));
            if (!EqualNoCase(v, "$Windows NT$") && !EqualNoCase(v, "$Chicago$")) {
                const Where where = Locate(line, value.begin, value.end);
                Add(InfFault::kBadSignature, where, std::string_view(text_ + value.begin, where.length));
            }
        } else if (EqualNoCase(key, "ClassGuid")) {
            CheckGuid(line, line.values[0]);
        } else if (EqualNoCase(key, "DriverVer")) {
            CheckDriverVer(line);
        }
    }

    // "%Mfg%=Models,NTamd64,NTamd64.10.0...16299" names [Models.NTamd64] and
    // [Models.NTamd64.10.0...16299]; the plain [Models] only without decorations.
    void OnManufacturerEntry(const LineParts& line) {
        if (line.values.empty()) return;
        const Span& modelsSpan = line.values[0];
        const std::string_view models = Name(modelsSpan);
        if (models.empty()) return;
        const Where where = Locate(line, modelsSpan.begin, modelsSpan.end);
        names_[names_.Index(models)].models = true;
        bool decorated = false;
        for (size_t f = line.hasKey ? 1 : line.values.size(); f < line.values.size(); ++f) {
            const std::string_view decoration = Name(line.values[f]);
            if (decoration.empty()) continue;
            decorated = true;
            owned_.push_back(std::string(models) + "." + std::string(decoration));
            names_[names_.Index(owned_.back())].models = true;
            references_.push_back({Reference::kSection, owned_.back(),
                                   Locate(line, line.values[f].begin, line.values[f].end), current_});
        }
        if (!decorated) references_.push_back({Reference::kSection, models, where, current_});
    }

    void CheckGuid(const LineParts& line, const Span& field) {
        const std::string_view v = Unquote(View(field));
        if (v.empty() || Holds(v, '%') || Holds(v, '$') || IsGuid(v)) return;
        const Where where = Locate(line, field.begin, field.end);
        Add(InfFault::kBadGuid, where, std::string_view(text_ + field.begin, where.length));
    }

    // mm/dd/yyyy (or with hyphens), then optionally w.x.y.z, each part below 65535
    // and not all of them 0. An empty value is filled in by the driver build.
    void CheckDriverVer(const LineParts& line) {
        const std::string_view date = View(line.values[0]);
        if (line.values.size() == 1 && date.empty()) return;
        for (const Span& v : line.values)
            if (Holds(View(v), '$') || Holds(View(v), '%')) return;
        const Where where = Locate(line, line.values.front().begin, line.values.back().end);
        const std::string_view whole(text_ + line.values.front().begin, where.length);
        bool ok = line.values.size() <= 2 && date.size() == 10 && (date[2] == '/' || date[2] == '-') && date[5] == date[2];
        uint32_t month = 0, day = 0, year = 0;
        ok = ok && ParseNumber(date.substr(0, 2), month) && ParseNumber(date.substr(3, 2), day) &&
             ParseNumber(date.substr(6, 4), year);
        if (ok && line.values.size() == 2) {
            std::string_view version = View(line.values[1]);
            int parts = 0;
            bool nonzero = false;
            while (ok) {
                const size_t dot = version.find('.');
                uint32_t part = 0;
                ok = ParseNumber(version.substr(0, dot), part) && part < 65535;
                nonzero = nonzero || part != 0;
                ++parts;
                if (dot == std::string_view::npos) break;
                version.remove_prefix(dot + 1);
            }
            ok = ok && parts == 4 && nonzero;
        }
        if (!ok) return Add(InfFault::kBadDriverVer, where, whole);
        if (month < 1 || month > 12 || day < 1 || static_cast<int>(day) > DaysInMonth(month, year) || year == 0)
            Add(InfFault::kBadDriverDate, Locate(line, line.values[0].begin, line.values[0].end), date);
    }

    void OnIniEntry(const LineParts& line) {
        if (!inSection_) {
            if (!warnedOutside_) Add(InfFault::kIniOutsideSection, Locate(line, line.segments[0].first, length_), {});
            warnedOutside_ = true;
            return;
        }
        if (!line.hasKey) return;
        const std::string_view key = View(line.key);
        if (!keys_.insert(key).second) Add(InfFault::kIniDuplicateKey, Locate(line, line.key.begin, line.key.end), key);
    }

    // ---- the names, once every section is known ----

    // False when stopped before the end: the second pass takes a third of a
    // big file's check, too long to finish for an answer nobody will take.
    bool Resolve() {
        if (!versionWhere_.line) {
            size_t e = 0;
            while (e < length_ && text_[e] != '\n' && text_[e] != '\r') ++e;
            Add(InfFault::kNoVersion, {1, 1, static_cast<uint32_t>(e)}, {});
        } else if (!sawSignature_) {
            Add(InfFault::kNoSignature, versionWhere_, {});
        }
        // The names an install section answers to through its decorated forms.
        size_t steps = 0;
        for (const SectionInfo& section : sections_) {
            if (Due(++steps) && Stopped()) return false;
            ForEachInstallBase(section.name, [&](std::string_view base) { names_[names_.Index(base)].base = true; });
        }
        const auto isModels = [&](uint32_t section) {
            const uint32_t entry = names_.Find(sections_[section].name);
            return entry != NameTable<NameInfo>::kMissing && names_[entry].models;
        };
        for (const Reference& r : references_) {
            if (Due(++steps) && Stopped()) return false;
            const uint32_t entry = names_.Index(r.name);
            names_[entry].used = true;
            if (names_[entry].section != NameTable<NameInfo>::kMissing || r.kind == Reference::kUseOnly) continue;
            if (r.kind == Reference::kNeeds && sections_[r.from].hasInclude) continue;
            Add(InfFault::kUndefinedSection, r.where, r.name);
        }
        for (const Reference& r : candidates_) {
            if (Due(++steps) && Stopped()) return false;
            if (r.name.empty() || !isModels(r.from)) continue;
            const uint32_t entry = names_.Index(r.name);
            names_[entry].used = true;
            if (names_[entry].section == NameTable<NameInfo>::kMissing && !names_[entry].base)
                Add(InfFault::kUndefinedSection, r.where, r.name);
        }
        const auto reached = [&](std::string_view name) {
            const uint32_t entry = names_.Find(name);
            return (entry != NameTable<NameInfo>::kMissing && (names_[entry].used || names_[entry].models)) ||
                   IsSystemSection(name);
        };
        for (const SectionInfo& s : sections_) {
            if (Due(++steps) && Stopped()) return false;
            if (reached(s.name)) continue;
            bool viaBase = false;
            ForEachInstallBase(s.name, [&](std::string_view base) { viaBase = viaBase || reached(base); });
            if (!viaBase) Add(InfFault::kUnusedSection, s.where, s.name);
        }
        for (const TokenUse& t : tokens_) {
            if (Due(++steps) && Stopped()) return false;
            uint32_t dirid = 0;
            if (ParseNumber(t.name, dirid)) continue;  // a directory id, not a string
            const uint32_t entry = strings_.Find(t.name);
            if (entry != NameTable<StringInfo>::kMissing) strings_[entry].used = true;
            else Add(InfFault::kUndefinedToken, t.where, std::string_view(t.name.data() - 1, t.name.size() + 2));
        }
        for (const auto& entry : strings_.Entries())
            if (!entry.second.used) Add(InfFault::kUnusedString, entry.second.where, entry.first);
        return true;
    }

    const char* text_;
    size_t length_;
    bool inf_, utf16_;
    const std::atomic<bool>* stop_;
    InfReport report_;
    std::unordered_map<std::string, uint32_t>& arguments_;
    uint32_t lineNumber_ = 1;

    std::vector<SectionInfo>& sections_;
    NameTable<NameInfo>& names_;
    uint32_t current_ = 0;
    bool inSection_ = false, inVersion_ = false, inStrings_ = false, inManufacturer_ = false;
    bool inDestinationDirs_ = false, inInterfaceInstall_ = false, plainSection_ = false;
    bool manufacturerSeen_ = false, mayBeModels_ = true;
    NameSet& keys_;
    Where versionWhere_{0, 0, 0};
    bool sawSignature_ = false, warnedOutside_ = false;

    std::vector<Reference>& references_;
    std::vector<Reference>& candidates_;
    std::deque<std::string>& owned_;
    std::vector<TokenUse>& tokens_;
    NameTable<StringInfo>& strings_;
    uint32_t occurrence_ = 0;  // counts section headers
};

std::string_view BaseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* InfFaultCode(InfFault fault) { return RuleOf(fault).code; }
InfSeverity InfFaultSeverity(InfFault fault) { return RuleOf(fault).severity; }
InfSeverity InfFaultSeverity(InfFault fault, InfMode) { return RuleOf(fault).severity; }
bool InfFaultReported(InfFault, InfMode) { return true; }

uint16_t InfFaultNumber(InfFault fault) {
    const char* code = RuleOf(fault).code;
    while (*code && !IsDigit(*code)) ++code;
    uint16_t number = 0;
    for (; IsDigit(*code); ++code) number = static_cast<uint16_t>(number * 10 + (*code - '0'));
    return number;
}

const char* InfRuleExplanation(uint16_t) { return nullptr; }

bool IsIniName(std::string_view fileName) {
    static constexpr std::string_view kSuffixes[] = {".ini", ".cfg", ".conf", ".url", ".desktop"};
    const std::string_view base = BaseName(fileName);
    for (const std::string_view suffix : kSuffixes)
        if (EndsNoCase(base, suffix)) return true;
    return EqualNoCase(base, "autorun.inf");
}

InfKind InfKindOf(const char* text, size_t length, const InfSource& source) {
    if (IsInfDocument(source.fileName, text, length)) return InfKind::kInf;
    if (source.iniByChoice || IsIniName(source.fileName)) return InfKind::kIni;
    return InfKind::kNone;
}

bool IsInfDocument(std::string_view fileName, const char* text, size_t length) {
    const std::string_view base = BaseName(fileName);
    // An AutoRun file shares the extension but is read as an INI file.
    if ((EndsNoCase(base, ".inf") || EndsNoCase(base, ".inx")) && !EqualNoCase(base, "autorun.inf")) return true;
    bool inVersion = false;
    size_t at = 0;
    while (at < length) {
        size_t e = at;
        while (e < length && text[e] != '\n' && text[e] != '\r') ++e;
        const std::string_view line = Trim(std::string_view(text + at, e - at));
        at = e + 1;
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            inVersion = close != std::string_view::npos && EqualNoCase(Trim(line.substr(1, close - 1)), "version");
        } else if (inVersion) {
            const size_t eq = line.find('=');
            if (eq != std::string_view::npos && EqualNoCase(Trim(line.substr(0, eq)), "signature")) return true;
        }
    }
    return false;
}

InfChecker::InfChecker() : tables_(std::make_unique<InfCheckTables>()) {}
InfChecker::~InfChecker() = default;
InfChecker::InfChecker(InfChecker&&) noexcept = default;
InfChecker& InfChecker::operator=(InfChecker&&) noexcept = default;

InfReport InfChecker::Check(const char* text, size_t length, const InfSource& source) {
    const InfKind kind = InfKindOf(text, length, source);
    if (kind == InfKind::kNone) return InfReport{};
    return Checker(text, length, kind == InfKind::kInf, source, *tables_).Run();
}

InfReport CheckInfText(const char* text, size_t length, const InfSource& source) {
    return InfChecker().Check(text, length, source);
}

InfReport CheckInfFileBytes(std::string_view fileName, const char* bytes, size_t length) {
    const TextEncoding encoding = DetectEncoding(bytes, length);
    std::string text;
    if (!DecodeText(bytes, length, encoding, text)) return CheckInfText(bytes, length, {fileName, false});
    return CheckInfText(text.data(), text.size(), {fileName, IsUtf16(encoding)});
}

std::string_view InfProblemArgument(const InfReport& report, const InfProblem& problem) {
    const std::string& pool = report.arguments;
    if (problem.argument + 2 > pool.size()) return {};
    const size_t size = static_cast<unsigned char>(pool[problem.argument]) |
                        (static_cast<size_t>(static_cast<unsigned char>(pool[problem.argument + 1])) << 8);
    return std::string_view(pool).substr(problem.argument + 2, size);
}

std::string InfProblemMessage(const InfReport& report, const InfProblem& problem) {
    const Rule& rule = RuleOf(problem.fault);
    std::string message(rule.before);
    message += InfProblemArgument(report, problem);
    message += rule.after;
    return message;
}

}  // namespace vp
