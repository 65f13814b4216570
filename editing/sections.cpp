// The current document's section list: refresh and jump.
//
// A refresh must leave the list exactly as emptying it and listing every
// header of the text would, but big INF files have hundreds of thousands of
// headers and the refresh runs on every Enter. So each list remembers what it
// holds, the editor's modification notifications say where the text changed
// since, and a refresh rescans only from just before the first change until
// the scan meets the old entries again, shifted by the change.
#include "sections.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "files.h"
#include "sectionscan.h"
#include "widetext.h"

namespace vp {
namespace {

LRESULT g_lastTextPosition = -1;  // of the latest refresh, whichever document it was for
std::vector<SectionSpan> g_spans;  // the latest scan, reused so big files allocate once

constexpr size_t kNoShift = SIZE_MAX;
constexpr int64_t kUnchanged = INT64_MAX;

struct ListedEntry {
    int32_t stored;    // the position, or with `shift` added from `shiftFrom` on
    int32_t itemData;  // what the list itself holds so far
    uint32_t offset;   // of its text in `texts`
    int32_t length;
};

struct Listed {
    std::vector<ListedEntry> entries;
    std::string texts;        // entry texts; replaced ones stay until the next compaction
    size_t deadTextBytes = 0;
    // An edit moves every header after it: rather than rewriting them all, the
    // move is kept as one shift of every entry from `shiftFrom` on.
    size_t shiftFrom = kNoShift;
    int32_t shift = 0;
    bool itemDataDue = false;  // some entry's itemData differs from its position

    // What the notifications told since the last refresh.
    HWND editor = nullptr;
    bool tracked = false;          // false: unknown, the next refresh scans everything
    int64_t length = 0;            // the text's length after the changes told
    int64_t lengthAtRefresh = 0;
    int64_t changedFrom = kUnchanged;    // first changed position
    int64_t unchangedTail = kUnchanged;  // bytes at the end untouched by every change

    // A big fill lets windows paint between its slices; the list is half
    // filled meanwhile, and a change told then is for the next refresh.
    bool filling = false;
    bool changedWhileFilling = false;
};

std::map<HWND, Listed> g_listed;                // by section list
std::unordered_map<HWND, Listed*> g_byEditor;   // the same, by the editor that notifies
bool g_listBusy = false;                        // while our own messages go to a list
bool g_filling = false;                         // a big fill of some list is under way

// Fills that send fewer entries than this take a few milliseconds even under Wine.
constexpr size_t kLongFill = 20000;

int32_t Position(const Listed& l, size_t i) {
    return l.entries[i].stored + (i >= l.shiftFrom ? l.shift : 0);
}

// Moves the start of the pending shift to `at`, rewriting the entries between.
void RebaseShift(Listed& l, size_t at) {
    if (l.shiftFrom == kNoShift) {
        l.shiftFrom = at;
        l.shift = 0;
        return;
    }
    for (size_t i = l.shiftFrom; i < at; ++i) l.entries[i].stored += l.shift;
    for (size_t i = at; i < l.shiftFrom && i < l.entries.size(); ++i) l.entries[i].stored -= l.shift;
    l.shiftFrom = at;
}

void ApplyShift(Listed& l) {
    RebaseShift(l, l.entries.size());
    l.shiftFrom = kNoShift;
    l.shift = 0;
}

// An Enter near the top moves every header below it, and storing hundreds of
// thousands of item data values takes longer than a keystroke may. So the list
// is subclassed and gets its item data written just before anything can see it:
// a read of item data, or a change to its entries from elsewhere.
LRESULT CALLBACK SectionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

void WriteDueItemData(HWND list, Listed& l) {
    if (!l.itemDataDue) return;
    l.itemDataDue = false;
    const bool busy = g_listBusy;  // another list's fill may be under way
    g_listBusy = true;
    for (size_t i = 0; i < l.entries.size(); ++i) {
        const int32_t position = Position(l, i);
        if (l.entries[i].itemData != position) {
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), position);
            l.entries[i].itemData = position;
        }
    }
    g_listBusy = busy;
}

