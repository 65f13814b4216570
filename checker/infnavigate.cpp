// The index behind Go To Definition, Find References, What it means and
// Rename. One pass over the lines reads them as the checker does (the same
// directives name sections, the same quotes, comments, %tokens% and
// continuation lines); a pass over what it collected then finds the models
// sections, which [Manufacturer] may name through [Strings] given later.
// Every query is at most one walk over the items, so none is quadratic.
#include "infnavigate.h"
#include "infwords.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace vp {

namespace {

using namespace infwords;

struct NoCaseHash {
    size_t operator()(std::string_view s) const {
        uint64_t h = 14695981039346656037ull;
        for (const char c : s) h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
        h ^= h >> 32;
        return static_cast<size_t>(h);
    }
};
struct NoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};
template <typename V>
using NameMap = std::unordered_map<std::string_view, V, NoCaseHash, NoCaseEqual>;

constexpr uint32_t kNoSection = UINT32_MAX;

// Which directives name sections, and in which fields (bit n-1 for field n; 0: all).
struct Directive {
    std::string_view name;
    uint8_t fields;
};
using namespace std::string_view_literals;
const Directive kDirectives[] = {
    {"CopyFiles"sv, 0},      {"AddReg"sv, 0},          {"DelReg"sv, 0},          {"BitReg"sv, 0},
    {"DelFiles"sv, 0},       {"RenFiles"sv, 0},        {"Needs"sv, 0},           {"AddService"sv, 0x0C},
    {"AddInterface"sv, 0x04}, {"KmdfService"sv, 0x02}, {"UmdfService"sv, 0x02},  {"AddComponent"sv, 0x04},
    {"AddSoftware"sv, 0x04}, {"AddFilter"sv, 0x04},    {"AddProperty"sv, 0},     {"DelProperty"sv, 0},
    {"RegisterDlls"sv, 0},   {"UnregisterDlls"sv, 0},  {"UpdateInis"sv, 0},      {"UpdateIniFields"sv, 0},
    {"Ini2Reg"sv, 0},        {"ProfileItems"sv, 0},    {"AddPowerSetting"sv, 0}, {"AddEventProvider"sv, 0x02},
    {"AddTrigger"sv, 0},     {"Events"sv, 0},          {"DeviceData"sv, 0},      {"LogConfig"sv, 0},
    {"WMIInterface"sv, 0x04},
};
constexpr uint8_t kCopyFiles = 0, kAddReg = 1, kDelReg = 2;
// Not directives, but what names a section in [DestinationDirs] and [InterfaceInstall32].
constexpr uint8_t kDestinationDirs = 0xFD, kInterfaceInstall = 0xFE;

uint8_t FindDirective(std::string_view key) {
    if (key.size() < 5 || key.size() > 16) return kNoDirective;
    for (size_t d = 0; d < sizeof kDirectives / sizeof kDirectives[0]; ++d)
        if (EqualNoCase(key, kDirectives[d].name)) return static_cast<uint8_t>(d);
    return kNoDirective;
}

// The platform a part such as "NTamd64" names: "" for plain "NT", null when the part is no platform.
const char* PlatformOf(std::string_view part) {
    static constexpr std::string_view kPlatforms[] = {"", "x86", "amd64", "arm", "arm64", "ia64"};
    if (!StartsNoCase(part, "nt")) return nullptr;
    for (const std::string_view platform : kPlatforms)
        if (EqualNoCase(part.substr(2), platform)) return platform.data();
    return nullptr;
}

// As the checker reads an install section's decorated forms: a platform, or a stage Windows appends.
bool IsInstallDecoration(std::string_view part) {
    if (PlatformOf(part) || EqualNoCase(part, "nt$arch$")) return true;
    static constexpr std::string_view kStages[] = {"hw", "services", "coinstallers", "interfaces", "logconfigoverride",
                                                   "events", "components", "software", "factdef", "wdf", "filters",
                                                   "remove", "wmi", "security"};
    for (const std::string_view stage : kStages)
        if (EqualNoCase(part, stage)) return true;
    return false;
}

// "a.b.NTamd64.Services" -> "a.b": the name before the first decoration; the
// whole name when it has none. Only the first few dots count, as in the checker.
std::string_view InstallBase(std::string_view name) {
    size_t dot = name.find('.');
    for (int parts = 0; dot != std::string_view::npos && dot > 0 && parts < 8; ++parts) {
        const size_t next = name.find('.', dot + 1);
        const std::string_view part =
            name.substr(dot + 1, next == std::string_view::npos ? std::string_view::npos : next - dot - 1);
        if (IsInstallDecoration(part)) return name.substr(0, dot);
        dot = next;
    }
    return name;
}

// A field of a line: trimmed bytes.
struct Span {
    size_t begin = 0, end = 0;
};

// One logical line, continuation lines joined, as the checker splits it.
struct LineParts {
    bool header = false, entry = false, hasKey = false;
    Span name, key;
    std::vector<Span> values;
    std::vector<Span> tokens;  // the inside of each %token%
    std::vector<std::pair<size_t, uint32_t>> segments;  // each physical line's start and number
    void Reset() {
        header = entry = hasKey = false;
        values.clear();
        tokens.clear();
        segments.clear();
    }
};

constexpr size_t kLineTextBytes = 240;

}  // namespace

struct InfIndex::Data {
    struct Section {
        uint32_t nameBegin, nameEnd, lineStart, line;
    };
    std::string text;
    bool inf = true, ready = false;
    std::vector<Section> sections;
    std::vector<InfItem> items;
    NameMap<uint32_t> sectionByName;  // the first section of a name
    NameMap<uint32_t> stringByKey;    // the item of a key's first definition, the plain [Strings] first
    NameMap<std::pair<uint32_t, uint32_t>> sourceFiles;  // [SourceDisksFiles] key -> position, line
    std::vector<uint8_t> roles;       // per section: the directive that first names it
    std::vector<uint8_t> models;      // per section: a models section

    std::string_view View(size_t begin, size_t end) const { return std::string_view(text).substr(begin, end - begin); }
    std::string_view Name(const InfItem& item) const { return View(item.begin, item.end); }
    std::string_view SectionName(uint32_t s) const { return View(sections[s].nameBegin, sections[s].nameEnd); }
    uint32_t FindSection(std::string_view name) const {
        const auto found = sectionByName.find(name);
        return found == sectionByName.end() ? kNoSection : found->second;
    }
    uint32_t SectionOf(size_t position) const {
        const auto after = std::upper_bound(sections.begin(), sections.end(), position,
                                            [](size_t p, const Section& s) { return p < s.lineStart; });
        return after == sections.begin() ? kNoSection : static_cast<uint32_t>(after - sections.begin() - 1);
    }

