// Path helpers: file title, folder of a path, trailing separator strip.
#include "paths.h"

namespace vp {

std::string FileTitle(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return (slash == std::string::npos || slash == 0) ? path : path.substr(0, slash);
}

std::string StripTrailingSeparator(const std::string& path) {
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) return path.substr(0, path.size() - 1);
    return path;
}

}  // namespace vp
