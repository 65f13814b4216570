// What the editor says about a checked document's problems: the status bar's
// count, the console's lines, the order F8 steps through them in, and the
// setting that keeps the checks on or off. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "infcheck.h"

namespace vp {

// "2 errors, 1 warning"; empty when there is no problem. When fewer than all
// are marked in the editor: "..., 1 warning (first 10000 marked)".
std::string ProblemCountText(size_t errors, size_t warnings, size_t marked);

// "error INF1235: %DiskName% is not defined in [Strings]".
std::string ProblemText(const InfReport& report, const InfProblem& problem);
// "Line 12: error INF1235: %DiskName% is not defined in [Strings]".
std::string ProblemLine(const InfReport& report, const InfProblem& problem);

constexpr size_t kNoProblem = static_cast<size_t>(-1);
// The problem after (or before) a caret at `line` and `column` (both from 1),
// round the end of the text to the first (or the last); kNoProblem when there is none.
size_t NextProblem(const InfReport& report, uint32_t line, uint32_t column, bool forward);

// The settings file's section that says whether the checks run as you type.
std::string ChecksSettingText(bool on);
// On unless the settings text turns them off; a damaged text leaves them on.
bool ChecksSettingFrom(const std::string& settings);

}  // namespace vp