    // The physical line around `position`: its start and end.
    Span LineAround(size_t position) const {
        size_t b = std::min(position, text.size()), e = b;
        while (b > 0 && text[b - 1] != '\n' && text[b - 1] != '\r') --b;
        while (e < text.size() && text[e] != '\n' && text[e] != '\r') ++e;
        return {b, e};
    }
    InfPlace PlaceAt(size_t position, uint32_t line) const {
        const Span l = LineAround(position);
        size_t b = l.begin;
        while (b < l.end && IsBlank(text[b])) ++b;
        std::string shown(View(b, std::min(l.end, b + kLineTextBytes)));
        while (!shown.empty() && IsBlank(shown.back())) shown.pop_back();
        return {position, line, shown};
    }
    InfPlace PlaceOfSection(uint32_t s) const { return PlaceAt(sections[s].nameBegin - 1, sections[s].line); }

    // A [Strings] value of a key item: the first field after its "=", unquoted.
    std::string_view StringValue(const InfItem& key) const {
        const Span l = LineAround(key.end);
        size_t at = key.end;
        while (at < l.end && text[at] != '=') ++at;
        if (at == l.end) return {};
        ++at;
        while (at < l.end && IsBlank(text[at])) ++at;
        size_t e = at;
        if (e < l.end && text[e] == '"') {
            for (++e; e < l.end; ++e) {
                if (text[e] != '"') continue;
                if (e + 1 < l.end && text[e + 1] == '"') { ++e; continue; }
                ++e;
                break;
            }
        } else {
            while (e < l.end && text[e] != ';') ++e;
            while (e > at && IsBlank(text[e - 1])) --e;
        }
        return Unquote(View(at, e));
    }

    void Build(const std::atomic<bool>* stop);
    void ReadLine(size_t& at, LineParts& line, bool tokens, uint32_t& lineNumber) const;
    void ResolveModels();
    void InstallTargets(const InfItem& item, std::vector<uint32_t>& out) const;
    bool FileDefinition(size_t position, InfDefinition& out) const;
};

// ---- the pass ----

void InfIndex::Data::ReadLine(size_t& at, LineParts& line, bool tokens, uint32_t& lineNumber) const {
    line.Reset();
    const size_t length = text.size();
    const char* t = text.data();
    bool inQuote = false, inToken = false, first = true;
    size_t tokenStart = 0, fieldStart = at;
    const auto trim = [&](size_t b, size_t e) {
        while (b < e && IsBlank(t[b])) ++b;
        while (e > b && IsBlank(t[e - 1])) --e;
        return Span{b, e};
    };
    for (;;) {
        const size_t s = at;
        size_t e = s;
        while (e < length && t[e] != '\n' && t[e] != '\r') ++e;
        const size_t next = e + ((e + 1 < length && t[e] == '\r' && t[e + 1] == '\n') ? 2 : (e < length ? 1 : 0));
        line.segments.push_back({s, lineNumber});
        at = next;
        ++lineNumber;
        if (first) {
            size_t i = s;
            while (i < e && IsBlank(t[i])) ++i;
            if (i < e && t[i] == '[') {
                size_t close = i + 1;
                while (close < e && t[close] != ']') ++close;
                size_t nameEnd = close;
                if (close == e)
                    for (nameEnd = i + 1; nameEnd < e && t[nameEnd] != ';'; ++nameEnd) {}
                line.header = true;
                line.name = trim(i + 1, nameEnd);
                return;
            }
            if (i == e || t[i] == ';') return;
            if (!inf) {
                line.entry = true;
                size_t eq = i;
                while (eq < e && t[eq] != '=') ++eq;
                if (eq < e) {
                    line.hasKey = true;
                    line.key = trim(i, eq);
                    fieldStart = eq + 1;
                } else {
                    fieldStart = i;
                }
                // An INI value may list several names: each field is looked at.
                for (size_t c = fieldStart; c < e; ++c)
                    if (t[c] == ',') {
                        line.values.push_back(trim(fieldStart, c));
                        fieldStart = c + 1;
                    }
                line.values.push_back(trim(fieldStart, e));
                return;
            }
        }
        size_t commentStart = e;
        for (size_t i = s; i < e; ++i) {
            const char c = t[i];
            if (inToken) {
                if (c == '%') {
                    line.tokens.push_back({tokenStart + 1, i});
                    inToken = false;
                    continue;
                }
                if (c != '"' || !inQuote) continue;
                inToken = false;  // a lone percent sign in quotes
            }
            if (c == '%' && tokens) {
                if (i + 1 < e && t[i + 1] == '%') ++i;
                else { inToken = true; tokenStart = i; }
                continue;
            }
            if (inQuote) {
                if (c == '"') {
                    if (i + 1 < e && t[i + 1] == '"') ++i;
                    else inQuote = false;
                }
                continue;
            }
            if (c == ';') { commentStart = i; break; }
            if (c == '"') inQuote = true;
            else if (c == '=' && !line.hasKey && line.values.empty()) {
                line.hasKey = true;
                line.key = trim(fieldStart, i);
                fieldStart = i + 1;
                if (tokens && IsResourceKey(View(line.key.begin, line.key.end))) tokens = false;
            } else if (c == ',') {
                line.values.push_back(trim(fieldStart, i));
                fieldStart = i + 1;
            }
        }
        line.entry = true;
        inToken = false;  // a token never spans lines
        size_t last = commentStart;
        while (last > s && IsBlank(t[last - 1])) --last;
        if (last > s && t[last - 1] == '\\' && next < length) {
            if (trim(fieldStart, last - 1).begin == last - 1) fieldStart = next;
            first = false;
            continue;
        }
        line.values.push_back(trim(fieldStart, last > fieldStart ? last : fieldStart));
        return;
    }
}

