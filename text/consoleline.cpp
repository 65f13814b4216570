// The console calculator's answer to a finished console line.
#include "consoleline.h"

#include "quickeval.h"
#include "textcut.h"

namespace vp {
namespace {

// Spaces first, then carriage-return-and-line-feed pairs, from both ends; tabs stay.
std::string CleanLine(std::string s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    while (s.size() >= 2 && s.compare(0, 2, "\r\n") == 0) s.erase(0, 2);
    while (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.erase(s.size() - 2);
    return s;
}

}  // namespace

std::string ConsoleAnswer(const std::string& finishedLine) {
    // The line buffer holds the line, its line end and one space, at most 999 characters.
    const std::string line = CutToCapacity(finishedLine + " ", kConsoleLineCapacity);
    const std::string cleaned = CleanLine(line);
    if (cleaned.empty() || cleaned[0] != '?') return std::string();
    return CutToCapacity("Output := " + EVALUATE(cleaned.substr(1)), kConsoleLineCapacity);
}

}  // namespace vp
