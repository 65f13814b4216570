// The INF and INI checker: one pass over the lines collects sections, keys,
// references and %tokens% as views into the text; a second pass over what it
// collected resolves the names. Hash maps keep both passes linear.
#include "infcheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "encoding.h"
#include "infwords.h"

namespace vp {

namespace {

using namespace infwords;

// One row per fault: its code, and the message, worded here (before + the
// quoted text + after). Severities of INF rules come from Microsoft's table by
// the number, per mode; a rule with one of its own (INI, VP, and the softer
// INF1003 about comments) keeps it in every mode.
struct Rule {
    InfFault fault;
    const char* code;
    char own;  // 'E' or 'W': this severity in every mode; 0: Microsoft's table decides
    const char* before;
    const char* after;
};

// In the order of InfFault.
const Rule kRules[] = {
    {InfFault::kNoVersion, "INF1001", 0, "no [Version] section", ""},
    {InfFault::kNoSignature, "INF1001", 0, "[Version] has no Signature", ""},
    {InfFault::kBadSignature, "INF1001", 0, "Signature ", " is not \"$Windows NT$\" or \"$Chicago$\""},
    {InfFault::kUnclosedHeader, "INF1002", 0, "section header [", " has no closing ]"},
    {InfFault::kOpenQuote, "INF1002", 0, "quote left open: ", ""},
    {InfFault::kOpenToken, "INF1235", 0, "", " has no closing %; write %% for a percent sign"},
    {InfFault::kNonAsciiText, "INF1003", 0, "non-ASCII text ",
     " in an INF file that is not UTF-16; save the file as UTF-16 LE (Unicode) to keep such text"},
    {InfFault::kNonAsciiComment, "INF1003", 'W',
     "non-ASCII character in a comment or white space of an INF file that is not UTF-16; "
     "save the file as UTF-16 LE (Unicode) or keep it to ASCII", ""},
    {InfFault::kBadGuid, "INF1010", 0, "", " is not a GUID of the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"},
    {InfFault::kDuplicateDirective, "INF1088", 0, "", " is given twice in [Version]; only one takes effect"},
    {InfFault::kUndefinedSection, "INF1203", 0, "section [", "] is referenced but not defined"},
    {InfFault::kDuplicateSection, "INF1209", 0, "section [", "] is defined twice"},
    {InfFault::kBadDriverVer, "INF1217", 0, "DriverVer ", " is not mm/dd/yyyy,w.x.y.z"},
    {InfFault::kBadDriverDate, "INF1218", 0, "DriverVer date ", " does not exist"},
    {InfFault::kUndefinedToken, "INF1235", 0, "", " is not defined in [Strings]"},
    {InfFault::kDuplicateString, "INF1294", 0, "string ", " is defined twice in one [Strings] section"},
    {InfFault::kUnusedSection, "INF2083", 0, "section [", "] is not used"},
    {InfFault::kUnusedString, "VP2001", 'W', "string ", " is never used"},
    {InfFault::kIniUnclosedHeader, "INI1002", 'E', "section header [", " has no closing ]"},
    {InfFault::kIniDuplicateKey, "INI1088", 'W', "key ", " is given twice in one section; programs read only one"},
    {InfFault::kIniOutsideSection, "INI1100", 'W', "text before the first section header", ""},
    {InfFault::kIniDuplicateSection, "INI1209", 'W', "section [", "] is defined twice; programs read only one"},
    {InfFault::kBadDriverDateForm, "INF1218", 0, "DriverVer date ", " is not written MM/DD/YYYY"},
    {InfFault::kIncludedSection, "INF1220", 0, "section [",
     "] is not here: a section of an included INF is reached only through Needs="},
    {InfFault::kNeedsWithoutInclude, "INF1314", 0, "Needs names [",
     "], which is not here, and this section has no Include= naming the INF that has it"},
    {InfFault::kNoPnpLockdown, "INF1324", 0,
     "[Version] has no PnpLockdown=1, so other programs may change the installed driver files", ""},
    {InfFault::kInstallAndModels, "INF1212", 0, "[", "] and [Manufacturer] cannot both be in one INF"},
    {InfFault::kMicrosoftProvider, "INF1204", 0, "Provider ", " must name who wrote the INF, not Microsoft"},
    {InfFault::kNoCatalogFile, "INF1233", 0, "[Version] has no CatalogFile=, which signing needs", ""},
    {InfFault::kBadCatalogFile, "INF1214", 0, "CatalogFile ", " is not a file name ending in .cat"},
    {InfFault::kCatalogAsSource, "INF1213", 0, "", " is a catalog: it goes in CatalogFile=, not in [SourceDisksFiles]"},
    {InfFault::kNoModelsName, "INF1011", 0, "[Manufacturer] entry ", " names no models section"},
    {InfFault::kNoSectionName, "INF1005", 0, "", "= names no section"},
    {InfFault::kNotInSourceFiles, "INF1230", 0, "file ", " is copied but not listed in [SourceDisksFiles]"},
    {InfFault::kUnknownDisk, "INF1273", 0, "disk ", " is not listed in [SourceDisksNames]"},
    {InfFault::kNotInDestinationDirs, "INF1275", 0, "section [",
     "] copies files but [DestinationDirs] names no directory for it and has no DefaultDestDir"},
    {InfFault::kBadDiskId, "INF1008", 0, "file ", " has no disk id, or one that is not a number"},
    {InfFault::kClassGuidMismatch, "INF1280", 0, "", ": Class and ClassGuid must name one class"},
    {InfFault::kClassNameMismatch, "INF1281", 0, "class ", ": Class and ClassGuid must name one class"},
    {InfFault::kReservedClass, "INF1284", 0, "class ", " is reserved for Microsoft's own drivers"},
    {InfFault::kClassInstallForSystem, "INF1285", 0, "[ClassInstall32] installs class ",
     ", which Windows defines itself"},
    {InfFault::kStringsDiffer, "INF1295", 0, "[", "] holds another number of strings than [Strings]"},
    {InfFault::kTwoDirectives, "INF1205", 0, "section [", "=; a section serves one directive"},
    {InfFault::kNoDevices, "INF1297", 0,
     "[Manufacturer]'s models sections list no device, so the INF installs on none", ""},
    {InfFault::kServiceBinaryNotCopied, "INF2084", 0, "ServiceBinary ", " is no file this INF copies"},
    {InfFault::kServiceBinaryNoDirid, "INF2085", 0, "ServiceBinary ", " must be a path under a DIRID, such as %13%\\name.sys"},
    {InfFault::kUmdfOne, "INF1402", 0, "UMDF ", " is version 1, which Windows no longer supports: port the driver to UMDF 2"},
    {InfFault::kDirid13TooEarly, "INF1199", 0,
     "DIRID 13 (the driver store) is used, but a [Manufacturer] entry installs before Windows 10 1709: "
     "decorate its models with NTamd64.10.0...16299 or later", ""},
    {InfFault::kRegistryNotHkr, "INF1320", 0, "registry root ",
     " is not HKR: an isolated driver package writes only under its own keys"},
    {InfFault::kDestinationNot13, "INF1322", 0, "files go to DIRID ",
     ", not to the driver store (13), where an isolated package keeps them"},
    {InfFault::kServiceKeyOutsideParameters, "INF1323", 0, "service key ",
     " is not under Parameters, where an isolated package keeps a service's values"},
    {InfFault::kCopyConflict, "INF1330", 0, "",
     ": the last one copied overwrites the other wherever both install sections run"},
    {InfFault::kServiceConflict, "INF1333", 0, "service ",
     ": the last install section run decides how it is set up"},
    {InfFault::kMissingServiceKey, "INF1013", 0, "service install section [", "=, which every service needs"},
    {InfFault::kRegistryConflict, "INF1331", 0, "registry value ",
     ": the last install section run decides what it holds"},
    {InfFault::kMissingValue, "INF1006", 0, "", "= has no value, and Windows needs one"},
    {InfFault::kNoServiceName, "INF1006", 0, "AddService= names no service",
     "; only a device without a driver of its own (flag 0x2) may leave the name empty"},
    {InfFault::kBadRegistryRoot, "INF1014", 0, "registry root ", " is none of HKCR, HKCU, HKLM, HKU and HKR"},
    {InfFault::kNoSourcePath, "INF1016", 0, "file ",
     " is copied, but nothing says where from: the INF has [SourceDisksFiles] or [SourceDisksNames] "
     "without the other, and no LayoutFile="},
    {InfFault::kNoPlatformCatalog, "INF1233", 0, "[Version] has no CatalogFile= for ",
     ": it names only other platforms' catalogs, and signing needs one for each platform installed"},
    {InfFault::kNeededMissing, "INF1315", 0, "Needs names [",
     "], which is not in this INF, and no section of it includes another INF that could have it"},
    {InfFault::kNeededDecorationMissing, "INF1316", 0, "Needs finds no [",
     "]: the needed section is here only in forms for other platforms"},
    {InfFault::kNeededOtherStage, "INF1310", 0, "needed section [", ""},
    {InfFault::kNeededWithoutStage, "INF1311", 0, "needed section [", ""},
    {InfFault::kNeededStageByInstall, "INF1312", 0, "needed section [", ""},
    {InfFault::kRegistryValueNotHkr, "INF1321", 0, "a value is set under ",
     ", not under HKR: an isolated driver package sets values only under its own keys"},
    {InfFault::kServiceRegistryConflict, "INF1332", 0, "registry value ",
     ": the last service install section run decides what it holds"},
    {InfFault::kPlainDefaultInstall, "INF1421", 0, "section [",
     "] needs an architecture decoration, such as .NTamd64: without [Manufacturer] the INF is a primitive driver's"},
    {InfFault::kNoLegacyUninstall, "INF1422", 0, "[",
     "] should say LegacyUninstall=1, so that Windows installing primitive drivers skips it and older "
     "Windows still runs it"},
    {InfFault::kNotPrimitive, "INF1420", 0, "[",
     "] is not decorated for an architecture, so Windows cannot install this INF as a primitive driver"},
    {InfFault::kNoAssociatedService, "INF1296", 0, "device ",
     " is given no service: its .Services section needs AddService= "
     "(AddService=,2 for a device without a driver of its own)"},
    {InfFault::kLegacyCoInstaller, "INF1303", 0, "AddReg= sets ",
     ", which names a co-installer: co-installers are legacy, and a driver package may not have them"},
    {InfFault::kMiscasedArch, "INF1274", 0, "",
     ": stampinf fills in $ARCH$ only as written, in capitals, so this one stays unresolved; write $ARCH$"},
};
static_assert(sizeof kRules / sizeof kRules[0] == static_cast<size_t>(InfFault::kCount), "one rule per fault");

struct Severities {
    uint16_t number;
    char k, u, w;
};
// Microsoft's table, by number.
const Severities kMicrosoftTable[] = {
#include "infverif_table.inc"
};

const Rule& RuleOf(InfFault fault) { return kRules[static_cast<size_t>(fault)]; }

uint16_t NumberOf(const char* code) {
    while (*code && !(*code >= '0' && *code <= '9')) ++code;
    uint16_t number = 0;
    for (; *code >= '0' && *code <= '9'; ++code) number = static_cast<uint16_t>(number * 10 + (*code - '0'));
    return number;
}

// 'E', 'W' or 'N' (not reported) for each fault in each mode, worked out once.
char SeverityLetter(InfFault fault, InfMode mode) {
    struct Letters {
        char of[static_cast<size_t>(InfFault::kCount)][3];
        Letters() {
            for (const Rule& rule : kRules) {
                char* row = of[static_cast<size_t>(rule.fault)];
                row[0] = row[1] = row[2] = rule.own ? rule.own : 'E';
                if (rule.own) continue;
                const uint16_t number = NumberOf(rule.code);
                for (const Severities& s : kMicrosoftTable)
                    if (s.number == number) row[0] = s.k, row[1] = s.u, row[2] = s.w;
            }
        }
    };
    static const Letters letters;
    return letters.of[static_cast<size_t>(fault)][static_cast<size_t>(mode)];
}

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr size_t kArgumentCapacity = 0xFFFF;

// Safe for bytes at or above 0x80, which are never ASCII letters.
inline bool IsHex(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }
inline bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// INF names are case-insensitive; the maps hold views into the text.
// FNV-1a in the width of size_t: the tables use no more of a hash than that,
// and the low half of the 64-bit product is the product of the low halves, so
// a 32-bit build gets the same slots with no 64-bit multiply a byte.
constexpr size_t kHashStart = static_cast<size_t>(14695981039346656037ull);
constexpr size_t kHashPrime = static_cast<size_t>(1099511628211ull);
// Goes on hashing where an earlier part left off: a name made of parts hashes
// as the whole would, without being put together.
// Each byte as Lower gives it, by a look-up: the names' hash reads every byte.
struct LowerBytes {
    unsigned char of[256] = {};
    constexpr LowerBytes() {
        for (int c = 0; c < 256; ++c) of[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};
constexpr LowerBytes kLower;
inline size_t HashMore(size_t h, std::string_view s) {
    for (const char c : s) h = (h ^ kLower.of[static_cast<unsigned char>(c)]) * kHashPrime;
    return h;
}

// ASCII capitals of eight bytes as small letters, as Lower gives each.
inline uint64_t FoldCase(uint64_t w) {
    const uint64_t low = w & 0x7F7F7F7F7F7F7F7Full;
    const uint64_t fromA = low + 0x3F3F3F3F3F3F3F3Full;  // the high bit where a byte is 'A' or above
    const uint64_t pastZ = low + 0x2525252525252525ull;  // and where it is past 'Z'
    return w | ((fromA & ~pastZ & ~w & 0x8080808080808080ull) >> 2);
}

// EqualNoCase eight bytes at a time: a name table compares every name it finds
// with the one asked for, and most are written alike, letter for letter.
inline bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y && FoldCase(x) != FoldCase(y)) return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i] && kLower.of[static_cast<unsigned char>(a[i])] != kLower.of[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}
struct NoCaseHash {
    size_t operator()(std::string_view s) const { return static_cast<size_t>(HashMore(kHashStart, s)); }
};
struct NoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};
using NameSet = std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual>;

// A list that grows a block at a time. A vector of a million references grows
// by copying all of them into memory not yet touched, milliseconds in which no
// stop is looked at; here each block is new and nothing moves. Cleared, it
// keeps its blocks for the next check. A block's room is left untouched until
// it is used: a small text's check fills a few pages, not a block of each list.
template <typename T, size_t kBlockSize = 4096>
class BlockList {
    static_assert(std::is_trivially_destructible_v<T>, "a cleared list leaves its elements as they are");

public:
    static constexpr size_t kBlock = kBlockSize;

    void push_back(const T& value) {
        if (size_ == blocks_.size() * kBlock) blocks_.emplace_back(static_cast<T*>(::operator new(kBlock * sizeof(T))));
        new (blocks_[size_ / kBlock].get() + size_ % kBlock) T(value);
        ++size_;
    }
    T& operator[](size_t k) { return blocks_[k / kBlock].get()[k % kBlock]; }
    const T& operator[](size_t k) const { return blocks_[k / kBlock].get()[k % kBlock]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size_ - 1]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

    template <typename List, typename Item>
    struct Iterator {
        List* list;
        size_t at;
        Item& operator*() const { return (*list)[at]; }
        Item* operator->() const { return &(*list)[at]; }
        Iterator& operator++() { return ++at, *this; }
        bool operator!=(const Iterator& o) const { return at != o.at; }
    };
    Iterator<BlockList, T> begin() { return {this, 0}; }
    Iterator<BlockList, T> end() { return {this, size_}; }
    Iterator<const BlockList, const T> begin() const { return {this, 0}; }
    Iterator<const BlockList, const T> end() const { return {this, size_}; }

private:
    struct FreeBlock {
        void operator()(T* block) const { ::operator delete(static_cast<void*>(block)); }
    };
    std::vector<std::unique_ptr<T, FreeBlock>> blocks_;
    size_t size_ = 0;
};

// The big name tables: open addressing over (hash, entry) slots, so a probe
// touches one slot and the name it points to, where a node map chases several
// pointers; on 50 MB of INF that is most of the check's time.
template <typename Info>
class NameTable {
public:
    static constexpr uint32_t kMissing = UINT32_MAX;

    // The entry of `name`, made with a default Info when missing (`made` says which).
    uint32_t Index(std::string_view name, bool* made = nullptr) { return Index(name, HashMore(kHashStart, name), made); }
    // The same, the name's HashMore from kHashStart worked out already.
    uint32_t Index(std::string_view name, size_t nameHash, bool* made) {
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        const uint64_t hash = Spread(static_cast<size_t>(nameHash));
        for (size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.entry == kMissing) {
                slot = {static_cast<uint32_t>(hash), static_cast<uint32_t>(entries_.size())};
                entries_.push_back({name, Info()});
                if (made) *made = true;
                return slot.entry;
            }
            if (slot.hash == static_cast<uint32_t>(hash) && SameName(entries_[slot.entry].first, name)) {
                if (made) *made = false;
                return slot.entry;
            }
        }
    }
    // The entry of the name "first.second", found without putting it together.
    // `firstHash` is HashMore(kHashStart, first), worked out once for all its seconds.
    uint32_t FindJoined(std::string_view first, size_t firstHash, std::string_view second) const {
        if (slots_.empty()) return kMissing;
        const uint64_t hash = JoinedHash(firstHash, second);
        for (size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.entry == kMissing) return kMissing;
            if (slot.hash != static_cast<uint32_t>(hash)) continue;
            const std::string_view name = entries_[slot.entry].first;
            if (name.size() == first.size() + 1 + second.size() && name[first.size()] == '.' &&
                SameName(name.substr(0, first.size()), first) && SameName(name.substr(first.size() + 1), second))
                return slot.entry;
        }
    }
    static uint64_t JoinedHash(size_t firstHash, std::string_view second) {
        return Spread(static_cast<size_t>(HashMore(HashMore(firstHash, "."), second)));
    }
    static uint64_t NameHash(std::string_view name) { return Spread(NoCaseHash()(name)); }
    // NameHash of a name whose HashMore from kHashStart is known.
    static uint64_t NameHashOf(size_t nameHash) { return Spread(static_cast<size_t>(nameHash)); }
    uint32_t Find(std::string_view name) const { return Find(name, HashMore(kHashStart, name)); }
    uint32_t Find(std::string_view name, size_t nameHash) const {
        if (slots_.empty()) return kMissing;
        const uint64_t hash = Spread(static_cast<size_t>(nameHash));
        for (size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (slot.entry == kMissing) return kMissing;
            if (slot.hash == static_cast<uint32_t>(hash) && SameName(entries_[slot.entry].first, name)) return slot.entry;
        }
    }
    // Room for `count` names without a growth: a table filled from empty
    // otherwise moves every slot it has at each doubling.
    void Reserve(size_t count) {
        size_t size = slots_.empty() ? 64 : slots_.size();
        while ((count + 1) * 2 > size) size *= 2;
        if (size != slots_.size()) Rehash(size);
    }
    // Empty again, its slots kept for the next check.
    void Clear() {
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    Info& operator[](uint32_t index) { return entries_[index].second; }
    const Info& operator[](uint32_t index) const { return entries_[index].second; }
    // In the order the names were first met.
    const BlockList<std::pair<std::string_view, Info>, 256>& Entries() const { return entries_; }

private:
    // FNV's low bits mix poorly (bit 0 is the parity of the bytes' bit 0), and
    // the slot is picked by the low bits: fold the high ones in.
    static uint64_t Spread(uint64_t h) {
        h ^= h >> 32;
        h *= 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    // The hash's low half, which picks the slot: eight bytes a slot, so twice
    // as many share a cache line as with the whole hash.
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = kMissing;
    };
    void Grow() { Rehash(slots_.empty() ? 64 : slots_.size() * 2); }
    void Rehash(size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.entry == kMissing) continue;
            size_t at = static_cast<size_t>(slot.hash) & (slots_.size() - 1);
            while (slots_[at].entry != kMissing) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }
    std::vector<Slot> slots_;
    // A block at a time, as the lists: nothing moves when a table of a million
    // names grows. Small blocks, as a check makes a few tables of a few names.
    BlockList<std::pair<std::string_view, Info>, 256> entries_;
};

// Hashes, open addressed in one block: a set of nodes took a free per hash
// when a check of a hundred thousand decorations ended. As a filter it may
// say yes to a hash it was not given (its low bit is forced), never no to one.
class HashSet {
public:
    void insert(uint64_t hash) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        if (Place(slots_, hash | 1)) ++count_;
    }
    bool contains(uint64_t hash) const {
        if (slots_.empty()) return false;
        hash |= 1;
        for (size_t at = static_cast<size_t>(hash) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == hash) return true;
            if (slots_[at] == 0) return false;
        }
    }

