// The status line of the current document.
#pragma once

namespace vp {

// Recomposes the current document's status line, unless it is held.
void RefreshStatusLine();

}  // namespace vp
