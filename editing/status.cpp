// The status line of the current document.
#include "status.h"

#include "doccontrols.h"

#include <commctrl.h>

#include "Scintilla.h"
#include "statustext.h"

namespace vp {

void RefreshStatusLine() {
    if (g_statusLineHold) return;
    LookUpCurrentControls();
    const LRESULT position = SendMessageA(g_hwndEditor, SCI_GETCURRENTPOS, 0, 0);
    const LRESULT line = SendMessageA(g_hwndEditor, SCI_LINEFROMPOSITION, static_cast<WPARAM>(position), 0);
    const LRESULT lineStart = SendMessageA(g_hwndEditor, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line), 0);
    const LRESULT caret = SendMessageA(g_hwndEditor, SCI_GETCURRENTPOS, 0, 0);
    const std::string text = ComposeStatusLine(static_cast<long>(position), static_cast<long>(line),
                                               static_cast<long>(caret - lineStart), DocumentFile(g_hwndCurrentDocument));
    SendMessageA(g_hwndStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace vp
