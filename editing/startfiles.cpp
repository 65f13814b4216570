// What a start asks for, the hand-over block, the recent files and a typed line number.
#include "startfiles.h"

#include <algorithm>
#include <cstring>

namespace vp {

const char kStartUsage[] =
    "Vostra Pellam 0.4\r\n\r\n"
    "VostraPellam [/new] [file ...]\r\n\r\n"
    "Opens each file in a document of its own. When the program runs already,\r\n"
    "the files open in its window.\r\n\r\n"
    "/new   a window of its own, even when the program runs already\r\n"
    "/?     this help";

namespace {

std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool SamePath(const std::string& a, const std::string& b) { return AsciiLower(a) == AsciiLower(b); }

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Whether the bytes are well-formed UTF-8 with no control characters.
bool IsCleanUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || c < 0x20 || c == 0x7F || i + n > s.size()) return false;
        if (n == 2 && c < 0xC2) return false;
        for (size_t k = 1; k < n; ++k)
            if (!IsUtf8Continuation(static_cast<unsigned char>(s[i + k]))) return false;
        i += n;
    }
    return true;
}

constexpr char kSection[] = "[Recent Files]";

}  // namespace

bool IsFullPath(const std::u16string& p) {
    if (p.size() >= 3 && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/') &&
        ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')))
        return true;
    return p.size() >= 3 && p[0] == u'\\' && p[1] == u'\\' && p[2] != u'\\';
}

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool StartsWithFolded(const std::u16string& s, size_t at, const char16_t* word) {
    for (size_t i = 0; word[i] != 0; ++i)
        if (at + i >= s.size() || FoldAscii(s[at + i]) != word[i]) return false;
    return true;
}

bool IsDriveRoot(const std::u16string& p, size_t at) {
    return p.size() >= at + 3 && FoldAscii(p[at]) >= u'A' && FoldAscii(p[at]) <= u'Z' && p[at + 1] == u':' &&
           p[at + 2] == u'\\';
}

// \\server\share followed by the end or a backslash: `at` is just past the two backslashes.
bool IsShare(const std::u16string& p, size_t at) {
    const size_t serverEnd = p.find(u'\\', at);
    if (serverEnd == std::u16string::npos || serverEnd == at) return false;
    const size_t shareEnd = p.find(u'\\', serverEnd + 1);
    return (shareEnd == std::u16string::npos ? p.size() : shareEnd) > serverEnd + 1;
}

// The system opens these names as devices in any folder, with any extension
// and with trailing spaces or dots; the superscript digits count as digits.
bool IsDeviceName(const std::u16string& component) {
    size_t end = component.find_first_of(u".:");
    if (end == std::u16string::npos) end = component.size();
    while (end > 0 && component[end - 1] == u' ') --end;
    const std::u16string base = component.substr(0, end);
    static const char16_t* const kNames[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (const char16_t* name : kNames)
        if (base.size() == std::char_traits<char16_t>::length(name) && StartsWithFolded(base, 0, name)) return true;
    if (base.size() == 4 && (StartsWithFolded(base, 0, u"COM") || StartsWithFolded(base, 0, u"LPT"))) {
        const char16_t d = base[3];
        return (d >= u'0' && d <= u'9') || d == u'\u00B9' || d == u'\u00B2' || d == u'\u00B3';
    }
    return false;
}

}  // namespace

bool IsPlainFilePath(const std::u16string& path) {
    // The system reads either slash as a separator: so does the rule.
    std::u16string p = path;
    for (char16_t& c : p)
        if (c == u'/') c = u'\\';
    bool plain = false;
    if (StartsWithFolded(p, 0, u"\\\\?\\")) {
        // The long form of a drive path or a share, and nothing else of what the prefix can reach.
        plain = IsDriveRoot(p, 4) || (StartsWithFolded(p, 4, u"UNC\\") && IsShare(p, 8));
    } else if (p.size() >= 3 && p[0] == u'\\' && p[1] == u'\\') {
        plain = p[2] != u'.' && p[2] != u'?' && IsShare(p, 2);
    } else {
        plain = IsDriveRoot(p, 0);
    }
    if (!plain) return false;
    const size_t slash = p.find_last_of(u'\\');
    return !IsDeviceName(p.substr(slash + 1));
}

std::u16string JoinStartName(const std::u16string& folder, const std::u16string& name) {
    const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (IsFullPath(name) || (name.size() >= 2 && (name[1] == u':' || (separator(name[0]) && separator(name[1])))))
        return name;
    if (name.empty() || !separator(name[0])) return folder + u"\\" + name;
    // From the root: the folder's drive, or its \\server\share.
    std::u16string root = folder.substr(0, 2);
    if (folder.size() > 2 && separator(folder[0]) && separator(folder[1])) {
        const size_t serverEnd = folder.find_first_of(u"\\/", 2);
        const size_t shareEnd = serverEnd == std::u16string::npos ? serverEnd : folder.find_first_of(u"\\/", serverEnd + 1);
        root = folder.substr(0, shareEnd);
    }
    return root + name;
}

StartRequest ReadStartArguments(const std::vector<std::string>& words) {
    StartRequest request;
    bool options = true;
    for (const std::string& word : words) {
        if (word.empty()) continue;
        if (options) {
            const std::string option = AsciiLower(word);
            if (option == "--") {
                options = false;
                continue;
            }
            if (option == "/?" || option == "-?" || option == "-h" || option == "/h" || option == "--help") {
                request.help = true;
                continue;
            }
            if (option == "/new" || option == "-n" || option == "--new") {
                request.separate = true;
                continue;
            }
            if (word[0] == '/' || word[0] == '-') {
                if (request.unknown.empty()) request.unknown = word;
                request.help = true;
                continue;
            }
            options = false;
        }
        request.files.push_back(word);
    }
    return request;
}

namespace {

void PutNumber(std::u16string& block, uint32_t n) {
    block += static_cast<char16_t>(n & 0xFFFF);
    block += static_cast<char16_t>(n >> 16);
}

uint32_t NumberAt(const std::u16string& block, size_t at) {
    return static_cast<uint32_t>(block[at]) | (static_cast<uint32_t>(block[at + 1]) << 16);
}

constexpr size_t kHeaderUnits = 6;

}  // namespace

std::u16string MakeHandOver(const HandOver& handOver) {
    std::u16string block;
    PutNumber(block, handOver.sender);
    PutNumber(block, handOver.sentAt);
    PutNumber(block, handOver.waitMs);
    for (const std::u16string& p : handOver.paths) {
        block += p;
        block += u'\0';
    }
    block += u'\0';
    return block;
}

bool SenderStillWaits(const HandOver& handOver, uint32_t now) { return now - handOver.sentAt < handOver.waitMs; }

bool ReadHandOver(const void* bytes, size_t size, HandOver& handOver) {
    handOver = HandOver{};
    if (bytes == nullptr || size < (kHeaderUnits + 3) * sizeof(char16_t) || size > kHandOverMostBytes || size % 2 != 0)
        return false;
    std::u16string block(size / 2, u'\0');
    std::memcpy(&block[0], bytes, size);
    if (block[block.size() - 1] != u'\0' || block[block.size() - 2] != u'\0') return false;
    HandOver read;
    read.sender = NumberAt(block, 0);
    read.sentAt = NumberAt(block, 2);
    read.waitMs = NumberAt(block, 4);
    size_t at = kHeaderUnits;
    while (at < block.size() - 1) {
        const size_t end = block.find(u'\0', at);
        const std::u16string path = block.substr(at, end - at);
        if (path.empty() || path.size() > 32767 || !IsPlainFilePath(path) || read.paths.size() == kHandOverMostPaths)
            return false;
        for (char16_t c : path)
            if (c < 0x20) return false;
        read.paths.push_back(path);
        at = end + 1;
    }
    if (read.paths.empty()) return false;
    handOver = read;
    return true;
}

void RecentFiles::Add(const std::string& path) {
    Remove(path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kMost) paths_.resize(kMost);
}

void RecentFiles::Remove(const std::string& path) {
    paths_.erase(std::remove_if(paths_.begin(), paths_.end(), [&](const std::string& p) { return SamePath(p, path); }),
                 paths_.end());
}

std::string RecentFiles::Text() const {
    // UTF-8 with its mark, so that any file name is kept as it is.
    std::string text = "\xEF\xBB\xBF; The files used last in Vostra Pellam, most recent first.\r\n";
    text += kSection;
    text += "\r\n";
    for (size_t i = 0; i < paths_.size(); ++i) text += std::to_string(i + 1) + "=" + paths_[i] + "\r\n";
    return text;
}

RecentFiles RecentFiles::FromText(const std::string& text) {
    RecentFiles list;
    std::vector<std::pair<int, std::string>> found;
    bool inSection = false;
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inSection = AsciiLower(line) == AsciiLower(kSection);
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos || equals == 0 || equals > 2) continue;
        const std::string key = line.substr(0, equals);
        if (key.find_first_not_of("0123456789") != std::string::npos) continue;
        const int n = std::stoi(key);
        const std::string path = line.substr(equals + 1);
        if (n < 1 || n > static_cast<int>(kMost) || path.empty() || !IsCleanUtf8(path)) continue;
        found.emplace_back(n, path);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = found.rbegin(); it != found.rend(); ++it) list.Add(it->second);
    return list;
}