LRESULT CALLBACK SectionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_USERDATA));
    switch (message) {
    case LB_GETITEMDATA:
        // One entry's position is read from the record: writing them all
        // first made a jump in a list of a million entries wait for that.
        if (!g_listBusy) {
            const auto found = g_listed.find(list);
            if (found != g_listed.end() && !found->second.filling && found->second.itemDataDue &&
                wParam < found->second.entries.size() &&
                static_cast<size_t>(CallWindowProcW(original, list, LB_GETCOUNT, 0, 0)) == found->second.entries.size())
                return Position(found->second, wParam);
        }
        break;
    case LB_SETITEMDATA: case LB_ADDSTRING: case LB_INSERTSTRING:
    case LB_DELETESTRING: case LB_RESETCONTENT: case LB_SETCOUNT: case LB_DIR: case LB_ADDFILE:
        if (!g_listBusy) {
            // A list half filled answers as it stands: its record is not the list's yet.
            const auto found = g_listed.find(list);
            if (found != g_listed.end() && !found->second.filling) WriteDueItemData(list, found->second);
        }
        break;
    case WM_NCDESTROY:
        ForgetSectionList(list);
        break;
    }
    return CallWindowProcW(original, list, message, wParam, lParam);
}

// The list is a Unicode window and stays one: subclassed and served through the wide calls.
Listed& ListedFor(HWND list, HWND editor) {
    if (GetWindowLongPtrW(list, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(SectionListProc)) {
        SetWindowLongPtrW(list, GWLP_USERDATA, GetWindowLongPtrW(list, GWLP_WNDPROC));
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SectionListProc));
    }
    Listed& l = g_listed[list];
    if (l.editor != editor) {
        if (l.editor != nullptr) g_byEditor.erase(l.editor);
        l.editor = editor;
        l.tracked = false;
        g_byEditor[editor] = &l;
    }
    return l;
}

