// The status line text: caret position, line, position in the line, file.
#pragma once

#include <string>

namespace vp {

constexpr size_t kStatusLineCapacity = 999;

// "File Pos:n   Line:n   Line Pos:n" and, with a file, "   File:" and its name,
// cut at 999 characters. `line` is 0-based here and shown from 1.
std::string ComposeStatusLine(long position, long line, long linePosition, const char* file);

}  // namespace vp