void InfIndex::Data::Build(const std::atomic<bool>* stop) {
    // Offsets are kept in 32 bits: a text past 4 GB is not indexed.
    if (text.size() >= UINT32_MAX) return;
    LineParts line;
    std::vector<InfItem> lineItems;
    uint32_t lineNumber = 1, current = kNoSection;
    bool inStrings = false, inManufacturer = false, inDestinationDirs = false, inInterfaceInstall = false;
    bool inSourceFiles = false, plain = false, plainStrings = false;
    std::vector<InfItem> candidates;  // INI values: kept when a section of the name turns up
    size_t at = 0;
    while (at < text.size()) {
        if (stop && stop->load(std::memory_order_relaxed)) return;
        ReadLine(at, line, inf && !inStrings, lineNumber);
        if (line.header) {
            const std::string_view name = View(line.name.begin, line.name.end);
            current = static_cast<uint32_t>(sections.size());
            sections.push_back({static_cast<uint32_t>(line.name.begin), static_cast<uint32_t>(line.name.end),
                                static_cast<uint32_t>(line.segments[0].first), line.segments[0].second});
            sectionByName.emplace(name, current);
            items.push_back({static_cast<uint32_t>(line.name.begin), static_cast<uint32_t>(line.name.end),
                             line.segments[0].second, current, InfItemKind::kHeader, kNoDirective});
            inStrings = inf && IsStringsSection(name);
            plainStrings = inStrings && EqualNoCase(name, "strings");
            inManufacturer = EqualNoCase(name, "manufacturer");
            inDestinationDirs = EqualNoCase(name, "destinationdirs");
            inInterfaceInstall = EqualNoCase(name, "interfaceinstall32");
            inSourceFiles = StartsNoCase(name, "sourcedisksfiles");
            plain = !inStrings && !inManufacturer && !inDestinationDirs && !EqualNoCase(name, "version") &&
                    !StartsNoCase(name, "sourcedisks");
            continue;
        }
        if (!line.entry) continue;
        // Each item's line: the segments walked once, as the items come in order.
        size_t segment = 0;
        const auto add = [&](const Span& s, InfItemKind kind, uint8_t directive) {
            if (s.end <= s.begin) return;
            lineItems.push_back({static_cast<uint32_t>(s.begin), static_cast<uint32_t>(s.end), 0, current, kind,
                                 directive});
        };
        // A field as a name: its quotes gone; nothing when it cannot be one.
        const auto name = [&](const Span& s) {
            Span n = s;
            if (n.end - n.begin >= 2 && text[n.begin] == '"' && text[n.end - 1] == '"') ++n.begin, --n.end;
            const std::string_view v = View(n.begin, n.end);
            if (v.empty() || Holds(v, '%') || Holds(v, '\n') || Holds(v, '\r')) return Span{};
            return n;
        };
        lineItems.clear();
        if (!inf) {
            if (current != kNoSection)
                for (const Span& v : line.values)
                    if (const Span n = name(v); n.end > n.begin)
                        candidates.push_back({static_cast<uint32_t>(n.begin), static_cast<uint32_t>(n.end),
                                              line.segments[0].second, current, InfItemKind::kIniName, kNoDirective});
            continue;
        }
        for (const Span& tok : line.tokens) {
            const std::string_view v = View(tok.begin, tok.end);
            const bool number = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return IsDigit(c) || c == '-'; });
            add(tok, number ? InfItemKind::kDirid : InfItemKind::kString, kNoDirective);
        }
        const std::string_view key = line.hasKey ? View(line.key.begin, line.key.end) : std::string_view();
        if (current == kNoSection) {
        } else if (inStrings) {
            if (line.hasKey) {
                add(line.key, InfItemKind::kStringKey, kNoDirective);
            }
        } else if (inSourceFiles) {
            if (line.hasKey)
                sourceFiles.emplace(key, std::make_pair(static_cast<uint32_t>(line.key.begin), line.segments[0].second));
        } else if (inManufacturer) {
            if (!line.values.empty()) {
                // The models section's name, or a %token% that gives it.
                if (const Span n = name(line.values[0]); n.end > n.begin) add(n, InfItemKind::kModels, kNoDirective);
                for (size_t f = line.hasKey ? 1 : line.values.size(); f < line.values.size(); ++f)
                    if (const Span n = name(line.values[f]); n.end > n.begin) add(n, InfItemKind::kDecoration, kNoDirective);
            }
        } else if (inDestinationDirs) {
            if (line.hasKey && !EqualNoCase(key, "DefaultDestDir")) add(line.key, InfItemKind::kSection, kDestinationDirs);
        } else if (inInterfaceInstall) {
            if (line.hasKey && !line.values.empty()) add(name(line.values[0]), InfItemKind::kSection, kInterfaceInstall);
        } else if (plain && line.hasKey) {
            const uint8_t d = FindDirective(key);
            if (d == kNoDirective) {
                if (!line.values.empty()) add(name(line.values[0]), InfItemKind::kCandidate, kNoDirective);
            } else {
                for (size_t f = 0; f < line.values.size(); ++f) {
                    if (kDirectives[d].fields && (f >= 8 || !(kDirectives[d].fields & (1u << f)))) continue;
                    const std::string_view v = View(line.values[f].begin, line.values[f].end);
                    if (d == kCopyFiles && !v.empty() && v.front() == '@') continue;  // a file, not a section
                    add(name(line.values[f]), InfItemKind::kSection, d);
                }
            }
        }
        std::sort(lineItems.begin(), lineItems.end(), [](const InfItem& a, const InfItem& b) { return a.begin < b.begin; });
        for (InfItem& item : lineItems) {
            while (segment + 1 < line.segments.size() && line.segments[segment + 1].first <= item.begin) ++segment;
            item.line = line.segments[segment].second;
            if (item.kind == InfItemKind::kStringKey) {
                // The first definition, one in the plain [Strings] before any locale's.
                const auto [entry, made] = stringByKey.emplace(Name(item), static_cast<uint32_t>(items.size()));
                if (!made && plainStrings && !EqualNoCase(SectionName(items[entry->second].section), "strings"))
                    entry->second = static_cast<uint32_t>(items.size());
            }
            items.push_back(item);
        }
    }
    roles.assign(sections.size(), kNoDirective);
    for (const InfItem& item : items)
        if (item.kind == InfItemKind::kSection)
            if (const uint32_t s = FindSection(Name(item)); s != kNoSection && roles[s] == kNoDirective)
                roles[s] = item.directive;
    if (!inf) {
        // An INI value names a section only when the file has one of that name.
        std::vector<InfItem> merged;
        merged.reserve(items.size() + candidates.size());
        size_t c = 0;
        for (const InfItem& item : items) {
            for (; c < candidates.size() && candidates[c].begin < item.begin; ++c)
                if (FindSection(Name(candidates[c])) != kNoSection) merged.push_back(candidates[c]);
            merged.push_back(item);
        }
        for (; c < candidates.size(); ++c)
            if (FindSection(Name(candidates[c])) != kNoSection) merged.push_back(candidates[c]);
        items.swap(merged);
    }
    if (stop && stop->load(std::memory_order_relaxed)) return;
    ResolveModels();
    ready = true;
}

