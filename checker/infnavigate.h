// Following an INF's references: an index of a text's sections, the names its
// values give, its [Strings] keys and its file lists, built in one linear pass
// by the checker's own rules, and what the editor asks of it: where a name is
// defined, where it is used, what a value means, and the edits of a rename.
// Positions are byte offsets into the indexed text (the editor's positions).
// Portable: no Win32 header.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

// What a stretch of the text is to the index.
enum class InfItemKind : uint8_t {
    kHeader,       // a section header's name
    kSection,      // a value naming a section (CopyFiles=, AddReg=, DestinationDirs' keys, ...)
    kInstall,      // a models entry's install section: applies through its decorations
    kModels,       // a [Manufacturer] entry's models section name
    kDecoration,   // a [Manufacturer] entry's decoration (NTamd64.10.0...16299)
    kString,       // a %strkey%: the key without its percents
    kDirid,        // a %13%: the number without its percents
    kStringKey,    // a key in a [Strings] section (or a locale's [Strings.0407])
    kCandidate,    // an entry's first value, an install section only in a models section
    kIniName,      // an INI value that names one of its sections
};

struct InfItem {
    uint32_t begin, end;  // bytes of the name
    uint32_t line;        // from 1
    uint32_t section;     // the section it stands in (UINT32_MAX: before any)
    InfItemKind kind;
    uint8_t directive;    // for kSection: which directive names it (kNoDirective: none)
};

constexpr uint8_t kNoDirective = 0xFF;

// A place the resolver points at.
struct InfPlace {
    size_t position;   // where the caret goes
    uint32_t line;     // from 1
    std::string text;  // the line, as written (cut when long)
};

struct InfDefinition {
    bool found = false;
    std::string name;                // what was looked up
    std::vector<InfPlace> places;    // the first is the jump; others apply too
    std::string message;             // when not found: why, for the status line
};

struct InfReferences {
    bool found = false;
    std::string name;
    std::vector<InfPlace> uses;      // one per line that uses the name, in order
    std::string message;
};

// One replacement of a rename, in text order, never overlapping.
struct InfEdit {
    size_t begin, end;
    std::string text;
};

struct InfRenameTarget {
    bool found = false;
    bool stringKey = false;  // a [Strings] key, else a section
    std::string name;        // the name the dialog offers (a decorated section's base)
    std::string message;
};

class InfIndex {
public:
    // Indexes `text` (ANSI bytes, or UTF-8), which the index keeps. `inf`: the
    // INF rules, else the INI ones. A stop set from another thread ends the
    // pass soon; the index is then empty and Ready() false.
    void Build(std::string text, bool inf, const std::atomic<bool>* stop = nullptr);

    bool Ready() const;
    bool Inf() const;
    const std::string& Text() const;
    const std::vector<InfItem>& Items() const;

    // The item whose name covers `position`, or null. A %token%'s percents and
    // a header's "[" count as its own, and so does the place just after a name.
    const InfItem* ItemAt(size_t position) const;

    InfDefinition Definition(size_t position) const;
    InfReferences References(size_t position) const;
    // What a value at `position` means: a string's values, a DIRID, flags, a
    // decoration; empty when nothing is known.
    std::string Meaning(size_t position) const;

    InfRenameTarget RenameTarget(size_t position) const;
    // Empty when the name may be given; else why not.
    std::string RenameRefusal(size_t position, std::string_view newName) const;
    // The replacements, in text order; empty when refused.
    std::vector<InfEdit> RenameEdits(size_t position, std::string_view newName) const;

    struct Data;

private:
    // Shared, never changed once built: a copy of an index costs nothing, and
    // the views its tables hold into the text stay where they are.
    std::shared_ptr<const Data> data_;
};

// The console's text for Find References: a "Line 17: CopyFiles=Nav_Files"
// line per use, then the count.
std::string InfReferencesText(const InfReferences& refs);

// The meanings tables, by themselves for the tests and the tips.
// A DIRID's folder (12: "the drivers folder (%SystemRoot%\\System32\\drivers)"); null when not known.
const char* InfDiridMeaning(long dirid);
// "0x00010001: REG_DWORD" and the like for an AddReg flags field.
std::string InfAddRegFlagsMeaning(std::string_view field);
// HKR, HKLM, ...: the key a registry line writes under; null when not a root.
const char* InfRegistryRootMeaning(std::string_view root);
// AddService's flags field.
std::string InfAddServiceFlagsMeaning(std::string_view field);
// ServiceType=, StartType=, ErrorControl=: the value's meaning; empty when not known.
std::string InfServiceValueMeaning(std::string_view key, std::string_view value);
// NTamd64.10.0...16299: "x64, Windows 10 build 16299 and later"; empty when not a decoration.
std::string InfDecorationMeaning(std::string_view decoration);

}  // namespace vp
