// The status line of the current document.
#include "status.h"

#include "doccontrols.h"

#include <commctrl.h>

#include "Scintilla.h"
#include "checks.h"
#include "dpi.h"
#include "navigate.h"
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
    // Where F8 went, the problem's message stands in for the position until the caret moves.
    std::string text = ProblemAtCaret(g_hwndCurrentDocument, position);
    // So does what a navigation command said there (what a value means, why there was nowhere to go).
    if (text.empty()) text = NavigateStatusAtCaret(g_hwndCurrentDocument, position);
    if (text.empty())
        text = ComposeStatusLine(static_cast<long>(position), static_cast<long>(line),
                                               static_cast<long>(caret - lineStart), DocumentFile(g_hwndCurrentDocument));
    // Wide, so that a file name the ANSI code page cannot hold shows as it is.
    SendMessageW(g_hwndStatus, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
    const std::string format = FormatStatusText(g_hwndCurrentDocument);
    SendMessageA(g_hwndStatus, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(format.c_str()));
    const std::string problems = ProblemCountStatus(g_hwndCurrentDocument);
    SendMessageA(g_hwndStatus, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>(problems.c_str()));
}

void LayOutStatusParts(HWND status, int width) {
    // Wide enough for "UTF-16 LE BOM   Mixed", then for "12 errors, 345 warnings" beside the size grip.
    const int formatWidth = ScalePixels(190);
    const int problemsWidth = ScalePixels(230);
    const int problemsLeft = width > problemsWidth ? width - problemsWidth : 0;
    int rightEdges[3] = {problemsLeft > formatWidth ? problemsLeft - formatWidth : 0, problemsLeft, -1};
    SendMessageA(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rightEdges));
}

}  // namespace vp
