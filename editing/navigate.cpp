// The navigation commands on the editor. Positions come from the index of the
// editor's own text (UTF-8 for a Unicode document, ANSI bytes otherwise), so
// a jump lands where the index says in any encoding.
#include "navigate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Scintilla.h"
#include "checks.h"
#include "doccontrols.h"
#include "infcheck.h"
#include "infnavigate.h"
#include "resource.h"
#include "status.h"
#include "widetext.h"

namespace vp {

namespace {

LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }

// An index built beside the window's thread, from a copy of the text.
struct IndexJob {
    std::string text;
    std::string fileName;
    InfIndex stale;  // the document's last index: let go here, not on the window's thread
    InfIndex index;
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    bool started = false;  // the copy is done and the thread has it (the window's thread's own)
};

struct DocumentNavigation {
    uint64_t change = 0;          // counts the text's changes
    uint64_t indexedChange = UINT64_MAX;
    std::string indexedFile;      // the file name the index's rules were chosen by
    InfIndex index;
    std::shared_ptr<IndexJob> job;
    uint64_t jobChange = 0;
    std::vector<intptr_t> back, forward;
    intptr_t noteCaret = -1;      // where the status line's note holds
    std::string note;             // UTF-8
};

std::map<HWND, DocumentNavigation> g_navigation;
// The document window's timer that copies a big text for its index, a slice a message.
constexpr UINT_PTR kIndexCopyTimer = 35;
constexpr size_t kCopySlice = 1u << 20;
constexpr size_t kMostPlaces = 100;

DWORD WINAPI IndexThreadMain(LPVOID parameter) {
    std::unique_ptr<std::shared_ptr<IndexJob>> held(static_cast<std::shared_ptr<IndexJob>*>(parameter));
    IndexJob& job = **held;
    try {
        job.stale = InfIndex();
        InfSource source{job.fileName, false};
        const bool inf = InfKindOf(job.text.data(), job.text.size(), source) == InfKind::kInf;
        job.index.Build(std::move(job.text), inf, &job.stop);
    } catch (...) {
        // Out of memory: the index stays empty, the commands say it is not ready.
    }
    job.ended.store(true);
    return 0;
}

HWND EditorOf(HWND document) { return GetDlgItem(document, IDC_EDITOR); }

void StartIndexThread(DocumentNavigation& nav) {
    auto* parameter = new std::shared_ptr<IndexJob>(nav.job);
    HANDLE thread = CreateThread(nullptr, 0, IndexThreadMain, parameter, 0, nullptr);
    if (thread == nullptr) {
        delete parameter;
        nav.job.reset();  // the next command tries again
        return;
    }
    CloseHandle(thread);
    nav.job->started = true;
}

// One slice of the copy of a big text: never across the editor's gap, so that
// the editor moves none of its text for it.
void CALLBACK CopySlice(HWND document, UINT, UINT_PTR, DWORD) {
    const auto found = g_navigation.find(document);
    if (found == g_navigation.end() || !found->second.job || found->second.job->started) {
        KillTimer(document, kIndexCopyTimer);
        return;
    }
    DocumentNavigation& nav = found->second;
    if (nav.jobChange != nav.change) {
        // The text changed under the copy: given up; the next command starts again.
        KillTimer(document, kIndexCopyTimer);
        nav.job.reset();
        return;
    }
    IndexJob& job = *nav.job;
    HWND editor = EditorOf(document);
    const size_t length = static_cast<size_t>(Sci(editor, SCI_GETLENGTH));
    const size_t gap = static_cast<size_t>(Sci(editor, SCI_GETGAPPOSITION));
    const size_t from = job.text.size();
    size_t to = std::min(from + kCopySlice, length);
    if (from < gap && to > gap) to = gap;
    if (to > from) {
        const char* run = reinterpret_cast<const char*>(Sci(editor, SCI_GETRANGEPOINTER, from, static_cast<LPARAM>(to - from)));
        if (run != nullptr) job.text.append(run, to - from);
    }
    if (job.text.size() < length) return;
    KillTimer(document, kIndexCopyTimer);
    StartIndexThread(nav);
}

// Whether the editor holds `text` byte for byte (its length already compared).
bool HoldsText(HWND editor, const std::string& text) {
    if (text.empty()) return true;
    const char* held = reinterpret_cast<const char*>(Sci(editor, SCI_GETCHARACTERPOINTER));
    return held != nullptr && std::memcmp(held, text.data(), text.size()) == 0;
}

std::string EditorTextCopy(HWND editor) {
    const LRESULT length = Sci(editor, SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(Sci(editor, SCI_GETCHARACTERPOINTER));
    return text != nullptr ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// The document's index for its text as it is now; null (and a job started) when not ready.
const InfIndex* CurrentIndex(HWND document) {
    DocumentNavigation& nav = g_navigation[document];
    const char* file = DocumentFile(document);
    const std::string fileName = file != nullptr ? file : "";
    HWND editor = EditorOf(document);
    const size_t length = static_cast<size_t>(Sci(editor, SCI_GETLENGTH));
    if (nav.indexedChange == nav.change && nav.indexedFile == fileName && nav.index.Ready() &&
        nav.index.Text().size() == length) {
        // A small text is compared whole: a change that came by without a notification is caught too.
        if (length > kMostBytesIndexedAtOnce || HoldsText(editor, nav.index.Text())) return &nav.index;
    }
    if (nav.job && nav.job->ended.load()) {
        if (nav.jobChange == nav.change && !nav.job->stop.load()) {
            nav.index = nav.job->index;
            nav.indexedChange = nav.jobChange;
            nav.indexedFile = fileName;
        }
        nav.job.reset();
        if (nav.indexedChange == nav.change && nav.index.Ready()) return &nav.index;
    }
    if (nav.job && nav.jobChange == nav.change) return nullptr;  // still copying or building
    if (nav.job) nav.job->stop.store(true);
    nav.job.reset();
    if (length <= kMostBytesIndexedAtOnce) {
        std::string text = EditorTextCopy(editor);
        InfSource source{fileName, false};
        const bool inf = InfKindOf(text.data(), text.size(), source) == InfKind::kInf;
        nav.index.Build(std::move(text), inf);
        nav.indexedChange = nav.change;
        nav.indexedFile = fileName;
        return &nav.index;
    }
    // A big text is copied a slice per timer message, so that no command and
    // no key waits for the whole copy; the thread starts once it is done.
    auto job = std::make_shared<IndexJob>();
    job->text.reserve(length);
    job->fileName = fileName;
    job->stale = std::move(nav.index);
    nav.index = InfIndex();
    nav.job = job;
    nav.jobChange = nav.change;
    SetTimer(document, kIndexCopyTimer, USER_TIMER_MINIMUM, CopySlice);
    return nullptr;
}

// A note in the status line's first part, held while the caret stays. Texts
// from the index are in the editor's code page; the status bar takes UTF-8.
void Note(HWND document, const std::string& text, bool fromEditor = true) {
    DocumentNavigation& nav = g_navigation[document];
    HWND editor = EditorOf(document);
    const UINT codePage = EditorCodePage(editor);
    nav.note = fromEditor && codePage != CP_UTF8 ? Recode(text, codePage, CP_UTF8) : text;
    nav.noteCaret = Sci(editor, SCI_GETCURRENTPOS);
    if (document == g_hwndCurrentDocument) RefreshStatusLine();
}

void GoTo(HWND document, intptr_t position) {
    HWND editor = EditorOf(document);
    const LRESULT length = Sci(editor, SCI_GETLENGTH);
    position = std::max<intptr_t>(0, std::min<intptr_t>(position, length));
    const LRESULT line = Sci(editor, SCI_LINEFROMPOSITION, static_cast<WPARAM>(position));
    Sci(editor, SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<WPARAM>(line));
    Sci(editor, SCI_GOTOPOS, static_cast<WPARAM>(position));
}

// On a line of its own, so that a list can be copied whole; the console scrolled to its end.
void AppendToConsole(HWND console, UINT codePage, std::string text) {
    const LRESULT length = Sci(console, SCI_GETLENGTH);
    if (length > 0) {
        const char last = static_cast<char>(Sci(console, SCI_GETCHARAT, static_cast<WPARAM>(length - 1)));
        if (last != '\n' && last != '\r') text.insert(0, "\r\n");
    }
    const std::string put = codePage == EditorCodePage(console) ? text : Recode(text, codePage, EditorCodePage(console));
    Sci(console, SCI_APPENDTEXT, put.size(), reinterpret_cast<LPARAM>(put.data()));
    Sci(console, SCI_GOTOPOS, static_cast<WPARAM>(Sci(console, SCI_GETLENGTH)));
}

}  // namespace

void NoteNavigateChange(HWND document, intptr_t position, intptr_t length, bool inserted) {
    const auto found = g_navigation.find(document);
    if (found == g_navigation.end()) return;
    DocumentNavigation& nav = found->second;
    ++nav.change;
    for (std::vector<intptr_t>* places : {&nav.back, &nav.forward})
        for (intptr_t& at : *places) {
            if (at <= position) continue;
            at = inserted ? at + length : std::max(position, at - length);
        }
}

void ForgetNavigate(HWND document) {
    const auto found = g_navigation.find(document);
    if (found == g_navigation.end()) return;
    if (found->second.job) found->second.job->stop.store(true);
    KillTimer(document, kIndexCopyTimer);
    g_navigation.erase(found);
}

intptr_t CaretBeforeJump(HWND document) {
    return document == nullptr ? -1 : Sci(EditorOf(document), SCI_GETCURRENTPOS);
}

void NoteJump(HWND document, intptr_t before) {
    if (document == nullptr || before < 0 || Sci(EditorOf(document), SCI_GETCURRENTPOS) == before) return;
    DocumentNavigation& nav = g_navigation[document];
    nav.back.push_back(before);
    // Each edit moves the places: a bounded list keeps that cheap.
    if (nav.back.size() > kMostPlaces) nav.back.erase(nav.back.begin());
    nav.forward.clear();
}

void GoToDefinition(HWND document) {
    if (document == nullptr) return;
    HWND editor = EditorOf(document);
    const intptr_t caret = Sci(editor, SCI_GETCURRENTPOS);
    const InfIndex* index = CurrentIndex(document);
    if (!index) return Note(document, "not ready: the text is still being read", false);
    const InfDefinition d = index->Definition(static_cast<size_t>(caret));
    if (!d.found) return Note(document, d.message);
    GoTo(document, static_cast<intptr_t>(d.places.front().position));
    NoteJump(document, caret);
    if (d.places.size() > 1) {
        // The others that apply, as Find References lists them.
        std::string lines;
        for (size_t k = 1; k < d.places.size(); ++k)
            lines += "Line " + std::to_string(d.places[k].line) + ": " + d.places[k].text + "\r\n";
        AppendToConsole(GetDlgItem(document, IDC_CONSOLE), EditorCodePage(editor),
                        "Also applies:\r\n" + lines);
        Note(document, "[" + d.name + "]: " + std::to_string(d.places.size() - 1) + " more in the console");
    }
}

// Alt+Left and Alt+Right come as accelerators, so the system's window
// procedure never sees the arrow; Wine's then takes the release of Alt for a
// lone Alt and opens the menu bar, which eats the next key. Showing it the
// arrow ends that (on Windows it changes nothing).
void ShowArrowToSystem(HWND document, WPARAM arrow) {
    if (GetKeyState(VK_MENU) >= 0) return;
    DefWindowProcA(GetAncestor(document, GA_ROOT), WM_SYSKEYDOWN, arrow, static_cast<LPARAM>(KF_ALTDOWN) << 16);
}

void NavigateBack(HWND document) {
    if (document == nullptr) return;
    ShowArrowToSystem(document, VK_LEFT);
    DocumentNavigation& nav = g_navigation[document];
    if (nav.back.empty()) return Note(document, "nothing to go back to", false);
    nav.forward.push_back(Sci(EditorOf(document), SCI_GETCURRENTPOS));
    const intptr_t to = nav.back.back();
    nav.back.pop_back();
    GoTo(document, to);
}

void NavigateForward(HWND document) {
    if (document == nullptr) return;
    ShowArrowToSystem(document, VK_RIGHT);
    DocumentNavigation& nav = g_navigation[document];
    if (nav.forward.empty()) return Note(document, "nothing to go forward to", false);
    nav.back.push_back(Sci(EditorOf(document), SCI_GETCURRENTPOS));
    const intptr_t to = nav.forward.back();
    nav.forward.pop_back();
    GoTo(document, to);
}

void FindReferences(HWND document) {
    if (document == nullptr) return;
    HWND editor = EditorOf(document);
    const InfIndex* index = CurrentIndex(document);
    if (!index) return Note(document, "not ready: the text is still being read", false);
    const InfReferences refs = index->References(static_cast<size_t>(Sci(editor, SCI_GETCURRENTPOS)));
    if (!refs.found) return Note(document, refs.message);
    AppendToConsole(GetDlgItem(document, IDC_CONSOLE), EditorCodePage(editor), InfReferencesText(refs));
    const size_t n = refs.uses.size();
    Note(document, std::to_string(n) + (n == 1 ? " reference to " : " references to ") + refs.name);
}

void ShowMeaning(HWND document) {
    if (document == nullptr) return;
    HWND editor = EditorOf(document);
    const intptr_t caret = Sci(editor, SCI_GETCURRENTPOS);
    const InfIndex* index = CurrentIndex(document);
    if (!index) return Note(document, "not ready: the text is still being read", false);
    std::string meaning = index->Meaning(static_cast<size_t>(caret));
    if (meaning.empty()) meaning = "nothing known of this";
    // A problem marked there keeps its own tip; the meaning goes to the status line.
    Sci(editor, SCI_CALLTIPCANCEL);
    ShowProblemTip(document, editor, caret);
    if (!Sci(editor, SCI_CALLTIPACTIVE))
        Sci(editor, SCI_CALLTIPSHOW, static_cast<WPARAM>(caret), reinterpret_cast<LPARAM>(meaning.c_str()));
    Note(document, meaning);
}

void ShowMeaningTip(HWND document, HWND editor, intptr_t position) {
    if (position < 0 || Sci(editor, SCI_CALLTIPACTIVE)) return;  // a problem's tip is up
    const InfIndex* index = CurrentIndex(document);
    if (!index) return;
    const std::string meaning = index->Meaning(static_cast<size_t>(position));
    if (!meaning.empty())
        Sci(editor, SCI_CALLTIPSHOW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(meaning.c_str()));
}

std::string NavigateStatusAtCaret(HWND document, intptr_t caret) {
    const auto found = g_navigation.find(document);
    if (found == g_navigation.end() || found->second.noteCaret != caret) return std::string();
    return found->second.note;
}

bool GoToConsoleLine(HWND document, HWND console, intptr_t line) {
    if (document == nullptr || line < 0) return false;
    const LRESULT start = Sci(console, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line));
    const LRESULT end = Sci(console, SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line));
    char head[24] = {};
    Sci_TextRangeFull range{{start, std::min<Sci_Position>(end, start + 20)}, head};
    Sci(console, SCI_GETTEXTRANGEFULL, 0, reinterpret_cast<LPARAM>(&range));
    const std::string text(head);
    if (text.compare(0, 5, "Line ") != 0) return false;
    long number = 0;
    size_t k = 5;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9' && number < 100000000; ++k) number = number * 10 + (text[k] - '0');
    if (k == 5 || k >= text.size() || text[k] != ':') return false;
    HWND editor = EditorOf(document);
    const LRESULT lines = Sci(editor, SCI_GETLINECOUNT);
    if (number < 1 || number > lines) return false;
    const intptr_t before = Sci(editor, SCI_GETCURRENTPOS);
    GoTo(document, Sci(editor, SCI_POSITIONFROMLINE, static_cast<WPARAM>(number - 1)));
    NoteJump(document, before);
    SetFocus(editor);
    return true;
}

