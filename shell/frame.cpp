// The frame window: menu, tab strip, MDI client, and every command.
#include "app.h"

#include <commctrl.h>
#include <shellapi.h>

#include "Scintilla.h"
#include "checks.h"
#include "console.h"
#include "doccontrols.h"
#include "dpi.h"
#include "files.h"
#include "findreplace.h"
#include "longwork.h"
#include "outsidechanges.h"
#include "paths.h"
#include "recode.h"
#include "status.h"
#include "panes.h"
#include "resource.h"
#include "saving.h"
#include "sections.h"
#include "startup.h"
#include "widetext.h"

namespace vp {

HWND g_hwndTabs = nullptr;
int g_documentCount = 0;
bool g_frameClosing = false;

namespace {

constexpr int kTabHeight = 25;

// ---------------------------------------------------------------- commands

int g_frameRedrawHolds = 0;
bool g_frameRedrawHeld = false;

}  // namespace

HWND NewDocumentWindow() {
    FrameRedrawHold hold;
    ++g_documentCount;
    const std::string title = "Untitled" + std::to_string(g_documentCount);
    HWND document = CreateWindowExA(WS_EX_MDICHILD, kDocumentClass, title.c_str(),
                                    WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 600, 600, MdiClient(), nullptr, g_instance, nullptr);
    // A window that was never made is no document (its destruction counts the others down).
    if (document == nullptr) --g_documentCount;
    RefreshTabs();
    return document;
}

namespace {

void NewDocument() {
    HWND document = g_hwndCurrentDocument;
    if (document == nullptr || !SaveChangesPrompt(g_hwndFrame, document)) return;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    SendMessageA(editor, SCI_CLEARALL, 0, 0);
    SendMessageA(editor, SCI_SETSAVEPOINT, 0, 0);
    SendMessageA(editor, SCI_EMPTYUNDOBUFFER, 0, 0);
    SetDocumentEncoding(document, TextEncoding::kAnsi);  // a new text, as in a new window
    FormatOf(document).converted = false;
    g_fileName.clear();
    RefreshStatusLine();
}

void OpenDocument() {
    if (!ShowOpenDialog(g_hwndFrame)) return;
    LookUpCurrentControls();
    OpenFileInNewDocument(g_fileName);
}

struct EncodingCommand {
    int id;
    TextEncoding encoding;
};
constexpr EncodingCommand kEncodingCommands[] = {
    {IDM_ENCODING_ANSI, TextEncoding::kAnsi},
    {IDM_ENCODING_UTF8, TextEncoding::kUtf8},
    {IDM_ENCODING_UTF8BOM, TextEncoding::kUtf8Bom},
    {IDM_ENCODING_UTF16LEBOM, TextEncoding::kUtf16LeBom},
};

UINT CodePageOf(TextEncoding encoding) { return IsUnicode(encoding) ? CP_UTF8 : CP_ACP; }

// A text that ANSI cannot hold whole is never made ANSI without a question
// that says how much of it would change.
bool MayLoseCharacters(HWND document, HWND editor) {
    const int64_t lost = CountCharactersAnsiCannotHold(editor);
    if (lost == 0) return true;
    const std::string question = std::to_string(lost) + (lost == 1 ? " character" : " characters") +
                                 " of this document cannot be held in ANSI and would change to \"?\".\r\n"
                                 "Convert it to ANSI anyway?";
    return AskUser(g_hwndFrame, question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, IDYES) == IDYES &&
           IsWindow(document);
}

}  // namespace

void ConvertDocumentEncoding(HWND document, TextEncoding to) {
    if (document == nullptr) return;
    const TextEncoding from = FormatOf(document).encoding;
    if (from == to) return;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    if (!IsUnicode(to) && !MayLoseCharacters(document, editor)) return;
    // The question's loop may have let anything run: the text is read anew below.
    if (FormatOf(document).encoding != from) return;
    const bool recoded = CodePageOf(from) != CodePageOf(to);
    if (recoded && !RecodeEditorText(editor, CodePageOf(from), CodePageOf(to))) {
        ConsoleMessage(GetDlgItem(document, IDC_CONSOLE), kCantConvertMessage);
        return;
    }
    SetDocumentEncoding(document, to);
    DocumentFormat& format = FormatOf(document);
    format.converted = true;
    SetPropA(document, kSavedProp, reinterpret_cast<HANDLE>(kFalse));
    // Every header after a changed character moved: the list's positions follow.
    if (recoded && document == g_hwndCurrentDocument) RefreshSectionIndex();
    if (document == g_hwndCurrentDocument) RefreshStatusLine();
}

namespace {

// Undo, Redo and Select All are offered only when they can act on the current document's text.
void EnableEditCommands(HMENU menu) {
    if (GetMenuState(menu, IDM_EDIT_UNDO, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
    HWND editor = g_hwndCurrentDocument != nullptr ? GetDlgItem(g_hwndCurrentDocument, IDC_EDITOR) : nullptr;
    const auto enable = [&](UINT command, bool can) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (can ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_EDIT_UNDO, editor != nullptr && SendMessageA(editor, SCI_CANUNDO, 0, 0) != 0);
    enable(IDM_EDIT_REDO, editor != nullptr && SendMessageA(editor, SCI_CANREDO, 0, 0) != 0);
    enable(IDM_EDIT_SELECTALL, editor != nullptr && SendMessageA(editor, SCI_GETLENGTH, 0, 0) > 0);
}

void CheckChecksChoice(HMENU menu) {
    CheckMenuItem(menu, IDM_TOOLS_CHECKASYOUTYPE, MF_BYCOMMAND | (ChecksOn() ? MF_CHECKED : MF_UNCHECKED));
}

void CheckCurrentEncoding(HMENU menu) {
    const TextEncoding current =
        g_hwndCurrentDocument != nullptr ? FormatOf(g_hwndCurrentDocument).encoding : TextEncoding::kAnsi;
    for (const EncodingCommand& command : kEncodingCommands)
        CheckMenuItem(menu, static_cast<UINT>(command.id),
                      MF_BYCOMMAND | (command.encoding == current ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

FrameRedrawHold::FrameRedrawHold() {
    if (g_frameRedrawHolds++ == 0 && IsWindowVisible(g_hwndFrame)) {
        SendMessageA(g_hwndFrame, WM_SETREDRAW, FALSE, 0);
        g_frameRedrawHeld = true;
    }
}

void ReleaseFrameRedrawHold() {
    if (!g_frameRedrawHeld) return;
    g_frameRedrawHeld = false;
    SendMessageA(g_hwndFrame, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(g_hwndFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

FrameRedrawHold::~FrameRedrawHold() {
    if (--g_frameRedrawHolds == 0) ReleaseFrameRedrawHold();
}

bool OpenFileInNewDocument(const std::string& path, IfMissing missing) {
    // The file is opened before any document is made for it: a file that cannot
    // be read must never be bound to a document that a later Save would write over it.
    OpenedFile file;
    const bool opened =
        missing == IfMissing::kCreate ? OpenForLoading(path, file) : OpenForReadingOnly(path, file);
    if (!opened) {
        ConsoleMessage(GetDlgItem(g_hwndCurrentDocument, IDC_CONSOLE), kCantReadMessage);
        return false;
    }
    FrameRedrawHold hold;
    g_fileName = path;
    // The new window itself, never whatever is current: if it could not be made
    // (the system out of window resources), the user's document is left alone.
    HWND document = NewDocumentWindow();
    if (document == nullptr) {
        CloseFile(file);
        LookUpCurrentControls();
        ConsoleMessage(g_hwndConsole, kCantReadMessage);
        return false;
    }
    bool cancelled = false;
    const bool loaded = LoadFileIntoDocument(document, path, file, &cancelled);
    CloseFile(file);
    if (!loaded) {
        // Too big to hold, unreadable half-way, or cancelled: the document goes,
        // and nothing else changed. A cancel was the user's own doing and says nothing.
        SendMessageA(MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
        LookUpCurrentControls();
        if (!cancelled) ConsoleMessage(g_hwndConsole, kCantReadMessage);
        RefreshTabs();
        return false;
    }
    return true;
}

bool LoadFileIntoDocument(HWND document, const std::string& path, OpenedFile& file, bool* cancelled) {
    FrameRedrawHold hold;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    // Bound to the file only once it holds all of it.
    TextEncoding encoding = TextEncoding::kAnsi;
    bool stopped = false;
    const bool loaded = FillEditorAsLongWork(document, editor, "Opening", path, file, encoding, &stopped);
    if (cancelled != nullptr) *cancelled = stopped;
    if (!loaded) {
        SetDocumentEncoding(document, TextEncoding::kAnsi);
        return false;
    }
    MarkLoaded(document, encoding, file.stamp);
    SetDocumentFile(document, path.c_str());
    SetWindowTitle(document, FileTitle(path));
    NoteRecentFile(path);
    RefreshSectionIndex();
    RefreshStatusLine();
    RefreshTabs();
    return true;
}

namespace {

// F6 and Shift+F6: the focus goes round the current document's editor, section
// list and console; from anywhere else it goes to the editor.
void MoveToPane(int step) {
    HWND document = g_hwndCurrentDocument;
    if (document == nullptr) return;
    const int order[] = {IDC_EDITOR, IDC_SECTIONS, IDC_CONSOLE};
    HWND focus = GetFocus();
    for (int i = 0; i < 3; ++i) {
        if (GetDlgItem(document, order[i]) == focus) {
            SetFocus(GetDlgItem(document, order[(i + step + 3) % 3]));
            return;
        }
    }
    SetFocus(GetDlgItem(document, IDC_EDITOR));
}

// Dropped files open as Open opens them, each in a document of its own and in
// the order dropped; a folder is no file to open and says so as Open does.
void OpenDroppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(static_cast<size_t>(length) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, &path[0], length + 1));
        paths.push_back(Utf8FromWide(path));
    }
    DragFinish(drop);
    for (const std::string& path : paths) {
        const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            LookUpCurrentControls();
            ConsoleMessage(g_hwndConsole, kCantReadMessage);
            continue;
        }
        OpenFileInNewDocument(path, IfMissing::kRefuse);
    }
}

void RestyleDocuments() {
    // Settings broadcasts come often and for anything, and restyling lexes every
    // document again: only the high-contrast mode, or the system colours it
    // shows while on, change what the editors look like.
    if (!HighContrastOn() && !PanesStyledForHighContrast()) return;
    ListDocuments();
    for (HWND document : g_documents) StylePanes(document);
}

// A program run as administrator does not get messages from lower ones unless
// it lets them through; a drop from the file manager is one. A hand-over is
// not: a lower program could make the editor open any path it names, and the
// user's own starts run at the frame's level. The call exists from Windows 7 on.
void AcceptDropsFromLowerPrivileges(HWND frame) {
    using FilterFunction = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    const auto filter = reinterpret_cast<FilterFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "ChangeWindowMessageFilterEx")));
    if (filter == nullptr) return;
    constexpr DWORD kAllow = 1;            // MSGFLT_ALLOW
    constexpr UINT kCopyGlobalData = 0x0049;  // WM_COPYGLOBALDATA, which carries the dropped names
    for (UINT message : {static_cast<UINT>(WM_DROPFILES), kCopyGlobalData}) filter(frame, message, kAllow, nullptr);
}

void Explore(const std::string& folder) {
    ShellExecuteW(g_hwndFrame, L"Explore", WideFromUtf8(folder).c_str(), L"", L"", SW_SHOWNORMAL);
}

// Every document follows the choice at once, and the choice is kept for the next start.
void ToggleChecks() {
    SetChecksOn(!ChecksOn());
    KeepSettings();
    ListDocuments();
    for (HWND document : g_documents) ApplyChecksChoice(document);
}

void OpenHomePage() { ShellExecuteA(g_hwndFrame, "Open", VP_HOME_PAGE, "", "", SW_SHOWNORMAL); }

void FrameOnCommand(int id) {
    switch (id) {
    case IDM_FILE_NEWWINDOW: NewDocumentWindow(); break;
    case IDM_FILE_NEW: NewDocument(); break;
    case IDM_FILE_OPEN: OpenDocument(); break;
    case IDM_FILE_SAVE: SaveDocument(g_hwndCurrentDocument); break;
    case IDM_FILE_SAVEAS: SaveDocumentAs(g_hwndCurrentDocument); break;
    case IDM_FILE_EXIT: SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0); break;
    case IDM_EDIT_UNDO: SendMessageA(g_hwndEditor, SCI_UNDO, 0, 0); break;
    case IDM_EDIT_REDO: SendMessageA(g_hwndEditor, SCI_REDO, 0, 0); break;
    case IDM_EDIT_SELECTALL: SendMessageA(g_hwndEditor, SCI_SELECTALL, 0, 0); break;
    case IDM_EDIT_GOTO: GoToLine(g_hwndCurrentDocument); break;
    case IDM_EDIT_CUT: SendMessageA(g_hwndEditor, SCI_CUT, 0, 0); break;
    case IDM_EDIT_COPY: SendMessageA(g_hwndEditor, SCI_COPY, 0, 0); break;
    case IDM_EDIT_PASTE: SendMessageA(g_hwndEditor, SCI_PASTE, 0, 0); break;
    case IDM_EDIT_FIND: RunFindDialog(); break;
    case IDM_EDIT_FINDNEXT: FindNext(); break;
    case IDM_EDIT_REFRESHSECTIONS: RefreshSectionIndex(); break;
    case IDM_EDIT_NEXTPANE: MoveToPane(1); break;
    case IDM_EDIT_PREVIOUSPANE: MoveToPane(-1); break;
    case IDM_EDIT_NEXTPROBLEM: GoToProblem(g_hwndCurrentDocument, true); break;
    case IDM_EDIT_PREVIOUSPROBLEM: GoToProblem(g_hwndCurrentDocument, false); break;
    case IDM_TOOLS_EXPLOREFILE: Explore(FolderOfPath(g_fileName)); break;
    case IDM_TOOLS_EXPLOREAPP: Explore(ProgramFolder()); break;
    case IDM_TOOLS_CHECKFILE: WriteProblemsToConsole(g_hwndCurrentDocument); break;
    case IDM_TOOLS_CHECKASYOUTYPE: ToggleChecks(); break;
    case IDM_HELP_ABOUT: OpenHomePage(); break;
    default:
        if (OpenRecentFile(id)) break;
        for (const EncodingCommand& command : kEncodingCommands)
            if (command.id == id) ConvertDocumentEncoding(g_hwndCurrentDocument, command.encoding);
        break;
    }
}

// ---------------------------------------------------------------- messages

LRESULT FrameOnCreate(HWND hwnd) {
    g_hwndFrame = hwnd;
    HMENU menu = LoadMenuA(g_instance, MAKEINTRESOURCEA(IDR_MENU));
    g_hwndTabs = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TABCONTROLA, "",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 600, 600, hwnd,
                                 nullptr, g_instance, nullptr);
    CLIENTCREATESTRUCT ccs{};
    ccs.idFirstChild = 255;
    CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", "",
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 25, 100,
                    100, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MDICLIENT)), g_instance, &ccs);
    SetMenu(hwnd, menu);
    DrawMenuBar(hwnd);
    DragAcceptFiles(hwnd, TRUE);
    LoadRecentFiles();
    AcceptDropsFromLowerPrivileges(hwnd);
    g_runSectionFill = FillSectionListAsLongWork;
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEWWINDOW, 0), 0);
    return 0;
}

