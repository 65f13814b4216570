// The current document's section list, and its console's line command.
#include "sections.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "consoleline.h"
#include "doccontrols.h"
#include "files.h"
#include "sectionscan.h"

namespace vp {
namespace {

LRESULT g_lastTextPosition = -1;  // of the latest refresh, whichever document it was for
std::vector<SectionSpan> g_spans;  // the latest scan, reused so big files allocate once

// What one section list holds, so a refresh sends only what changed: filling
// a list costs microseconds per entry even with redrawing off, and big INF
// files have hundreds of thousands of entries.
struct ListedEntry {
    int32_t position;  // the entry's item data as the refresh gives it
    int32_t itemData;  // what the list itself holds so far
    uint32_t offset;   // of its text in `texts`
    int32_t length;
};
struct Listed {
    std::vector<ListedEntry> entries;
    std::string texts;          // every entry's text, one after another
    bool itemDataDue = false;   // some entry's itemData differs from its position
};
std::map<HWND, Listed> g_listed;
bool g_listBusy = false;  // while our own messages go to a list

// An Enter near the top moves every header below it, and storing hundreds of
// thousands of item data values takes longer than a keystroke may. So the list
// is subclassed and gets its item data written just before anything can see it:
// a read of item data, or a change to its entries from elsewhere.
LRESULT CALLBACK SectionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

void WriteDueItemData(HWND list, Listed& listed) {
    if (!listed.itemDataDue) return;
    listed.itemDataDue = false;
    g_listBusy = true;
    for (size_t i = 0; i < listed.entries.size(); ++i) {
        ListedEntry& e = listed.entries[i];
        if (e.itemData != e.position) {
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), e.position);
            e.itemData = e.position;
        }
    }
    g_listBusy = false;
}

LRESULT CALLBACK SectionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_USERDATA));
    switch (message) {
    case LB_GETITEMDATA: case LB_SETITEMDATA: case LB_ADDSTRING: case LB_INSERTSTRING:
    case LB_DELETESTRING: case LB_RESETCONTENT: case LB_SETCOUNT: case LB_DIR: case LB_ADDFILE:
        if (!g_listBusy) {
            const auto found = g_listed.find(list);
            if (found != g_listed.end()) WriteDueItemData(list, found->second);
        }
        break;
    case WM_NCDESTROY:
        ForgetSectionList(list);
        break;
    }
    return CallWindowProcA(original, list, message, wParam, lParam);
}

Listed& ListedFor(HWND list) {
    if (GetWindowLongPtrA(list, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(SectionListProc)) {
        SetWindowLongPtrA(list, GWLP_USERDATA, GetWindowLongPtrA(list, GWLP_WNDPROC));
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SectionListProc));
    }
    return g_listed[list];
}

// Entries are short and there are hundreds of thousands of them; a call into the
// C library per entry costs more than comparing eight bytes at a time in place.
bool SameBytes(const char* a, const char* b, size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; --n)
        if (*a++ != *b++) return false;
    return true;
}

bool SameText(const Listed& old, const ListedEntry& entry, const char* text, const SectionSpan& span) {
    return entry.length == span.length &&
           SameBytes(old.texts.data() + entry.offset, text + span.position, static_cast<size_t>(span.length));
}

