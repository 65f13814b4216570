// What the editor says about a checked document's problems.
#include "problemtext.h"

#include <algorithm>

namespace vp {

namespace {

constexpr char kChecksSection[] = "[Checks]";
constexpr char kAsYouTypeKey[] = "AsYouType";

std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Safe for bytes at or above 0x80, which are never ASCII letters.
bool SameNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return i == a.size() && b[i] == '\0';
}

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool Before(const InfProblem& p, uint32_t line, uint32_t column) {
    return p.line != line ? p.line < line : p.column < column;
}

}  // namespace

std::string ProblemCountText(size_t errors, size_t warnings, size_t marked) {
    if (errors + warnings == 0) return std::string();
    std::string text = Counted(errors, "error", "errors") + ", " + Counted(warnings, "warning", "warnings");
    if (marked < errors + warnings) text += " (first " + std::to_string(marked) + " marked)";
    return text;
}

std::string ProblemText(const InfReport& report, const InfProblem& problem) {
    const char* severity = InfFaultSeverity(problem.fault) == InfSeverity::kError ? "error " : "warning ";
    return severity + std::string(InfFaultCode(problem.fault)) + ": " + InfProblemMessage(report, problem);
}

std::string ProblemLine(const InfReport& report, const InfProblem& problem) {
    return "Line " + std::to_string(problem.line) + ": " + ProblemText(report, problem);
}

size_t NextProblem(const InfReport& report, uint32_t line, uint32_t column, bool forward) {
    const std::vector<InfProblem>& all = report.problems;
    if (all.empty()) return kNoProblem;
    if (forward) {
        // The first problem past the caret: one at the caret itself is where F8 came from.
        const auto after = std::find_if(all.begin(), all.end(), [&](const InfProblem& p) {
            return !Before(p, line, column) && !(p.line == line && p.column == column);
        });
        return after == all.end() ? 0 : static_cast<size_t>(after - all.begin());
    }
    const auto before = std::find_if(all.rbegin(), all.rend(), [&](const InfProblem& p) { return Before(p, line, column); });
    return before == all.rend() ? all.size() - 1 : static_cast<size_t>(all.rend() - before) - 1;
}

std::string ChecksSettingText(bool on) {
    return std::string(kChecksSection) + "\r\n" + kAsYouTypeKey + "=" + (on ? "1" : "0") + "\r\n";
}

bool ChecksSettingFrom(const std::string& settings) {
    bool inSection = false;
    bool on = true;
    size_t at = 0;
    while (at < settings.size()) {
        size_t end = settings.find('\n', at);
        if (end == std::string::npos) end = settings.size();
        std::string line = settings.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = Trimmed(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inSection = SameNoCase(line, kChecksSection);
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos || !SameNoCase(Trimmed(line.substr(0, equals)), kAsYouTypeKey))
            continue;
        const std::string value = Trimmed(line.substr(equals + 1));
        if (value == "0") on = false;
        else if (value == "1") on = true;
    }
    return on;
}

}  // namespace vp