private:
    static bool Place(std::vector<uint64_t>& slots, uint64_t hash) {
        size_t at = static_cast<size_t>(hash) & (slots.size() - 1);
        while (slots[at] != 0 && slots[at] != hash) at = (at + 1) & (slots.size() - 1);
        if (slots[at] == hash) return false;
        slots[at] = hash;
        return true;
    }
    void Grow() {
        std::vector<uint64_t> grown(slots_.empty() ? 64 : slots_.size() * 2, 0);
        for (const uint64_t h : slots_)
            if (h) Place(grown, h);
        slots_.swap(grown);
    }
    std::vector<uint64_t> slots_;
    size_t count_ = 0;
};

// The names met so far in one entry, case aside. A name met again in the same
// entry would only say its fault again at the same line (CopyFiles=R,R,R...
// half a million times, or one list continued over as many lines): each is
// kept once, where it first stands. A new entry starts a new round instead of
// clearing the slots, so an entry of two names costs two looks.
class EntryNames {
public:
    // A new entry of at most `names` names (its fields, or its tokens). The
    // entry uses the first slots of the table, twice its names, so a small
    // entry after a big one stays on a page or two.
    void NewEntry(size_t names) {
        names_.clear();
        Use(SizeFor(std::min(names, kMostExpected)));
    }
    // True when `name` was met before in this entry; otherwise it is now.
    bool Seen(std::string_view name) {
        if ((names_.size() + 1) * 2 > mask_ + 1) Widen();
        const uint32_t hash = static_cast<uint32_t>(HashMore(kHashStart, name));
        for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_.get()[at];
            if (slot.round != round_) {
                slot = {round_, hash, static_cast<uint32_t>(names_.size())};
                names_.push_back(name);
                return false;
            }
            if (slot.hash == hash && SameName(names_[slot.name], name)) return true;
        }
    }

private:
    // Twelve bytes: an entry of a hundred thousand distinct names fills a
    // table of a quarter of a million slots, each new to the check.
    struct Slot {
        uint32_t round = 0;
        uint32_t hash = 0;
        uint32_t name = 0;  // in names_
    };
    // An entry's fields may all be one name (R,S,R,S,... half a million
    // times): the table is made for at most this many at once, and widens
    // only when more come, so a calloc that zeroes as it allocates (as some
    // heaps do) has at most 1.5 MB to zero for a name it will not hold.
    static constexpr size_t kMostExpected = 65536;
    static size_t SizeFor(size_t names) {
        size_t size = 64;
        while (size < names * 2) size *= 2;
        return size;
    }
    // Slots [0, size) for a new round. A bigger table comes zeroed from
    // calloc, whose fresh pages cost nothing until a name lands on them: a
    // table grown by doubling had touched twice its size, and one filled with
    // zeros first every page of it, whatever the entry's names.
    void Use(size_t size) {
        if (size > capacity_) {
            slots_.reset(static_cast<Slot*>(std::calloc(size, sizeof(Slot))));
            if (!slots_) throw std::bad_alloc();
            capacity_ = size;
            round_ = 1;
        } else if (++round_ == 0) {  // the rounds wrapped: old marks could pass for this round's
            std::memset(static_cast<void*>(slots_.get()), 0, capacity_ * sizeof(Slot));
            round_ = 1;
        }
        mask_ = size - 1;
    }
    // More names than the entry was said to hold: a round twice the size, the names met placed again.
    void Widen() {
        Use((mask_ + 1) * 2);
        for (size_t k = 0; k < names_.size(); ++k) {
            const uint32_t hash = static_cast<uint32_t>(HashMore(kHashStart, names_[k]));
            size_t at = hash & mask_;
            while (slots_.get()[at].round == round_) at = (at + 1) & mask_;
            slots_.get()[at] = {round_, hash, static_cast<uint32_t>(k)};
        }
    }
    struct Free {
        void operator()(Slot* slots) const { std::free(slots); }
    };
    std::unique_ptr<Slot, Free> slots_;
    size_t capacity_ = 0;
    size_t mask_ = 0;
    BlockList<std::string_view> names_;  // of this entry, as met
    uint32_t round_ = 1;
};

// The size of the quote at `at` in a report's pool: two bytes, low first, before its text.
size_t PooledSize(const std::string& pool, uint32_t at) {
    return static_cast<unsigned char>(pool[at]) | static_cast<size_t>(static_cast<unsigned char>(pool[at + 1])) << 8;
}

// The quotes a report's pool holds, found by their text. A slot holds where
// the pool has a quote, with its hash: the pool already has the text, so a
// quote costs no copy and no node (a map of a hundred thousand quotes took
// as long to free as the check took).
class QuoteIndex {
public:
    // Emptied; a big table is let go, or every later check of a small text would wipe it whole.
    void Clear() {
        if (slots_.size() > 4096) slots_ = std::vector<Slot>();
        else std::fill(slots_.begin(), slots_.end(), Slot());
        count_ = 0;
    }
    // Where `pool` has `text` (as ArgumentOf lays it out: two bytes of length, then the text), or UINT32_MAX.
    uint32_t Find(const std::string& pool, std::string_view text, size_t hash) const {
        if (slots_.empty()) return UINT32_MAX;
        const size_t mask = slots_.size() - 1;
        for (size_t at = static_cast<uint32_t>(hash) & mask; slots_[at].where != UINT32_MAX; at = (at + 1) & mask)
            if (slots_[at].hash == static_cast<uint32_t>(hash) && IsAt(pool, slots_[at].where, text))
                return slots_[at].where;
        return UINT32_MAX;
    }
    void Insert(uint32_t where, size_t hash) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place(slots_, {where, static_cast<uint32_t>(hash)});
        ++count_;
    }

