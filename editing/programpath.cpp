// The program's own folder, the one Win32 piece of the path helpers.
#include <windows.h>

#include "paths.h"
#include "widetext.h"

namespace vp {

std::string ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::string s = Utf8FromWide(path);
    const size_t slash = s.find_last_of('\\');
    return StripTrailingSeparator(slash == std::string::npos ? std::string() : s.substr(0, slash));
}

}  // namespace vp
