// The status line of the current document.
#pragma once

#include <windows.h>

namespace vp {

// Recomposes the current document's status line, unless it is held: the
// caret and file in the first part, the encoding and line ends in the second,
// the count of the text's problems in the third.
void RefreshStatusLine();

// Splits a document's status bar, `width` pixels wide, into its three parts.
void LayOutStatusParts(HWND status, int width);

}  // namespace vp