// The models sections [Manufacturer] names, its names put through [Strings];
// the first value of their entries is an install section.
void InfIndex::Data::ResolveModels() {
    models.assign(sections.size(), 0);
    const auto mark = [&](std::string_view name) {
        if (const uint32_t s = FindSection(name); s != kNoSection) models[s] = 1;
    };
    std::string composed;
    for (size_t i = 0; i < items.size(); ++i) {
        const InfItem& item = items[i];
        if (item.kind != InfItemKind::kModels && item.kind != InfItemKind::kString) continue;
        std::string_view base = Name(item);
        if (item.kind == InfItemKind::kString) {
            // %Models%=... or a name put together of %tokens%: the value of the whole field.
            if (item.section == kNoSection || !EqualNoCase(SectionName(item.section), "manufacturer")) continue;
            const Span l = LineAround(item.begin);
            size_t b = item.begin - 1;
            while (b > l.begin && text[b - 1] != '=' && text[b - 1] != ',') --b;
            if (b == l.begin || text[b - 1] != '=') continue;  // the key's token, or a later field
            size_t e = item.end + 1;
            while (e < l.end && text[e] != ',' && text[e] != ';') ++e;
            const std::string_view raw = Unquote([&] {
                std::string_view v = View(b, e);
                while (!v.empty() && IsBlank(v.front())) v.remove_prefix(1);
                while (!v.empty() && IsBlank(v.back())) v.remove_suffix(1);
                return v;
            }());
            composed.clear();
            bool whole = true;
            for (size_t k = 0; k < raw.size() && whole;) {
                const size_t open = raw.find('%', k);
                if (open == std::string_view::npos) { composed.append(raw.substr(k)); break; }
                composed.append(raw.substr(k, open - k));
                const size_t close = raw.find('%', open + 1);
                if (close == std::string_view::npos) { whole = false; break; }
                const auto found = stringByKey.find(raw.substr(open + 1, close - open - 1));
                if (found == stringByKey.end()) { whole = false; break; }
                composed.append(StringValue(items[found->second]));
                k = close + 1;
            }
            if (!whole || composed.empty()) continue;
            base = composed;
            // Skip the other tokens of the same field.
            while (i + 1 < items.size() && items[i + 1].kind == InfItemKind::kString && items[i + 1].begin < e) ++i;
        }
        for (size_t d = i + 1; d < items.size() && items[d].kind == InfItemKind::kDecoration; ++d) {
            std::string joined(base);
            joined += '.';
            joined += Name(items[d]);
            mark(joined);
        }
        mark(base);
    }
    for (InfItem& item : items)
        if (item.kind == InfItemKind::kCandidate && item.section != kNoSection && models[item.section])
            item.kind = InfItemKind::kInstall;
}

// The install sections a models entry's name applies through: for a models
// section of one platform its most specific form; for one of no platform,
// each form that some platform takes, in the file's order.
void InfIndex::Data::InstallTargets(const InfItem& item, std::vector<uint32_t>& out) const {
    const std::string_view name = Name(item);
    const std::string_view modelsName = SectionName(item.section);
    const char* platform = nullptr;
    for (size_t dot = modelsName.find('.'); dot != std::string_view::npos && !platform;) {
        const size_t next = modelsName.find('.', dot + 1);
        platform = PlatformOf(modelsName.substr(dot + 1, next == std::string_view::npos ? std::string_view::npos : next - dot - 1));
        dot = next;
    }
    std::string form;
    const auto find = [&](std::string_view suffix) {
        form.assign(name);
        if (!suffix.empty()) form.append(".").append(suffix);
        return FindSection(form);
    };
    if (platform && *platform) {
        const uint32_t forms[] = {find(std::string("NT") + platform), find("NT"), find("")};
        for (const uint32_t s : forms)
            if (s != kNoSection) return out.push_back(s);
        return;
    }
    static constexpr const char* kForms[] = {"NTx86", "NTamd64", "NTarm", "NTarm64", "NTia64", "NT", ""};
    for (const char* suffix : kForms)
        if (const uint32_t s = find(suffix); s != kNoSection) out.push_back(s);
    // Plain "NT" models: the forms of no platform come first.
    std::sort(out.begin(), out.end());
    if (platform) {
        const uint32_t nt = find("NT"), bare = find("");
        const uint32_t best = nt != kNoSection ? nt : bare;
        if (best != kNoSection) {
            out.erase(std::remove(out.begin(), out.end(), best), out.end());
            out.insert(out.begin(), best);
        }
    }
}

// A file of a copy list (or CopyFiles=@file) to its [SourceDisksFiles] line.
bool InfIndex::Data::FileDefinition(size_t position, InfDefinition& out) const {
    const uint32_t s = SectionOf(position);
    if (s == kNoSection || s >= roles.size()) return false;
    const Span l = LineAround(position);
    // The field under the position, and its number.
    size_t b = l.begin, fieldNumber = 0;
    bool afterKey = false;
    Span field{l.begin, l.end};
    for (size_t i = l.begin; i < l.end && text[i] != ';'; ++i) {
        if (text[i] == '=' && !afterKey) {
            afterKey = true;
            if (position <= i) { field = {b, i}; break; }
            b = i + 1;
            fieldNumber = 0;
        } else if (text[i] == ',') {
            if (position <= i) { field = {b, i}; break; }
            b = i + 1;
            ++fieldNumber;
        }
        field = {b, i + 1};
    }
    std::string_view v = View(field.begin, field.end);
    while (!v.empty() && IsBlank(v.front())) v.remove_prefix(1);
    while (!v.empty() && IsBlank(v.back())) v.remove_suffix(1);
    std::string_view file;
    const std::string_view lineText = View(l.begin, l.end);
    const size_t eq = lineText.find('=');
    std::string_view key = eq == std::string_view::npos ? std::string_view() : lineText.substr(0, eq);
    while (!key.empty() && IsBlank(key.front())) key.remove_prefix(1);
    while (!key.empty() && IsBlank(key.back())) key.remove_suffix(1);
    if (afterKey && EqualNoCase(key, "CopyFiles") && !v.empty() && v.front() == '@') {
        file = v.substr(1);
    } else if (roles[s] == kCopyFiles && eq == std::string_view::npos) {
        // destination-file[,source-file]: the source's name is the one [SourceDisksFiles] lists.
        std::string_view fields = lineText.substr(0, lineText.find(';'));
        const size_t comma = fields.find(',');
        std::string_view source = comma == std::string_view::npos ? std::string_view() : fields.substr(comma + 1);
        source = source.substr(0, source.find(','));
        while (!source.empty() && IsBlank(source.front())) source.remove_prefix(1);
        while (!source.empty() && IsBlank(source.back())) source.remove_suffix(1);
        file = fieldNumber <= 1 && !source.empty() ? source : v;
        if (fieldNumber > 1) return false;
    } else {
        return false;
    }
    file = Unquote(file);
    if (file.empty() || Holds(file, '%')) return false;
    out.name = std::string(file);
    const auto found = sourceFiles.find(file);
    if (found == sourceFiles.end()) {
        out.message = "no file " + out.name + " in [SourceDisksFiles]";
        return true;
    }
    out.found = true;
    out.places.push_back(PlaceAt(found->second.first, found->second.second));
    return true;
}

