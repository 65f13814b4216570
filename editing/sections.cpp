// The current document's section list, and its console's line command.
#include "sections.h"

#include <string>

#include "Scintilla.h"
#include "consoleline.h"
#include "doccontrols.h"
#include "sectionscan.h"

namespace vp {
namespace {

std::string g_sectionText;      // grown, never shrunk
LRESULT g_lastTextPosition = -1;  // of the latest refresh, whichever document it was for

}  // namespace

void RefreshSectionIndex() {
    LookUpCurrentControls();
    const LRESULT length = SendMessageA(g_hwndEditor, SCI_GETLENGTH, 0, 0);
    if (length > 0) {
        if (g_sectionText.size() < static_cast<size_t>(length) + 2) g_sectionText.resize(static_cast<size_t>(length) + 2);
        SendMessageA(g_hwndEditor, SCI_GETTEXT, static_cast<WPARAM>(length + 1),
                     reinterpret_cast<LPARAM>(&g_sectionText[0]));
    }
    g_lastTextPosition = length - 1;
    const LRESULT selected = SendMessageA(g_hwndSections, LB_GETCURSEL, 0, 0);
    // A list that redraws per entry fills at milliseconds an entry; batch it.
    SendMessageA(g_hwndSections, WM_SETREDRAW, FALSE, 0);
    SendMessageA(g_hwndSections, LB_RESETCONTENT, 0, 0);
    if (length > 0) {
        for (const SectionEntry& e : ScanSections(g_sectionText.data(), static_cast<size_t>(length))) {
            const LRESULT index = SendMessageA(g_hwndSections, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
            SendMessageA(g_hwndSections, LB_SETITEMDATA, static_cast<WPARAM>(index), e.position);
        }
    }
    SendMessageA(g_hwndSections, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(g_hwndSections, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(g_hwndSections, nullptr, TRUE);
}

void JumpToSection() {
    LookUpCurrentControls();
    SendMessageA(g_hwndEditor, SCI_GOTOPOS, static_cast<WPARAM>(g_lastTextPosition), 0);
    const LRESULT selected = SendMessageA(g_hwndSections, LB_GETCURSEL, 0, 0);
    const LRESULT position = SendMessageA(g_hwndSections, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    SendMessageA(g_hwndEditor, SCI_GOTOPOS, static_cast<WPARAM>(position), 0);
}

void RunConsoleLineCommand() {
    LookUpCurrentControls();
    const LRESULT caret = SendMessageA(g_hwndConsole, SCI_GETCURRENTPOS, 0, 0);
    const LRESULT line = SendMessageA(g_hwndConsole, SCI_LINEFROMPOSITION, static_cast<WPARAM>(caret), 0);
    if (line < 1) return;  // no finished line above the caret
    const LRESULT length = SendMessageA(g_hwndConsole, SCI_LINELENGTH, static_cast<WPARAM>(line - 1), 0);
    // Sized for the whole line, so a long one never overruns; the answer reads its first 999 characters.
    std::string finished(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(g_hwndConsole, SCI_GETLINE, static_cast<WPARAM>(line - 1), reinterpret_cast<LPARAM>(&finished[0]));
    finished.resize(static_cast<size_t>(length));
    const std::string answer = ConsoleAnswer(finished);
    // A zero byte in the answer ends the inserted text, as the component reads it.
    SendMessageA(g_hwndConsole, SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(answer.c_str()));
}

}  // namespace vp
