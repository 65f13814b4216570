// The document search behind the built-in find: a search of an editor's whole text.
#pragma once

#include <windows.h>

#include <string>

namespace vp {

// Searches the editor's whole text for `text` (no case match, no whole word,
// no pattern); selects the first match and answers true, or changes nothing.
bool FindInEditor(HWND editor, const std::string& text);

// Makes find() search the editor whose handle *currentEditor holds when it runs.
void InstallDocumentSearch(HWND* currentEditor);

}  // namespace vp