// ---- the public face ----

void InfIndex::Build(std::string text, bool inf, const std::atomic<bool>* stop) {
    auto data = std::make_shared<Data>();
    data->text = std::move(text);
    data->inf = inf;
    data->Build(stop);
    if (!data->ready) {
        data->items.clear();
        data->sections.clear();
    }
    data_ = std::move(data);
}

bool InfIndex::Ready() const { return data_ && data_->ready; }
bool InfIndex::Inf() const { return data_ && data_->inf; }
const std::string& InfIndex::Text() const {
    static const std::string kEmpty;
    return data_ ? data_->text : kEmpty;
}
const std::vector<InfItem>& InfIndex::Items() const {
    static const std::vector<InfItem> kNoItems;
    return data_ ? data_->items : kNoItems;
}

const InfItem* InfIndex::ItemAt(size_t position) const {
    if (!Ready()) return nullptr;
    const std::vector<InfItem>& items = data_->items;
    // The last item that begins at or before the position (a token's closing percent one after).
    auto after = std::upper_bound(items.begin(), items.end(), position + 1,
                                  [](size_t p, const InfItem& item) { return p < item.begin; });
    for (int back = 0; back < 2 && after != items.begin(); ++back) {
        const InfItem& item = *--after;
        const bool token = item.kind == InfItemKind::kString || item.kind == InfItemKind::kDirid;
        // A header's "[" stands for its name: Go To Definition leaves the caret there.
        const size_t b = token || item.kind == InfItemKind::kHeader ? item.begin - 1 : item.begin;
        const size_t e = token ? item.end + 1 : item.end;
        // The caret just after a name still stands on it.
        if (position >= b && position <= e && (item.kind != InfItemKind::kCandidate)) return &item;
    }
    return nullptr;
}

namespace {

bool IsSectionKind(InfItemKind kind) {
    return kind == InfItemKind::kHeader || kind == InfItemKind::kSection || kind == InfItemKind::kInstall ||
           kind == InfItemKind::kModels || kind == InfItemKind::kIniName;
}

std::string Quoted(std::string_view s) { return "[" + std::string(s) + "]"; }

}  // namespace

InfDefinition InfIndex::Definition(size_t position) const {
    InfDefinition out;
    if (!Ready()) {
        out.message = "not ready";
        return out;
    }
    const Data& d = *data_;
    const InfItem* item = ItemAt(position);
    if (!item) {
        if (d.inf && d.FileDefinition(position, out)) return out;
        out.message = "no definition";
        return out;
    }
    const std::string_view name = d.Name(*item);
    out.name = std::string(name);
    std::vector<uint32_t> targets;
    switch (item->kind) {
    case InfItemKind::kHeader:
        out.message = Quoted(name) + " is defined here";
        return out;
    case InfItemKind::kSection:
    case InfItemKind::kIniName:
        if (const uint32_t s = d.FindSection(name); s != kNoSection) targets.push_back(s);
        break;
    case InfItemKind::kInstall:
        d.InstallTargets(*item, targets);
        break;
    case InfItemKind::kModels:
    case InfItemKind::kDecoration: {
        // The models item of the entry, then each decorated models section it names.
        size_t m = static_cast<size_t>(item - d.items.data());
        while (m > 0 && d.items[m].kind == InfItemKind::kDecoration) --m;
        if (d.items[m].kind != InfItemKind::kModels) {
            out.message = "no definition";
            return out;
        }
        const std::string_view base = d.Name(d.items[m]);
        bool decorated = false;
        for (size_t k = m + 1; k < d.items.size() && d.items[k].kind == InfItemKind::kDecoration; ++k) {
            decorated = true;
            if (item->kind == InfItemKind::kDecoration && &d.items[k] != item) continue;
            const uint32_t s = d.FindSection(std::string(base) + "." + std::string(d.Name(d.items[k])));
            if (s != kNoSection) targets.push_back(s);
        }
        if (!decorated)
            if (const uint32_t s = d.FindSection(base); s != kNoSection) targets.push_back(s);
        if (item->kind == InfItemKind::kDecoration) out.name = std::string(base) + "." + out.name;
        break;
    }
    case InfItemKind::kString:
    case InfItemKind::kStringKey: {
        const auto found = d.stringByKey.find(name);
        if (found == d.stringByKey.end()) {
            out.message = "%" + out.name + "% is not defined in [Strings]";
            return out;
        }
        if (item->kind == InfItemKind::kStringKey && item == &d.items[found->second]) {
            out.message = out.name + " is defined here";
            return out;
        }
        out.found = true;
        const InfItem& first = d.items[found->second];
        out.places.push_back(d.PlaceAt(first.begin, first.line));
        for (const InfItem& other : d.items)
            if (other.kind == InfItemKind::kStringKey && &other != &first && EqualNoCase(d.Name(other), name))
                out.places.push_back(d.PlaceAt(other.begin, other.line));
        return out;
    }
    case InfItemKind::kDirid:
        out.message = "%" + out.name + "% is a directory, not a name in this file";
        return out;
    case InfItemKind::kCandidate:
        out.message = "no definition";
        return out;
    }
    if (targets.empty()) {
        out.message = "no section " + Quoted(out.name) + " in this file";
        return out;
    }
    out.found = true;
    for (const uint32_t s : targets) out.places.push_back(d.PlaceOfSection(s));
    return out;
}