void FrameOnSize(LPARAM lParam) {
    const int width = LOWORD(lParam);
    const int height = HIWORD(lParam);
    MoveWindow(g_hwndTabs, 0, 0, width, ScalePixels(kTabHeight), TRUE);
    MoveWindow(MdiClient(), 0, ScalePixels(26), width, height - ScalePixels(30), TRUE);
}

// Every document asks its own question; a Cancel keeps it, and the frame with it.
// Files handed over before the close began were promised to a start: they
// open first, and close with the rest. Those handed over while the questions
// are up are refused, and their start opens its own window.
LRESULT FrameOnClose(HWND hwnd) {
    if (AnyHandedFilesWaiting() && !AnyQuestionUp()) OpenHandedFiles();
    struct Closing {
        Closing() { g_frameClosing = true; }
        ~Closing() { g_frameClosing = false; }
    } closing;
    ListDocuments();
    const std::vector<HWND> documents = g_documents;
    for (HWND document : documents) SendMessageA(document, WM_CLOSE, static_cast<WPARAM>(-1), 0);
    if (g_documentCount > 0) {
        RefreshTabs();
        return 0;
    }
    DestroyWindow(hwnd);
    return 0;
}

}  // namespace

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return RunGuardedOr<LRESULT>(-1, [&] { return FrameOnCreate(hwnd); });
    case WM_SIZE:
        FrameOnSize(lParam);
        break;
    case WM_COMMAND:
        // Nothing runs beside a long open or save: it works on a document that must stay as it is.
        if (LongWork::Running()) return 0;
        if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) {
            LookUpCurrentControls();
            RunGuarded([&] { FrameOnCommand(LOWORD(wParam)); });
        }
        break;
    case WM_NOTIFY:
        // The tab strip is the frame's child, so its clicks arrive here; the
        // current document is the one that knows how to follow them.
        if (reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == g_hwndTabs) {
            if (HWND current = reinterpret_cast<HWND>(SendMessageA(MdiClient(), WM_MDIGETACTIVE, 0, 0)))
                SendMessageA(current, WM_NOTIFY, wParam, lParam);
        }
        break;
    case WM_ACTIVATEAPP:
        // After the activation is done: a question in the middle of it would be shown behind.
        if (wParam != 0) PostMessageA(hwnd, kLookAtFilesMessage, 1, 0);
        break;
    case kLookAtFilesMessage:
        RunGuarded([&] { LookAtDocumentFiles(wParam != 0); });
        return 0;
    case WM_DROPFILES:
        if (LongWork::Running()) {
            DragFinish(reinterpret_cast<HDROP>(wParam));
            return 0;
        }
        RunGuarded([&] { OpenDroppedFiles(reinterpret_cast<HDROP>(wParam)); });
        return 0;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        // High contrast turned on or off: the editors follow it.
        RunGuarded([] { RestyleDocuments(); });
        break;
    case WM_INITMENUPOPUP:
        CheckCurrentEncoding(reinterpret_cast<HMENU>(wParam));
        CheckChecksChoice(reinterpret_cast<HMENU>(wParam));
        RunGuarded([&] { ShowRecentFiles(reinterpret_cast<HMENU>(wParam)); });
        EnableEditCommands(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_COPYDATA:
        // Another start of the program hands over the files it was given.
        return RunGuardedOr<LRESULT>(0, [&] { return TakeHandOver(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam)); });
    case kOpenHandedFilesMessage:
        RunGuarded([] { OpenHandedFiles(); });
        return 0;
    case WM_CLOSE:
        if (LongWork::Running()) return 0;
        return RunGuardedOr<LRESULT>(0, [&] { return FrameOnClose(hwnd); });
    case WM_QUERYENDSESSION:
        if (LongWork::Running()) return FALSE;
        // Windows is ending the session: the same questions as Exit, and a
        // Cancel (a document left open) refuses the end.
        RunGuarded([&] { FrameOnClose(hwnd); });
        return IsWindow(hwnd) ? FALSE : TRUE;
    case WM_ENDSESSION:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefFrameProcA(hwnd, MdiClient(), msg, wParam, lParam);
}

}  // namespace vp
