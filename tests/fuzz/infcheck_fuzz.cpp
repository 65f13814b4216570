// libFuzzer target: any bytes as an INF or INI text give a list of problems,
// never a crash; every mark lies inside its line, every message builds, is
// UTF-8 and holds no control character, so one report is one line of output.
// Inputs grow to a megabyte: with the grow bit the input is PREFIX \0 UNIT \0
// SUFFIX and UNIT is repeated to fill 1 MB, so a shape whose cost grows with
// the square of a line (a header of many decorations, an entry continued over
// many lines, ...) runs into the per-input time limit of scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "infcheck.h"
#include "grown.h"

namespace {

bool IsCleanUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) { ++i; continue; }
        const size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the file: its name decides the rules, UTF-16 on disk
    // or not, grown or not, the mode and whether the text is ANSI.
    static const char* const kNames[] = {"a.inf", "a.ini", "b.INX", "autorun.inf"};
    vp::InfSource source{kNames[data[0] & 3], (data[0] & 4) != 0};
    source.mode = static_cast<vp::InfMode>(((data[0] >> 4) & 3) % 3);
    source.codePage = (data[0] & 0x40) ? 1252 : 0;
    const std::string text = (data[0] & 8) ? vpfuzz::Grown(reinterpret_cast<const char*>(data + 1), size - 1)
                                           : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t length = text.size();
    const vp::InfReport report = vp::CheckInfText(text.data(), length, source);

    std::vector<size_t> starts{0}, ends;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        ends.push_back(i);
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
        starts.push_back(i + 1);
    }
    ends.push_back(length);
    size_t errors = 0;
    for (const vp::InfProblem& p : report.problems) {
        if (p.line < 1 || p.line > starts.size() || p.column < 1) std::abort();
        const size_t at = starts[p.line - 1] + p.column - 1;
        if (at > ends[p.line - 1] || at + p.length > ends[p.line - 1]) std::abort();
        const std::string message = vp::InfProblemMessage(report, p);
        if (message.empty() || message.size() > 1000 || !IsCleanUtf8(message)) std::abort();
        if (!vp::InfFaultReported(p.fault, source.mode)) std::abort();
        if (p.severity != vp::InfFaultSeverity(p.fault, source.mode)) std::abort();
        if (p.severity == vp::InfSeverity::kError) ++errors;
    }
    if (errors != report.errors || errors + report.warnings != report.problems.size()) std::abort();
    return 0;
}