InfReferences InfIndex::References(size_t position) const {
    InfReferences out;
    if (!Ready()) {
        out.message = "not ready";
        return out;
    }
    const Data& d = *data_;
    const InfItem* item = ItemAt(position);
    if (!item || item->kind == InfItemKind::kDirid || item->kind == InfItemKind::kDecoration) {
        out.message = "no name here to find";
        return out;
    }
    std::string_view name = d.Name(*item);
    out.name = std::string(name);
    const bool stringKey = item->kind == InfItemKind::kString || item->kind == InfItemKind::kStringKey;
    // A decorated install section is used where its plain name is.
    const std::string_view base = stringKey ? name : InstallBase(name);
    uint32_t lastLine = 0;
    std::string joined;
    for (size_t k = 0; k < d.items.size(); ++k) {
        const InfItem& other = d.items[k];
        bool uses = false;
        if (stringKey) {
            uses = other.kind == InfItemKind::kString && EqualNoCase(d.Name(other), name);
        } else if (other.kind == InfItemKind::kSection || other.kind == InfItemKind::kModels ||
                   other.kind == InfItemKind::kIniName) {
            uses = EqualNoCase(d.Name(other), name);
        } else if (other.kind == InfItemKind::kInstall) {
            uses = EqualNoCase(d.Name(other), name) || (base.size() < name.size() && EqualNoCase(d.Name(other), base));
        } else if (other.kind == InfItemKind::kDecoration) {
            // [Manufacturer]'s Models,NTamd64 uses [Models.NTamd64].
            size_t m = k;
            while (m > 0 && d.items[m].kind == InfItemKind::kDecoration) --m;
            if (d.items[m].kind == InfItemKind::kModels && d.Name(d.items[m]).size() + 1 + d.Name(other).size() == name.size()) {
                joined.assign(d.Name(d.items[m])).append(".").append(d.Name(other));
                uses = EqualNoCase(joined, name);
            }
        }
        if (!uses || other.line == lastLine) continue;
        lastLine = other.line;
        out.uses.push_back(d.PlaceAt(other.begin, other.line));
    }
    out.found = true;
    if (stringKey) out.name = "%" + out.name + "%";
    else out.name = Quoted(out.name);
    return out;
}

std::string InfReferencesText(const InfReferences& refs) {
    std::string text;
    for (const InfPlace& use : refs.uses) text += "Line " + std::to_string(use.line) + ": " + use.text + "\r\n";
    const size_t n = refs.uses.size();
    text += std::to_string(n) + (n == 1 ? " reference to " : " references to ") + refs.name + "\r\n";
    return text;
}

// ---- rename ----

namespace {

bool ValidName(std::string_view name, bool stringKey) {
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']' || c == ';' || c == '"' || c == '%' ||
            c == ',' || c == '=')
            return false;
        if (stringKey && IsBlank(c)) return false;
    }
    return true;
}

}  // namespace

InfRenameTarget InfIndex::RenameTarget(size_t position) const {
    InfRenameTarget out;
    if (!Ready()) {
        out.message = "not ready";
        return out;
    }
    const Data& d = *data_;
    const InfItem* item = ItemAt(position);
    if (!item || item->kind == InfItemKind::kDirid || item->kind == InfItemKind::kDecoration ||
        item->kind == InfItemKind::kCandidate) {
        out.message = "no name here to rename";
        return out;
    }
    out.found = true;
    out.stringKey = item->kind == InfItemKind::kString || item->kind == InfItemKind::kStringKey;
    const std::string_view name = d.Name(*item);
    out.name = std::string(out.stringKey || !d.inf ? name : InstallBase(name));
    return out;
}

std::string InfIndex::RenameRefusal(size_t position, std::string_view newName) const {
    const InfRenameTarget target = RenameTarget(position);
    if (!target.found) return target.message;
    if (!ValidName(newName, target.stringKey))
        return target.stringKey ? "a string key has no spaces and none of [ ] ; \" % , ="
                                : "a section name has none of [ ] ; \" % , = and no spaces at its ends";
    if (newName == target.name) return "that is its name already";
    const Data& d = *data_;
    if (target.stringKey) {
        if (!EqualNoCase(newName, target.name) && d.stringByKey.count(newName)) return std::string(newName) + " is already a string";
        return {};
    }
    // Each renamed section's new name must be free, unless it is only its case that changes.
    if (EqualNoCase(newName, target.name)) return {};
    std::string renamed;
    for (uint32_t s = 0; s < d.sections.size(); ++s) {
        const std::string_view name = d.SectionName(s);
        const bool ours = EqualNoCase(name, target.name) || (d.inf && EqualNoCase(InstallBase(name), target.name));
        if (!ours) continue;
        renamed.assign(newName).append(name.substr(target.name.size()));
        if (d.FindSection(renamed) != kNoSection) return Quoted(renamed) + " is already a section";
    }
    if (d.FindSection(newName) != kNoSection) return Quoted(newName) + " is already a section";
    return {};
}

std::vector<InfEdit> InfIndex::RenameEdits(size_t position, std::string_view newName) const {
    std::vector<InfEdit> edits;
    if (!RenameRefusal(position, newName).empty()) return edits;
    const InfRenameTarget target = RenameTarget(position);
    const Data& d = *data_;
    for (const InfItem& item : d.items) {
        const std::string_view name = d.Name(item);
        bool ours = false;
        if (target.stringKey) {
            ours = (item.kind == InfItemKind::kString || item.kind == InfItemKind::kStringKey) && EqualNoCase(name, target.name);
        } else if (IsSectionKind(item.kind)) {
            ours = EqualNoCase(name, target.name) || (d.inf && EqualNoCase(InstallBase(name), target.name));
        }
        if (ours) edits.push_back({item.begin, item.begin + target.name.size(), std::string(newName)});
    }
    return edits;
}

// ---- what things mean ----

