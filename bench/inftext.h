// The texts the file benchmarks open, written straight to disk so that a
// benchmark of a gigabyte file does not itself hold a gigabyte.
#pragma once

#include <windows.h>

#include <cstdint>
#include <random>
#include <string>

#include "encoding.h"

namespace vpbench {

// "brackets": an INF-like text with a "[n]" in every value line, about 26,000
// section entries per MB, the worst case for the section list. "realistic": a
// section every ~20 lines, comments, long values, rarely a bracket in a value,
// about one entry per KB, as real INF files are.
enum class InfText { kBrackets, kRealistic };

inline const char* InfTextName(InfText kind) { return kind == InfText::kBrackets ? "brackets" : "realistic"; }

inline void AppendInfLine(InfText kind, std::mt19937& rng, long line, std::string& out) {
    if (kind == InfText::kBrackets) {
        if (line % 20 == 0) out += "[Section" + std::to_string(line / 20) + "]\r\n";
        else if (rng() % 7 == 0) out += "; comment line " + std::to_string(rng() % 100000) + " [not a header]\r\n";
        else out += "Key" + std::to_string(rng() % 1000) + "=value,[" + std::to_string(rng() % 50) + "],%DIR%\\file.sys\r\n";
        return;
    }
    const long inSection = line % 20;
    if (inSection == 0) {
        out += "[Install.Section" + std::to_string(line / 20) + ".NTamd64]\r\n";
    } else if (inSection == 1 || rng() % 9 == 0) {
        out += "; " + std::string(20 + rng() % 40, 'c') + " note " + std::to_string(rng() % 100000) + "\r\n";
    } else if (rng() % 40 == 0) {
        out += "HKR,,DeviceCharacteristics,0x10001,0x100 ; [see notes]\r\n";
    } else {
        out += "Key" + std::to_string(rng() % 1000) + "=%DriverDir%\\" + std::string(10 + rng() % 30, 'f') +
               ".sys,0x" + std::to_string(rng() % 100000000) + ",\"Description of the device " +
               std::to_string(rng() % 1000) + "\"\r\n";
    }
}

// Values a translated INF file holds in its [Strings]: Latin-1 letters only,
// which the Western ANSI code page holds as the same bytes, so that one text
// can be written as ANSI, as UTF-8 and as UTF-16, character for character the
// same. Split where a hex digit follows an escape.
inline const char* LatinValue(unsigned which) {
    static const char* const kValues[] = {
        "P\xE9riph\xE9rique de stockage",   "Contr\xF4leur r\xE9seau",        "Gr\xF6\xDF" "e des Ger\xE4ts",
        "Schnittstelle f\xFCr Ger\xE4te",   "Adaptador de v\xED" "deo",       "Se\xF1" "al de reloj",
        "Lecteur \xE0 haute densit\xE9",    "Unit\xE0 di archiviazione",      "\xC5ngstr\xF6m m\xE5ler",
        "S\xF8kemotor for \xD8resund",      "Impressora t\xE9rmica",          "Fran\xE7" "ais (Canada)",
    };
    return kValues[which % (sizeof kValues / sizeof kValues[0])];
}

// The realistic text with every tenth section a [Strings] section of accented
// values, in Latin-1 (which is also its ANSI form here, the code page being
// 1252): about one line in twenty holds a few letters beyond ASCII.
inline void AppendLatinInfLine(std::mt19937& rng, long line, std::string& out) {
    const long section = line / 20, inSection = line % 20;
    if (section % 10 != 5) {
        AppendInfLine(InfText::kRealistic, rng, line, out);
    } else if (inSection == 0) {
        out += "[Strings.Section" + std::to_string(section) + "]\r\n";
    } else if (inSection == 1 || rng() % 9 == 0) {
        out += "; " + std::string(20 + rng() % 40, 'c') + " note " + std::to_string(rng() % 100000) + "\r\n";
    } else {
        out += "Str" + std::to_string(rng() % 1000) + "=\"" + LatinValue(rng()) + " " + std::to_string(rng() % 1000) +
               "\"\r\n";
    }
}

// Latin-1 text in a Unicode encoding (kUtf8, kUtf8Bom or a UTF-16 one),
// without its byte order mark. Written here, not by the program's own
// encoder, so that a save is checked against bytes it did not make.
inline void AppendLatinAs(vp::TextEncoding encoding, const std::string& latin, std::string& out) {
    const bool utf16 = encoding == vp::TextEncoding::kUtf16LeBom || encoding == vp::TextEncoding::kUtf16Le ||
                       encoding == vp::TextEncoding::kUtf16BeBom || encoding == vp::TextEncoding::kUtf16Be;
    const bool big = encoding == vp::TextEncoding::kUtf16BeBom || encoding == vp::TextEncoding::kUtf16Be;
    for (const char ch : latin) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (utf16) {
            out += big ? '\0' : static_cast<char>(c);
            out += big ? static_cast<char>(c) : '\0';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

inline std::string LatinByteOrderMark(vp::TextEncoding encoding) {
    switch (encoding) {
    case vp::TextEncoding::kUtf8Bom: return "\xEF\xBB\xBF";
    case vp::TextEncoding::kUtf16LeBom: return std::string("\xFF\xFE", 2);
    case vp::TextEncoding::kUtf16BeBom: return std::string("\xFE\xFF", 2);
    default: return std::string();
    }
}

// The text in memory (small sizes only).
inline std::string MakeInfText(InfText kind, size_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::string text;
    text.reserve(bytes + 256);
    for (long line = 0; text.size() < bytes; ++line) AppendInfLine(kind, rng, line, text);
    return text;
}

// 64-bit FNV-1a, to compare a gigabyte on disk with what was written without holding either.
inline uint64_t Fnv1a(uint64_t hash, const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return hash;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

// Writes the text to `path` a megabyte at a time; gives its hash.
inline uint64_t WriteInfFile(InfText kind, const std::string& path, uint64_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    uint64_t hash = kFnvStart, written = 0;
    std::string chunk;
    for (long line = 0; written < bytes; ++line) {
        AppendInfLine(kind, rng, line, chunk);
        if (chunk.size() >= (1u << 20) || written + chunk.size() >= bytes) {
            DWORD put = 0;
            WriteFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &put, nullptr);
            hash = Fnv1a(hash, chunk.data(), chunk.size());
            written += chunk.size();
            chunk.clear();
        }
    }
    CloseHandle(h);
    return hash;
}

// What WriteLatinInfFiles wrote: sizes and hashes of both files, and the
// text's size as UTF-8, which is what the editor holds of the Unicode file.
struct LatinFiles {
    uint64_t ansiBytes = 0, ansiHash = kFnvStart;
    uint64_t unicodeBytes = 0, unicodeHash = kFnvStart;
    uint64_t utf8Bytes = 0;
};

// Writes the Latin text until its UTF-8 form holds `utf8Bytes`: in `encoding`
// (byte order mark first) to `unicodePath`, and the same characters as ANSI to
// `ansiPath` unless that is empty. A megabyte at a time, as WriteInfFile.
inline LatinFiles WriteLatinInfFiles(vp::TextEncoding encoding, const std::string& unicodePath,
                                     const std::string& ansiPath, uint64_t utf8Bytes, unsigned seed) {
    std::mt19937 rng(seed);
    LatinFiles files;
    HANDLE unicode = CreateFileA(unicodePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    HANDLE ansi = INVALID_HANDLE_VALUE;
    if (!ansiPath.empty())
        ansi = CreateFileA(ansiPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const auto put = [](HANDLE h, const std::string& bytes, uint64_t& size, uint64_t& hash) {
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        hash = Fnv1a(hash, bytes.data(), bytes.size());
        size += bytes.size();
    };
    std::string latin, encoded = LatinByteOrderMark(encoding);
    uint64_t chunkUtf8 = 0;
    for (long line = 0; files.utf8Bytes < utf8Bytes; ++line) {
        const size_t from = latin.size();
        AppendLatinInfLine(rng, line, latin);
        for (size_t i = from; i < latin.size(); ++i)
            chunkUtf8 += static_cast<unsigned char>(latin[i]) < 0x80 ? 1 : 2;
        if (latin.size() >= (1u << 20) || files.utf8Bytes + chunkUtf8 >= utf8Bytes) {
            AppendLatinAs(encoding, latin, encoded);
            put(unicode, encoded, files.unicodeBytes, files.unicodeHash);
            if (ansi != INVALID_HANDLE_VALUE) put(ansi, latin, files.ansiBytes, files.ansiHash);
            files.utf8Bytes += chunkUtf8;
            chunkUtf8 = 0;
            latin.clear();
            encoded.clear();
        }
    }
    CloseHandle(unicode);
    if (ansi != INVALID_HANDLE_VALUE) CloseHandle(ansi);
    return files;
}

inline uint64_t HashFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    uint64_t hash = kFnvStart;
    std::string buffer(1u << 20, '\0');
    DWORD got = 0;
    while (ReadFile(h, &buffer[0], static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
        hash = Fnv1a(hash, buffer.data(), got);
    CloseHandle(h);
    return hash;
}

}  // namespace vpbench
