// libFuzzer target: any bytes as an INF or INI text give a list of problems,
// never a crash; every mark lies inside its line and every message builds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "infcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the file: its name decides the rules, UTF-16 on disk or not.
    static const char* const kNames[] = {"a.inf", "a.ini", "b.INX", "autorun.inf"};
    const char* name = kNames[data[0] & 3];
    const bool utf16 = (data[0] & 4) != 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const vp::InfReport report = vp::CheckInfText(text, length, {name, utf16});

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
        if (vp::InfProblemMessage(report, p).empty()) std::abort();
        if (vp::InfFaultSeverity(p.fault) == vp::InfSeverity::kError) ++errors;
    }
    if (errors != report.errors || errors + report.warnings != report.problems.size()) std::abort();
    return 0;
}
