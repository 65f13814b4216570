// Document windows: state, notifications, the close question, the last-document clear.
#include "app.h"

#include <commctrl.h>

#include <cstring>
#include <optional>

#include "Scintilla.h"
#include "checks.h"
#include "console.h"
#include "doccontrols.h"
#include "dpi.h"
#include "files.h"
#include "paths.h"
#include "panes.h"
#include "resource.h"
#include "longwork.h"
#include "navigate.h"
#include "outsidechanges.h"
#include "saving.h"
#include "sections.h"
#include "status.h"
#include "textcut.h"
#include "widetext.h"

namespace vp {

void SetDocumentFile(HWND document, const char* name) {
    delete[] static_cast<char*>(GetPropA(document, kFileProp));
    char* copy = nullptr;
    if (name != nullptr) {
        copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
    }
    SetPropA(document, kFileProp, copy);
    // Its name decides whether the INF rules apply.
    NoteCheckedChange(document);
}

namespace {

void SetSaved(HWND document, LONG_PTR value) {
    SetPropA(document, kSavedProp, reinterpret_cast<HANDLE>(value));
}

LRESULT DocOnCreate(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    CreatePanes(hwnd);
    SetSaved(hwnd, kTrue);
    SetPropA(hwnd, kFileProp, nullptr);
    FormatOf(hwnd) = DocumentFormat{};
    return 0;
}

void DocOnSize(HWND hwnd, LPARAM lParam) {
    const int w = LOWORD(lParam);
    const int h = HIWORD(lParam);
    LookUpControls(hwnd);
    // The status bar lays itself out along the bottom first: the console ends where it begins.
    MoveWindow(g_hwndStatus, 0, 0, 0, 0, TRUE);
    LayOutStatusParts(g_hwndStatus, w);
    RECT status{};
    GetWindowRect(g_hwndStatus, &status);
    MoveWindow(g_hwndEditor, 0, ScalePixels(25), w - ScalePixels(250), h - ScalePixels(126), TRUE);
    MoveWindow(g_hwndConsole, 0, h - ScalePixels(100), w, ScalePixels(100) - (status.bottom - status.top), TRUE);
    MoveWindow(g_hwndSections, w - ScalePixels(250), ScalePixels(25), ScalePixels(250), h - ScalePixels(126), TRUE);
    // A control moved away from where it was first drawn keeps pieces of that
    // first picture (its old frame, a scroll bar of its first size) unless
    // everything of it, its frame included, is drawn again.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void ActivateTab() {
    const LRESULT index = SendMessageA(g_hwndTabs, TCM_GETCURSEL, 0, 0);
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    if (SendMessageA(g_hwndTabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        ShowWindow(reinterpret_cast<HWND>(item.lParam), SW_SHOWMAXIMIZED);
}

void DocOnNotify(HWND hwnd, const NMHDR* header) {
    if (header->code == SCN_MODIFIED) {
        // Any document's editor, current or not: the next refresh of its sections rescans only around it.
        const auto* n = reinterpret_cast<const SCNotification*>(header);
        if ((n->modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) != 0)
            NoteTextChange(header->hwndFrom, n->position, n->length, (n->modificationType & SC_MOD_INSERTTEXT) != 0);
        if (header->hwndFrom == GetDlgItem(hwnd, IDC_EDITOR)) {
            TrackLineEnds(hwnd, header->hwndFrom, n->modificationType, n->position, n->length, n->text);
            if ((n->modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) != 0) {
                NoteCheckedChange(hwnd);
                NoteNavigateChange(hwnd, n->position, n->length, (n->modificationType & SC_MOD_INSERTTEXT) != 0);
            }
        }
    }
    if (header->code == SCN_DWELLSTART && header->hwndFrom == GetDlgItem(hwnd, IDC_EDITOR)) {
        ShowProblemTip(hwnd, header->hwndFrom, reinterpret_cast<const SCNotification*>(header)->position);
        ShowMeaningTip(hwnd, header->hwndFrom, reinterpret_cast<const SCNotification*>(header)->position);
    }
    if (header->code == SCN_DOUBLECLICK && header->hwndFrom == GetDlgItem(hwnd, IDC_CONSOLE))
        GoToConsoleLine(hwnd, header->hwndFrom, reinterpret_cast<const SCNotification*>(header)->line);
    else if (header->code == SCN_DWELLEND && header->hwndFrom == GetDlgItem(hwnd, IDC_EDITOR))
        HideProblemTip(header->hwndFrom);
    // Replace All makes the editor notify several times per match: nothing to do then.
    if (g_statusLineHold) return;
    LookUpCurrentControls();
    const bool enter = header->code == SCN_CHARADDED && reinterpret_cast<const SCNotification*>(header)->ch == '\r';
    if (header->hwndFrom == g_hwndEditor) {
        RefreshStatusLine();
        if (header->code == SCN_CHARADDED) SetSaved(hwnd, kFalse);
        if (enter) RefreshSectionIndex();
    } else if (header->hwndFrom == g_hwndConsole) {
        if (enter) RunConsoleLineCommand();
    } else if (header->hwndFrom == g_hwndTabs && header->code == TCN_SELCHANGE) {
        ActivateTab();
    }
}

// A section-list jump leaves its place for Navigate Back.
void JumpToSectionNoted(HWND hwnd) {
    const intptr_t before = CaretBeforeJump(hwnd);
    JumpToSection();
    NoteJump(hwnd, before);
}

void ClearLastDocument(HWND hwnd) {
    HWND editor = GetDlgItem(hwnd, IDC_EDITOR);
    SendMessageA(editor, SCI_CLEARALL, 0, 0);
    SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
    SendMessageA(editor, SCI_EMPTYUNDOBUFFER, 0, 0);
    SetSaved(hwnd, kTrue);
    SetDocumentFile(hwnd, nullptr);
    SetDocumentEncoding(hwnd, TextEncoding::kAnsi);
    FormatOf(hwnd).converted = false;
    SetWindowTextA(hwnd, "Untitled1");
    LookUpCurrentControls();
}

// Returns true when the close goes on to DefMDIChildProcW.
bool DocOnClose(HWND hwnd, WPARAM wParam) {
    // Not only typing changes the text: paste, delete, Replace All and undo do too.
    if (HasUnsavedChanges(hwnd)) {
        const char* file = DocumentFile(hwnd);
        const std::string question = CutToCapacity(
            file != nullptr ? std::string("Do you want to save \r\n") + file : "Do you want to save ?",
            kFileNameCapacity);
        const int answer = AskUser(hwnd, question, MB_YESNOCANCEL | MB_ICONQUESTION, IDNO);
        switch (answer) {
        case IDYES:
            LookUpControls(hwnd);
            // A save that did not happen keeps the document, as Cancel does.
            if (!SaveDocument(hwnd)) return false;
            break;
        case IDCANCEL:
            LookUpCurrentControls();
            return false;
        default:
            LookUpCurrentControls();
            break;
        }
    }
    if (wParam != static_cast<WPARAM>(-1) && g_documentCount <= 1) {
        ClearLastDocument(hwnd);
        return false;
    }
    return true;
}

void DocOnDestroy(HWND hwnd) {
    ForgetSectionList(GetDlgItem(hwnd, IDC_SECTIONS));
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(hwnd, IDC_SECTIONS), WM_GETFONT, 0, 0));
    if (font != nullptr) DeleteObject(font);
    SetDocumentFile(hwnd, nullptr);
    ForgetDocumentFormat(hwnd);
    RemovePropA(hwnd, kSavedProp);
    RemovePropA(hwnd, kFileProp);
    ForgetNavigate(hwnd);
    ForgetDocumentChecks(hwnd);  // last: letting go of the file counts as a change
    --g_documentCount;
    if (g_hwndCurrentDocument == hwnd) g_hwndCurrentDocument = nullptr;
}

}  // namespace

LRESULT CALLBACK DocWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        // A document that cannot be made whole is not made: Open then says so.
        if (RunGuardedOr<LRESULT>(-1, [&] { return DocOnCreate(hwnd); }) != 0) return -1;
        break;
    case WM_SIZE:
        DocOnSize(hwnd, lParam);
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == LBN_DBLCLK) RunGuarded([&] { JumpToSectionNoted(hwnd); });
        break;
    case WM_VKEYTOITEM:
        // Enter in the section list jumps as a double-click does; the focus stays in the list.
        if (LOWORD(wParam) == VK_RETURN) {
            RunGuarded([&] { JumpToSectionNoted(hwnd); });
            return -2;
        }
        return -1;
    case WM_SYSCOMMAND:
        if (LongWork::Running() && (wParam & 0xFFF0) == SC_CLOSE) return 0;
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
        case SC_RESTORE:
            return 0;
        case SC_CLOSE: {
            // Held like Open: the next document's activation and the tabs' move
            // are drawn once. Not while the close question is up: the frame
            // behind it must go on painting.
            std::optional<FrameRedrawHold> hold;
            if (!HasUnsavedChanges(hwnd)) hold.emplace();
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
            RefreshTabs();
            return 0;
        }
        default:
            break;
        }
        break;
    case WM_NOTIFY:
        RunGuarded([&] { DocOnNotify(hwnd, reinterpret_cast<const NMHDR*>(lParam)); });
        break;
    case WM_TIMER:
        if (wParam != kCheckTimer) break;
        RunGuarded([&] { OnCheckTimer(hwnd); });
        return 0;
    case kCheckEndedMessage:
        RunGuarded([&] { TakeCheckResult(hwnd); });
        return 0;
    case WM_CLOSE:
        if (LongWork::Running()) return 0;
        // Out of memory while asking: the document stays, with its text.
        if (!RunGuardedOr(false, [&] { return DocOnClose(hwnd, wParam); })) return 0;
        break;
    case WM_DESTROY:
        DocOnDestroy(hwnd);
        break;
    case WM_MDIACTIVATE:
        g_hwndCurrentDocument = reinterpret_cast<HWND>(lParam);
        SetParent(g_hwndTabs, g_hwndCurrentDocument);
        // Typing goes on in the newly active document's text, not in a control of the old one.
        if (g_hwndCurrentDocument == hwnd) {
            SetFocus(GetDlgItem(hwnd, IDC_EDITOR));
            // Its file may have changed while another document was in front.
            PostMessageA(g_hwndFrame, kLookAtFilesMessage, 0, 0);
        }
        break;
    case WM_SETFOCUS: {
        // Typing goes on in the text after a dialog, a message box or an activation.
        const LRESULT result = DefMDIChildProcW(hwnd, msg, wParam, lParam);
        SetFocus(GetDlgItem(hwnd, IDC_EDITOR));
        return result;
    }
    default:
        break;
    }
    return DefMDIChildProcW(hwnd, msg, wParam, lParam);
}

}  // namespace vp