// Ends with the list holding exactly the fresh entries and the selection at
// index `selected` if it still exists, as emptying and refilling it would: only
// the run between the unchanged beginning and the unchanged end is replaced, and
// unchanged entries that moved get their new position.
void UpdateList(HWND list, const char* text, const std::vector<SectionSpan>& fresh, LRESULT selected) {
    Listed& old = ListedFor(list);
    g_listBusy = true;
    const bool foreign = static_cast<size_t>(SendMessageA(list, LB_GETCOUNT, 0, 0)) != old.entries.size();
    if (foreign) old = Listed();
    const size_t oldCount = old.entries.size();
    size_t head = 0;
    while (head < oldCount && head < fresh.size() && SameText(old, old.entries[head], text, fresh[head])) ++head;
    size_t tail = 0;
    while (tail < oldCount - head && tail < fresh.size() - head &&
           SameText(old, old.entries[oldCount - 1 - tail], text, fresh[fresh.size() - 1 - tail]))
        ++tail;

    for (size_t i = 0; i < head; ++i) old.entries[i].position = fresh[i].position;
    for (size_t k = 1; k <= tail; ++k) old.entries[oldCount - k].position = fresh[fresh.size() - k].position;
    const size_t freshMiddleEnd = fresh.size() - tail;
    const bool sameTexts = !foreign && head == oldCount - tail && head == freshMiddleEnd;
    if (sameTexts) {
        // Nothing to see changed: no repaint, and the selection is still where it was
        // unless something else moved it. (Turning redrawing back on repaints the
        // scroll bars, which costs more than the rest of an Enter's refresh.)
        if (SendMessageA(list, LB_GETCURSEL, 0, 0) != selected)
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        g_listBusy = false;
        old.itemDataDue = true;
        return;
    }
    // A list that redraws per entry fills at milliseconds an entry; batch it.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    if (foreign) SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = oldCount - tail; i-- > head;) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    if (freshMiddleEnd - head > 1000)
        SendMessageA(list, LB_INITSTORAGE, freshMiddleEnd - head, static_cast<LPARAM>((freshMiddleEnd - head) * 16));
    char entryText[kSectionEntryCapacity + 1];
    for (size_t i = head; i < freshMiddleEnd; ++i) {
        const SectionSpan& span = fresh[i];
        std::memcpy(entryText, text + span.position, static_cast<size_t>(span.length));
        entryText[span.length] = '\0';
        // Appending is cheaper than inserting; both put the entry at index i.
        if (tail == 0) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entryText));
        else SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entryText));
    }
    // As after emptying the list: the remembered index is selected again if it still exists.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    g_listBusy = false;

    // Rebuild the record; texts stay in entry order, so the unchanged beginning ends where entry `head` began.
    Listed rebuilt;
    rebuilt.itemDataDue = true;
    const uint32_t headEnd = head < oldCount ? old.entries[head].offset : static_cast<uint32_t>(old.texts.size());
    rebuilt.entries.reserve(fresh.size());
    rebuilt.entries.assign(old.entries.begin(), old.entries.begin() + static_cast<ptrdiff_t>(head));
    rebuilt.texts.reserve(headEnd + (freshMiddleEnd - head) * 16);
    rebuilt.texts.assign(old.texts, 0, headEnd);
    for (size_t i = head; i < freshMiddleEnd; ++i) {
        const SectionSpan& span = fresh[i];
        // A new entry holds item data 0 until it is written.
        rebuilt.entries.push_back({span.position, 0, static_cast<uint32_t>(rebuilt.texts.size()), span.length});
        rebuilt.texts.append(text + span.position, static_cast<size_t>(span.length));
    }
    for (size_t i = oldCount - tail; i < oldCount; ++i) {
        ListedEntry e = old.entries[i];
        const uint32_t offset = static_cast<uint32_t>(rebuilt.texts.size());
        rebuilt.texts.append(old.texts, e.offset, static_cast<size_t>(e.length));
        e.offset = offset;
        rebuilt.entries.push_back(e);
    }
    old = std::move(rebuilt);
}

}  // namespace

void ForgetSectionList(HWND list) {
    if (g_listed.erase(list) == 0) return;
    if (GetWindowLongPtrA(list, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(SectionListProc))
        SetWindowLongPtrA(list, GWLP_WNDPROC, GetWindowLongPtrA(list, GWLP_USERDATA));
}

void RefreshSectionIndex() {
    LookUpCurrentControls();
    // Read where the editor keeps it: a copy of a big file would double what Open holds.
    size_t length = 0;
    const char* text = EditorTextPointer(g_hwndEditor, &length);
    if (text == nullptr) length = 0;
    g_lastTextPosition = static_cast<LRESULT>(length) - 1;
    const LRESULT selected = SendMessageA(g_hwndSections, LB_GETCURSEL, 0, 0);
    ScanSectionSpans(text, length, g_spans);
    UpdateList(g_hwndSections, text, g_spans, selected);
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
