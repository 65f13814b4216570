// What the editor says about a checked document's problems.
#include "problemtext.h"

#include <algorithm>

namespace vp {

namespace {

constexpr char kChecksSection[] = "[Checks]";
constexpr char kAsYouTypeKey[] = "AsYouType";
constexpr char kRulesKey[] = "Rules";
constexpr char kIgnoreKey[] = "Ignore";

struct ModeName {
    InfMode mode;
    const char* name;
};
constexpr ModeName kModeNames[] = {
    {InfMode::kDeclarative, "Declarative"}, {InfMode::kUniversal, "Universal"}, {InfMode::kDriver, "Driver"}};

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

// "1324, 2083": each a whole number from 1 to 65535; anything else between the commas is passed over.
std::vector<uint16_t> NumbersIn(const std::string& list) {
    std::vector<uint16_t> numbers;
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::string item = Trimmed(list.substr(at, end - at));
        at = end + 1;
        if (item.empty() || item.size() > 5 || item.find_first_not_of("0123456789") != std::string::npos) continue;
        const unsigned long number = std::stoul(item);
        if (number >= 1 && number <= 65535) numbers.push_back(static_cast<uint16_t>(number));
    }
    return numbers;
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
    const char* severity = problem.severity == InfSeverity::kError ? "error " : "warning ";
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

size_t ProblemAt(const InfReport& report, uint32_t line, uint32_t column) {
    const std::vector<InfProblem>& all = report.problems;
    const auto first = std::lower_bound(all.begin(), all.end(), line,
                                        [](const InfProblem& p, uint32_t l) { return p.line < l; });
    size_t onLine = kNoProblem;
    for (auto p = first; p != all.end() && p->line == line; ++p) {
        if (onLine == kNoProblem) onLine = static_cast<size_t>(p - all.begin());
        if (p->column <= column && column <= p->column + p->length) return static_cast<size_t>(p - all.begin());
    }
    return onLine;
}

bool AddIgnoredNumber(std::vector<uint16_t>& ignored, uint16_t number) {
    const auto at = std::lower_bound(ignored.begin(), ignored.end(), number);
    if (at != ignored.end() && *at == number) return false;
    ignored.insert(at, number);
    return true;
}

std::string ChecksSettingText(const ChecksSettings& settings) {
    std::string text = std::string(kChecksSection) + "\r\n" + kAsYouTypeKey + "=" + (settings.asYouType ? "1" : "0") + "\r\n";
    for (const ModeName& m : kModeNames)
        if (m.mode == settings.mode) text += std::string(kRulesKey) + "=" + m.name + "\r\n";
    if (!settings.ignored.empty()) {
        text += std::string(kIgnoreKey) + "=";
        for (size_t i = 0; i < settings.ignored.size(); ++i)
            text += (i > 0 ? "," : "") + std::to_string(settings.ignored[i]);
        text += "\r\n";
    }
    return text;
}

ChecksSettings ChecksSettingFrom(const std::string& settings) {
    bool inSection = false;
    ChecksSettings read;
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
        if (!inSection || equals == std::string::npos) continue;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (SameNoCase(key, kAsYouTypeKey)) {
            if (value == "0") read.asYouType = false;
            else if (value == "1") read.asYouType = true;
        } else if (SameNoCase(key, kRulesKey)) {
            for (const ModeName& m : kModeNames)
                if (SameNoCase(value, m.name)) read.mode = m.mode;
        } else if (SameNoCase(key, kIgnoreKey)) {
            read.ignored.clear();
            for (const uint16_t number : NumbersIn(value)) AddIgnoredNumber(read.ignored, number);
        }
    }
    return read;
}

}  // namespace vp
