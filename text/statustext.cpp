// The status line text: caret position, line, position in the line, file.
#include "statustext.h"

#include "textcut.h"

namespace vp {

std::string ComposeStatusLine(long position, long line, long linePosition, const char* file) {
    std::string s = "File Pos:" + std::to_string(position);
    s += "   Line:" + std::to_string(line + 1);
    s += "   Line Pos:" + std::to_string(linePosition);
    if (file != nullptr) {
        s += "   File:";
        s += file;
    }
    return CutToCapacity(std::move(s), kStatusLineCapacity);
}

}  // namespace vp
