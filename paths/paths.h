// Path helpers: file title, folder of a path, trailing separator strip.
#pragma once

#include <string>

namespace vp {

// Everything after the last "\" (the whole path when there is none).
std::string FileTitle(const std::string& path);
// Everything before the last "\"; the path itself when it has none, or only one in first place.
std::string FolderOfPath(const std::string& path);
// The path without one trailing "\" or "/".
std::string StripTrailingSeparator(const std::string& path);

// The folder of the program's own file (UTF-8), without the last "\" (Windows builds only).
std::string ProgramFolder();

}  // namespace vp
