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

std::u16string MakeHandOver(const std::vector<std::u16string>& paths) {
    std::u16string block;
    for (const std::u16string& p : paths) {
        block += p;
        block += u'\0';
    }
    block += u'\0';
    return block;
}

bool ReadHandOver(const void* bytes, size_t size, std::vector<std::u16string>& paths) {
    paths.clear();
    if (bytes == nullptr || size < 4 * sizeof(char16_t) || size > kHandOverMostBytes || size % 2 != 0) return false;
    std::u16string block(size / 2, u'\0');
    std::memcpy(&block[0], bytes, size);
    if (block[block.size() - 1] != u'\0' || block[block.size() - 2] != u'\0') return false;
    size_t at = 0;
    while (at < block.size() - 1) {
        const size_t end = block.find(u'\0', at);
        const std::u16string path = block.substr(at, end - at);
        if (path.empty() || path.size() > 32767 || !IsFullPath(path) || paths.size() == kHandOverMostPaths) {
            paths.clear();
            return false;
        }
        for (char16_t c : path) {
            if (c < 0x20) {
                paths.clear();
                return false;
            }
        }
        paths.push_back(path);
        at = end + 1;
    }
    return !paths.empty();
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
