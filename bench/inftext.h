// The texts the file benchmarks open, written straight to disk so that a
// benchmark of a gigabyte file does not itself hold a gigabyte.
#pragma once

#include <windows.h>

#include <cstdint>
#include <random>
#include <string>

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
