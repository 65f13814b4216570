// The 51 built-in functions of the expression language and the document search hook.
#pragma once

#include <string>
#include <vector>

namespace vp {

// Calls the built-in `name` (any case) with evaluated arguments. An unknown
// name answers the empty text; a refused count raises "Argument count missmatch".
std::string CallBuiltin(const std::string& name, const std::vector<std::string>& args);

// find's search of the current document: true when `text` occurs, the match
// then selected. The program installs it; without one, find finds nothing.
using DocumentSearch = bool (*)(const std::string& text);
void SetDocumentSearch(DocumentSearch search);

}  // namespace vp