// Sends straight to the list's own procedure: a fill of a big file is hundreds
// of thousands of messages, and the subclass has nothing to do for our own.
// Messages with a text take it wide.
LRESULT ToList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_USERDATA));
    if (GetWindowLongPtrW(list, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(SectionListProc) || original == nullptr)
        return SendMessageW(list, message, wParam, lParam);
    return CallWindowProcW(original, list, message, wParam, lParam);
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

// `text` is the document's text from position `origin` on.
bool SameText(const Listed& l, const ListedEntry& entry, const char* text, int32_t origin, const SectionSpan& span) {
    return entry.length == span.length &&
           SameBytes(l.texts.data() + entry.offset, text + (span.position - origin), static_cast<size_t>(span.length));
}

// The entry as the list shows it: the header's bytes read in the document's
// code page (a UTF-8 character cut by the 101-byte limit shows as one mark).
// From the record, not the editor: a long fill lets the editor's text change.
void FillEntryText(wchar_t* out, const Listed& l, const ListedEntry& entry, UINT codePage) {
    const int n = MultiByteToWideChar(codePage, 0, l.texts.data() + entry.offset, entry.length, out,
                                      static_cast<int>(kSectionEntryCapacity));
    out[n > 0 ? n : 0] = L'\0';
}

void SelectAsAfterRefill(HWND list, LRESULT selected) {
    // As after emptying the list: the remembered index is selected again if it still exists.
    ToList(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ToList(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Sets a flag for as long as it lives, whatever way the scope is left.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Raised() { flag_ = before_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool before_;
};

// The list's part of ReplaceEntries: its entries [first, last) go and the
// `count` entries at `added` (texts in the record) take their place, then the
// selection is made again. A big change runs as long work, in slices between
// which windows paint; false when the list went away meanwhile, and its
// record with it. *appendedAgain says that every entry from `first` on was
// added anew, with no item data.
bool SendChanges(HWND list, Listed& l, size_t first, size_t last, const ListedEntry* added, size_t count,
                 LRESULT selected, bool* appendedAgain) {
    const size_t listed = l.entries.size();
    const size_t after = listed - last;
    const bool atEnd = after == 0;
    // Every entry inserted or deleted before others moves all of them in the
    // control's array. When many go before many, taking those after off the
    // end and appending them again costs less, though under Wine appending to
    // a long list is itself dear: it must be a good part of the list that changes.
    const uint64_t changes = last - first + count;
    const bool again = after > 0 && changes > 1000 && changes * after * 256 > uint64_t{listed} * listed;
    *appendedAgain = again;
    const size_t total = (again ? listed : last) - first + count + (again ? after : 0);
    bool alive = true;
    const auto send = [&](const WorkProgress& progress) {
        size_t done = 0;
        ULONGLONG sliceStart = GetTickCount64();
        const auto carryOn = [&] {
            if (!progress || (++done & 255) != 0 || GetTickCount64() - sliceStart < g_sectionFillSliceMs) return true;
            progress(static_cast<int64_t>(done), static_cast<int64_t>(total));
            sliceStart = GetTickCount64();
            const auto found = g_listed.find(list);
            alive = found != g_listed.end() && &found->second == &l && IsWindow(list);
            return alive;
        };
        // A list that redraws per entry changes at milliseconds an entry; batch it.
        ToList(list, WM_SETREDRAW, FALSE, 0);
        const size_t removedTo = again ? listed : last;
        if (first == 0 && removedTo > 0 && removedTo == listed) {
            // Every entry goes: one message, not one per entry.
            ToList(list, LB_RESETCONTENT, 0, 0);
            done = listed;
        } else {
            for (size_t i = removedTo; i-- > first;) {
                ToList(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
                if (!carryOn()) return;
            }
        }
        const size_t coming = count + (again ? after : 0);
        if (coming > 1000) ToList(list, LB_INITSTORAGE, coming, static_cast<LPARAM>(coming * 16));
        wchar_t entryText[kSectionEntryCapacity + 1];
        const UINT codePage = EditorCodePage(l.editor);
        for (size_t i = 0; i < coming; ++i) {
            FillEntryText(entryText, l, i < count ? added[i] : l.entries[last + i - count], codePage);
            // Appending is cheaper than inserting; both put the entry at index first + i.
            if (atEnd || again) ToList(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entryText));
            else ToList(list, LB_INSERTSTRING, first + i, reinterpret_cast<LPARAM>(entryText));
            if (!carryOn()) return;
        }
        SelectAsAfterRefill(list, selected);
        ToList(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    };

    Raised busy(g_listBusy);
    if (total < kLongFill || g_runSectionFill == nullptr) {
        send(nullptr);
        return true;
    }
    {
        Raised filling(g_filling);
        l.filling = true;
        g_runSectionFill(GetParent(list), send);
    }
    if (alive) l.filling = false;
    return alive;
}

// Replaces entries [from, to) of list and record with `fresh` (spans of the
// text that starts at `origin`), sending the list only the entries whose text
// differs; every entry from `to` on moves by `delta`. False when the list went
// away during a long fill.
bool ReplaceEntries(HWND list, Listed& l, size_t from, size_t to, const std::vector<SectionSpan>& fresh,
                    const char* text, int32_t origin, int32_t delta, LRESULT selected) {
    const size_t oldCount = to - from;
    size_t head = 0;
    while (head < oldCount && head < fresh.size() && SameText(l, l.entries[from + head], text, origin, fresh[head]))
        ++head;
    size_t tail = 0;
    while (tail < oldCount - head && tail < fresh.size() - head &&
           SameText(l, l.entries[to - 1 - tail], text, origin, fresh[fresh.size() - 1 - tail]))
        ++tail;

    const bool sendToList = head + tail != oldCount || head + tail != fresh.size();
    std::vector<ListedEntry> replacement;
    replacement.reserve(fresh.size());
    for (size_t i = 0; i < head; ++i) replacement.push_back(l.entries[from + i]);
    for (size_t i = head; i < fresh.size() - tail; ++i) {
        replacement.push_back({fresh[i].position, 0, static_cast<uint32_t>(l.texts.size()), fresh[i].length});
        l.texts.append(text + (fresh[i].position - origin), static_cast<size_t>(fresh[i].length));
    }
    for (size_t i = tail; i > 0; --i) replacement.push_back(l.entries[to - i]);
    for (size_t i = 0; i < replacement.size(); ++i) replacement[i].stored = fresh[i].position;
    for (size_t i = head; i < oldCount - tail; ++i) l.deadTextBytes += static_cast<size_t>(l.entries[from + i].length);

    bool appendedAgain = false;
    if (sendToList) {
        if (!SendChanges(list, l, from + head, from + oldCount - tail, replacement.data() + head,
                         fresh.size() - tail - head, selected, &appendedAgain))
            return false;
    } else if (ToList(list, LB_GETCURSEL, 0, 0) != selected) {
        // Nothing to see changed: no repaint (turning redrawing back on repaints
        // the scroll bars, which costs more than the rest of an Enter's refresh).
        ToList(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }

    RebaseShift(l, to);
    l.entries.erase(l.entries.begin() + static_cast<ptrdiff_t>(from), l.entries.begin() + static_cast<ptrdiff_t>(to));
    l.entries.insert(l.entries.begin() + static_cast<ptrdiff_t>(from), replacement.begin(), replacement.end());
    l.shiftFrom = from + replacement.size();
    l.shift += delta;
    if (l.shiftFrom >= l.entries.size() || l.shift == 0) ApplyShift(l);
    // Positions of entries that moved, and of new ones, are written when read.
    l.itemDataDue = true;
    if (appendedAgain)
        for (size_t i = from + head; i < l.entries.size(); ++i) l.entries[i].itemData = 0;

    if (l.deadTextBytes > (1u << 20) && l.deadTextBytes > l.texts.size() / 2) {
        std::string live;
        live.reserve(l.texts.size() - l.deadTextBytes);
        for (ListedEntry& e : l.entries) {
            const uint32_t offset = static_cast<uint32_t>(live.size());
            live.append(l.texts, e.offset, static_cast<size_t>(e.length));
            e.offset = offset;
        }
        l.texts.swap(live);
        l.deadTextBytes = 0;
    }
    return true;
}

bool RefreshEverything(HWND list, Listed& l, HWND editor, LRESULT selected) {
    size_t length = 0;
    const char* text = EditorTextPointer(editor, &length);
    if (text == nullptr) length = 0;
    ScanSectionSpans(text, length, g_spans);
    ApplyShift(l);
    g_listBusy = true;
    const bool foreign = static_cast<size_t>(ToList(list, LB_GETCOUNT, 0, 0)) != l.entries.size();
    g_listBusy = false;
    if (foreign) {
        // Someone else filled it: start from an empty list.
        g_listBusy = true;
        ToList(list, LB_RESETCONTENT, 0, 0);
        g_listBusy = false;
        l.entries.clear();
        l.texts.clear();
        l.deadTextBytes = 0;
    }
    return ReplaceEntries(list, l, 0, l.entries.size(), g_spans, text, 0, 0, selected);
}

// The last line end in [from, to), or -1. The run lies before the gap, so reading it moves nothing.
int64_t LastLineEnd(HWND editor, int64_t from, int64_t to) {
    if (to <= from) return -1;
    const char* run = reinterpret_cast<const char*>(
        SendMessageA(editor, SCI_GETRANGEPOINTER, static_cast<WPARAM>(from), static_cast<LPARAM>(to - from)));
    if (run == nullptr) return -1;
    for (int64_t i = to - from; i-- > 0;)
        if (run[i] == '\r' || run[i] == '\n') return from + i;
    return -1;
}

// Whether the refresh of what the notifications told can be trusted.
bool CanRefreshChanges(HWND list, const Listed& l, int64_t length) {
    if (!l.tracked || l.length != length) return false;
    g_listBusy = true;
    const bool ours = static_cast<size_t>(ToList(list, LB_GETCOUNT, 0, 0)) == l.entries.size();
    g_listBusy = false;
    return ours;
}

bool RefreshChanges(HWND list, Listed& l, HWND editor, int64_t length, LRESULT selected) {
    if (l.changedFrom == kUnchanged) {
        if (ToList(list, LB_GETCURSEL, 0, 0) != selected) ToList(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        return true;
    }
    const int64_t oldLength = l.lengthAtRefresh;
    const int64_t tail = std::min({l.unchangedTail, length, oldLength});
    const int64_t dirtyEnd = length - tail;
    const int64_t oldDirtyEnd = oldLength - tail;
    const int64_t first = std::min(l.changedFrom, std::min(dirtyEnd, oldDirtyEnd));
    const int32_t delta = static_cast<int32_t>(length - oldLength);
    const size_t count = l.entries.size();

    // Where to scan from: a point where no header or comment is open, just
    // before the first change. That is after the last line end that follows
    // the close of the last header before the change, or that header itself.
    size_t before = 0;  // entries that start before the first change
    {
        size_t lo = 0, hi = count;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (Position(l, mid) < first) lo = mid + 1;
            else hi = mid;
        }
        before = lo;
    }
    int64_t restart = 0;
    int64_t closedAt = -1;  // the last header before the change ends here, before the change
    if (before > 0) {
        const ListedEntry& e = l.entries[before - 1];
        const int64_t p = Position(l, before - 1);
        restart = p;
        const int64_t lastByte = p + e.length - 1;
        if (lastByte < first && l.texts[e.offset + static_cast<size_t>(e.length) - 1] == ']') closedAt = lastByte;
    }
    if (before == 0 || closedAt >= 0) {
        const int64_t lineEnd = LastLineEnd(editor, closedAt + 1, first);
        if (lineEnd >= 0) restart = lineEnd + 1;
    }
    size_t from = before;
    while (from > 0 && Position(l, from - 1) >= restart) --from;

    // Everything from the restart on, in one run: the component moves its gap
    // there, which costs only the distance from the last change.
    const char* text = reinterpret_cast<const char*>(SendMessageA(
        editor, SCI_GETRANGEPOINTER, static_cast<WPARAM>(restart), static_cast<LPARAM>(length - restart)));
    if (text == nullptr && length > restart) {
        l.tracked = false;
        return RefreshEverything(list, l, editor, selected);
    }
    size_t to = from;
    while (to < count && Position(l, to) < oldDirtyEnd) ++to;
    bool met = false;
    g_spans.clear();
    ScanSectionSpansFrom(text, static_cast<size_t>(length - restart), static_cast<int32_t>(restart),
                         [&](const SectionSpan& span) {
                             if (span.position >= dirtyEnd) {
                                 while (to < count && Position(l, to) + delta < span.position) ++to;
                                 if (to < count && Position(l, to) + delta == span.position) {
                                     met = true;  // the same text follows in both: so do the same entries
                                     return false;
                                 }
                             }
                             g_spans.push_back(span);
                             return true;
                         });
    if (!met) to = count;
    return ReplaceEntries(list, l, from, to, g_spans, text, static_cast<int32_t>(restart), delta, selected);
}

}  // namespace

SectionFillRunner g_runSectionFill = nullptr;
DWORD g_sectionFillSliceMs = 30;

void NoteTextChange(HWND editor, int64_t position, int64_t length, bool inserted) {
    const auto found = g_byEditor.find(editor);
    if (found == g_byEditor.end()) return;
    Listed& l = *found->second;
    if (l.filling) l.changedWhileFilling = true;
    if (!l.tracked) return;
    l.length += inserted ? length : -length;
    l.changedFrom = std::min(l.changedFrom, position);
    l.unchangedTail = std::min(l.unchangedTail, inserted ? l.length - (position + length) : l.length - position);
}

void NoteUntrackedChanges(HWND editor) {
    const auto found = g_byEditor.find(editor);
    if (found == g_byEditor.end()) return;
    found->second->tracked = false;
    if (found->second->filling) found->second->changedWhileFilling = true;
}

void ForgetSectionList(HWND list) {
    const auto found = g_listed.find(list);
    if (found == g_listed.end()) return;
    if (found->second.editor != nullptr) g_byEditor.erase(found->second.editor);
    g_listed.erase(found);
    if (GetWindowLongPtrW(list, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(SectionListProc))
        SetWindowLongPtrW(list, GWLP_WNDPROC, GetWindowLongPtrW(list, GWLP_USERDATA));
}

void RefreshSectionIndex() {
    // A refresh asked for while a big fill lets windows paint would change a
    // list under the fill; the changes it would show are still noted.
    if (g_filling) return;
    LookUpCurrentControls();
    HWND editor = g_hwndEditor;
    HWND list = g_hwndSections;
    if (editor == nullptr || list == nullptr) return;
    const int64_t length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
    g_lastTextPosition = static_cast<LRESULT>(length - 1);
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    Listed& l = ListedFor(list, editor);
    const bool alive = CanRefreshChanges(list, l, length) ? RefreshChanges(list, l, editor, length, selected)
                                                          : RefreshEverything(list, l, editor, selected);
    if (!alive) return;
    // The list shows the text as it was when the refresh began; a change told
    // during a long fill leaves the next refresh to scan everything.
    l.tracked = !l.changedWhileFilling;
    l.changedWhileFilling = false;
    l.length = l.lengthAtRefresh = length;
    l.changedFrom = l.unchangedTail = kUnchanged;
}

void JumpToSection() {
    LookUpCurrentControls();
    SendMessageA(g_hwndEditor, SCI_GOTOPOS, static_cast<WPARAM>(g_lastTextPosition), 0);
    const LRESULT selected = SendMessageA(g_hwndSections, LB_GETCURSEL, 0, 0);
    const LRESULT position = SendMessageA(g_hwndSections, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    SendMessageA(g_hwndEditor, SCI_GOTOPOS, static_cast<WPARAM>(position), 0);
}

}  // namespace vp
