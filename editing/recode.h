// A document's text from one code page to another: what the Encoding menu
// does when it turns an ANSI document into a Unicode one or back.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vp {

// How many characters of a UTF-8 editor's text the ANSI code page cannot hold
// (each would become "?" in an ANSI document).
int64_t CountCharactersAnsiCannotHold(HWND editor);

// Gives the editor the same characters in code page `to` (CP_ACP or CP_UTF8)
// and sets its code page to match. Characters the ANSI code page cannot hold
// become "?". The undo history is forgotten: an undo across the change would
// put bytes of one code page into a text of the other. False, with the text
// as it was, when memory runs out.
bool RecodeEditorText(HWND editor, UINT from, UINT to);

}  // namespace vp
