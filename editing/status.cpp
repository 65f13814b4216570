// The status line of the current document.
#include "status.h"

#include "doccontrols.h"

#include <commctrl.h>

#include "Scintilla.h"
#include "dpi.h"
#include "statustext.h"
#include "widetext.h"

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
    // Wide, so that a file name the ANSI code page cannot hold shows as it is.
    SendMessageW(g_hwndStatus, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
    const std::string format = FormatStatusText(g_hwndCurrentDocument);
    SendMessageA(g_hwndStatus, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(format.c_str()));
}

void LayOutStatusParts(HWND status, int width) {
    // Wide enough for "UTF-16 LE BOM   Mixed" beside the size grip.
    const int formatWidth = ScalePixels(190);
    int rightEdges[2] = {width > formatWidth ? width - formatWidth : 0, -1};
    SendMessageA(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rightEdges));
}

}  // namespace vp
