// The words of an INF as both of its readers see them: names compared without
// case (ASCII letters only; bytes at or above 0x80 are never letters), quotes
// and the section and key names that mean something to Windows.
// Portable: no Win32 header.
#pragma once

#include <string_view>

namespace vp::infwords {

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

inline bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

inline std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

inline bool Holds(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// [Strings] and its locale forms, [Strings.0407].
inline bool IsStringsSection(std::string_view name) {
    return EqualNoCase(name, "strings") || (StartsNoCase(name, "strings.") && name.size() > 8);
}

// The keys of a LogConfig section whose values are resource lists, not names.
inline bool IsResourceKey(std::string_view key) {
    static constexpr std::string_view kKeys[] = {"ioconfig", "memconfig", "irqconfig", "dmaconfig", "pccardconfig",
                                                 "mfcardconfig"};
    for (const std::string_view k : kKeys)
        if (EqualNoCase(key, k)) return true;
    return false;
}

}  // namespace vp::infwords