private:
    struct Slot {
        uint32_t where = UINT32_MAX;
        uint32_t hash = 0;  // the low half of the text's: it only tells most others apart
    };
    static bool IsAt(const std::string& pool, uint32_t where, std::string_view text) {
        const size_t size = PooledSize(pool, where);
        return size == text.size() && pool.compare(where + 2, size, text.data(), size) == 0;
    }
    static void Place(std::vector<Slot>& slots, Slot slot) {
        const size_t mask = slots.size() - 1;
        size_t at = slot.hash & mask;
        while (slots[at].where != UINT32_MAX) at = (at + 1) & mask;
        slots[at] = slot;
    }
    void Grow() {
        std::vector<Slot> grown(slots_.empty() ? 256 : slots_.size() * 2);
        for (const Slot& slot : slots_)
            if (slot.where != UINT32_MAX) Place(grown, slot);
        slots_.swap(grown);
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A set of bytes, a look-up each: a loop over a line asks one question per
// byte where a chain of comparisons asked five.
struct ByteSet {
    bool of[256] = {};
    constexpr explicit ByteSet(const char* bytes, bool high = false) {
        for (; *bytes; ++bytes) of[static_cast<unsigned char>(*bytes)] = true;
        for (size_t c = 0x80; high && c < 0x100; ++c) of[c] = true;
    }
    bool operator[](unsigned char c) const { return of[c]; }
    // Whether any byte of `s` is in the set.
    bool Any(std::string_view s) const {
        for (const char c : s)
            if (of[static_cast<unsigned char>(c)]) return true;
        return false;
    }
};
// What the entry scanner acts on: a token's and a quote's marks, a comment,
// the key's "=", the commas between fields and the line's end; and, while the
// file's first non-ASCII text is still to be found, each byte that is not ASCII.
constexpr ByteSet kEntryMark("%\";=,\r\n");
constexpr ByteSet kEntryOrHighMark("%\";=,\r\n", true);
// What may keep a field from being a section's name as written.
constexpr ByteSet kNameMark("%\n\r@#");
// How a decoration of an install section can begin (NT..., HW, Services, ...).
constexpr ByteSet kDecorationStart("nNhHsScCiIlLeEfFwWrR");
// A build's placeholder's marks.
constexpr ByteSet kPlaceholderMark("@#");
// A %string% or a field broken over lines: not a name as written.
constexpr ByteSet kTokenOrBreak("%\n\r");

// A build's placeholder: @NAME@ or #NAME# (as $NAME$ and %NAME%), filled in
// before the INF is used, so never a value to check.
bool HoldsPlaceholder(std::string_view s) {
    // Most values have no mark at all: one look at each byte says so.
    if (!kPlaceholderMark.Any(s)) return false;
    for (const char mark : {'@', '#'}) {
        const size_t open = s.find(mark);
        if (open == std::string_view::npos) continue;
        const size_t close = s.find(mark, open + 1);
        if (close == std::string_view::npos || close == open + 1) continue;
        bool name = true;
        for (size_t i = open + 1; i < close && name; ++i)
            name = IsDigit(s[i]) || (Lower(s[i]) >= 'a' && Lower(s[i]) <= 'z') || s[i] == '_';
        if (name) return true;
    }
    return false;
}

// A %string%, a $NAME$ or a build's placeholder: a value the build or the
// strings fill in, so not to be checked as written.
constexpr ByteSet kFillMark("%$@#");
bool HoldsFilledIn(std::string_view s) {
    return kFillMark.Any(s) && (Holds(s, '%') || Holds(s, '$') || HoldsPlaceholder(s));
}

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

// A part of a section name that marks it as a platform's or a stage's form of
// an install section: "NT", "NTamd64", "NT$ARCH$" (filled in by the build),
// or one of the suffixes Windows appends itself (".Services", ".HW", ...).
bool IsInstallDecoration(std::string_view part) {
    if (part.size() < 2 || !kDecorationStart[static_cast<unsigned char>(part[0])]) return false;
    // Asked for every part of every section's name: each is compared only with
    // the words of its own length.
    if (Lower(part[0]) == 'n' && Lower(part[1]) == 't') {
        const std::string_view platform = part.substr(2);
        switch (platform.size()) {
        case 0: return true;
        case 3: return EqualNoCase(platform, "x86") || EqualNoCase(platform, "arm");
        case 4: return EqualNoCase(platform, "ia64");
        case 5: return EqualNoCase(platform, "amd64") || EqualNoCase(platform, "arm64");
        case 6: return EqualNoCase(platform, "$arch$");
        default: return false;
        }
    }
    switch (part.size()) {
    case 2: return EqualNoCase(part, "hw");
    case 3: return EqualNoCase(part, "wdf") || EqualNoCase(part, "wmi");
    case 6: return EqualNoCase(part, "events") || EqualNoCase(part, "remove");
    case 7: return EqualNoCase(part, "filters") || EqualNoCase(part, "factdef");
    case 8: return EqualNoCase(part, "services") || EqualNoCase(part, "software") || EqualNoCase(part, "security");
    case 10: return EqualNoCase(part, "interfaces") || EqualNoCase(part, "components");
    case 12: return EqualNoCase(part, "coinstallers");
    case 17: return EqualNoCase(part, "logconfigoverride");
    default: return false;
    }
}

// The stage an install section's name ends in (".Services" of [X.NT.Services]),
// without its dot; empty for an install section itself or any other name.
std::string_view StageOf(std::string_view name) {
    static constexpr std::string_view kStages[] = {"hw", "services", "coinstallers", "interfaces", "components",
                                                   "software", "filters", "wdf", "events", "logconfigoverride",
                                                   "factdef"};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    const std::string_view last = name.substr(dot + 1);
    for (const std::string_view stage : kStages)
        if (EqualNoCase(last, stage)) return last;
    return {};
}

// The architecture an install section names in its first NT decoration, one
// bit each (x86, amd64, arm, arm64, ia64); 0 for plain NT or none. `base` gets
// the length of the name before that decoration (the whole name without one).
constexpr uint8_t kEveryArchitecture = 0x1F;
// The decorations for each architecture, in the order of its bit.
constexpr std::string_view kPlatformDecorations[] = {"NTx86", "NTamd64", "NTarm", "NTarm64", "NTia64"};
uint8_t ArchitectureOf(std::string_view name, size_t& base) {
    static constexpr std::string_view kArchitectures[] = {"x86", "amd64", "arm", "arm64", "ia64"};
    base = name.size();
    for (size_t dot = name.find('.'); dot != std::string_view::npos;) {
        const size_t next = name.find('.', dot + 1);
        const std::string_view part = name.substr(dot + 1, next == std::string_view::npos ? next : next - dot - 1);
        if (part.size() >= 2 && Lower(part[0]) == 'n' && Lower(part[1]) == 't') {
            for (size_t a = 0; a < 5; ++a)
                if (EqualNoCase(part.substr(2), kArchitectures[a])) return base = dot, static_cast<uint8_t>(1u << a);
            if (part.size() == 2) return base = dot, 0;
        }
        dot = next;
    }
    return 0;
}

// The architecture a decoration such as "NTamd64.10.0...16299" names, as
// ArchitectureOf gives it; 0 for plain NT, a build's placeholder or none.
uint8_t DecorationArchitecture(std::string_view decoration) {
    static constexpr std::string_view kArchitectures[] = {"x86", "amd64", "arm", "arm64", "ia64"};
    const std::string_view part = decoration.substr(0, decoration.find('.'));
    if (!StartsNoCase(part, "nt")) return 0;
    for (size_t a = 0; a < 5; ++a)
        if (EqualNoCase(part.substr(2), kArchitectures[a])) return static_cast<uint8_t>(1u << a);
    return 0;
}

// Whether what follows a name's base (".NTamd64", ".NTx86.10.0...16299",
// ".NT$ARCH$") decorates it for an architecture.
bool NamesArchitecture(std::string_view rest) {
    if (rest.empty() || rest[0] != '.') return false;
    const std::string_view decoration = rest.substr(1);
    return DecorationArchitecture(decoration) != 0 || EqualNoCase(decoration.substr(0, decoration.find('.')), "nt$arch$");
}

// Where `s` has $ARCH$ in other letters than capitals ("$arch$", "$Arch$"),
// or npos. stampinf fills in the architecture at build time, and only where
// the token is written in capitals: any other spelling stays as it is, and a
// section named with it is one no platform picks.
size_t MiscasedArch(std::string_view s) {
    // Asked of every header and every [Manufacturer] decoration: a short
    // one is looked at byte by byte (a call to search a few bytes cost more
    // than the bytes), a longer one searched for its "$".
    const auto miscased = [&](size_t at) {
        const std::string_view token = s.substr(at, 6);
        return token.size() == 6 && token[5] == '$' && EqualNoCase(token, "$arch$") && token != "$ARCH$";
    };
    if (s.size() <= 16) {
        for (size_t at = 0; at + 6 <= s.size(); ++at)
            if (s[at] == '$' && miscased(at)) return at;
        return std::string_view::npos;
    }
    for (const char* at = s.data(); (at = static_cast<const char*>(std::memchr(at, '$', s.data() + s.size() - at)));
         ++at)
        if (miscased(static_cast<size_t>(at - s.data()))) return static_cast<size_t>(at - s.data());
    return std::string_view::npos;
}

// Calls `base` with every name the section may be the decorated form of:
// "a.b.NTamd64.10.0...16299.Services" gives "a.b" (and "a.b.NTamd64.10.0...16299"),
// each with its HashMore from kHashStart, worked out along the one walk.
// Only the first few decorations count: a real name has two or three, and a
// header of a million ".nt" must not make a million names to look up.
template <typename F>
void ForEachInstallBase(std::string_view name, F base) {
    size_t dot = name.find('.');
    size_t hash = kHashStart;
    size_t hashed = 0;
    for (int parts = 0; dot != std::string_view::npos && dot > 0 && parts < 8; ++parts) {
        const size_t next = name.find('.', dot + 1);
        const std::string_view part = name.substr(dot + 1, next == std::string_view::npos ? std::string_view::npos
                                                                                          : next - dot - 1);
        if (IsInstallDecoration(part)) {
            hash = HashMore(hash, name.substr(hashed, dot - hashed));
            hashed = dot;
            base(name.substr(0, dot), hash);
        }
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

// The device setup classes Windows defines, from Microsoft's list of
// system-defined classes available to vendors, and those it keeps for itself.
struct SystemClass {
    std::string_view name, guid;
    bool reserved;
};
using namespace std::string_view_literals;
const SystemClass kSystemClasses[] = {
    {"1394"sv, "{6BDD1FC1-810F-11D0-BEC7-08002BE2092F}"sv, false},
    {"AudioProcessingObject"sv, "{5989FCE8-9CD0-467D-8A6A-5419E31529D4}"sv, false},
    {"Battery"sv, "{72631E54-78A4-11D0-BCF7-00AA00B7B32A}"sv, false},
    {"Biometric"sv, "{53D29EF7-377C-4D14-864B-EB3A85769359}"sv, false},
    {"Bluetooth"sv, "{E0CBF06C-CD8B-4647-BB8A-263B43F0F974}"sv, false},
    {"CDROM"sv, "{4D36E965-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"ComputeAccelerator"sv, "{F01A9D53-3FF6-48D2-9F97-C8A7004BE10C}"sv, false},
    {"DiskDrive"sv, "{4D36E967-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Display"sv, "{4D36E968-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Dot4"sv, "{48721B56-6795-11D2-B1A8-0080C72E74A2}"sv, false},
    {"Extension"sv, "{E2F84CE7-8EFA-411C-AA69-97454CA4CB57}"sv, false},
    {"FDC"sv, "{4D36E969-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Firmware"sv, "{F2E7DD72-6468-4E36-B6F1-6488F42C1B52}"sv, false},
    {"FloppyDisk"sv, "{4D36E980-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"HDC"sv, "{4D36E96A-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"HIDClass"sv, "{745A17A0-74D3-11D0-B6FE-00A0C90F57DA}"sv, false},
    {"Image"sv, "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}"sv, false},
    {"Infrared"sv, "{6BDD1FC5-810F-11D0-BEC7-08002BE2092F}"sv, false},
    {"Keyboard"sv, "{4D36E96B-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Media"sv, "{4D36E96C-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"MediumChanger"sv, "{CE5939AE-EBDE-11D0-B181-0000F8753EC4}"sv, false},
    {"Modem"sv, "{4D36E96D-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Monitor"sv, "{4D36E96E-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Mouse"sv, "{4D36E96F-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"MTD"sv, "{4D36E970-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Multifunction"sv, "{4D36E971-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"MultiportSerial"sv, "{50906CB8-BA12-11D1-BF5D-0000F805F530}"sv, false},
    {"Net"sv, "{4D36E972-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"NetClient"sv, "{4D36E973-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"NetService"sv, "{4D36E974-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"NetTrans"sv, "{4D36E975-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"PCMCIA"sv, "{4D36E977-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"PNPPrinters"sv, "{4658EE7E-F050-11D1-B6BD-00C04FA372A7}"sv, false},
    {"Ports"sv, "{4D36E978-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Printer"sv, "{4D36E979-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"Processor"sv, "{50127DC3-0F36-415E-A6CC-4CB3BE910B65}"sv, false},
    {"SCSIAdapter"sv, "{4D36E97B-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"SecurityAccelerator"sv, "{268C95A1-EDFE-11D3-95C3-0010DC4050A5}"sv, false},
    {"Sensor"sv, "{5175D334-C371-4806-B3BA-71FD53C9258D}"sv, false},
    {"SideShow"sv, "{997B5D8D-C442-4F2E-BAF3-9C8E671E9E21}"sv, false},
    {"SmartCardReader"sv, "{50DD5230-BA8A-11D1-BF5D-0000F805F530}"sv, false},
    {"SoftwareComponent"sv, "{5C4C3332-344D-483C-8739-259E934C9CC8}"sv, false},
    {"System"sv, "{4D36E97D-E325-11CE-BFC1-08002BE10318}"sv, false},
    {"TapeDrive"sv, "{6D807884-7D21-11CF-801C-08002BE10318}"sv, false},
    {"USB"sv, "{36FC9E60-C465-11CF-8056-444553540000}"sv, false},
    {"USBDevice"sv, "{88BAE032-5A81-49F0-BC3D-A4FF138216D6}"sv, false},
    {"Volume"sv, "{71A27CDD-812A-11D0-BEC7-08002BE2092F}"sv, false},
    {"WCEUSBS"sv, "{25DBCE51-6C8F-4A72-8A6D-B54C2B4FC835}"sv, false},
    {"WPD"sv, "{EEC5AD98-8080-425F-922A-DABF3DE3F69A}"sv, false},
    {"Computer"sv, "{4D36E966-E325-11CE-BFC1-08002BE10318}"sv, true},
    {"LegacyDriver"sv, "{8ECC055D-047F-11D1-A537-0000F8753ED1}"sv, true},
    {"Unknown"sv, "{4D36E97E-E325-11CE-BFC1-08002BE10318}"sv, true},
};

const SystemClass* ClassByName(std::string_view name) {
    for (const SystemClass& c : kSystemClasses)
        if (EqualNoCase(c.name, name)) return &c;
    return nullptr;
}

const SystemClass* ClassByGuid(std::string_view guid) {
    for (const SystemClass& c : kSystemClasses)
        if (EqualNoCase(c.guid, guid)) return &c;
    return nullptr;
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

// A registry line's flags: decimal, or hexadecimal with 0x.
bool ParseFlags(std::string_view s, uint32_t& value) {
    if (s.size() < 3 || s[0] != '0' || Lower(s[1]) != 'x') return ParseNumber(s, value);
    s.remove_prefix(2);
    if (s.size() > 8) return false;
    value = 0;
    for (const char c : s) {
        if (!IsHex(c)) return false;
        value = value * 16 + static_cast<uint32_t>(IsDigit(c) ? c - '0' : Lower(c) - 'a' + 10);
    }
    return true;
}

int DaysInMonth(uint32_t month, uint32_t year) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// How much of a name or value a message quotes: a key of a megabyte would
// otherwise fill the window's status line and every line vpcheck prints.
constexpr size_t kQuoteBytes = 120;
constexpr size_t kUnindexedQuoteBytes = 16;

void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendEscaped(unsigned char c, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

// The length of the valid UTF-8 sequence at `s`, or 0.
size_t Utf8Length(const unsigned char* s, size_t left) {
    const unsigned char c = s[0];
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || n > left) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((s[k] & 0xC0) != 0x80) return 0;
    if (n == 3 && ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] >= 0x90))) return 0;
    return n;
}

// Windows-1252's letters at 0x80-0x9F (0 where it has none); above, Latin-1's.
const uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// What a message quotes of the text: at most kQuoteBytes of it, in UTF-8 from
// the document's code page, each control character and each byte that is no
// letter written as an escape, so a quote never breaks a line of output or
// prints bytes that are not UTF-8.
void QuoteText(std::string_view raw, uint16_t codePage,
               bool (*ansiToUtf8)(const char*, size_t, uint16_t, std::string&), std::string& out) {
    out.clear();
    const bool cut = raw.size() > kQuoteBytes;
    if (cut) raw = raw.substr(0, kQuoteBytes);
    std::string converted;
    if (codePage != 0 && codePage != 1252 && codePage != 28591 && ansiToUtf8 &&
        ansiToUtf8(raw.data(), raw.size(), codePage, converted)) {
        raw = converted;
        codePage = 0;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
    for (size_t i = 0; i < raw.size();) {
        const unsigned char c = s[i];
        if (c < 0x20 || c == 0x7F) {
            AppendEscaped(c, out);
            ++i;
        } else if (c < 0x80) {
            // A run of printable ASCII, the commonest quote whole, at once.
            size_t run = i + 1;
            while (run < raw.size() && s[run] >= 0x20 && s[run] < 0x7F) ++run;
            out.append(raw.data() + i, run - i);
            i = run;
        } else if (codePage == 1252 || codePage == 28591) {
            const uint32_t code = c >= 0xA0 || codePage == 28591 ? c : kCp1252High[c - 0x80];
            if (code == 0 || code < 0xA0) AppendEscaped(c, out);
            else AppendUtf8(code, out);
            ++i;
        } else if (const size_t n = codePage == 0 ? Utf8Length(s + i, raw.size() - i) : 0) {
            out.append(raw.data() + i, n);
            i += n;
        } else if (codePage == 0 && cut && raw.size() - i < 4 && c >= 0xC2) {
            break;  // a letter the cut split
        } else {
            AppendEscaped(c, out);
            ++i;
        }
    }
    if (cut) out += "\xE2\x80\xA6";  // an ellipsis
}

std::string_view BaseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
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
    // Blocks: one entry of half a million fields or tokens grows without copying them.
    BlockList<Span> values;
    BlockList<Span> tokens;  // "%name%", percents included
    // Each physical line's start; they are numbered on from firstLine. A
    // block at a time: a line continued 150,000 times moved them all at each growth.
    BlockList<size_t> segments;
    uint32_t firstLine = 0;
    mutable size_t lastSegment = 0;  // where Locate last found a place
    size_t lastEnd = SIZE_MAX;  // the last physical line's end, once the reader has found it

    void Reset() {
        kind = kBlank;
        closed = hasKey = false;
        values.clear();
        tokens.clear();
        segments.clear();
        lastSegment = 0;
        lastEnd = SIZE_MAX;
    }
};

struct Where {
    uint32_t line, column, length;
};

// A keyless line: a file list's file, a registry list's line, ...
struct FileLine {
    uint32_t section;
    bool value;  // as a registry line, it sets a value: it names one or gives data, and is no key only
    std::string_view name;  // the source name: the second field, else the first
    Where where;
    std::string_view destination;  // the first field
    Where first;
};

// A [Version] value, checked once the strings are known.
struct Value {
    std::string_view text;
    Where where{0, 0, 0};
};

struct SectionInfo {
    std::string_view name;
    Where where;
    uint32_t entry;  // its name's in the names table: a header of a megabyte is hashed once
    bool hasInclude = false;
    bool hasNeeds = false;  // it names a section with Needs=
    bool addsService = false;  // it has an AddService= line
    // Its entries, in any order: two sections that say the same have the same sum.
    uint64_t content = 0;
    uint8_t serviceKeys = 0;  // which of kServiceKeys it has, one bit each
};

// What a service install section must say.
constexpr std::string_view kServiceKeys[] = {"ServiceType", "StartType", "ErrorControl", "ServiceBinary"};
constexpr std::string_view kServiceWords[] = {"servicetype", "starttype", "errorcontrol", "servicebinary"};

constexpr uint8_t kNoDirective = 0xFF;

// What a name is in the file: a section, the plain name of decorated install
// sections, a models section [Manufacturer] names, a name something refers to.
struct NameInfo {
    uint32_t section = UINT32_MAX;
    bool base = false, models = false, used = false, included = false;
    uint8_t directive = kNoDirective;  // the first that names it
};

// Forty bytes, the small fields last: a line naming a section half a million
// times makes half a million of them.
struct Reference {
    enum Kind : uint8_t { kSection, kNeeds, kInstall, kUseOnly };
    Reference() = default;
    Reference(Kind k, std::string_view n, Where w, uint32_t f, uint8_t d = kNoDirective)
        : name(n), where(w), from(f), kind(k), directive(d) {}
    std::string_view name;
    Where where{0, 0, 0};
    uint32_t from = 0;  // the section it stands in
    // The section it names, looked up once by the second pass for all the rules after it.
    uint32_t section = UINT32_MAX;
    Kind kind = kSection;
    uint8_t directive = kNoDirective;  // which names it, in kDirectives
};

// Directives whose values name sections: every field, or the given ones (from 1).
// Those only some class installers read are counted as uses, never as faults.
struct Directive {
    std::string_view name;
    uint8_t fields;  // bit n-1 for field n; 0 for all of them
    Reference::Kind kind;
    std::string_view label;  // as messages write it
};
constexpr Reference::Kind kNamed = Reference::kSection;
const Directive kDirectives[] = {
    {"copyfiles"sv, 0, kNamed, "CopyFiles"sv}, {"addreg"sv, 0, kNamed, "AddReg"sv},
    {"delreg"sv, 0, kNamed, "DelReg"sv}, {"bitreg"sv, 0, kNamed, "BitReg"sv},
    {"delfiles"sv, 0, kNamed, "DelFiles"sv}, {"renfiles"sv, 0, kNamed, "RenFiles"sv},
    {"needs"sv, 0, Reference::kNeeds, "Needs"sv}, {"addservice"sv, 0x0C, kNamed, "AddService"sv},
    {"addinterface"sv, 0x04, kNamed, "AddInterface"sv}, {"kmdfservice"sv, 0x02, kNamed, "KmdfService"sv},
    {"umdfservice"sv, 0x02, kNamed, "UmdfService"sv}, {"addcomponent"sv, 0x04, kNamed, "AddComponent"sv},
    {"addsoftware"sv, 0x04, kNamed, "AddSoftware"sv}, {"addfilter"sv, 0x04, kNamed, "AddFilter"sv},
    {"addproperty"sv, 0, kNamed, "AddProperty"sv}, {"delproperty"sv, 0, kNamed, "DelProperty"sv},
    {"registerdlls"sv, 0, kNamed, "RegisterDlls"sv}, {"unregisterdlls"sv, 0, kNamed, "UnregisterDlls"sv},
    {"updateinis"sv, 0, kNamed, "UpdateInis"sv}, {"updateinifields"sv, 0, kNamed, "UpdateIniFields"sv},
    {"ini2reg"sv, 0, kNamed, "Ini2Reg"sv}, {"profileitems"sv, 0, kNamed, "ProfileItems"sv},
    {"addpowersetting"sv, 0, kNamed, "AddPowerSetting"sv}, {"addeventprovider"sv, 0x02, kNamed, "AddEventProvider"sv},
    {"addtrigger"sv, 0, kNamed, "AddTrigger"sv}, {"events"sv, 0, Reference::kUseOnly, "Events"sv},
    {"devicedata"sv, 0, Reference::kUseOnly, "DeviceData"sv}, {"logconfig"sv, 0, kNamed, "LogConfig"sv},
    {"wmiinterface"sv, 0x04, kNamed, "WMIInterface"sv},
};

// A directive's place in kDirectives, by its name in lower case.
uint8_t DirectiveNumber(std::string_view name) {
    for (size_t d = 0; d < sizeof kDirectives / sizeof kDirectives[0]; ++d)
        if (kDirectives[d].name == name) return static_cast<uint8_t>(d);
    return kNoDirective;
}
const uint8_t kAddRegDirective = DirectiveNumber("addreg");
const uint8_t kDelRegDirective = DirectiveNumber("delreg");
const uint8_t kBitRegDirective = DirectiveNumber("bitreg");
const uint8_t kAddServiceDirective = DirectiveNumber("addservice");

// By the key in small letters.
const Directive* FindDirective(std::string_view word) {
    // Most entries are no directive at all; their length alone says so.
    if (word.size() < 5 || word.size() > 16) return nullptr;
    for (const Directive& d : kDirectives)
        if (word == d.name) return &d;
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
    std::string_view value;  // unquoted
};

// A [Manufacturer] entry, resolved once the strings are known: its models
// section's name may be a %string%.
struct ModelsEntry {
    Span models;
    Where where;
    uint32_t firstDecoration, decorations;  // in the decorations table
    uint32_t from;
    // The name's entry in the names table and its hash, where it is written out (no %string%).
    uint32_t name = UINT32_MAX;
    size_t hash = 0;
};

}  // namespace

// What a check collects, kept by an InfChecker from one check to the next.
struct InfCheckTables {
    QuoteIndex arguments;
    BlockList<SectionInfo> sections;  // a block at a time: a vector of half a million moved them all at each growth
    NameTable<NameInfo> names;
    NameSet keys;  // of the current section, for the duplicates
    BlockList<Reference> references, candidates;
    std::deque<std::string> owned;  // composed names; a deque never moves them
    BlockList<TokenUse> tokens;
    NameTable<StringInfo> strings;
    BlockList<uint32_t> copyRefs;  // references_ of CopyFiles=, by number
    BlockList<FileLine> fileLines;
    BlockList<InfProblem> problems;
    NameTable<NameInfo> destinations;  // of the files copied

    // Empty, with the memory of the big ones kept (their elements need no destructor).
    void Clear() {
        arguments.Clear();
        sections.clear();
        names.Clear();
        keys = NameSet();
        references.clear();
        candidates.clear();
        owned.clear();
        tokens.clear();
        strings.Clear();
        copyRefs.clear();
        fileLines.clear();
        problems.clear();
        destinations.Clear();
    }
};

namespace {

// One check; what it collects lives in the tables it is given.
class Checker {
public:
    Checker(const char* text, size_t length, bool inf, const InfSource& source, InfCheckTables& tables)
        : text_(text), length_(length), inf_(inf), utf16_(source.utf16OnDisk), codePage_(source.codePage),
          ansiToUtf8_(source.ansiToUtf8), stop_(source.stop),
          problems_(tables.problems), arguments_(tables.arguments), sections_(tables.sections), names_(tables.names), keys_(tables.keys),
          references_(tables.references), candidates_(tables.candidates), owned_(tables.owned),
          tokens_(tables.tokens), strings_(tables.strings), copyRefs_(tables.copyRefs), fileLines_(tables.fileLines),
          destinations_(tables.destinations) {
        tables.Clear();
        for (size_t f = 0; f < static_cast<size_t>(InfFault::kCount); ++f) {
            const InfFault fault = static_cast<InfFault>(f);
            letters_[f] = SeverityLetter(fault, source.mode);
            if (source.ignored &&
                std::find(source.ignored->begin(), source.ignored->end(), InfFaultNumber(fault)) != source.ignored->end())
                letters_[f] = 'N';
        }
        report_.inf = inf;
        report_.kind = inf ? InfKind::kInf : InfKind::kIni;
    }

    InfReport Run() {
        if (inf_ && !SizeNames()) return std::move(report_);
        {
            size_t at = 0;
            LineParts line;
            while (at < length_) {
                // Every line (and every physical line of a long entry): a key typed
                // meanwhile waits for a stopped check no longer than one line takes.
                if (Stopped()) return std::move(report_);
                ReadLine(at, line);
                if (Stopped()) return std::move(report_);  // ReadLine gives up inside a long line
                if (line.kind == LineParts::kHeader) OnHeader(line);
                else if (line.kind == LineParts::kEntry) OnEntry(line);
            }
        }
        // What the longest entry needed (its fields, its names: megabytes for
        // one of half a million) is let go before the second pass fills its tables.
        entryNames_ = EntryNames();
        if (Stopped()) return std::move(report_);
        if (nonAsciiText_.line) Add(InfFault::kNonAsciiText, nonAsciiText_, nonAsciiRun_);
        else if (nonAsciiComment_.line) Add(InfFault::kNonAsciiComment, nonAsciiComment_, {});
        if (inf_ && !Resolve()) return std::move(report_);
        if (!Finish()) {
            report_.problems = std::vector<InfProblem>();
            report_.errors = report_.warnings = 0;
        }
        return std::move(report_);
    }

private:
    bool Stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }
    // Stopped, looked at every 32nd item of a long list: an item may land
    // on a page new to the check, and a thousand of those took ten
    // milliseconds on a machine where a new page costs ten microseconds.
    bool StopDue(size_t item) const { return (item & 31) == 31 && Stopped(); }

    // The names table sized at once for the sections the text can have (a
    // header's bracket each) and some of their bases: filled from empty, it
    // moved each of half a million names several times over as it grew.
    // False when stopped.
    bool SizeNames() {
        constexpr size_t kPiece = 256 * 1024;
        size_t brackets = 0;
        for (size_t from = 0; from < length_; from += kPiece) {
            if (Stopped()) return false;
            const char* p = text_ + from;
            const char* const end = text_ + std::min(length_, from + kPiece);
            while ((p = static_cast<const char*>(std::memchr(p, '[', static_cast<size_t>(end - p)))) != nullptr) {
                ++brackets;
                if (++p == end) break;
            }
        }
        // A header takes four bytes at least; a text of brackets is no reason for a table of them all.
        names_.Reserve(std::min(brackets + brackets / 4, length_ / 16));
        return true;
    }

    std::string_view View(const Span& s) const { return std::string_view(text_ + s.begin, s.end - s.begin); }

    Span TrimSpan(size_t begin, size_t end) const {
        while (begin < end && IsBlank(text_[begin])) ++begin;
        while (end > begin && IsBlank(text_[end - 1])) --end;
        return {begin, end};
    }

    // Where an offset of the current logical line lies; the mark stops at its physical line's end.
    Where Locate(const LineParts& line, size_t begin, size_t end) const {
        // The physical line: a search, as one entry may go on over a hundred thousand lines.
        // Fields come in the order of the text: the physical line of the last
        // one, or the next, is most often the answer.
        size_t k = line.lastSegment;
        const auto holds = [&](size_t at) {
            return line.segments[at] <= begin && (at + 1 == line.segments.size() || begin < line.segments[at + 1]);
        };
        if (line.segments.size() == 1) {
            k = 0;
        } else if (k >= line.segments.size() || !holds(k)) {
            if (k + 1 < line.segments.size() && holds(k + 1)) {
                ++k;
            } else {
                // The last segment that starts at or before `begin`.
                size_t low = 0, high = line.segments.size();
                while (high - low > 1) {
                    const size_t middle = low + (high - low) / 2;
                    (line.segments[middle] <= begin ? low : high) = middle;
                }
                k = low;
            }
            line.lastSegment = k;
        }
        // In the last physical line, whose end the reader knows, no search.
        const size_t last = std::min(end, length_);
        const size_t stop = k + 1 == line.segments.size() && line.lastEnd != SIZE_MAX && begin < last
                                ? std::min(last, line.lastEnd)
                                : LineEnd(begin, last);
        return {line.firstLine + static_cast<uint32_t>(k), static_cast<uint32_t>(begin - line.segments[k] + 1),
                static_cast<uint32_t>(stop - begin)};
    }

    // The argument of a text quoted as written: all a quote can show, and
    // enough to say it was cut. It may come in parts.
    uint32_t Argument(std::string_view raw) {
        // A run of one text, the commonest, is answered by one comparison:
        // with the pool's quote where the text is its own quote, else with a copy.
        raw = raw.substr(0, kQuoteBytes + 1);
        if (lastArgument_ != UINT32_MAX &&
            (lastPlain_ ? PoolSpells(lastArgument_, {raw, {}, {}}) : raw == lastRaw_))
            return lastArgument_;
        if (raw.size() <= kUnindexedQuoteBytes && Printable(raw)) {
            // A short printable text is its own quote, kept again without a
            // look for an earlier copy: the look took as long as the rest of
            // the report (a line of 110,000 undefined %tokens%).
            lastArgument_ = Pool(raw);
            lastPlain_ = true;
            return lastArgument_;
        }
        lastArgument_ = Argument(raw, {}, {});
        lastPlain_ = lastAnswerPlain_;
        if (!lastPlain_) lastRaw_.assign(raw.data(), raw.size());
        return lastArgument_;
    }
    uint32_t Argument(std::string_view a, std::string_view b, std::string_view c) {
        // Reports quote one text in a run, or a few in turns ([M.NTamd64],
        // [M.NTx86], ... for each [Manufacturer] entry): a text that is its
        // own quote is found here, by its parts, against the quote in the pool.
        std::string_view parts[3] = {a, b, c};
        size_t left = kQuoteBytes + 1;
        size_t h = kHashStart;
        for (std::string_view& part : parts) {
            part = part.substr(0, left);
            left -= part.size();
            for (const char ch : part) h = (h ^ static_cast<unsigned char>(ch)) * kHashPrime;
        }
        const size_t set = (h ^ (h >> 16)) % kRecentSets;
        const uint32_t check = static_cast<uint32_t>(h);  // tells most others apart without a look at the pool
        for (uint8_t way = 0; way < 2; ++way) {
            const RecentArgument& recent = recentArguments_[set * 2 + way];
            if (recent.at != UINT32_MAX && recent.check == check && PoolSpells(recent.at, parts)) {
                recentWay_[set] = way;
                lastAnswerPlain_ = true;
                return recent.at;
            }
        }
        std::string_view whole = parts[0];
        if (!parts[1].empty() || !parts[2].empty()) {
            joined_.assign(parts[0].data(), parts[0].size());
            joined_.append(parts[1].data(), parts[1].size()).append(parts[2].data(), parts[2].size());
            whole = joined_;
        }
        bool plain = false;
        const uint32_t argument = ArgumentOf(whole, &plain);
        lastAnswerPlain_ = plain;
        if (plain) {
            // The way not answered from last makes room.
            recentWay_[set] ^= 1;
            recentArguments_[set * 2 + recentWay_[set]] = {argument, check};
        }
        return argument;
    }
    // Whether the quote at `at` in the pool is the three parts one after the other.
    bool PoolSpells(uint32_t at, const std::string_view (&parts)[3]) const {
        const std::string& pool = report_.arguments;
        const size_t size = PooledSize(pool, at);
        if (size != parts[0].size() + parts[1].size() + parts[2].size()) return false;
        const char* text = pool.data() + at + 2;
        for (const std::string_view part : parts) {
            if (!part.empty() && std::memcmp(text, part.data(), part.size()) != 0) return false;
            text += part.size();
        }
        return true;
    }
    static bool Printable(std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    }
    // The text into the pool as a quote (two bytes of size, low first, then
    // the text): where it starts.
    uint32_t Pool(std::string_view text) {
        const uint32_t at = static_cast<uint32_t>(report_.arguments.size());
        char quote[2 + kUnindexedQuoteBytes] = {static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)};
        if (text.size() <= kUnindexedQuoteBytes) {
            // A short one in one append: two cost as much as the rest of a report.
            if (!text.empty()) std::memcpy(quote + 2, text.data(), text.size());  // an empty view may hold no pointer
            report_.arguments.append(quote, 2 + text.size());
        } else {
            report_.arguments.append(quote, 2).append(text.data(), text.size());
        }
        return at;
    }
    // `plain` says whether the text was its own quote.
    uint32_t ArgumentOf(std::string_view raw, bool* plainText = nullptr) {
        // Printable ASCII short enough is its own quote, looked up as it stands.
        const bool plain = raw.size() <= kQuoteBytes && Printable(raw);
        if (plainText) *plainText = plain;
        if (!plain) QuoteText(raw, codePage_, ansiToUtf8_, quoted_);
        const std::string_view text = plain ? raw : std::string_view(quoted_).substr(0, kArgumentCapacity);
        // A short name is kept again rather than looked up: its copy costs
        // less than its slot in the index, and a run of one is found by Argument.
        const bool indexed = !plain || text.size() > kUnindexedQuoteBytes;
        const size_t hash = indexed ? std::hash<std::string_view>()(text) : 0;
        if (indexed) {
            const uint32_t found = arguments_.Find(report_.arguments, text, hash);
            if (found != UINT32_MAX) return found;
        }
        const uint32_t at = Pool(text);
        if (indexed) arguments_.Insert(at, hash);
        return at;
    }

    // The argument may come in parts, as Argument takes it.
    void Add(InfFault fault, const Where& where, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        const char letter = letters_[static_cast<size_t>(fault)];
        if (letter == 'N') return;
        const uint32_t argument = b.empty() && c.empty() ? Argument(a) : Argument(a, b, c);
        problems_.push_back({where.line, where.column, where.length, argument, fault,
                                    letter == 'W' ? InfSeverity::kWarning : InfSeverity::kError});
    }

    // The problems into the report by line, then column, keeping the order of
    // reports at one place; false when stopped first. Each pass reports in the
    // order of the text, so the list is a few sorted runs, merged in one walk
    // (sorting half a million again cost twenty) into a vector of its size.
    bool Finish() {
        const auto before = [](const InfProblem& a, const InfProblem& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        };
        const size_t n = problems_.size();
        std::vector<std::pair<size_t, size_t>> runs;  // [begin, end) of each, in order
        for (size_t k = 0; k < n; ++k) {
            if ((k & 0x3FFF) == 0x3FFF && Stopped()) return false;
            (problems_[k].severity == InfSeverity::kError ? report_.errors : report_.warnings)++;
            if (k == 0 || before(problems_[k], problems_[k - 1])) {
                if (!runs.empty()) runs.back().second = k;
                runs.push_back({k, n});
            }
        }
        std::vector<InfProblem>& out = report_.problems;
        out.reserve(n);
        const bool fewRuns = runs.size() <= 64;
        if (!fewRuns) runs.assign(1, {0, n});  // copied as found, then sorted
        while (runs.size() > 1) {
            if ((out.size() & 0x3FFF) == 0x3FFF && Stopped()) return false;
            // The earliest run wins a tie: it was reported first.
            size_t best = 0;
            for (size_t r = 1; r < runs.size(); ++r)
                if (before(problems_[runs[r].first], problems_[runs[best].first])) best = r;
            out.push_back(problems_[runs[best].first++]);
            if (runs[best].first == runs[best].second) runs.erase(runs.begin() + static_cast<ptrdiff_t>(best));
        }
        // The one run left goes over a block at a time.
        for (size_t k = runs.empty() ? n : runs[0].first, end = runs.empty() ? n : runs[0].second; k < end;) {
            if (Stopped()) return false;
            const size_t piece = std::min(end - k, problems_.kBlock - k % problems_.kBlock);
            out.insert(out.end(), &problems_[k], &problems_[k] + piece);
            k += piece;
        }
        if (!fewRuns) std::stable_sort(out.begin(), out.end(), before);
        return true;
    }

    // ---- the line scanner ----

    // Eight bytes at a time: a line or a name of a megabyte is crossed in a
    // fraction of the time a byte at a time takes, between two looks at the stop.
    static uint64_t Word(const char* p) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    // The high bit of each byte of `w` that is `c`, and perhaps of bytes after
    // one; the lowest bit set is always the first such byte's.
    static uint64_t ByteMask(uint64_t w, char c) {
        const uint64_t v = w ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
        return (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
    }
    static bool HasByte(uint64_t w, char c) { return ByteMask(w, c) != 0; }
    // Where the physical line from `i` ends: its CR or LF, or `last` (the text's end unless told).
    size_t LineEnd(size_t i, size_t last = SIZE_MAX) const {
        last = std::min(last, length_);
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The word that holds the end says where in it, without a look at each of its bytes.
        for (; i < last && i + 8 <= length_; i += 8) {
            const uint64_t w = Word(text_ + i);
            if (const uint64_t mask = ByteMask(w, '\n') | ByteMask(w, '\r'))
                return std::min(last, i + static_cast<size_t>(__builtin_ctzll(mask) >> 3));
        }
        if (i >= last) return last;
#else
        while (i + 8 <= last && !HasByte(Word(text_ + i), '\n') && !HasByte(Word(text_ + i), '\r')) i += 8;
#endif
        while (i < last && text_[i] != '\n' && text_[i] != '\r') ++i;
        return i;
    }
    // The first byte from `i` at or above 0x80, or `e`.
    size_t SkipAscii(size_t i, size_t e) const {
        while (i + 8 <= e && !(Word(text_ + i) & 0x8080808080808080ull)) i += 8;
        while (i < e && !IsHigh(text_[i])) ++i;
        return i;
    }

    // A line of blanks and no-break spaces (C2 A0 in UTF-8, A0 in ANSI) before
    // any comment: white space to the reader, so not an entry. Looks from `i`
    // and leaves it where the white space ends.
    bool IsBlankish(size_t& i, bool& sawNbsp) const {
        sawNbsp = false;
        while (i < length_) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            if (IsBlank(text_[i])) ++i;
            else if (c == 0xA0) { sawNbsp = true; ++i; }
            else if (c == 0xC2 && i + 1 < length_ && static_cast<unsigned char>(text_[i + 1]) == 0xA0) { sawNbsp = true; i += 2; }
            else break;
        }
        return i == length_ || text_[i] == '\r' || text_[i] == '\n' || text_[i] == ';';
    }

    // One fault of the file's encoding, said once: at the first non-ASCII
    // text, or where there is none, at the first such comment.
    void NoteNonAscii(const LineParts& line, size_t s, size_t e, size_t contentEnd, bool whiteSpace) {
        if (!inf_ || utf16_ || nonAsciiText_.line) return;
        for (size_t i = s; i < e; ++i) {
            i = SkipAscii(i, e);
            if (i == e) return;
            if (i < contentEnd && !whiteSpace) {
                size_t run = i;
                while (run < e && IsHigh(text_[run]) && run - i < kQuoteBytes) ++run;
                nonAsciiText_ = Locate(line, i, run);
                nonAsciiRun_ = std::string_view(text_ + i, run - i);
                return;
            }
            if (!nonAsciiComment_.line) nonAsciiComment_ = Locate(line, i, i + 1);
            if (contentEnd <= i || whiteSpace) return;
        }
    }

    void ReadLine(size_t& at, LineParts& line) {
        line.Reset();
        bool inQuote = false, inToken = false, tokenInQuote = false, first = true, lonePercent = false;
        size_t quoteStart = 0, tokenStart = 0, fieldStart = at;
        // Percent signs are literal in [Strings] values: Windows substitutes none there.
        bool tokens = inf_ && !inStrings_;
        for (;;) {
            if (Stopped()) return;
            const size_t s = at;
            if (line.segments.empty()) line.firstLine = lineNumber_;
            line.segments.push_back(s);
            line.lastEnd = SIZE_MAX;
            ++lineNumber_;
            // The physical line's end, and the next one's start in `at`, once found.
            size_t e = length_;
            const auto endAt = [&](size_t end) {
                e = line.lastEnd = end;
                at = e + ((e + 1 < length_ && text_[e] == '\r' && text_[e + 1] == '\n') ? 2 : (e < length_ ? 1 : 0));
            };

            if (first) {
                size_t i = s;
                while (i < length_ && IsBlank(text_[i])) ++i;
                bool nbsp = false;
                if (i < length_ && text_[i] == '[') {
                    endAt(LineEnd(i));
                    const void* bracket = std::memchr(text_ + i + 1, ']', e - i - 1);
                    const size_t close = bracket ? static_cast<size_t>(static_cast<const char*>(bracket) - text_) : e;
                    line.kind = LineParts::kHeader;
                    line.closed = close < e;
                    size_t nameEnd = close;
                    if (!line.closed)
                        for (nameEnd = i + 1; nameEnd < e && text_[nameEnd] != ';'; ++nameEnd) {}
                    line.name = TrimSpan(i + 1, nameEnd);
                    NoteNonAscii(line, s, e, nameEnd, false);
                    return;
                }
                size_t stop = i;
                if (IsBlankish(stop, nbsp)) {
                    endAt(LineEnd(stop));
                    NoteNonAscii(line, s, e, nbsp ? e : s, true);
                    return;
                }
                if (!inf_) {
                    endAt(LineEnd(i));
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

            size_t commentStart = kNone, firstHigh = kNone;
            const ByteSet& marks = inf_ && !utf16_ && !nonAsciiText_.line ? kEntryOrHighMark : kEntryMark;
            size_t i = s;
            for (; i < length_; ++i) {
                if ((i & 0xFFF) == 0 && Stopped()) return;  // a line of megabytes
                // Most bytes mean nothing here: run over them up to the next stop look.
                const size_t run = std::min(length_, (i | 0xFFF) + 1);
                while (i < run && !marks[static_cast<unsigned char>(text_[i])]) ++i;
                if (i == run) {
                    --i;
                    continue;
                }
                const char c = text_[i];
                if (c == '\n' || c == '\r') break;
                if (IsHigh(c)) {
                    if (firstHigh == kNone) firstHigh = i;
                    continue;
                }
                if (inToken) {
                    if (c == '%') {
                        line.tokens.push_back({tokenStart, i + 1});
                        inToken = false;
                        continue;
                    }
                    if (c != '"' || !tokenInQuote) continue;
                    // A lone percent sign in quotes ("%1"): the quote still ends here.
                    inToken = false;
                    if (!lonePercent) {
                        lonePercent = true;
                        Add(InfFault::kOpenToken, Locate(line, tokenStart, i),
                            std::string_view(text_ + tokenStart, i - tokenStart));
                    }
                }
                if (c == '%' && tokens) {
                    if (i + 1 < length_ && text_[i + 1] == '%') ++i;  // "%%" is a percent sign
                    else { inToken = true; tokenInQuote = inQuote; tokenStart = i; }
                    continue;
                }
                if (inQuote) {
                    if (c == '"') {
                        if (i + 1 < length_ && text_[i + 1] == '"') ++i;  // '""' is a quote inside quotes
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
                    // A resource list's "%" is a part of its syntax (IOConfig=8@300-32F%FF8).
                    if (tokens && IsResourceKey(View(line.key))) tokens = false;
                } else if (c == ',') {
                    line.values.push_back(TrimSpan(fieldStart, i));
                    fieldStart = i + 1;
                }
            }
            endAt(commentStart == kNone ? std::min(i, length_) : LineEnd(commentStart));
            const size_t contentEnd = commentStart == kNone ? e : commentStart;
            // Before the first byte the scan stopped at, or before the comment, all is ASCII.
            NoteNonAscii(line, firstHigh != kNone ? firstHigh : contentEnd, e, contentEnd, false);
            line.kind = LineParts::kEntry;
            if (inToken) {
                // A token never spans lines.
                if (!lonePercent)
                    Add(InfFault::kOpenToken, Locate(line, tokenStart, contentEnd),
                        std::string_view(text_ + tokenStart, contentEnd - tokenStart));
                lonePercent = true;
                inToken = false;
            }
            size_t last = contentEnd;
            while (last > s && IsBlank(text_[last - 1])) --last;
            if (last > s && text_[last - 1] == '\\' && at < length_) {
                // A field that has only begun goes on at the next line.
                if (TrimSpan(fieldStart, last - 1).begin == last - 1) fieldStart = at;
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

    // HashMore over a text of any length, the stop looked at every 64 KB: a
    // name or value of a megabyte takes milliseconds. False when stopped.
    bool HashInPieces(size_t& h, std::string_view s) const {
        constexpr size_t kPiece = 64 * 1024;
        for (; s.size() > kPiece; s.remove_prefix(kPiece)) {
            h = HashMore(h, s.substr(0, kPiece));
            if (Stopped()) return false;
        }
        h = HashMore(h, s);
        return true;
    }

    // A field into a section's content sum, eight bytes at a time, ASCII
    // capitals as small letters, the stop looked at every 64 KB. Equal texts
    // need only equal sums, so this is not the names' hash (which must go on
    // from any byte): a step a word, not a byte. False when stopped.
    static uint64_t MixWord(uint64_t h, uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 31);
    }
    bool MixField(uint64_t& h, std::string_view s) const {
        h = MixWord(h, s.size());
        const char* p = s.data();
        size_t n = s.size();
        for (size_t piece = 0; n >= 8; p += 8, n -= 8) {
            h = MixWord(h, FoldCase(Word(p)));
            if (++piece == 8192 && (piece = 0, Stopped())) return false;
        }
        uint64_t w = 0;
        for (size_t k = 0; k < n; ++k) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
        h = MixWord(h, FoldCase(w));
        return true;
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
        if (const size_t arch = inf_ ? MiscasedArch(name) : std::string_view::npos; arch != std::string_view::npos)
            Add(InfFault::kMiscasedArch, Locate(line, line.name.begin + arch, line.name.begin + arch + 6), "[", name, "]");
        size_t nameHash = kHashStart;
        if (!HashInPieces(nameHash, name)) return;
        const uint32_t entry = names_.Index(name, nameHash, nullptr);
        if (names_[entry].section != NameTable<NameInfo>::kMissing) {
            Add(inf_ ? InfFault::kDuplicateSection : InfFault::kIniDuplicateSection, where, name);
            current_ = names_[entry].section;
        } else {
            current_ = static_cast<uint32_t>(sections_.size());
            names_[entry].section = current_;
            sections_.push_back({name, where, entry});
        }
        inVersion_ = EqualNoCase(name, "version");
        inStrings_ = IsStringsSection(name);
        inManufacturer_ = EqualNoCase(name, "manufacturer");
        inDestinationDirs_ = EqualNoCase(name, "destinationdirs");
        inInterfaceInstall_ = EqualNoCase(name, "interfaceinstall32");
        // Once [Manufacturer] has named the models sections, no other section's
        // entries need keeping for the second pass.
        mayBeModels_ = !manufacturerSeen_ || modelsByString_ || names_[entry].models ||
                       modelsHashes_.contains(NameTable<NameInfo>::NameHashOf(nameHash));
        plainSection_ = !inVersion_ && !inStrings_ && !inManufacturer_ && !inDestinationDirs_ &&
                        !StartsNoCase(name, "sourcedisks");
        if (inVersion_ && !versionWhere_.line) versionWhere_ = where;
        inSourceFiles_ = StartsNoCase(name, "sourcedisksfiles");
        inSourceNames_ = StartsNoCase(name, "sourcedisksnames");
        sawSourceFiles_ = sawSourceFiles_ || inSourceFiles_;
        sawSourceNames_ = sawSourceNames_ || inSourceNames_;
        if (inManufacturer_ && !manufacturerWhere_.line) manufacturerWhere_ = where;
        if (!defaultInstallWhere_.line && (EqualNoCase(name, "defaultinstall") || StartsNoCase(name, "defaultinstall.")))
            defaultInstallWhere_ = where, defaultInstallName_ = name;
        if (!classInstallWhere_.line && (EqualNoCase(name, "classinstall32") || StartsNoCase(name, "classinstall32.")))
            classInstallWhere_ = where;
        // What makes the INF a primitive driver's, or keeps it from being one.
        inDecoratedUninstall_ = false;
        const bool install = StartsNoCase(name, "defaultinstall"), uninstall = StartsNoCase(name, "defaultuninstall");
        if (inf_ && (install || uninstall)) {
            const std::string_view rest = name.substr(install ? 14 : 16);
            if (rest.empty() || EqualNoCase(rest, ".nt")) {
                plainDefaultInstalls_.push_back({name, where, {}, false, uninstall});
            } else if (uninstall && NamesArchitecture(rest)) {
                // LegacyUninstall=1 may stand in the section or in its .Services (as Microsoft's samples have it).
                const std::string_view stage = StageOf(name);
                if (stage.empty() || EqualNoCase(stage, "services")) {
                    inDecoratedUninstall_ = true;
                    decoratedUninstalls_.push_back(
                        {name.substr(0, stage.empty() ? name.size() : name.size() - stage.size() - 1), where, {}, !stage.empty()});
                }
            }
        }
    }

    void OnEntry(const LineParts& line) {
        if (!inf_) return OnIniEntry(line);
        const std::string_view key = line.hasKey ? View(line.key) : std::string_view();
        // The key in small letters, compared as it is with the keys that mean
        // something (none longer than 18): a dozen comparisons an entry.
        char lowered[20];
        std::string_view word;
        if (key.size() <= sizeof lowered) {
            for (size_t k = 0; k < key.size(); ++k) lowered[k] = static_cast<char>(kLower.of[static_cast<unsigned char>(key[k])]);
            word = std::string_view(lowered, key.size());
        }
        const bool manyTokens = line.tokens.size() > 1;
        if (manyTokens) entryNames_.NewEntry(line.tokens.size());
        for (size_t k = 0; k < line.tokens.size(); ++k) {
            if (StopDue(k)) return;
            const Span& t = line.tokens[k];
            const std::string_view token(text_ + t.begin + 1, t.end - t.begin - 2);
            if (manyTokens && entryNames_.Seen(token)) continue;
            tokens_.push_back({token, Locate(line, t.begin, t.end)});
        }
        if (!inSection_) return;
        if (inDecoratedUninstall_ && word == "legacyuninstall" && !line.values.empty())
            decoratedUninstalls_.back().legacy = {View(line.values[0]), Locate(line, line.values[0].begin, line.values[0].end)};
        if (plainSection_) {
            // The key and the fields come trimmed from ReadLine.
            uint64_t h = 0x9E3779B97F4A7C15ull;  // any start: the sums are compared within one check
            if (!MixField(h, key)) return;
            for (size_t k = 0; k < line.values.size(); ++k) {
                if (StopDue(k)) return;
                if (!MixField(h, View(line.values[k]))) return;
            }
            h ^= h >> 29;
            sections_[current_].content += h * 0xBF58476D1CE4E5B9ull;
            if (line.hasKey && key.size() >= 9 && key.size() <= 13)
                for (size_t k = 0; k < 4; ++k)
                    if (word == kServiceWords[k]) sections_[current_].serviceKeys |= static_cast<uint8_t>(1u << k);
        }
        if (inStrings_) {
            if (!line.hasKey) return;
            if (stringCounts_.size() <= current_) stringCounts_.resize(current_ + 1, 0);
            ++stringCounts_[current_];
            bool made = false;
            const uint32_t entry = strings_.Index(key, &made);
            const Where where = Locate(line, line.key.begin, line.key.end);
            if (made) strings_[entry] = {where, occurrence_, false,
                                         line.values.empty() ? std::string_view() : Unquote(View(line.values[0]))};
            else if (strings_[entry].occurrence == occurrence_) Add(InfFault::kDuplicateString, where, key);
            return;
        }
        if (inVersion_ && line.hasKey) return OnVersionEntry(line, key);
        if (inManufacturer_) return OnManufacturerEntry(line);
        if (inDestinationDirs_) {
            if (line.hasKey && !EqualNoCase(key, "DefaultDestDir")) {
                Refer(Reference::kUseOnly, line, line.key);
                destinationDirs_.Index(key);
            }
            if (line.hasKey && !line.values.empty()) {
                // The whole "dirid,subdir" names the directory, as written.
                const std::string_view directory = Trim(std::string_view(
                    text_ + line.values.front().begin, line.values.back().end - line.values.front().begin));
                if (EqualNoCase(key, "DefaultDestDir")) defaultDestDir_ = directory;
                else destinationDirValues_.emplace(key, directory);
                const std::string_view dirid = Unquote(Trim(View(line.values[0])));
                const Where where = Locate(line, line.values[0].begin, line.values[0].end);
                uint32_t number = 0;
                if (dirid == "13" && !firstDirid13_.line) firstDirid13_ = where;
                if (ParseNumber(dirid, number) && number != 13) Add(InfFault::kDestinationNot13, where, dirid);
            }
            hasDefaultDestDir_ = hasDefaultDestDir_ || (line.hasKey && EqualNoCase(key, "DefaultDestDir"));
            return;
        }
        if (inSourceFiles_ && line.hasKey) return OnSourceFile(line, key);
        if (inSourceNames_ && line.hasKey) {
            diskIds_.Index(key);
            return;
        }
        if (inInterfaceInstall_ && line.hasKey) {
            CheckGuid(line, line.key);
            if (!line.values.empty()) Refer(Reference::kSection, line, line.values[0]);
            return;
        }
        if (plainSection_ && !line.hasKey && !line.values.empty()) {
            // A file list's line (or any keyless line: which sections list files, CopyFiles= will say).
            const Span& file = line.values.size() > 1 && !View(line.values[1]).empty() ? line.values[1] : line.values[0];
            const std::string_view name = Unquote(View(file));
            if (!name.empty()) {
                const auto field = [&](size_t k) { return k < line.values.size() ? Trim(View(line.values[k])) : std::string_view(); };
                uint32_t flags = 0;
                const bool keyOnly = !field(3).empty() && ParseFlags(field(3), flags) && (flags & 0x10);
                const bool value = !keyOnly && (!field(2).empty() || !field(4).empty());
                fileLines_.push_back({current_, value, name, Locate(line, file.begin, file.end),
                                      Unquote(View(line.values[0])), Locate(line, line.values[0].begin, line.values[0].end)});
                // A co-installer; whether AddReg= runs this section is known at the end.
                if (EqualNoCase(Unquote(field(2)), "CoInstallers32"))
                    coInstallers_.push_back({current_, Locate(line, line.values[2].begin, line.values[2].end)});
            }
            // A value under a root of the whole machine, which any device's install writes alike.
            const std::string_view root = Trim(View(line.values[0]));
            uint32_t flags = 0;
            // And a value of HKR, which a service install section's AddReg= sets under the service's own key.
            const bool hkr = EqualNoCase(root, "HKR");
            if (line.values.size() >= 5 && (root.size() == 4 || hkr) && StartsNoCase(root, "HK") &&
                (Trim(View(line.values[3])).empty() || ParseFlags(Trim(View(line.values[3])), flags)) &&
                !(flags & 0x3E))  // no-clobber, delete, append, key only, overwrite only: no plain setting
                (hkr ? hkrLines_ : registryLines_).push_back({current_, root, Unquote(Trim(View(line.values[1]))),
                                          Unquote(Trim(View(line.values[2]))),
                                          Trim(std::string_view(text_ + line.values[3].begin,
                                                                line.values.back().end - line.values[3].begin)),
                                          Locate(line, line.values[0].begin, line.values.back().end)});
            return;
        }
        if (!plainSection_ || !line.hasKey) return;
        if (line.values.size() == 1 && Unquote(View(line.values[0])).empty() && key.size() >= 7 && key.size() <= 13) {
            // Include= always needs its INF; a service install section's keys, once AddService= has named it.
            if (word == "include") Add(InfFault::kMissingValue, Locate(line, line.key.begin, line.key.end), key);
            for (const std::string_view serviceWord : kServiceWords)
                if (word == serviceWord)
                    emptyServiceKeys_.push_back({current_, key, Locate(line, line.key.begin, line.key.end)});
        }
        if (word == "driverver") return CheckDriverVer(line);
        if (word == "servicebinary" && !line.values.empty())
            return serviceBinaries_.push_back({current_, Unquote(View(line.values[0])),
                                               Locate(line, line.values[0].begin, line.values[0].end)});
        if (word == "umdflibraryversion" && !line.values.empty()) {
            const std::string_view v = Unquote(View(line.values[0]));
            if (StartsNoCase(v, "1.")) Add(InfFault::kUmdfOne, Locate(line, line.values[0].begin, line.values[0].end), v);
            return;
        }
        if (word == "include") sections_[current_].hasInclude = includes_ = true;
        const Directive* directive = FindDirective(word);
        if (!directive) {
            // Any entry may be a models section's: resolved once [Manufacturer] has named them.
            if (mayBeModels_ && !line.values.empty()) {
                candidates_.push_back({Reference::kInstall, Name(line.values[0]),
                                       Locate(line, line.values[0].begin, line.values[0].end), current_});
                // The device's hardware ID, else its first compatible ID.
                std::string_view id;
                for (size_t f = 1; f < line.values.size() && f < 8 && id.empty(); ++f) id = Unquote(Trim(View(line.values[f])));
                hardware_.push_back(id);
            }
            return;
        }
        if (word == "addinterface" && !line.values.empty()) CheckGuid(line, line.values[0]);
        if (directive->fields == 0 && line.values.size() == 1 && View(line.values[0]).empty())
            Add(InfFault::kNoSectionName, Locate(line, line.key.begin, line.key.end), key);
        const bool copy = word == "copyfiles";
        if (word == "addservice") {
            CheckServiceName(line);
            if (inSection_) sections_[current_].addsService = true;
        }
        if (word == "addservice" && line.values.size() >= 3 && !Name(line.values[2]).empty() &&
            !Name(line.values[0]).empty())
            services_.push_back({Name(line.values[0]), Name(line.values[2]),
                                 Locate(line, line.values[2].begin, line.values[2].end), current_,
                                 static_cast<uint32_t>(references_.size())});
        // The set is begun by the second name: most entries name one section.
        std::string_view firstValue, lastValue;
        size_t names = 0;
        for (size_t f = 0; f < line.values.size(); ++f) {
            if (StopDue(f)) return;
            if (directive->fields && (f >= 8 || !(directive->fields & (1u << f)))) continue;
            const std::string_view value = View(line.values[f]);
            if (!value.empty()) {
                // A run of one name (AddReg=R,R,R...) is told by its bytes, without the set.
                if (value == lastValue) continue;
                if (++names == 1) {
                    firstValue = value;
                } else {
                    if (names == 2) {
                        entryNames_.NewEntry(line.values.size());
                        entryNames_.Seen(Unquote(firstValue));
                    }
                    if (entryNames_.Seen(Unquote(value))) continue;
                }
                lastValue = value;
            }
            if (copy && !value.empty() && value.front() == '@' && !HoldsPlaceholder(value)) {  // a file
                singleCopies_.push_back({value.substr(1), Locate(line, line.values[f].begin, line.values[f].end)});
                continue;
            }
            if (Refer(directive->kind, line, line.values[f], static_cast<uint8_t>(directive - kDirectives)) && copy)
                copyRefs_.push_back(static_cast<uint32_t>(references_.size() - 1));
        }
    }

    // AddService= without a name installs no service: right only for a device
    // that needs no driver of its own, which flag 0x2 (SPSVCINST_ASSOCSERVICE) says.
    void CheckServiceName(const LineParts& line) {
        if (!Unquote(View(line.values[0])).empty()) return;
        const std::string_view flags = line.values.size() > 1 ? Unquote(View(line.values[1])) : std::string_view();
        uint32_t value = 0;
        if (!flags.empty() && (!ParseFlags(flags, value) || (value & 0x2))) return;  // a %string% may well hold 0x2
        Add(InfFault::kNoServiceName, Locate(line, line.key.begin, line.key.end), {});
    }

    // A field as a section name: its quotes gone; empty when it cannot be one
    // (a %token% the strings fill in, or a name broken over lines).
    std::string_view Name(const Span& s) const {
        const std::string_view v = Unquote(View(s));
        // One look at each letter for the usual name; the marks send it the long way.
        if (kNameMark.Any(v) && (Holds(v, '%') || Holds(v, '\n') || Holds(v, '\r') || HoldsPlaceholder(v))) return {};
        return v;
    }

    // True when the field names a section, its reference the last in references_.
    bool Refer(Reference::Kind kind, const LineParts& line, const Span& field, uint8_t directive = kNoDirective) {
        const std::string_view name = Name(field);
        if (name.empty()) {
            // Which section a build's placeholder will name, only the build knows.
            if (HoldsPlaceholder(View(field))) namedByPlaceholder_ = true;
            return false;
        }
        references_.push_back({kind, name, Locate(line, field.begin, field.end), current_, directive});
        if (kind == Reference::kNeeds) sections_[current_].hasNeeds = true;
        return true;
    }

    void OnVersionEntry(const LineParts& line, std::string_view key) {
        const Where keyWhere = Locate(line, line.key.begin, line.key.end);
        if (!keys_.insert(key).second) Add(InfFault::kDuplicateDirective, keyWhere, key);
        // DriverVer= may be left empty for the build to fill in; these may not.
        if (line.values.size() == 1 && Unquote(View(line.values[0])).empty() &&
            (EqualNoCase(key, "Class") || EqualNoCase(key, "ClassGuid") || EqualNoCase(key, "Provider") ||
             EqualNoCase(key, "CatalogFile") || EqualNoCase(key, "PnpLockdown")))
            Add(InfFault::kMissingValue, keyWhere, key);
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
            classGuid_ = ValueOf(line);
        } else if (EqualNoCase(key, "DriverVer")) {
            CheckDriverVer(line);
        } else if (EqualNoCase(key, "Provider")) {
            provider_ = ValueOf(line);
        } else if (EqualNoCase(key, "Class")) {
            className_ = ValueOf(line);
        } else if (EqualNoCase(key, "PnpLockdown")) {
            pnpLockdown_ = ValueOf(line);
        } else if (EqualNoCase(key, "LayoutFile")) {
            sawLayoutFile_ = true;
        } else if (EqualNoCase(key, "CatalogFile") || StartsNoCase(key, "CatalogFile.")) {
            sawCatalog_ = true;
            // CatalogFile= (or .NT) serves every platform; CatalogFile.NTamd64= its own only.
            const uint8_t architecture = key.size() > 12 ? DecorationArchitecture(key.substr(12)) : 0;
            if (architecture) catalogArchitectures_ |= architecture;
            else catalogForAll_ = true;
            const Value catalog = ValueOf(line);
            const std::string_view v = catalog.text;
            if (!v.empty() && !HoldsFilledIn(v) &&
                (!EndsNoCase(v, ".cat") || v.size() == 4 || v.find_first_of("\\/:") != std::string_view::npos))
                Add(InfFault::kBadCatalogFile, catalog.where, v);
        }
    }

    Value ValueOf(const LineParts& line) const {
        if (line.values.empty()) return {};
        const Span& v = line.values[0];
        return {Unquote(View(v)), Locate(line, v.begin, v.end)};
    }

    // "file.sys = 1,,,subdir": the file's disk must be a number [SourceDisksNames] lists.
    void OnSourceFile(const LineParts& line, std::string_view key) {
        sourceFiles_.Index(key);
        const Where keyWhere = Locate(line, line.key.begin, line.key.end);
        if (EndsNoCase(key, ".cat")) Add(InfFault::kCatalogAsSource, keyWhere, key);
        const std::string_view disk = line.values.empty() ? std::string_view() : Unquote(View(line.values[0]));
        if (HoldsFilledIn(disk)) return;
        uint32_t id = 0;
        if (!ParseNumber(disk, id)) return Add(InfFault::kBadDiskId, keyWhere, key);
        diskRefs_.push_back({disk, Locate(line, line.values[0].begin, line.values[0].end)});
    }

    // "%Mfg%=Models,NTamd64,NTamd64.10.0...16299" names [Models.NTamd64] and
    // [Models.NTamd64.10.0...16299]; the plain [Models] only without decorations.
    // The names are looked up once the strings are known; the models sections'
    // hashes are kept now, so their entries are kept when their headers come.
    void OnManufacturerEntry(const LineParts& line) {
        if (line.values.empty()) return;
        const Span& modelsSpan = line.values[0];
        const std::string_view raw = Unquote(View(modelsSpan));
        if (raw.empty()) {
            if (line.hasKey) Add(InfFault::kNoModelsName, Locate(line, line.key.begin, line.key.end), View(line.key));
            return;
        }
        const Where where = Locate(line, modelsSpan.begin, modelsSpan.end);
        ModelsEntry entry{modelsSpan, where, static_cast<uint32_t>(decorations_.size()), 0, current_};
        for (size_t f = line.hasKey ? 1 : line.values.size(); f < line.values.size(); ++f) {
            if (Stopped()) return;
            // Kept with a build's placeholder ("NT@INF_ARCH@"): the header has it too.
            const std::string_view decoration = Unquote(View(line.values[f]));
            if (decoration.empty() || kTokenOrBreak.Any(decoration))
                continue;
            decorations_.push_back({decoration, Locate(line, line.values[f].begin, line.values[f].end)});
            ++entry.decorations;
            if (const size_t arch = MiscasedArch(decoration); arch != std::string_view::npos) {
                const size_t begin = static_cast<size_t>(decoration.data() - text_) + arch;
                Add(InfFault::kMiscasedArch, Locate(line, begin, begin + 6), decoration);
            }
        }
        if (Holds(raw, '%') || HoldsPlaceholder(raw)) {
            models_.push_back(entry);
            modelsByString_ = true;  // which sections they are, only the strings (or the build) will say
            return;
        }
        const size_t rawHash = HashMore(kHashStart, raw);
        entry.hash = rawHash;
        entry.name = names_.Index(raw, rawHash, nullptr);
        names_[entry.name].models = true;
        models_.push_back(entry);
        for (uint32_t d = 0; d < entry.decorations; ++d) {
            if (StopDue(d)) return;
            modelsHashes_.insert(NameTable<NameInfo>::JoinedHash(rawHash, decorations_[entry.firstDecoration + d].first));
        }
    }

    // A value with its %strings% put in; empty when one is not defined. Kept
    // in owned_, as names point into it.
    std::string_view Substituted(std::string_view value) {
        if (!Holds(value, '%')) return value;
        std::string out;
        for (size_t i = 0; i < value.size();) {
            const size_t open = value.find('%', i);
            if (open == std::string_view::npos) { out.append(value.substr(i)); break; }
            out.append(value.substr(i, open - i));
            const size_t close = value.find('%', open + 1);
            if (close == std::string_view::npos) return {};
            const uint32_t entry = strings_.Find(value.substr(open + 1, close - open - 1));
            if (entry == NameTable<StringInfo>::kMissing) return {};
            strings_[entry].used = true;
            out.append(strings_[entry].value);
            i = close + 1;
        }
        owned_.push_back(std::move(out));
        return owned_.back();
    }

    // A [Version] value with its strings put in, trimmed.
    std::string_view Resolved(const Value& value) {
        return Trim(Unquote(Trim(Substituted(value.text))));
    }

    // The rules of a driver package that need the whole file: what [Version]
    // says once its strings are known, the classes, and the copy chain.
    bool ResolveDriverRules() {
        const bool installs = manufacturerWhere_.line || defaultInstallWhere_.line;
        if (versionWhere_.line && installs && Resolved(pnpLockdown_) != "1")
            Add(InfFault::kNoPnpLockdown, versionWhere_, {});
        if (versionWhere_.line && manufacturerWhere_.line && !sawCatalog_) Add(InfFault::kNoCatalogFile, versionWhere_, {});
        if (manufacturerWhere_.line && sawCatalog_ && !catalogForAll_) {
            // Each platform a models section is decorated for needs its catalog.
            uint8_t reported = catalogArchitectures_;
            for (const auto& [decoration, where] : decorations_) {
                const uint8_t architecture = DecorationArchitecture(decoration);
                if (!architecture || (reported & architecture)) continue;
                reported |= architecture;
                Add(InfFault::kNoPlatformCatalog, where, decoration.substr(0, decoration.find('.')));
            }
        }
        if (defaultInstallWhere_.line && manufacturerWhere_.line)
            Add(InfFault::kInstallAndModels, defaultInstallWhere_, defaultInstallName_);
        // Without [Manufacturer], Windows installs the INF as a primitive driver: its
        // [DefaultInstall] and [DefaultUninstall] are decorated for each architecture.
        if (defaultInstallWhere_.line && !manufacturerWhere_.line) {
            const NamedSection* plainInstall = nullptr;
            for (const NamedSection& plain : plainDefaultInstalls_)
                if (!plain.uninstall && !plainInstall) plainInstall = &plain;
            if (plainInstall) Add(InfFault::kNotPrimitive, plainInstall->where, plainInstall->name);
            for (const NamedSection& plain : plainDefaultInstalls_) Add(InfFault::kPlainDefaultInstall, plain.where, plain.name);
            NameSet legacy;
            for (const NamedSection& u : decoratedUninstalls_)
                if (Resolved(u.legacy) == "1") legacy.insert(u.name);
            for (const NamedSection& u : decoratedUninstalls_)
                if (!u.stage && !legacy.count(u.name)) Add(InfFault::kNoLegacyUninstall, u.where, u.name);
        }
        if (provider_.where.line && EqualNoCase(Resolved(provider_), "Microsoft"))
            Add(InfFault::kMicrosoftProvider, provider_.where, provider_.text);

        const std::string_view name = className_.where.line ? Resolved(className_) : std::string_view();
        const std::string_view guid = classGuid_.where.line ? Resolved(classGuid_) : std::string_view();
        const SystemClass* byName = name.empty() ? nullptr : ClassByName(name);
        const SystemClass* byGuid = guid.empty() ? nullptr : ClassByGuid(guid);
        if (byName && IsGuid(guid) && byName != byGuid) {
            scratch_.assign(std::string(byName->name) + " has ClassGuid " + std::string(byName->guid) + ", not " +
                             std::string(guid.substr(0, kQuoteBytes)));
            Add(InfFault::kClassNameMismatch, classGuid_.where, scratch_);
        } else if (!byName && byGuid && !name.empty()) {
            scratch_.assign(std::string(guid) + " is the ClassGuid of class " + std::string(byGuid->name) + ", not of " +
                             std::string(name.substr(0, kQuoteBytes)));
            Add(InfFault::kClassGuidMismatch, classGuid_.where, scratch_);
        }
        if (byName && byName->reserved) Add(InfFault::kReservedClass, className_.where, name);
        if (byName && classInstallWhere_.line) Add(InfFault::kClassInstallForSystem, classInstallWhere_, name);

        if (Stopped()) return false;
        // Each CopyFiles= section needs its directory, and each of its files a source.
        std::vector<bool> copied(sections_.size(), false);
        for (const uint32_t k : copyRefs_) {
            if (Stopped()) return false;
            const Reference& r = references_[k];
            if (r.section == NameTable<NameInfo>::kMissing) continue;
            copied[r.section] = true;
            if (!hasDefaultDestDir_ && destinationDirs_.Find(r.name) == NameTable<NameInfo>::kMissing)
                Add(InfFault::kNotInDestinationDirs, r.where, r.name);
        }
        const auto needsSource = [&](std::string_view file) {
            return sawSourceFiles_ && !file.empty() && !HoldsFilledIn(file) &&
                   sourceFiles_.Find(file) == NameTable<NameInfo>::kMissing;
        };
        // The source sections come as a pair: files without disks, or disks without files, give no
        // copied file a source path. An INF with neither is read from its own folder.
        const bool noSource = !sawLayoutFile_ && sawSourceFiles_ != sawSourceNames_;
        const auto fromNowhere = [&](std::string_view file) {
            return noSource && !file.empty() && !HoldsFilledIn(file);
        };
        for (const FileLine& f : fileLines_) {
            if (Stopped()) return false;
            if (!copied[f.section]) continue;
            if (needsSource(f.name)) Add(InfFault::kNotInSourceFiles, f.where, f.name);
            else if (fromNowhere(f.name)) Add(InfFault::kNoSourcePath, f.where, f.name);
        }
        for (const auto& [file, where] : singleCopies_) {
            if (needsSource(file)) Add(InfFault::kNotInSourceFiles, where, file);
            else if (fromNowhere(file)) Add(InfFault::kNoSourcePath, where, file);
        }
        if (sawSourceNames_) {
            for (const auto& [disk, where] : diskRefs_) {
                if (Stopped()) return false;
                if (diskIds_.Find(disk) == NameTable<NameInfo>::kMissing) Add(InfFault::kUnknownDisk, where, disk);
            }
        }
        return ResolveRegistryRoots() && ResolveServices(copied) && ResolveCopyConflicts(copied) && ResolveServiceConflicts() && ResolveServiceRegistryConflicts() && ResolveServiceKeys() && ResolveRegistryConflicts() && ResolveStrings() && ResolveDevices() && ResolveDeviceServices() && ResolveCoInstallers() &&
               ResolveRegistry();
    }

    // Windows takes an install section's form for its own architecture where
    // there is one: [X.NT] (or [X]) then runs only where no [X.NTarch] does.
    bool LearnArchitectures() {
        if (learnedArchitectures_) return true;
        decorated_.Reserve(sections_.size() / 4);  // an install section has a few forms
        for (const SectionInfo& section : sections_) {
            if (Stopped()) return false;
            size_t base = 0;
            if (const uint8_t a = ArchitectureOf(section.name, base)) decorated_[decorated_.Index(section.name.substr(0, base))] |= a;
        }
        learnedArchitectures_ = true;
        architectures_.assign(sections_.size(), kUnknownArchitectures);
        return true;
    }
    // The architectures a section's directives can run on, one bit each; worked
    // out once per section, as one long name may hold thousands of directives.
    static constexpr uint8_t kUnknownArchitectures = 0xFF;
    uint8_t ArchitecturesOf(uint32_t section) {
        uint8_t& known = architectures_[section];
        if (known != kUnknownArchitectures) return known;
        const std::string_view from = sections_[section].name;
        size_t base = 0;
        known = ArchitectureOf(from, base);
        if (known) return known;
        const uint32_t found = decorated_.Find(from.substr(0, base));
        return known = static_cast<uint8_t>(kEveryArchitecture & ~(found == NameTable<uint8_t>::kMissing ? 0 : decorated_[found]));
    }

    // Each install section's first models section, for the rules that compare
    // sections only where they can run on one system; learned once per check.
    bool LearnModelsHomes() {
        if (learnedModelsHomes_) return true;
        modelsHome_.Reserve(candidates_.size());
        for (const Reference& r : candidates_) {
            if (Stopped()) return false;
            if (r.name.empty()) continue;
            const uint32_t entry = sections_[r.from].entry;
            if (entry == NameTable<NameInfo>::kMissing || !names_[entry].models) continue;
            bool made = false;
            const uint32_t home = modelsHome_.Index(r.name, &made);
            if (made) modelsHome_[home] = r.from;
        }
        learnedModelsHomes_ = true;
        return true;
    }

    // The entry for `key`, made where there is none; a new key is kept in
    // owned_, as the table holds views of its keys.
    template <typename T>
    uint32_t OwnedEntry(NameTable<T>& table, const std::string& key, bool* made) {
        const size_t hash = HashMore(kHashStart, key);
        const uint32_t entry = table.Find(key, hash);
        if (entry != NameTable<T>::kMissing) return entry;
        owned_.push_back(key);
        return table.Index(owned_.back(), hash, made);
    }

    // The models section whose devices install through a section (or through
    // the install section a .Services section belongs to), UINT32_MAX where
    // none; `homes` keeps each section's answer, kHomeUnknown until asked.
    static constexpr uint32_t kHomeUnknown = UINT32_MAX - 1;
    uint32_t ModelsHomeOf(uint32_t from, std::vector<uint32_t>& homes) const {
        if (homes[from] != kHomeUnknown) return homes[from];
        std::string_view name = sections_[from].name;
        if (name.size() > 9 && EqualNoCase(name.substr(name.size() - 9), ".services")) name.remove_suffix(9);
        size_t base = 0;
        ArchitectureOf(name, base);
        const uint32_t found = modelsHome_.Find(name.substr(0, base));
        return homes[from] = found == NameTable<uint32_t>::kMissing ? UINT32_MAX : modelsHome_[found];
    }

    // One service installed by two install sections that say different things,
    // where both can run on one system: devices of one models section (one
    // system may have both), the same architecture. Models sections for other
    // Windows versions never meet, so sections they name are not compared.
    bool ResolveServiceConflicts() {
        if (letters_[static_cast<size_t>(InfFault::kServiceConflict)] == 'N' || services_.empty()) return true;
        // The same install section, or no second one, is the same setup.
        bool twice = false;
        if (!SomeServiceSetUpTwice(twice)) return false;
        if (!twice) return true;
        if (!LearnArchitectures() || !LearnModelsHomes()) return false;
        std::vector<uint32_t> homes(sections_.size(), kHomeUnknown);
        const auto homeOf = [&](uint32_t from) { return ModelsHomeOf(from, homes); };
        struct Installs {
            uint32_t section[5] = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
            uint32_t home = UINT32_MAX;
            bool reported = false;
        };
        NameTable<Installs> byService;
        byService.Reserve(services_.size());
        for (const ServiceEntry& e : services_) {
            if (Stopped()) return false;
            const uint32_t install = references_[e.reference].section;
            if (install == NameTable<NameInfo>::kMissing) continue;
            const uint32_t models = homeOf(e.from);
            if (models == UINT32_MAX) continue;
            bool made = false;
            Installs& seen = byService[byService.Index(e.service, &made)];
            if (made) seen.home = models;
            else if (seen.home != models) continue;
            const uint8_t architectures = ArchitecturesOf(e.from);
            for (size_t a = 0; a < 5; ++a) {
                if (!(architectures & (1u << a))) continue;
                uint32_t& first = seen.section[a];
                if (first == UINT32_MAX) first = install;
                else if (!seen.reported && first != install && sections_[first].content != sections_[install].content) {
                    seen.reported = true;
                    scratch_.assign(std::string(e.service.substr(0, kQuoteBytes)) + " is set up by both [" +
                                     std::string(sections_[first].name.substr(0, kQuoteBytes)) + "] and [" +
                                     std::string(e.install.substr(0, kQuoteBytes)) + "], which differ");
                    Add(InfFault::kServiceConflict, e.where, scratch_);
                }
            }
        }
        return true;
    }

    // One value of HKLM (HKCU, HKCR, HKU) set to different things by two AddReg
    // sections whose install sections can run on one system: devices of one
    // models section, the same architecture.
    bool ResolveRegistryConflicts() {
        if (letters_[static_cast<size_t>(InfFault::kRegistryConflict)] == 'N' || registryLines_.empty()) return true;
        if (!LearnArchitectures() || !LearnModelsHomes()) return false;
        // Each AddReg section's models section and architectures, through the install section naming it;
        // one named from two models sections, or from outside any, is left alone.
        constexpr uint32_t kUnset = UINT32_MAX - 1;
        std::vector<uint32_t> homes(sections_.size(), kUnset);
        std::vector<uint8_t> architectures(sections_.size(), 0);
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.directive != kAddRegDirective) continue;
            if (r.section == NameTable<NameInfo>::kMissing) continue;
            const uint32_t target = r.section;
            size_t base = 0;
            ArchitectureOf(sections_[r.from].name, base);
            const uint32_t found = modelsHome_.Find(sections_[r.from].name.substr(0, base));
            const uint32_t models = found == NameTable<uint32_t>::kMissing ? UINT32_MAX : modelsHome_[found];
            homes[target] = homes[target] == kUnset || homes[target] == models ? models : UINT32_MAX;
            architectures[target] |= ArchitecturesOf(r.from);
        }
        struct Setting {
            std::string_view setting[5];
            uint32_t section[5];
            uint32_t home = UINT32_MAX;
            bool reported = false;
        };
        NameTable<Setting> values;
        std::string path;
        for (const RegistryLine& line : registryLines_) {
            if (Stopped()) return false;
            const uint32_t models = homes[line.section];
            if (models == kUnset || models == UINT32_MAX) continue;
            if (Holds(line.subkey, '%') || Holds(line.value, '%') || Holds(line.setting, '%')) continue;
            path.assign(line.root.data(), line.root.size());
            ((path += '\\') += std::string(line.subkey)) += '\\';
            path += line.value;
            bool made = false;
            Setting& seen = values[OwnedEntry(values, path, &made)];
            if (made) seen.home = models;
            else if (seen.home != models) continue;
            for (size_t a = 0; a < 5; ++a) {
                if (!(architectures[line.section] & (1u << a))) continue;
                if (seen.setting[a].empty()) {
                    seen.setting[a] = line.setting.empty() ? std::string_view(",") : line.setting;
                    seen.section[a] = line.section;
                } else if (!seen.reported && seen.section[a] != line.section &&
                           seen.setting[a] != (line.setting.empty() ? std::string_view(",") : line.setting)) {
                    seen.reported = true;
                    scratch_.assign(std::string(std::string_view(path).substr(0, kQuoteBytes)) + " is set one way in [" +
                                     std::string(sections_[seen.section[a]].name.substr(0, kQuoteBytes)) +
                                     "] and another in [" + std::string(sections_[line.section].name.substr(0, kQuoteBytes)) +
                                     "]");
                    Add(InfFault::kRegistryConflict, line.where, scratch_);
                }
            }
        }
        return true;
    }

    // One service's value (HKR in the AddReg= of its service install section is
    // the service's key) set to different things through two install sections
    // of the service that can run on one system: devices of one models section,
    // the same architecture, as for INF1333.
    bool ResolveServiceRegistryConflicts() {
        if (letters_[static_cast<size_t>(InfFault::kServiceRegistryConflict)] == 'N' || services_.empty() ||
            hkrLines_.empty())
            return true;
        // Only a service that two install sections set up can have its values set two ways.
        bool twice = false;
        if (!SomeServiceSetUpTwice(twice)) return false;
        if (!twice) return true;
        if (!LearnArchitectures() || !LearnModelsHomes()) return false;
        // The AddReg= sections of each section, and the HKR lines of each, found by a search.
        std::vector<std::pair<uint32_t, uint32_t>> addRegs;  // (from, target)
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.directive != kAddRegDirective) continue;
            if (r.section != NameTable<NameInfo>::kMissing) addRegs.push_back({r.from, r.section});
        }
        std::sort(addRegs.begin(), addRegs.end());
        std::vector<const RegistryLine*> hkrLines;  // by section
        hkrLines.reserve(hkrLines_.size());
        for (const RegistryLine& line : hkrLines_) hkrLines.push_back(&line);
        std::stable_sort(hkrLines.begin(), hkrLines.end(),
                         [](const RegistryLine* a, const RegistryLine* b) { return a->section < b->section; });
        std::vector<uint32_t> homes(sections_.size(), kHomeUnknown);
        const auto homeOf = [&](uint32_t from) { return ModelsHomeOf(from, homes); };
        struct Setting {
            std::string_view setting[5];
            uint32_t install[5];
            uint32_t home = UINT32_MAX;
            bool reported = false;
        };
        NameTable<Setting> values;
        // Each AddReg section's lines are read once for each service: a second install section
        // naming the same one sets nothing differently.
        std::unordered_set<std::string> read;
        std::string path;
        for (const ServiceEntry& e : services_) {
            if (Stopped()) return false;
            const uint32_t install = references_[e.reference].section;
            if (install == NameTable<NameInfo>::kMissing) continue;
            const uint32_t models = homeOf(e.from);
            if (models == UINT32_MAX) continue;
            const uint8_t architectures = ArchitecturesOf(e.from);
            auto reg = std::lower_bound(addRegs.begin(), addRegs.end(), std::make_pair(install, 0u));
            for (; reg != addRegs.end() && reg->first == install; ++reg) {
                path.assign(e.service.data(), e.service.size());
                for (char& c : path) c = Lower(c);
                (path += '\0') += std::to_string(reg->second);
                if (!read.insert(path).second) continue;
                auto at = std::lower_bound(hkrLines.begin(), hkrLines.end(), reg->second,
                                           [](const RegistryLine* l, uint32_t s) { return l->section < s; });
                for (; at != hkrLines.end() && (*at)->section == reg->second; ++at) {
                    const RegistryLine* line = *at;
                    if (Stopped()) return false;
                    if (Holds(line->subkey, '%') || Holds(line->value, '%') || Holds(line->setting, '%')) continue;
                    path.assign(e.service.data(), e.service.size());
                    ((((path += '\0') += "HKR\\") += std::string(line->subkey)) += '\\') += line->value;
                    bool made = false;
                    Setting& seen = values[OwnedEntry(values, path, &made)];
                    if (made) seen.home = models;
                    else if (seen.home != models) continue;
                    const std::string_view setting = line->setting.empty() ? std::string_view(",") : line->setting;
                    for (size_t a = 0; a < 5; ++a) {
                        if (!(architectures & (1u << a))) continue;
                        if (seen.setting[a].empty()) {
                            seen.setting[a] = setting;
                            seen.install[a] = install;
                        } else if (!seen.reported && seen.install[a] != install && seen.setting[a] != setting) {
                            seen.reported = true;
                            const std::string_view shown = std::string_view(path).substr(e.service.size() + 1);
                            scratch_.assign(std::string(shown.substr(0, kQuoteBytes)) + " of service " +
                                             std::string(e.service.substr(0, kQuoteBytes)) + " is set one way through [" +
                                             std::string(sections_[seen.install[a]].name.substr(0, kQuoteBytes)) +
                                             "] and another through [" +
                                             std::string(sections_[install].name.substr(0, kQuoteBytes)) + "]");
                            Add(InfFault::kServiceRegistryConflict, line->where, scratch_);
                        }
                    }
                }
            }
        }
        return true;
    }

    // Each service install section says ServiceType, StartType, ErrorControl and ServiceBinary, each with a value.
    bool ResolveServiceKeys() {
        std::vector<bool> seen(sections_.size(), false);
        // The empty keys, by section: few, so a sorted list answers which sections have them.
        std::sort(emptyServiceKeys_.begin(), emptyServiceKeys_.end(),
                  [](const EmptyKey& a, const EmptyKey& b) { return a.section < b.section; });
        const auto reportEmptyKeys = [&](uint32_t install) {
            auto at = std::lower_bound(emptyServiceKeys_.begin(), emptyServiceKeys_.end(), install,
                                       [](const EmptyKey& k, uint32_t s) { return k.section < s; });
            for (; at != emptyServiceKeys_.end() && at->section == install; ++at)
                Add(InfFault::kMissingValue, at->where, at->key);
        };
        for (const ServiceEntry& e : services_) {
            if (Stopped()) return false;
            const uint32_t install = references_[e.reference].section;
            if (install == NameTable<NameInfo>::kMissing) continue;
            if (seen[install]) continue;
            seen[install] = true;
            const SectionInfo& section = sections_[install];
            reportEmptyKeys(install);
            for (size_t k = 0; k < 4 && letters_[static_cast<size_t>(InfFault::kMissingServiceKey)] != 'N'; ++k) {
                if (section.serviceKeys & (1u << k)) continue;
                scratch_.assign(std::string(section.name.substr(0, kQuoteBytes)) + "] has no " + std::string(kServiceKeys[k]));
                Add(InfFault::kMissingServiceKey, section.where, scratch_);
            }
        }
        return true;
    }

    // The conflict rules look first whether anything can conflict at all: most
    // packages copy each file name once and set each service up once, and then
    // the platforms of every section need not be worked out. False when stopped.
    bool SomeFileCopiedTwice(const std::vector<bool>& copied, bool& twice) {
        NameTable<bool> seen;
        seen.Reserve(fileLines_.size());
        twice = false;
        for (const FileLine& f : fileLines_) {
            if (Stopped()) return false;
            if (!copied[f.section]) continue;
            bool made = false;
            seen.Index(f.destination.empty() ? f.name : f.destination, &made);
            if (!made) return twice = true;
        }
        return true;
    }
    // A service that two AddService= lines set up through install sections of
    // different names.
    bool SomeServiceSetUpTwice(bool& twice) {
        struct FirstInstall {
            std::string_view install;
        };
        NameTable<FirstInstall> firstInstall;
        firstInstall.Reserve(services_.size());
        twice = false;
        for (size_t k = 0; k < services_.size() && !twice; ++k) {
            if (StopDue(k)) return false;
            bool made = false;
            FirstInstall& first = firstInstall[firstInstall.Index(services_[k].service, &made)];
            if (made) first.install = services_[k].install;
            else twice = !EqualNoCase(first.install, services_[k].install);
        }
        return true;
    }

    // Two different source files copied to one destination file by any two
    // CopyFiles= sections: whichever install section runs last wins. Install
    // sections of different architectures never run on one system.
    bool ResolveCopyConflicts(const std::vector<bool>& copied) {
        if (letters_[static_cast<size_t>(InfFault::kCopyConflict)] == 'N' || fileLines_.empty()) return true;
        bool twice = false;
        if (!SomeFileCopiedTwice(copied, twice)) return false;
        if (!twice) return true;
        if (!LearnArchitectures()) return false;
        std::vector<uint8_t> architectures(sections_.size(), 0);
        for (const uint32_t k : copyRefs_) {
            if (Stopped()) return false;
            const Reference& r = references_[k];
            if (r.section != NameTable<NameInfo>::kMissing) architectures[r.section] |= ArchitecturesOf(r.from);
        }
        // A destination path's first source on each architecture.
        struct Target {
            std::string_view source[5];
            bool reported = false;
        };
        NameTable<Target> targets;
        targets.Reserve(fileLines_.size());
        const auto plain = [](std::string_view s) {
            return !s.empty() && !HoldsFilledIn(s);
        };
        std::string path;
        for (const FileLine& f : fileLines_) {
            if (Stopped()) return false;
            if (!copied[f.section]) continue;
            const auto dir = destinationDirValues_.find(sections_[f.section].name);
            const std::string_view directory = dir != destinationDirValues_.end() ? dir->second : defaultDestDir_;
            const std::string_view target = f.destination.empty() ? f.name : f.destination;
            if (directory.empty() || !plain(target) || !plain(f.name)) continue;
            path.assign(directory.data(), directory.size());
            path += '\\';
            path.append(target.data(), target.size());
            bool made = false;
            const uint32_t entry = OwnedEntry(targets, path, &made);
            Target& t = targets[entry];
            for (size_t a = 0; a < 5; ++a) {
                if (!(architectures[f.section] & (1u << a))) continue;
                std::string_view& first = t.source[a];
                if (first.empty()) first = f.name;
                else if (!t.reported && !EqualNoCase(first, f.name)) {
                    t.reported = true;
                    scratch_.assign(std::string(first.substr(0, kQuoteBytes)) + " and " +
                                     std::string(f.name.substr(0, kQuoteBytes)) + " are both copied to " +
                                     std::string(target.substr(0, kQuoteBytes)) + " in directory " +
                                     std::string(directory.substr(0, kQuoteBytes)));
                    Add(InfFault::kCopyConflict, f.where, scratch_);
                }
            }
        }
        return true;
    }

    // Each line of a section AddReg=, DelReg= or BitReg= names starts with one
    // of the five roots Windows knows (or a %string% that holds one).
    bool ResolveRegistryRoots() {
        if (letters_[static_cast<size_t>(InfFault::kBadRegistryRoot)] == 'N') return true;
        std::vector<bool> registry(sections_.size(), false);
        bool any = false;
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.directive == kNoDirective) continue;
            const uint8_t d = r.directive;
            if ((d != kAddRegDirective && d != kDelRegDirective && d != kBitRegDirective) ||
                r.section == NameTable<NameInfo>::kMissing)
                continue;
            any = registry[r.section] = true;
        }
        if (!any) return true;
        static constexpr std::string_view kRoots[] = {"HKCR", "HKCU", "HKLM", "HKU", "HKR"};
        for (const FileLine& f : fileLines_) {
            if (Stopped()) return false;
            if (!registry[f.section]) continue;
            const std::string_view root = f.destination;
            if (root.empty() || HoldsFilledIn(root)) continue;
            bool known = false;
            for (const std::string_view k : kRoots) known = known || EqualNoCase(root, k);
            if (!known) Add(InfFault::kBadRegistryRoot, f.first, root);
        }
        return true;
    }

    // The Windows Driver mode's isolation: AddReg= writes under HKR only, and a
    // service's own values under its Parameters key.
    bool ResolveRegistry() {
        if (letters_[static_cast<size_t>(InfFault::kRegistryNotHkr)] == 'N' &&
            letters_[static_cast<size_t>(InfFault::kRegistryValueNotHkr)] == 'N' &&
            letters_[static_cast<size_t>(InfFault::kServiceKeyOutsideParameters)] == 'N')
            return true;
        std::vector<bool> service(sections_.size(), false), addReg(sections_.size(), false),
            serviceReg(sections_.size(), false);
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.directive == kNoDirective) continue;
            if (r.section == NameTable<NameInfo>::kMissing) continue;
            if (r.directive == kAddServiceDirective) service[r.section] = true;
        }
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.directive != kAddRegDirective) continue;
            if (r.section == NameTable<NameInfo>::kMissing) continue;
            addReg[r.section] = true;
            if (service[r.from]) serviceReg[r.section] = true;
        }
        for (const FileLine& f : fileLines_) {
            if (Stopped()) return false;
            if (!addReg[f.section]) continue;
            const std::string_view root = f.destination;
            if (EqualNoCase(root, "HKR")) {
                const std::string_view subkey = f.name.data() == root.data() ? std::string_view() : f.name;
                if (serviceReg[f.section] && !StartsNoCase(subkey, "Parameters") && !Holds(subkey, '%'))
                    Add(InfFault::kServiceKeyOutsideParameters, f.where, subkey.empty() ? "(the service's own key)" : subkey);
            } else if (StartsNoCase(root, "HK") && !f.value) {
                Add(InfFault::kRegistryNotHkr, f.first, root);
            } else if (StartsNoCase(root, "HK")) {
                const std::string_view subkey = f.name.data() == root.data() ? std::string_view() : f.name;
                scratch_.assign(root.substr(0, kQuoteBytes)).append("\\").append(subkey.substr(0, kQuoteBytes));
                Add(InfFault::kRegistryValueNotHkr, f.first, scratch_);
            }
        }
        return true;
    }

    // ServiceBinary= of each AddService= section: under a DIRID, and a file the INF copies.
    bool ResolveServices(const std::vector<bool>& copied) {
        if (serviceBinaries_.empty()) return true;
        std::vector<bool> service(sections_.size(), false);
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.directive != kAddServiceDirective) continue;
            if (r.section != NameTable<NameInfo>::kMissing) service[r.section] = true;
        }
        // The binaries to look for, by file name; then one walk over the files copied finds them.
        NameTable<NameInfo>& binaries = destinations_;
        std::vector<std::pair<uint32_t, const ServiceBinary*>> checked;
        for (const ServiceBinary& b : serviceBinaries_) {
            if (Stopped()) return false;
            if (!service[b.section] || b.value.empty() || Holds(b.value, '$') || HoldsPlaceholder(b.value)) continue;
            uint32_t dirid = 0;
            const size_t close = b.value.size() > 1 && b.value[0] == '%' ? b.value.find('%', 1) : std::string_view::npos;
            if (close == std::string_view::npos) {
                Add(InfFault::kServiceBinaryNoDirid, b.where, b.value);
                continue;
            }
            // A string's path, the strings decide; under another DIRID than the
            // driver store's it may well be Windows' own (%12%\WUDFRd.sys).
            if (!ParseNumber(b.value.substr(1, close - 1), dirid) || dirid != 13) continue;
            const size_t slash = b.value.find_last_of("\\/");
            checked.push_back({binaries.Index(slash == std::string_view::npos ? b.value : b.value.substr(slash + 1)), &b});
        }
        if (checked.empty()) return true;
        bool copies = !singleCopies_.empty();
        const auto found = [&](std::string_view file) {
            const uint32_t entry = binaries.Find(file);
            if (entry != NameTable<NameInfo>::kMissing) binaries[entry].used = true;
        };
        for (const FileLine& f : fileLines_) {
            if (Stopped()) return false;
            if (!copied[f.section]) continue;
            copies = true;
            found(f.destination);
        }
        for (const auto& [file, where] : singleCopies_) found(file);
        if (!copies) return true;
        for (const auto& [entry, b] : checked)
            if (!binaries[entry].used) Add(InfFault::kServiceBinaryNotCopied, b->where, b->value);
        return true;
    }

    // Each [Strings.LCID] holds as many strings as [Strings].
    bool ResolveStrings() {
        const uint32_t base = FindName("strings");
        if (base == NameTable<NameInfo>::kMissing || names_[base].section == NameTable<NameInfo>::kMissing) return true;
        const auto count = [&](uint32_t section) { return section < stringCounts_.size() ? stringCounts_[section] : 0u; };
        const uint32_t expected = count(names_[base].section);
        for (uint32_t k = 0; k < sections_.size(); ++k) {
            if (Stopped()) return false;
            if (StartsNoCase(sections_[k].name, "strings.") && count(k) != expected)
                Add(InfFault::kStringsDiffer, sections_[k].where, sections_[k].name);
        }
        return true;
    }

    // Every device a models section lists is given a service: the .Services
    // section of the install section Windows picks for the models section's
    // platform has AddService= (a device without a driver of its own says
    // AddService=,2). Which of several services is the device's own (flag 0x2)
    // is not asked: a class may bring the function driver itself, as modems do,
    // and the INF then sets up only a filter. An extension INF adds to a device
    // another INF installs, the network classes' components are no devices,
    // modems and display monitors need no driver of their own (Microsoft's
    // AddService= page says their INFs do not use it), and a section that
    // includes or needs another INF's may get its service there: none of them
    // is reported.
    bool ResolveDeviceServices() {
        if (letters_[static_cast<size_t>(InfFault::kNoAssociatedService)] == 'N' || !manufacturerWhere_.line) return true;
        // The class by its name, else by its GUID.
        std::string_view className = className_.where.line ? Resolved(className_) : std::string_view();
        if (className.empty() && classGuid_.where.line)
            if (const SystemClass* byGuid = ClassByGuid(Resolved(classGuid_))) className = byGuid->name;
        for (const std::string_view noDevices : {"extension", "netservice", "nettrans", "netclient", "modem", "monitor"})
            if (EqualNoCase(className, noDevices)) return true;
        const auto open = [&](uint32_t section) { return sections_[section].hasInclude || sections_[section].hasNeeds; };
        const auto sectionOf = [&](uint32_t entry) {
            return entry == NameTable<NameInfo>::kMissing ? NameTable<NameInfo>::kMissing : names_[entry].section;
        };
        for (size_t k = 0; k < candidates_.size(); ++k) {
            if (Stopped()) return false;
            const Reference& r = candidates_[k];
            const uint32_t models = sections_[r.from].entry;
            if (r.name.empty() || models == NameTable<NameInfo>::kMissing || !names_[models].models) continue;
            size_t base = 0;
            const uint8_t architecture = ArchitectureOf(sections_[r.from].name, base);
            const size_t hash = HashMore(kHashStart, r.name);
            uint32_t install = NameTable<NameInfo>::kMissing;
            for (size_t a = 0; a < 5 && install == NameTable<NameInfo>::kMissing; ++a)
                if (architecture & (1u << a)) install = sectionOf(names_.FindJoined(r.name, hash, kPlatformDecorations[a]));
            if (install == NameTable<NameInfo>::kMissing) install = sectionOf(names_.FindJoined(r.name, hash, "NT$ARCH$"));
            if (install == NameTable<NameInfo>::kMissing) install = sectionOf(names_.FindJoined(r.name, hash, "NT"));
            if (install == NameTable<NameInfo>::kMissing) install = sectionOf(names_.Find(r.name, hash));
            if (install == NameTable<NameInfo>::kMissing || open(install)) continue;  // a missing one is reported as such
            const std::string_view name = sections_[install].name;
            const uint32_t services = sectionOf(names_.FindJoined(name, HashMore(kHashStart, name), "Services"));
            if (services != NameTable<NameInfo>::kMissing && (sections_[services].addsService || open(services)))
                continue;
            const std::string_view hardware = hardware_[k];
            scratch_.assign(std::string(hardware.empty() ? std::string_view("without an ID") : hardware.substr(0, kQuoteBytes)) +
                             " installed by [" + std::string(name.substr(0, kQuoteBytes)) + "]");
            Add(InfFault::kNoAssociatedService, r.where, scratch_);
        }
        return true;
    }

    // CoInstallers32 set by a section AddReg= names: a co-installer, which
    // Windows treats as legacy.
    bool ResolveCoInstallers() {
        if (coInstallers_.empty() || letters_[static_cast<size_t>(InfFault::kLegacyCoInstaller)] == 'N') return true;
        std::vector<bool> added(sections_.size(), false);
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.directive == kAddRegDirective && r.section != NameTable<NameInfo>::kMissing) added[r.section] = true;
        }
        for (const auto& [section, where] : coInstallers_)
            if (added[section]) Add(InfFault::kLegacyCoInstaller, where, "CoInstallers32");
        return true;
    }

    // [Manufacturer] names devices, and DIRID 13 is for Windows 10 1709 on.
    bool ResolveDevices() {
        if (!manufacturerWhere_.line || models_.empty()) return true;
        size_t devices = 0;
        for (const Reference& r : candidates_) {
            if (Stopped()) return false;
            const uint32_t entry = sections_[r.from].entry;
            if (entry != NameTable<NameInfo>::kMissing && names_[entry].models) ++devices;
        }
        if (devices == 0 && !modelsByString_) Add(InfFault::kNoDevices, manufacturerWhere_, {});
        if (!firstDirid13_.line) return true;
        for (const ModelsEntry& m : models_) {
            bool recent = false;
            for (uint32_t d = 0; d < m.decorations && !recent; ++d) {
                // NTarch.major.minor.product.suite.build: the build is the sixth part.
                std::string_view rest = decorations_[m.firstDecoration + d].first;
                for (int part = 0; part < 5 && !rest.empty(); ++part) {
                    const size_t dot = rest.find('.');
                    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
                }
                const size_t end = rest.find('.');
                uint32_t build = 0;
                recent = ParseNumber(rest.substr(0, end), build) && build >= 16299;
            }
            if (!recent) {
                Add(InfFault::kDirid13TooEarly, firstDirid13_, {});
                break;
            }
        }
        return true;
    }

    // The [Manufacturer] entries: their models sections, decorated or plain.
    void ResolveModels() {
        for (const ModelsEntry& m : models_) {
            if (Stopped()) return;
            const bool known = m.name != UINT32_MAX;  // looked up as it was read
            const std::string_view models = known ? Unquote(View(m.models)) : Substituted(Unquote(View(m.models)));
            if (!known && (models.empty() || Holds(models, '%') || HoldsPlaceholder(models))) continue;
            const size_t modelsHash = known ? m.hash : HashMore(kHashStart, models);
            names_[known ? m.name : names_.Index(models, modelsHash, nullptr)].models = true;
            if (m.decorations == 0) {
                references_.push_back({Reference::kSection, models, m.where, m.from});
                continue;
            }
            for (uint32_t d = 0; d < m.decorations; ++d) {
                if (Stopped()) return;
                const auto& [decoration, where] = decorations_[m.firstDecoration + d];
                const uint32_t entry = names_.FindJoined(models, modelsHash, decoration);
                if (entry != NameTable<NameInfo>::kMissing && names_[entry].section != NameTable<NameInfo>::kMissing) {
                    names_[entry].models = names_[entry].used = true;
                    continue;
                }
                if (HoldsPlaceholder(decoration)) continue;
                // Quoted in part: the report needs no more, and a long name must not be copied per decoration.
                if (models.size() <= kQuoteBytes)
                    Add(InfFault::kUndefinedSection, where, models, ".", decoration.substr(0, kQuoteBytes));
                else
                    Add(InfFault::kUndefinedSection, where, models);
            }
        }
    }

    void CheckGuid(const LineParts& line, const Span& field) {
        const std::string_view v = Unquote(View(field));
        if (v.empty() || HoldsFilledIn(v) || IsGuid(v)) return;
        const Where where = Locate(line, field.begin, field.end);
        Add(InfFault::kBadGuid, where, std::string_view(text_ + field.begin, where.length));
    }

    // mm/dd/yyyy (or with hyphens), then optionally w.x.y.z, each part below 65535
    // and not all of them 0. An empty value is filled in by the driver build.
    void CheckDriverVer(const LineParts& line) {
        const std::string_view date = View(line.values[0]);
        if (line.values.size() == 1 && date.empty()) return;
        for (const Span& v : line.values)
            if (Holds(View(v), '$') || Holds(View(v), '%') || HoldsPlaceholder(View(v))) return;
        const Where where = Locate(line, line.values.front().begin, line.values.back().end);
        const std::string_view whole(text_ + line.values.front().begin, where.length);
        uint32_t month = 0, day = 0, year = 0;
        // Windows reads a month or day of one digit too (Microsoft's samples have "2/1/2023").
        const size_t first = date.find_first_of("/-");
        const size_t second = first == std::string_view::npos ? first : date.find(date[first], first + 1);
        const bool dated = second != std::string_view::npos && first >= 1 && first <= 2 && second - first - 1 >= 1 &&
                           second - first - 1 <= 2 && date.size() - second - 1 == 4 &&
                           ParseNumber(date.substr(0, first), month) &&
                           ParseNumber(date.substr(first + 1, second - first - 1), day) &&
                           ParseNumber(date.substr(second + 1), year);
        if (!dated) return Add(InfFault::kBadDriverDateForm, Locate(line, line.values[0].begin, line.values[0].end), date);
        bool ok = line.values.size() <= 2;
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
            // "1.00.0000": the parts not given are 0, as Microsoft's own samples have it.
            ok = ok && parts <= 4 && nonzero;
        }
        if (!ok) return Add(InfFault::kBadDriverVer, where, whole);
        if (month < 1 || month > 12 || day < 1 || static_cast<int>(day) > DaysInMonth(month, year) || year == 0)
            Add(InfFault::kBadDriverDate, Locate(line, line.values[0].begin, line.values[0].end), date);
    }

    void OnIniEntry(const LineParts& line) {
        if (!inSection_) {
            if (!warnedOutside_) Add(InfFault::kIniOutsideSection, Locate(line, line.segments[0], length_), {});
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
        ResolveModels();
        // The names an install section answers to through its decorated forms.
        for (const SectionInfo& section : sections_) {
            if (Stopped()) return false;
            // A base of a long name is hashed whole: the stop is looked at between them.
            ForEachInstallBase(section.name, [&](std::string_view base, size_t hash) {
                if (!Stopped()) names_[names_.Index(base, hash, nullptr)].base = true;
            });
        }
        const auto isModels = [&](uint32_t section) {
            const uint32_t entry = sections_[section].entry;
            return entry != NameTable<NameInfo>::kMissing && names_[entry].models;
        };
        reportedTwoDirectives_.assign(names_.Entries().size() + references_.size(), false);
        // Sections Needs= takes from an included INF: named elsewhere, they are named directly.
        for (size_t k = 0; k < references_.size(); ++k) {
            if (StopDue(k)) return false;
            const Reference& r = references_[k];
            if (r.kind == Reference::kNeeds && sections_[r.from].hasInclude) names_[names_.Index(r.name)].included = true;
        }
        for (Reference& r : references_) {
            if (Stopped()) return false;
            const uint32_t entry = IndexName(r.name);
            names_[entry].used = true;
            r.section = names_[entry].section;
            if (r.directive != kNoDirective && r.kind == Reference::kSection) {
                uint8_t& first = names_[entry].directive;
                if (first == kNoDirective) first = r.directive;
                else if (first != r.directive && !reportedTwoDirectives_[entry]) {
                    reportedTwoDirectives_[entry] = true;
                    scratch_.assign(std::string(r.name.substr(0, kQuoteBytes)) + "] is named by both " +
                                     std::string(kDirectives[first].label) + "= and " +
                                     std::string(kDirectives[r.directive].label));
                    Add(InfFault::kTwoDirectives, r.where, scratch_);
                }
            }
            if (names_[entry].section != NameTable<NameInfo>::kMissing || r.kind == Reference::kUseOnly) continue;
            if (r.kind == Reference::kNeeds && sections_[r.from].hasInclude) continue;
            if (r.kind == Reference::kNeeds) MissingNeed(r);
            else Add(names_[entry].included ? InfFault::kIncludedSection : InfFault::kUndefinedSection, r.where, r.name);
        }
        if (!ResolveNeededStages()) return false;
        for (const Reference& r : candidates_) {
            if (Stopped()) return false;
            if (r.name.empty() || !isModels(r.from)) continue;
            const uint32_t entry = names_.Index(r.name);
            names_[entry].used = true;
            if (names_[entry].section == NameTable<NameInfo>::kMissing && !names_[entry].base)
                Add(InfFault::kUndefinedSection, r.where, r.name);
        }
        const auto reached = [&](std::string_view name, size_t hash) {
            const uint32_t entry = names_.Find(name, hash);
            return (entry != NameTable<NameInfo>::kMissing && (names_[entry].used || names_[entry].models)) ||
                   IsSystemSection(name);
        };
        for (const SectionInfo& s : sections_) {
            if (Stopped()) return false;
            const bool named = names_[s.entry].used || names_[s.entry].models || IsSystemSection(s.name);
            if (named || HoldsPlaceholder(s.name) || namedByPlaceholder_) continue;
            bool viaBase = false;
            ForEachInstallBase(s.name, [&](std::string_view base, size_t hash) {
                viaBase = viaBase || Stopped() || reached(base, hash);
            });
            if (!viaBase) Add(InfFault::kUnusedSection, s.where, s.name);
        }
        std::string_view lastToken;
        uint32_t lastTokenEntry = strings_.Find({});
        for (const TokenUse& t : tokens_) {
            if (Stopped()) return false;
            uint32_t dirid = 0;
            if (ParseNumber(t.name, dirid)) {  // a directory id, not a string
                if (dirid == 13 && (!firstDirid13_.line || t.where.line < firstDirid13_.line)) firstDirid13_ = t.where;
                continue;
            }
            // [Strings] is complete by now: the last answer, found or not, holds for a run of one token.
            if (t.name.size() != lastToken.size() || !EqualNoCase(t.name, lastToken))
                lastToken = t.name, lastTokenEntry = strings_.Find(t.name);
            const uint32_t entry = lastTokenEntry;
            if (entry != NameTable<StringInfo>::kMissing) strings_[entry].used = true;
            else Add(InfFault::kUndefinedToken, t.where, std::string_view(t.name.data() - 1, t.name.size() + 2));
        }
        if (!ResolveDriverRules()) return false;
        for (const auto& entry : strings_.Entries()) {
            if (Stopped()) return false;
            if (!entry.second.used) Add(InfFault::kUnusedString, entry.second.where, entry.first);
        }
        return true;
    }

    // A section Needs= names that is not here, from a section without Include=:
    // here for other platforms only, or nowhere; where another section includes
    // an INF, that INF may have it, but this section does not include it.
    void MissingNeed(const Reference& r) {
        const size_t hash = HashMore(kHashStart, r.name);
        const auto here = [&](std::string_view decoration) {
            const uint32_t entry = names_.FindJoined(r.name, hash, decoration);
            return entry != NameTable<NameInfo>::kMissing && names_[entry].section != NameTable<NameInfo>::kMissing;
        };
        bool forms = here("NT");
        for (const std::string_view platform : kPlatformDecorations) forms = forms || here(platform);
        if (!forms) return Add(includes_ ? InfFault::kNeedsWithoutInclude : InfFault::kNeededMissing, r.where, r.name);
        // Windows takes the needed section's form for the platform of the section that needs it.
        const std::string_view from = sections_[r.from].name;
        size_t base = 0;
        const uint8_t architecture = ArchitectureOf(from, base);
        if (base == from.size()) return;  // an undecorated section: some form fits wherever it runs
        const size_t end = from.find('.', base + 1);
        const std::string_view decoration = from.substr(base + 1, end == std::string_view::npos ? end : end - base - 1);
        if (here(decoration) || (architecture && here("NT"))) return;
        scratch_.assign(r.name.substr(0, kQuoteBytes)).append(".").append(decoration.substr(0, kQuoteBytes));
        Add(InfFault::kNeededDecorationMissing, r.where, scratch_);
    }

    // The entry of a name referred to, made when it is new. References come
    // in runs of one name (AddReg=R,R,R..., a section's candidates): the last
    // entry is kept, so a run costs one look-up and a comparison per
    // reference; entries never move. Found or made in one probe: a look-up
    // and then an insertion took two probes and two hashes for each missing
    // section.
    uint32_t IndexName(std::string_view name) {
        if (lastFound_ != NameTable<NameInfo>::kMissing && SameName(name, lastFoundName_)) return lastFound_;
        lastFound_ = names_.Index(name);
        lastFoundName_ = name;
        return lastFound_;
    }
    // A name's entry, as names_.Find gives it, through the same kept entry.
    uint32_t FindName(std::string_view name) {
        if (lastFound_ != NameTable<NameInfo>::kMissing && SameName(name, lastFoundName_))
            return lastFound_;
        const uint32_t entry = names_.Find(name);
        if (entry != NameTable<NameInfo>::kMissing) lastFound_ = entry, lastFoundName_ = name;
        return entry;
    }

    // A needed section here is run as a part of the first section that needs
    // it, so it serves that section's stage: [X.Services] needs [Y.Services],
    // an install section itself no stage's section.
    bool ResolveNeededStages() {
        std::vector<bool> needed;
        for (const Reference& r : references_) {
            if (Stopped()) return false;
            if (r.kind != Reference::kNeeds || r.section == NameTable<NameInfo>::kMissing) continue;
            const uint32_t section = r.section;
            if (needed.empty()) needed.assign(sections_.size(), false);
            if (needed[section]) continue;
            needed[section] = true;
            const std::string_view from = sections_[r.from].name, name = sections_[section].name;
            const std::string_view fromStage = StageOf(from), stage = StageOf(name);
            if (EqualNoCase(fromStage, stage)) continue;
            const std::string quotedName(name.substr(0, kQuoteBytes)), quotedFrom(from.substr(0, kQuoteBytes));
            if (!fromStage.empty() && !stage.empty()) {
                scratch_.assign(quotedName + "] is a ." + std::string(stage) + " section, but [" + quotedFrom +
                                 "], the first to need it, is a ." + std::string(fromStage) + " one");
                Add(InfFault::kNeededOtherStage, r.where, scratch_);
            } else if (!fromStage.empty()) {
                scratch_.assign(quotedName + "] should end in ." + std::string(fromStage) + ", as [" + quotedFrom +
                                 "], the first section to need it, does");
                Add(InfFault::kNeededWithoutStage, r.where, scratch_);
            } else {
                scratch_.assign(quotedName + "] is a ." + std::string(stage) + " section, but [" + quotedFrom +
                                 "], which needs it, is an install section of no stage");
                Add(InfFault::kNeededStageByInstall, r.where, scratch_);
            }
        }
        return true;
    }

    const char* text_;
    size_t length_;
    bool inf_, utf16_;
    uint16_t codePage_;
    bool (*ansiToUtf8_)(const char*, size_t, uint16_t, std::string&);
    std::string quoted_;
    std::string_view lastFoundName_;
    uint32_t lastFound_ = NameTable<NameInfo>::kMissing;
    // A message's text composed for Add, which copies it: one buffer for all.
    std::string scratch_;
    // Where the pool has a few texts quoted lately, each its own quote. Two
    // ways a set: of a few texts quoted in turns, two that share a set would
    // push each other out at every report.
    static constexpr size_t kRecentSets = 128;
    struct RecentArgument {
        uint32_t at = UINT32_MAX;  // in the pool
        uint32_t check = 0;        // the low bits of the text's hash
    };
    RecentArgument recentArguments_[kRecentSets * 2];
    uint8_t recentWay_[kRecentSets] = {};  // the way last answered from
    std::string joined_;  // a text given in parts, put together
    EntryNames entryNames_;
    std::string lastRaw_;  // the text of the last argument quoted in one part, and where the pool has it
    uint32_t lastArgument_ = UINT32_MAX;
    bool lastPlain_ = false;        // that text was its own quote (and lastRaw_ is not kept)
    bool lastAnswerPlain_ = false;  // the last answer of Argument in parts was a text that is its own quote
    char letters_[static_cast<size_t>(InfFault::kCount)];
    const std::atomic<bool>* stop_;
    InfReport report_;
    BlockList<InfProblem>& problems_;  // as found; Finish puts them in order into the report
    QuoteIndex& arguments_;
    uint32_t lineNumber_ = 1;

    BlockList<SectionInfo>& sections_;
    NameTable<NameInfo>& names_;
    uint32_t current_ = 0;
    bool inSection_ = false, inVersion_ = false, inStrings_ = false, inManufacturer_ = false;
    bool inDestinationDirs_ = false, inInterfaceInstall_ = false, plainSection_ = false;
    bool inSourceFiles_ = false, inSourceNames_ = false, sawSourceFiles_ = false, sawSourceNames_ = false;
    bool hasDefaultDestDir_ = false, sawCatalog_ = false, sawLayoutFile_ = false, catalogForAll_ = false;
    bool includes_ = false;  // some section has Include=
    uint8_t catalogArchitectures_ = 0;  // of the CatalogFile.NTarch= entries
    Where manufacturerWhere_{0, 0, 0}, defaultInstallWhere_{0, 0, 0}, classInstallWhere_{0, 0, 0};
    std::string_view defaultInstallName_;
    Value provider_, className_, classGuid_, pnpLockdown_;
    // Primitive drivers: [DefaultInstall.NTarch], and neither a plain [DefaultInstall] nor [Manufacturer].
    bool inDecoratedUninstall_ = false;
    struct NamedSection {
        std::string_view name;  // a .Services stage's without it
        Where where;
        Value legacy;  // its LegacyUninstall=, if it says one
        bool stage = false;  // a .Services stage
        bool uninstall = false;
    };
    std::vector<NamedSection> plainDefaultInstalls_, decoratedUninstalls_;
    // The copy chain: CopyFiles= targets, the file lines of every section,
    // [SourceDisksFiles] and [SourceDisksNames] keys, [DestinationDirs] keys.

    std::vector<std::pair<std::string_view, Where>> singleCopies_, diskRefs_;
    NameTable<NameInfo> sourceFiles_, diskIds_, destinationDirs_;
    // [DestinationDirs]: each section's directory as written, and DefaultDestDir's.
    std::unordered_map<std::string_view, std::string_view, NoCaseHash, NoCaseEqual> destinationDirValues_;
    std::string_view defaultDestDir_;
    bool manufacturerSeen_ = false, mayBeModels_ = true;
    NameSet& keys_;
    Where versionWhere_{0, 0, 0};
    bool sawSignature_ = false, warnedOutside_ = false;
    Where nonAsciiText_{0, 0, 0}, nonAsciiComment_{0, 0, 0};
    std::string_view nonAsciiRun_;

    BlockList<ModelsEntry> models_;
    BlockList<std::pair<std::string_view, Where>> decorations_;
    HashSet modelsHashes_;
    bool modelsByString_ = false, namedByPlaceholder_ = false;
    std::vector<bool> reportedTwoDirectives_;
    std::vector<uint32_t> stringCounts_;  // keys of each [Strings] section, by section
    struct ServiceBinary {
        uint32_t section;
        std::string_view value;
        Where where;
    };
    BlockList<ServiceBinary> serviceBinaries_;
    struct ServiceEntry {
        std::string_view service, install;  // AddService=service,flags,install
        Where where;
        uint32_t from;
        // The reference of its install section, the next the line makes: once
        // resolved, it says which section that is without another look-up.
        uint32_t reference;
    };
    BlockList<ServiceEntry> services_;
    struct EmptyKey {
        uint32_t section;
        std::string_view key;
        Where where;
    };
    std::vector<EmptyKey> emptyServiceKeys_;  // ServiceType= and the like with nothing after them
    struct RegistryLine {
        uint32_t section;
        std::string_view root, subkey, value, setting;  // setting: the flags and the data, as written
        Where where;
    };
    // Lists that grow a block at a time: a vector of these moved every line it
    // held at each growth, into memory not yet touched.
    BlockList<RegistryLine> registryLines_, hkrLines_;
    NameTable<uint8_t> decorated_;
    bool learnedArchitectures_ = false;
    NameTable<uint32_t> modelsHome_;
    bool learnedModelsHomes_ = false;
    std::vector<uint8_t> architectures_;  // by section, kUnknownArchitectures until asked
    Where firstDirid13_{0, 0, 0};
    BlockList<Reference>& references_;
    BlockList<Reference>& candidates_;
    BlockList<std::string_view> hardware_;  // each candidate's second field: a device's hardware ID
    std::vector<std::pair<uint32_t, Where>> coInstallers_;  // the sections that set CoInstallers32, and where
    std::deque<std::string>& owned_;
    BlockList<TokenUse>& tokens_;
    NameTable<StringInfo>& strings_;
    BlockList<uint32_t>& copyRefs_;
    BlockList<FileLine>& fileLines_;
    NameTable<NameInfo>& destinations_;
    uint32_t occurrence_ = 0;  // counts section headers
};