namespace {

struct Fact {
    long number;
    const char* meaning;
};

// Microsoft's directory ids, in our words.
const Fact kDirids[] = {
    {-1, "an absolute path: the folder is given whole"},
    {1, "the folder the INF was installed from"},
    {10, "the Windows folder (%SystemRoot%)"},
    {11, "the system folder (%SystemRoot%\\System32)"},
    {12, "the drivers folder (%SystemRoot%\\System32\\drivers)"},
    {13, "this driver package's own folder in the driver store, where its files stay and run from"},
    {17, "the INF folder (%SystemRoot%\\INF)"},
    {18, "the Help folder"},
    {20, "the Fonts folder"},
    {21, "the viewers folder"},
    {23, "the colour profiles folder"},
    {24, "the root of the disk Windows is on (C:\\)"},
    {25, "the shared folder"},
    {30, "the root of the boot disk"},
    {50, "%SystemRoot%\\system"},
    {51, "the print spooler's folder"},
    {52, "the spooler's drivers folder"},
    {53, "the user's profile folder"},
    {54, "the folder the boot loader is in"},
    {55, "the print processors folder"},
    {16406, "the Start menu of all users"},
    {16407, "the Programs folder of all users' Start menu"},
    {16408, "the Startup folder of all users' Start menu"},
    {16409, "the desktop of all users"},
    {16415, "the Favorites of all users"},
    {16419, "the application data of all users (ProgramData)"},
    {16422, "Program Files"},
    {16425, "the system folder a 32-bit program sees on 64-bit Windows (SysWOW64)"},
    {16426, "Program Files (x86), for 32-bit programs on 64-bit Windows"},
    {16427, "Program Files\\Common Files"},
    {16428, "Program Files (x86)\\Common Files"},
    {16429, "the templates of all users"},
    {16430, "the documents of all users"},
};

bool ParseInteger(std::string_view s, uint32_t& value) {
    s = Unquote(s);
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    if (s.empty() || s.size() > 12) return false;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && Lower(s[1]) == 'x') {
        base = 16;
        s.remove_prefix(2);
    }
    uint64_t v = 0;
    for (const char c : s) {
        const int digit = IsDigit(c) ? c - '0' : (base == 16 && Lower(c) >= 'a' && Lower(c) <= 'f') ? Lower(c) - 'a' + 10 : -1;
        if (digit < 0) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (v > UINT32_MAX) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

std::string Hex8(uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(v));
    return buffer;
}

struct FlagFact {
    uint32_t bit;
    const char* meaning;
};

}  // namespace

const char* InfDiridMeaning(long dirid) {
    if (dirid == 65535) dirid = -1;
    for (const Fact& f : kDirids)
        if (f.number == dirid) return f.meaning;
    if (dirid >= 32768) return "a directory id the installer's own code sets";
    return nullptr;
}

std::string InfAddRegFlagsMeaning(std::string_view field) {
    uint32_t flags = 0;
    if (!Unquote(field).empty() && !ParseInteger(field, flags)) return {};
    const uint32_t type = flags & 0xFFFF0001u;
    std::string out;
    switch (type) {
    case 0x00000000: out = "REG_SZ"; break;
    case 0x00000001: out = "REG_BINARY"; break;
    case 0x00010000: out = "REG_MULTI_SZ"; break;
    case 0x00020000: out = "REG_EXPAND_SZ"; break;
    case 0x00010001: out = "REG_DWORD"; break;
    case 0x00020001: out = "REG_NONE"; break;
    default:
        out = (flags & 1) ? "binary data of registry type " + std::to_string(flags >> 16) : "unknown value type";
        break;
    }
    static const FlagFact kFlags[] = {
        {0x00000002, "keeps a value that is already there"},
        {0x00000004, "deletes the value"},
        {0x00000008, "appends to a REG_MULTI_SZ value"},
        {0x00000010, "makes the key only"},
        {0x00000020, "writes only over a value that is already there"},
        {0x00001000, "in the 64-bit registry"},
        {0x00002000, "makes the key only, even where a value is given"},
        {0x00004000, "in the 32-bit registry"},
    };
    for (const FlagFact& f : kFlags)
        if (flags & f.bit) out += ", " + std::string(f.meaning);
    return Hex8(flags) + ": " + out;
}

const char* InfRegistryRootMeaning(std::string_view root) {
    struct Root {
        std::string_view name;
        const char* meaning;
    };
    static const Root kRoots[] = {
        {"HKR", "HKR: the key of what is being installed (the device's, service's or class's own key)"},
        {"HKLM", "HKLM: HKEY_LOCAL_MACHINE"},
        {"HKCU", "HKCU: HKEY_CURRENT_USER"},
        {"HKCR", "HKCR: HKEY_CLASSES_ROOT"},
        {"HKU", "HKU: HKEY_USERS"},
    };
    for (const Root& r : kRoots)
        if (EqualNoCase(Unquote(root), r.name)) return r.meaning;
    return nullptr;
}

std::string InfAddServiceFlagsMeaning(std::string_view field) {
    uint32_t flags = 0;
    if (!Unquote(field).empty() && !ParseInteger(field, flags)) return {};
    static const FlagFact kFlags[] = {
        {0x00000001, "its tag goes first in its load order group"},
        {0x00000002, "the device's function driver"},
        {0x00000004, "its event log entry is deleted (DelService)"},
        {0x00000008, "keeps an existing display name"},
        {0x00000010, "keeps an existing start type"},
        {0x00000020, "keeps an existing error control"},
        {0x00000040, "keeps an existing load order group"},
        {0x00000080, "keeps an existing list of dependencies"},
        {0x00000100, "keeps an existing description"},
        {0x00000200, "stops the service first"},
        {0x00000400, "replaces the service's security settings"},
        {0x00000800, "starts the service once installed"},
        {0x00001000, "keeps existing required privileges"},
    };
    std::string out;
    for (const FlagFact& f : kFlags)
        if (flags & f.bit) out += (out.empty() ? "" : ", ") + std::string(f.meaning);
    if (out.empty()) out = "no flags: not the device's function driver";
    return Hex8(flags) + ": " + out;
}

std::string InfServiceValueMeaning(std::string_view key, std::string_view value) {
    uint32_t v = 0;
    if (!ParseInteger(value, v)) return {};
    struct Row {
        std::string_view key;
        uint32_t value;
        const char* meaning;
    };
    static const Row kRows[] = {
        {"ServiceType", 0x1, "a kernel-mode driver"},
        {"ServiceType", 0x2, "a file system driver"},
        {"ServiceType", 0x4, "an adapter"},
        {"ServiceType", 0x8, "a file system recognizer"},
        {"ServiceType", 0x10, "a program in a process of its own"},
        {"ServiceType", 0x20, "a program sharing a process with other services"},
        {"StartType", 0, "boot: loaded by the boot loader"},
        {"StartType", 1, "system: started as the kernel starts"},
        {"StartType", 2, "automatic: started once Windows is up"},
        {"StartType", 3, "on demand: started when needed (Plug and Play drivers)"},
        {"StartType", 4, "disabled: never started"},
        {"ErrorControl", 0, "ignore: a failure to load is not reported"},
        {"ErrorControl", 1, "normal: a failure to load is logged, start-up goes on"},
        {"ErrorControl", 2, "severe: a failure restarts with the last known good settings"},
        {"ErrorControl", 3, "critical: a failure restarts with the last known good settings, or stops Windows"},
    };
    for (const Row& r : kRows)
        if (EqualNoCase(key, r.key) && r.value == v) return std::string(r.key) + " " + std::to_string(v) + ": " + r.meaning;
    return {};
}