// ---- Rename ----

namespace {

struct RenameState {
    HWND document;
    const InfIndex* index;
    size_t position;
    UINT codePage;
    std::string oldName;  // in the editor's code page
    std::string newName;
};

std::string DialogText(HWND dialog, int id, UINT codePage) {
    HWND edit = GetDlgItem(dialog, id);
    std::wstring wide(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    wide.resize(static_cast<size_t>(GetWindowTextW(edit, wide.data(), static_cast<int>(wide.size()))));
    return Narrow(wide, codePage);
}

INT_PTR CALLBACK RenameProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<RenameState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        state = reinterpret_cast<RenameState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetDlgItemTextW(dialog, IDC_RENAMETEXT, Widen(state->oldName, state->codePage).c_str());
        SendDlgItemMessageW(dialog, IDC_RENAMETEXT, EM_SETSEL, 0, -1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const std::string name = DialogText(dialog, IDC_RENAMETEXT, state->codePage);
            const std::string refusal = state->index->RenameRefusal(state->position, name);
            if (!refusal.empty()) {
                // Said in the dialog, which stays up for another name.
                SetDlgItemTextW(dialog, IDC_RENAMEMESSAGE, Widen(refusal, state->codePage).c_str());
                SetFocus(GetDlgItem(dialog, IDC_RENAMETEXT));
                return TRUE;
            }
            state->newName = name;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

void RenameAtCaret(HWND document) {
    if (document == nullptr) return;
    HWND editor = EditorOf(document);
    const size_t caret = static_cast<size_t>(Sci(editor, SCI_GETCURRENTPOS));
    const InfIndex* current = CurrentIndex(document);
    if (!current) return Note(document, "not ready: the text is still being read", false);
    // A copy: the dialog's loop may let the document's index be rebuilt meanwhile.
    const InfIndex index = *current;
    const InfRenameTarget target = index.RenameTarget(caret);
    if (!target.found) return Note(document, target.message);
    RenameState state{document, &index, caret, EditorCodePage(editor), target.name, {}};
    INT_PTR answer = 0;
    {
        QuestionUp up;
        answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RENAME), GetAncestor(document, GA_ROOT),
                                 RenameProc, reinterpret_cast<LPARAM>(&state));
    }
    if (answer != IDOK || !IsWindow(document)) return;
    editor = EditorOf(document);
    // The text must still be the one the names were found in.
    const std::string& indexed = index.Text();
    if (static_cast<size_t>(Sci(editor, SCI_GETLENGTH)) != indexed.size() || !HoldsText(editor, indexed))
        return Note(document, "the text changed meanwhile: nothing renamed", false);
    const std::vector<InfEdit> edits = index.RenameEdits(caret, state.newName);
    if (edits.empty()) return;
    Sci(editor, SCI_BEGINUNDOACTION);
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        Sci(editor, SCI_SETTARGETRANGE, e->begin, e->end);
        Sci(editor, SCI_REPLACETARGET, e->text.size(), reinterpret_cast<LPARAM>(e->text.data()));
    }
    Sci(editor, SCI_ENDUNDOACTION);
    Note(document, std::to_string(edits.size()) + (edits.size() == 1 ? " place" : " places") + " renamed to " +
                       state.newName);
}

}  // namespace vp