// An AutoRun file shares the extension but is read as an INI file: it has an
// [AutoRun] section and no [Version], whatever it is called.
bool IsAutoRunText(const char* text, size_t length) {
    // An AutoRun file is small; a driver INF of megabytes need not be read twice to say it is none.
    length = std::min<size_t>(length, 64 * 1024);
    bool autoRun = false;
    for (size_t at = 0; at < length;) {
        size_t e = at;
        while (e < length && text[e] != '\n' && text[e] != '\r') ++e;
        const std::string_view line = Trim(std::string_view(text + at, e - at));
        at = e + 1;
        if (line.empty() || line.front() != '[') continue;
        const size_t close = line.find(']');
        const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() : close - 1));
        if (EqualNoCase(name, "version")) return false;
        if (EqualNoCase(name, "autorun") || StartsNoCase(name, "autorun.")) autoRun = true;
    }
    return autoRun;
}

}  // namespace

const char* InfFaultCode(InfFault fault) { return RuleOf(fault).code; }
InfSeverity InfFaultSeverity(InfFault fault) { return InfFaultSeverity(fault, kDefaultInfMode); }
InfSeverity InfFaultSeverity(InfFault fault, InfMode mode) {
    return SeverityLetter(fault, mode) == 'W' ? InfSeverity::kWarning : InfSeverity::kError;
}
bool InfFaultReported(InfFault fault, InfMode mode) { return SeverityLetter(fault, mode) != 'N'; }

