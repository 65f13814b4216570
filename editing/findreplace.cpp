// Find and replace in the current document: the search state and the "Find ..." dialog.
#include "findreplace.h"

#include <new>
#include <stdexcept>

#include "Scintilla.h"
#include "checks.h"
#include "doccontrols.h"
#include "sections.h"
#include "status.h"
#include "widetext.h"

namespace vp {

SearchState g_search;
bool g_findDialogOpen = false;

namespace {

constexpr WPARAM kNoModificationEvents = 0;

LRESULT Sci(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(g_hwndEditor, msg, w, l); }

LPARAM Text(const std::string& s) { return reinterpret_cast<LPARAM>(s.c_str()); }

// The texts as the current editor holds text: a word typed for a Unicode
// document is found in an ANSI one too, wherever the code page holds it.
std::string g_find;
std::string g_replace;
void TakeSearchTexts() {
    const UINT editor = EditorCodePage(g_hwndEditor);
    g_find = Recode(g_search.findText, g_search.codePage, editor);
    g_replace = Recode(g_search.replaceText, g_search.codePage, editor);
}

long FindLength() { return static_cast<long>(g_find.size()); }

// The first match in the whole text; sets match start and resume position.
bool FindInWholeText() {
    TakeSearchTexts();
    if (g_find.empty()) {  // nothing of it in this document's code page
        g_search.matchStart = -1;
        g_search.matchHeld = false;
        return false;
    }
    Sci_TextToFind range{};
    range.chrg.cpMin = 0;
    range.chrg.cpMax = static_cast<Sci_PositionCR>(Sci(SCI_GETLENGTH));
    range.lpstrText = g_find.c_str();
    g_search.matchStart = static_cast<long>(Sci(SCI_FINDTEXT, static_cast<WPARAM>(g_search.flags),
                                                reinterpret_cast<LPARAM>(&range)));
    g_search.matchHeld = g_search.matchStart != -1;
    if (g_search.matchHeld) g_search.resume = range.chrgText.cpMax;
    return g_search.matchHeld;
}

// A field's text in the code page of the current document, which every
// button works on; the other text of the search state is brought along.
std::string FieldText(HWND dialog, int id) {
    LookUpCurrentControls();
    const UINT codePage = EditorCodePage(g_hwndEditor);
    if (g_search.codePage != codePage) {
        (id == IDC_FINDTEXT ? g_search.replaceText : g_search.findText) =
            Recode(id == IDC_FINDTEXT ? g_search.replaceText : g_search.findText, g_search.codePage, codePage);
        g_search.codePage = codePage;
    }
    return WindowText(GetDlgItem(dialog, id), codePage);
}

void ReadFindFields(HWND dialog) {
    g_search.flags = IsDlgButtonChecked(dialog, IDC_MATCHCASE) == BST_CHECKED ? SCFIND_MATCHCASE : 0;
    g_search.findText = FieldText(dialog, IDC_FINDTEXT);
}

void EndFindDialog(HWND dialog) {
    g_findDialogOpen = false;
    EndDialog(dialog, 0);
}

void FindDlgOnButton(HWND dialog, int id) {
    switch (id) {
    case IDOK:
        ReadFindFields(dialog);
        if (!g_search.findText.empty()) FindFromStart();
        break;
    case IDC_NEXT:
        ReadFindFields(dialog);
        if (!g_search.findText.empty()) FindNext();
        break;
    case IDC_REPLACE:
        g_search.replaceText = FieldText(dialog, IDC_REPLACETEXT);
        ReplaceSelection();
        break;
    case IDC_REPLACEALL:
        ReadFindFields(dialog);
        g_search.replaceText = FieldText(dialog, IDC_REPLACETEXT);
        if (!g_search.findText.empty()) ReplaceAll();
        break;
    case IDCANCEL:
        EndFindDialog(dialog);
        break;
    default:
        break;
    }
}

}  // namespace

void FindFromStart() {
    LookUpCurrentControls();
    if (FindInWholeText()) Sci(SCI_SETSEL, static_cast<WPARAM>(g_search.matchStart), g_search.resume);
}

bool FindNext() {
    if (!g_search.matchHeld || g_search.findText.empty()) return false;
    LookUpCurrentControls();
    TakeSearchTexts();
    if (g_find.empty()) {
        g_search.matchHeld = false;
        return false;
    }
    Sci(SCI_SETSEL, static_cast<WPARAM>(g_search.resume), g_search.resume);
    Sci(SCI_SEARCHANCHOR);
    g_search.matchStart = static_cast<long>(Sci(SCI_SEARCHNEXT, static_cast<WPARAM>(g_search.flags), Text(g_find)));
    if (g_search.matchStart == -1) {
        g_search.matchHeld = false;
        return false;
    }
    g_search.resume = g_search.matchStart + FindLength();
    Sci(SCI_SETSEL, static_cast<WPARAM>(g_search.matchStart), g_search.resume);
    return true;
}

void ReplaceSelection() {
    if (!g_search.matchHeld) return;
    LookUpCurrentControls();
    TakeSearchTexts();
    // An empty replace text is an empty string, never a missing one.
    Sci(SCI_REPLACESEL, 0, Text(g_replace));
}

void ReplaceAll() {
    LookUpCurrentControls();
    if (FindInWholeText()) {
        g_statusLineHold = true;
        // Hundreds of thousands of replacements would each notify the document;
        // its sections are told once that the text changed everywhere.
        const LRESULT mask = Sci(SCI_GETMODEVENTMASK);
        Sci(SCI_SETMODEVENTMASK, kNoModificationEvents);
        NoteUntrackedChanges(g_hwndEditor);
        NoteCheckedChange(g_hwndCurrentDocument);
        FormatOf(g_hwndCurrentDocument).lineEndsStale = true;
        // A replacement that adds or removes a line end makes the editor reset its
        // scroll bars, which redraws them each time: milliseconds per match.
        Sci(WM_SETREDRAW, FALSE);
        Sci(SCI_SETSEARCHFLAGS, static_cast<WPARAM>(g_search.flags));
        const long delta = static_cast<long>(g_replace.size()) - FindLength();
        std::string matched;
        matched.reserve(g_find.size());
        while (g_search.matchHeld) {
            Sci(SCI_SETTARGETSTART, static_cast<WPARAM>(g_search.matchStart));
            Sci(SCI_SETTARGETEND, static_cast<WPARAM>(g_search.resume));
            const LRESULT before = Sci(SCI_GETLENGTH);
            const char* match = reinterpret_cast<const char*>(
                Sci(SCI_GETRANGEPOINTER, static_cast<WPARAM>(g_search.matchStart), FindLength()));
            matched.assign(match != nullptr ? match : "", match != nullptr ? g_find.size() : 0);
            Sci(SCI_REPLACETARGET, static_cast<WPARAM>(-1), Text(g_replace));
            if (Sci(SCI_GETSTATUS) != SC_STATUS_OK) {
                // Out of memory half-way through a replacement: a match whose text
                // went without its replacement gets its own text back, and the rest
                // of the document stays as it is.
                Sci(SCI_SETSTATUS, SC_STATUS_OK);
                if (Sci(SCI_GETLENGTH) == before - FindLength()) {
                    Sci(SCI_SETTARGETSTART, static_cast<WPARAM>(g_search.matchStart));
                    Sci(SCI_SETTARGETEND, static_cast<WPARAM>(g_search.matchStart));
                    Sci(SCI_REPLACETARGET, matched.size(), reinterpret_cast<LPARAM>(matched.data()));
                    Sci(SCI_SETSTATUS, SC_STATUS_OK);
                }
                g_search.matchHeld = false;
                break;
            }
            // Resuming after the inserted text keeps a replacement that holds the find text from looping.
            g_search.resume += delta;
            const long length = static_cast<long>(Sci(SCI_GETLENGTH));
            if (g_search.resume >= length) break;
            Sci(SCI_SETTARGETSTART, static_cast<WPARAM>(g_search.resume));
            Sci(SCI_SETTARGETEND, static_cast<WPARAM>(length));
            g_search.matchStart = static_cast<long>(Sci(SCI_SEARCHINTARGET, g_find.size(), Text(g_find)));
            if (g_search.matchStart == -1) g_search.matchHeld = false;
            else g_search.resume = g_search.matchStart + FindLength();
        }
        Sci(SCI_SETMODEVENTMASK, static_cast<WPARAM>(mask));
        Sci(WM_SETREDRAW, TRUE);
        RedrawWindow(g_hwndEditor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        g_statusLineHold = false;
    }
    RefreshStatusLine();  // once, now that the caret is worth showing again
}

INT_PTR CALLBACK FindDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_findDialogOpen = true;
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            // Nothing may leave a dialog procedure: out of memory ends the button's work, not the program.
            try {
                FindDlgOnButton(dialog, LOWORD(wParam));
            } catch (const std::bad_alloc&) {
            } catch (const std::length_error&) {
            }
        }
        return TRUE;
    case WM_CLOSE:
        EndFindDialog(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

void RunFindDialog() {
    if (g_findDialogOpen) return;
    // Wide, so that the fields take any character a Unicode document can hold.
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FIND), nullptr, FindDlgProc, 0);
}

}  // namespace vp
