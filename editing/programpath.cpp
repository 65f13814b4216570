// The program's own folder, the one Win32 piece of the path helpers.
#include <windows.h>

#include "paths.h"

namespace vp {

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string s(path);
    const size_t slash = s.find_last_of('\\');
    return StripTrailingSeparator(slash == std::string::npos ? std::string() : s.substr(0, slash));
}

}  // namespace vp