uint16_t InfFaultNumber(InfFault fault) { return NumberOf(RuleOf(fault).code); }

const char* InfRuleExplanation(uint16_t number) {
    struct Explanation {
        uint16_t number;
        const char* text;
    };
    static const Explanation kExplanations[] = {
        {1001, "An INF starts with a [Version] section whose Signature is \"$Windows NT$\" (or \"$Chicago$\").\n"
               "Without it Windows does not read the file as an INF at all."},
        {1002, "A line Windows cannot parse: a section header without its closing ], or a quote left open.\n"
               "Close the bracket or the quote; write \"\" for a quote inside quotes."},
        {1003, "An INF is read as ANSI in the system's code page unless it is UTF-16 LE with a byte order mark.\n"
               "Text beyond ASCII in any other encoding turns into other letters: save the file as UTF-16 LE."},
        {1005, "A directive such as AddReg= or CopyFiles= names the sections it runs; an empty one names none.\n"
               "Name the section, or remove the line."},
        {1006, "A key that needs a value has none: ServiceType=, StartType=, ErrorControl= or ServiceBinary= of a\n"
               "service install section, Include=, or Class, ClassGuid, Provider, CatalogFile or PnpLockdown of\n"
               "[Version]. AddService= needs the service's name unless flag 0x2 installs no driver (a null driver)."},
        {1014, "Each line of an AddReg, DelReg or BitReg section starts with the registry root: HKCR, HKCU,\n"
               "HKLM, HKU, or HKR (the device's, the driver's or the service's own key). Windows skips any other."},
        {1016, "A copied file's source is found through [SourceDisksFiles] (which disk) and [SourceDisksNames]\n"
               "(where that disk is), or a LayoutFile= that has them. With only one of the two no file the INF\n"
               "copies can be found: add the other."},
        {1008, "Each [SourceDisksFiles] entry says on which disk the file is: file.sys = 1,,,subdir.\n"
               "The disk id must be a number that [SourceDisksNames] lists."},
        {1010, "A GUID is written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, in braces, with hexadecimal digits."},
        {1011, "Each [Manufacturer] entry names the models section that lists the maker's devices:\n"
               "%Maker% = Models, NTamd64.10.0...16299."},
        {1088, "A directive of [Version] given twice: Windows takes one and ignores the other. Keep one."},
        {1199, "DIRID 13 (files run from the driver store) works from Windows 10 version 1709 (build 16299) on.\n"
               "Decorate each models section with NTamd64.10.0...16299 (or a later build) so older Windows\n"
               "never installs it."},
        {1203, "A directive names a section that the INF does not define. Define it, or correct the name."},
        {1204, "Provider names who wrote the INF. \"Microsoft\" is for Windows' own INF files."},
        {1205, "One section is named by two different directives (AddReg= and DelReg=, say). A section serves\n"
               "one kind of directive: give each its own section."},
        {1209, "A section is defined twice; Windows joins them, which is rarely what was meant. Merge them."},
        {1212, "An INF is either a driver package with [Manufacturer] or a simple install with [DefaultInstall],\n"
               "not both."},
        {1213, "A catalog (.cat) is named in [Version]'s CatalogFile=, not copied through [SourceDisksFiles]."},
        {1214, "CatalogFile= names the package's catalog: a plain file name ending in .cat, without a path."},
        {1217, "DriverVer's version is w.x.y.z (fewer parts count as zeros), each part a number below 65535,\n"
               "not all of them zero."},
        {1218, "DriverVer's date is MM/DD/YYYY (or with hyphens), a date that exists."},
        {1220, "A section that comes from an included INF is reached through Needs= in a section that has the\n"
               "matching Include=; naming it in another directive does not find it."},
        {1230, "Every file a CopyFiles= section copies must be listed in [SourceDisksFiles] (or a decorated\n"
               "[SourceDisksFiles.arch]), which says where in the package it is."},
        {1233, "A driver package names its catalog in [Version]: CatalogFile=name.cat. Signing needs it.\n"
               "With only decorated ones (CatalogFile.NTx86=), each platform the models sections install on\n"
               "needs its own, or an undecorated CatalogFile= for the rest."},
        {1235, "A %name% token must be defined in [Strings]. For a percent sign itself write %%; a lone % is\n"
               "read as the start of a token."},
        {1273, "The disk id of a [SourceDisksFiles] entry must be listed in [SourceDisksNames]."},
        {1275, "Each section CopyFiles= runs needs a directory: name it in [DestinationDirs], or give\n"
               "[DestinationDirs] a DefaultDestDir."},
        {1280, "ClassGuid is the GUID of a class Windows defines, and Class names another: Class and ClassGuid\n"
               "must name one class."},
        {1281, "Class names a class Windows defines, and ClassGuid is not its GUID: use that class's GUID."},
        {1284, "The class is one Windows keeps for its own drivers; a vendor's INF does not install into it."},
        {1285, "[ClassInstall32] installs a new device class; a class Windows defines is installed already."},
        {1294, "A string is defined twice in one [Strings] section: keep one."},
        {1295, "Each localized [Strings.LCID] section holds the same strings as [Strings]; a missing one shows\n"
               "the untranslated key."},
        {1296, "A device listed in a models section needs a service: the .Services section of the install\n"
               "section Windows picks for it must set one up with AddService= (flag 0x2 makes it the device's\n"
               "own). A device that needs no driver of its own says AddService=,2 (a null driver)."},
        {1303, "AddReg= sets CoInstallers32, which names a co-installer: a DLL Windows ran while installing\n"
               "a device. Co-installers are legacy; driver packages may not have them. Do that work in the\n"
               "driver, a software component ([DDInstall.Components]) or an app."},
        {1274, "A section name or a [Manufacturer] decoration holds $ARCH$ in other letters than capitals\n"
               "($arch$, $Arch$). stampinf fills in the architecture when the package is built, but only for\n"
               "$ARCH$ as written: the name stays unresolved, and no platform picks the section. Write $ARCH$.\n"
               "$ARCH$ itself is left to the build: the INF is checked before stampinf runs."},
        {1297, "The models sections list no device, so the INF installs on nothing. A driver without devices is\n"
               "a primitive driver: use [DefaultInstall] instead."},
        {1314, "Needs= names a section that is not in this INF and the section has no Include= naming the INF\n"
               "that has it. Add Include=that.inf."},
        {1310, "A section Needs= names in this INF runs as a part of the first section that needs it, so it\n"
               "serves that section's stage: [X.NT.Services] needs a .Services section, not a .HW one."},
        {1311, "A stage's section ([X.NT.Services], [X.NT.HW]) needs a section of the same stage: name\n"
               "[Y.Services], not the plain [Y]."},
        {1312, "An install section itself ([X.NT]) needs an install section, not a stage's section such as\n"
               "[Y.Services]: name that one from [X.NT.Services]."},
        {1315, "Needs= names a section that is not in this INF, and no section includes another INF that could\n"
               "have it. Add the section, or Include= the INF that has it."},
        {1316, "The needed section is here only in forms for other platforms ([Y.NTx86]) and not for the\n"
               "platform of the section that needs it ([X.NTamd64] needs [Y.NTamd64] or [Y.NT])."},
        {1324, "[Version] should say PnpLockdown=1, so that programs other than the installer cannot change the\n"
               "driver's installed files."},
        {1320, "In the Windows Driver mode a package is isolated: the keys its AddReg= sections make live under\n"
               "HKR (the device's or the service's own keys), not under HKLM, HKCU or HKCR."},
        {1321, "In the Windows Driver mode a package is isolated: the values its AddReg= sections set live under\n"
               "HKR (the device's or the service's own keys), not under HKLM, HKCU, HKCR or HKU."},
        {1322, "In the Windows Driver mode a package is isolated: [DestinationDirs] sends its files to DIRID 13,\n"
               "the driver store, and they run from there."},
        {1323, "In the Windows Driver mode a service's values live under its Parameters key:\n"
               "HKR,Parameters,Name,... in the service's AddReg section."},
        {1013, "The section AddService= names must say ServiceType=, StartType=, ErrorControl= and\n"
               "ServiceBinary=: Windows cannot create the service without them."},
        {1331, "Two AddReg sections set one value under HKLM (or another root of the whole machine) to\n"
               "different data. Where both install sections run, the last one wins: set it in one place."},
        {1330, "Two CopyFiles= sections copy different source files to one destination file (same directory,\n"
               "same name). Where both install sections run, the last copy wins: give each its own name."},
        {1332, "Two service install sections of one service set one of its values (HKR in their AddReg sections)\n"
               "to different data. Where both install sections run, the last one wins: set it in one place."},
        {1333, "One service is installed by two AddService= lines whose service install sections differ. Where\n"
               "both install sections run, the last one decides: give each setup its own service name."},
        {1420, "An INF with [DefaultInstall] and no [Manufacturer] installs as a primitive driver, which\n"
               "Windows installs and removes itself, only when its [DefaultInstall] is decorated for each\n"
               "architecture ([DefaultInstall.NTamd64]) and no undecorated one is left."},
        {1421, "Without [Manufacturer] the INF is a primitive driver's: [DefaultInstall] and [DefaultUninstall]\n"
               "are decorated for an architecture ([DefaultInstall.NTamd64]), never plain or only .NT."},
        {1422, "A primitive driver needs no uninstall section. A [DefaultUninstall.NTamd64] kept for older\n"
               "Windows says LegacyUninstall=1, so that Windows that installs primitive drivers ignores it."},
        {1402, "UMDF version 1 is no longer supported: port the driver to UMDF 2 (UmdfLibraryVersion=2.x)."},
        {2001, "A string of [Strings] that no line uses. Remove it, or use it."},
        {2083, "A section no directive, [Manufacturer] entry or decoration reaches: it is never used."},
        {2084, "The service's binary should be a file this INF copies (a CopyFiles= destination)."},
        {2085, "ServiceBinary= is a path under a DIRID, such as %13%\\driver.sys, not a fixed path."},
        {1100, "(INI) Lines before the first section header belong to no section; most programs ignore them."},
    };
    for (const Explanation& e : kExplanations)
        if (e.number == number) return e.text;
    return nullptr;
}