std::string ShortenMiddle(const std::string& path, size_t most) {
    // Counted in characters: a multi-byte character is never cut.
    std::vector<size_t> starts;
    for (size_t i = 0; i < path.size(); ++i)
        if (!IsUtf8Continuation(static_cast<unsigned char>(path[i]))) starts.push_back(i);
    if (starts.size() <= most || most < 5) return path;
    const size_t keep = most - 3;
    const size_t head = keep / 2;
    const size_t tail = keep - head;
    return path.substr(0, starts[head]) + "..." + path.substr(starts[starts.size() - tail]);
}

std::string RecentMenuLabel(size_t index, const std::string& path) {
    std::string shown;
    for (char c : ShortenMiddle(path, 60)) {
        shown += c;
        if (c == '&') shown += '&';
    }
    const std::string number = index + 1 < 10 ? "&" + std::to_string(index + 1) : "1&0";
    return number + " " + shown;
}

bool ReadLineNumber(const std::string& typed, int64_t lines, int64_t& line, std::string& message) {
    const size_t first = typed.find_first_not_of(" \t");
    const size_t last = typed.find_last_not_of(" \t");
    const std::string digits = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    message = "Type a line number from 1 to " + std::to_string(lines) + ".";
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    line = std::stoll(digits);
    if (line < 1 || line > lines) return false;
    message.clear();
    return true;
}

}  // namespace vp
