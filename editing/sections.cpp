// The current document's section list, and its console's line command.
#include "sections.h"

#include <map>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "consoleline.h"
#include "doccontrols.h"
#include "sectionscan.h"

namespace vp {
namespace {

std::string g_sectionText;      // grown, never shrunk
LRESULT g_lastTextPosition = -1;  // of the latest refresh, whichever document it was for

// What each section list holds, so a refresh sends only what changed: filling
// a list costs microseconds per entry even with redrawing off, and big INF
// files have hundreds of thousands of entries.
std::map<HWND, std::vector<SectionEntry>> g_listed;

void UpdateList(HWND list, std::vector<SectionEntry> fresh) {
    std::vector<SectionEntry>& old = g_listed[list];
    if (static_cast<size_t>(SendMessageA(list, LB_GETCOUNT, 0, 0)) != old.size()) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        old.clear();
    }
    size_t same = 0;
    while (same < old.size() && same < fresh.size() && old[same].text == fresh[same].text) ++same;
    for (size_t i = 0; i < same; ++i)
        if (old[i].position != fresh[i].position)
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), fresh[i].position);
    for (size_t i = old.size(); i-- > same;) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    for (size_t i = same; i < fresh.size(); ++i) {
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fresh[i].text.c_str()));
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), fresh[i].position);
    }
    old = std::move(fresh);
}

}  // namespace

void ForgetSectionList(HWND list) { g_listed.erase(list); }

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
    UpdateList(g_hwndSections, length > 0 ? ScanSections(g_sectionText.data(), static_cast<size_t>(length))
                                          : std::vector<SectionEntry>());
    // As after emptying the list: the remembered index is selected again if it still exists.
    SendMessageA(g_hwndSections, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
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