bool IsIniName(std::string_view fileName) {
    // INI-like names people open here: settings, shortcuts, desktop entries,
    // Windows themes and shell command files, playlists, editor and git settings.
    static constexpr std::string_view kSuffixes[] = {".ini",       ".cfg", ".conf",         ".url",      ".desktop",
                                                     ".directory", ".theme", ".scf",        ".pls",      ".editorconfig",
                                                     ".gitconfig", ".gitmodules"};
    const std::string_view base = BaseName(fileName);
    for (const std::string_view suffix : kSuffixes)
        if (EndsNoCase(base, suffix)) return true;
    return EqualNoCase(base, "autorun.inf");
}

InfKind InfKindOf(const char* text, size_t length, const InfSource& source) {
    if (IsInfDocument(source.fileName, text, length)) return InfKind::kInf;
    // A document not yet saved has no name to go by: in an editor of INI and INF files it is most likely one.
    if (source.iniByChoice || source.fileName.empty() || IsIniName(source.fileName) || IsAutoRunText(text, length))
        return InfKind::kIni;
    return InfKind::kNone;
}

bool IsInfDocument(std::string_view fileName, const char* text, size_t length) {
    const std::string_view base = BaseName(fileName);
    if ((EndsNoCase(base, ".inf") || EndsNoCase(base, ".inx")) && !EqualNoCase(base, "autorun.inf"))
        return !IsAutoRunText(text, length);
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
    InfSource source{fileName, false};
    // Read as Windows reads a file that has no mark of Unicode: in the ANSI
    // code page, here the Western one, so a quote of it prints as UTF-8.
    source.codePage = 1252;
    if (!DecodeText(bytes, length, encoding, text)) return CheckInfText(bytes, length, source);
    source.utf16OnDisk = IsUtf16(encoding);
    source.codePage = 0;
    return CheckInfText(text.data(), text.size(), source);
}

std::string_view InfProblemArgument(const InfReport& report, const InfProblem& problem) {
    const std::string& pool = report.arguments;
    if (problem.argument + 2 > pool.size()) return {};
    return std::string_view(pool).substr(problem.argument + 2, PooledSize(pool, problem.argument));
}

std::string InfProblemMessage(const InfReport& report, const InfProblem& problem) {
    const Rule& rule = RuleOf(problem.fault);
    std::string message(rule.before);
    message += InfProblemArgument(report, problem);
    message += rule.after;
    return message;
}

}  // namespace vp