std::string InfDecorationMeaning(std::string_view decoration) {
    decoration = Unquote(decoration);
    const size_t dot = decoration.find('.');
    const char* platform = PlatformOf(decoration.substr(0, dot));
    if (!platform) return {};
    std::string out;
    const std::string_view p = platform;
    if (p.empty()) out = "any platform";
    else if (p == "x86") out = "x86 (32-bit)";
    else if (p == "amd64") out = "x64";
    else if (p == "arm") out = "ARM (32-bit)";
    else if (p == "arm64") out = "ARM64";
    else out = "Itanium";
    if (dot == std::string_view::npos) return out;
    // NT[platform].major.minor.producttype.suitemask.build
    std::string_view rest = decoration.substr(dot + 1);
    std::string_view parts[5];
    for (std::string_view& part : parts) {
        const size_t next = rest.find('.');
        part = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    uint32_t major = 0, minor = 0, product = 0, build = 0;
    const bool hasMajor = ParseInteger(parts[0], major), hasMinor = ParseInteger(parts[1], minor);
    if (hasMajor) {
        std::string version;
        if (major == 10 && minor == 0) version = "Windows 10";
        else if (major == 6 && minor == 3) version = "Windows 8.1";
        else if (major == 6 && minor == 2) version = "Windows 8";
        else if (major == 6 && minor == 1) version = "Windows 7";
        else if (major == 6 && minor == 0) version = "Windows Vista";
        else if (major == 5 && minor == 1) version = "Windows XP";
        else version = "Windows " + std::to_string(major) + (hasMinor ? "." + std::to_string(minor) : "");
        out += ", " + version;
        if (ParseInteger(parts[4], build)) out += " build " + std::to_string(build);
        out += " and later";
    }
    if (ParseInteger(parts[2], product)) {
        if (product == 1) out += ", workstations only";
        else if (product == 2) out += ", domain controllers only";
        else if (product == 3) out += ", servers only";
    }
    return out;
}

std::string InfIndex::Meaning(size_t position) const {
    if (!Ready()) return {};
    const Data& d = *data_;
    if (const InfItem* item = ItemAt(position)) {
        const std::string_view name = d.Name(*item);
        switch (item->kind) {
        case InfItemKind::kString:
        case InfItemKind::kStringKey: {
            std::string out = "%" + std::string(name) + "%";
            bool any = false;
            const auto found = d.stringByKey.find(name);
            if (found != d.stringByKey.end()) {
                const InfItem& first = d.items[found->second];
                out += " = \"" + std::string(d.StringValue(first)) + "\"";
                any = true;
                for (const InfItem& other : d.items) {
                    if (other.kind != InfItemKind::kStringKey || &other == &first || !EqualNoCase(d.Name(other), name))
                        continue;
                    out += "; " + Quoted(d.SectionName(other.section)) + " \"" + std::string(d.StringValue(other)) + "\"";
                }
            }
            if (!any) out += " is not defined in [Strings]";
            return out;
        }
        case InfItemKind::kDirid: {
            uint32_t v = 0;
            const bool negative = !name.empty() && name.front() == '-';
            if (!ParseInteger(negative ? name.substr(1) : name, v)) return {};
            const char* meaning = InfDiridMeaning(negative ? -static_cast<long>(v) : static_cast<long>(v));
            return meaning ? "%" + std::string(name) + "%: " + meaning : std::string();
        }
        case InfItemKind::kDecoration: {
            const std::string meaning = InfDecorationMeaning(name);
            return meaning.empty() ? std::string() : std::string(name) + ": " + meaning;
        }
        case InfItemKind::kHeader: {
            if (!d.inf) return {};
            for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
                const std::string meaning = InfDecorationMeaning(name.substr(dot + 1));
                if (!meaning.empty()) return Quoted(name) + ": " + meaning;
            }
            break;
        }
        default:
            break;
        }
    }
    if (!d.inf) return {};
    // The field under the position, read from its line.
    const Span l = d.LineAround(position);
    const std::string_view line = d.View(l.begin, l.end);
    size_t cut = line.size();
    bool quote = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quote = !quote;
        else if (line[i] == ';' && !quote) { cut = i; break; }
    }
    if (position - l.begin > cut) return {};
    const std::string_view content = line.substr(0, cut);
    const size_t eq = content.find('=');
    std::string_view key = eq == std::string_view::npos ? std::string_view() : content.substr(0, eq);
    while (!key.empty() && IsBlank(key.front())) key.remove_prefix(1);
    while (!key.empty() && IsBlank(key.back())) key.remove_suffix(1);
    const size_t offset = position - l.begin;
    if (eq != std::string_view::npos && offset <= eq) return {};
    std::vector<std::string_view> fields;
    size_t fieldStart = eq == std::string_view::npos ? 0 : eq + 1, under = 0;
    for (size_t i = fieldStart; i <= content.size(); ++i) {
        if (i < content.size() && content[i] != ',') continue;
        std::string_view f = content.substr(fieldStart, i - fieldStart);
        while (!f.empty() && IsBlank(f.front())) f.remove_prefix(1);
        while (!f.empty() && IsBlank(f.back())) f.remove_suffix(1);
        if (offset >= fieldStart && offset <= i) under = fields.size();
        fields.push_back(f);
        fieldStart = i + 1;
    }
    const uint32_t s = d.SectionOf(position);
    const std::string_view section = s == kNoSection ? std::string_view() : d.SectionName(s);
    if (EqualNoCase(section, "DestinationDirs") && eq != std::string_view::npos && under == 0) {
        uint32_t v = 0;
        const bool negative = !fields[0].empty() && fields[0].front() == '-';
        if (!ParseInteger(negative ? fields[0].substr(1) : fields[0], v)) return {};
        const char* meaning = InfDiridMeaning(negative ? -static_cast<long>(v) : static_cast<long>(v));
        return meaning ? std::string(fields[0]) + ": " + meaning : std::string();
    }
    if (EqualNoCase(key, "AddService") && under == 1) return InfAddServiceFlagsMeaning(fields[1]);
    if (EqualNoCase(key, "ServiceType") || EqualNoCase(key, "StartType") || EqualNoCase(key, "ErrorControl"))
        return InfServiceValueMeaning(key, fields[0]);
    if (s != kNoSection && s < d.roles.size() && (d.roles[s] == kAddReg || d.roles[s] == kDelReg) &&
        eq == std::string_view::npos) {
        if (under == 0) {
            const char* meaning = InfRegistryRootMeaning(fields[0]);
            return meaning ? meaning : std::string();
        }
        if (under == 3 && d.roles[s] == kAddReg) return InfAddRegFlagsMeaning(fields[3]);
    }
    return {};
}

}  // namespace vp
