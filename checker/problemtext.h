// What the editor says about a checked document's problems: the status bar's
// count, the console's lines, the order F8 steps through them in, and the
// setting that keeps the checks on or off. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "infcheck.h"

namespace vp {

// "2 errors, 1 warning"; empty when there is no problem. When fewer than all
// are marked in the editor: "..., 1 warning (first 10000 marked)".
std::string ProblemCountText(size_t errors, size_t warnings, size_t marked);

// The status bar's third part for a file that is neither an INF nor an INI file.
constexpr char kNotCheckedText[] = "Not checked";

// "error INF1235: %DiskName% is not defined in [Strings]".
std::string ProblemText(const InfReport& report, const InfProblem& problem);
// "Line 12: error INF1235: %DiskName% is not defined in [Strings]".
std::string ProblemLine(const InfReport& report, const InfProblem& problem);

constexpr size_t kNoProblem = static_cast<size_t>(-1);
// The problem after (or before) a caret at `line` and `column` (both from 1),
// round the end of the text to the first (or the last); kNoProblem when there is none.
size_t NextProblem(const InfReport& report, uint32_t line, uint32_t column, bool forward);

// The problem at a caret at `line` and `column` (both from 1): the one whose
// mark holds the caret, else the first on its line; kNoProblem when the line has none.
size_t ProblemAt(const InfReport& report, uint32_t line, uint32_t column);

// The checks' choices kept in the settings file.
struct ChecksSettings {
    bool asYouType = true;
    InfMode mode = kDefaultInfMode;
    std::vector<uint16_t> ignored;    // problem numbers not reported, ascending, each once
};

// Adds `number` to the ignored numbers, keeping them ascending; false when it was there.
bool AddIgnoredNumber(std::vector<uint16_t>& ignored, uint16_t number);

// The settings file's [Checks] section: "AsYouType=1", "Rules=Universal", "Ignore=1324,2083".
std::string ChecksSettingText(const ChecksSettings& settings);
// What a damaged or missing line says is left as the defaults have it; a bad
// number in the Ignore list is passed over, the others kept.
ChecksSettings ChecksSettingFrom(const std::string& settings);

}  // namespace vp
