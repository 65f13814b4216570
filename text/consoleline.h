// The console calculator's answer to a finished console line.
#pragma once

#include <string>

namespace vp {

constexpr size_t kConsoleLineCapacity = 999;

// The text to insert for a finished console line (as read, line end included):
// "Output := " and the value for a "?" line, cut at 999 characters; empty otherwise.
std::string ConsoleAnswer(const std::string& finishedLine);

}  // namespace vp
