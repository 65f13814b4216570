// Long opens and saves: progress, painting, and Esc.
#include "longwork.h"

#include <commctrl.h>

#include "app.h"
#include "doccontrols.h"
#include "paths.h"
#include "resource.h"
#include "status.h"
#include "widetext.h"

namespace vp {

DWORD g_progressDelayMs = 500;
void (*g_betweenWorkRuns)() = nullptr;

namespace {

int g_running = 0;

// The messages a long work lets through: paints, and Esc. Input is dropped,
// not kept for later: keys typed into a window that did not answer must not
// land in a document afterwards.
bool PumpPaintsAndReadEscape() {
    bool escape = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) escape = true;
    while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
    }
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
    return escape;
}

}  // namespace

LongWork::LongWork(HWND document, const char* verb, const std::string& path)
    : document_(document), what_(std::string(verb) + " " + FileTitle(path) + "\xE2\x80\xA6"), started_(GetTickCount64()) {
    ++g_running;
}

LongWork::~LongWork() {
    --g_running;
    if (!shown_) return;
    if (bar_ != nullptr) DestroyWindow(bar_);
    // Given back even when no bar could be made: held, the status line, tab
    // clicks and the console's Enter would stay dead for the rest of the run.
    g_statusLineHold = holdBefore_;
    if (document_ == g_hwndCurrentDocument) RefreshStatusLine();
}

bool LongWork::Running() { return g_running > 0; }

WorkProgress LongWork::Progress() {
    return [this](int64_t done, int64_t total) { return Step(done, total); };
}

void LongWork::Show() {
    HWND status = GetDlgItem(document_, IDC_STATUS);
    if (status == nullptr) return;
    // The frame may be holding its painting for a new document: the work is
    // long, so it is shown as it goes.
    ReleaseFrameRedrawHold();
    // Esc must reach the program: a dialog that just closed (Open's) can leave
    // no window with the focus until the loop runs again. The focus goes to
    // the document in front, which is not always the one worked on (a reload
    // of a document behind it): typing must never go to a hidden one.
    if (GetFocus() == nullptr) {
        SetActiveWindow(GetAncestor(document_, GA_ROOT));
        HWND front = g_hwndCurrentDocument != nullptr ? g_hwndCurrentDocument : document_;
        SetFocus(GetDlgItem(front, IDC_EDITOR));
    }
    // The editor notifies as it paints; its caret must not take the status line from the work.
    shown_ = true;
    holdBefore_ = g_statusLineHold;
    g_statusLineHold = true;
    SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(WideFromUtf8(what_).c_str()));
    RECT part{};
    SendMessageW(status, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    // The bar takes the right half of the first part; the text stays readable at its left.
    const int width = part.right - part.left;
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, part.left + width / 2,
                           part.top + 2, width / 2 - 4, part.bottom - part.top - 4, status, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (bar_ != nullptr) SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
}

bool LongWork::Step(int64_t done, int64_t total) {
    if (g_betweenWorkRuns != nullptr) g_betweenWorkRuns();
    if (PumpPaintsAndReadEscape() && stoppable_) cancelled_ = true;
    if (cancelled_) return false;
    const ULONGLONG now = GetTickCount64();
    if (!shown_ && now - started_ >= g_progressDelayMs && IsWindow(document_)) Show();
    if (bar_ != nullptr && now - lastShown_ >= 200) {
        lastShown_ = now;
        const int64_t share = total > 0 ? done * 1000 / total : 0;
        SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(share > 1000 ? 1000 : share), 0);
        UpdateWindow(bar_);
    }
    return true;
}

EditorRedrawHold::EditorRedrawHold(HWND editor) : editor_(editor) {
    SendMessageW(editor_, WM_SETREDRAW, FALSE, 0);
}

EditorRedrawHold::~EditorRedrawHold() {
    SendMessageW(editor_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(editor_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

bool FillEditorAsLongWork(HWND document, HWND editor, const char* verb, const std::string& path, OpenedFile& file,
                          TextEncoding& encoding, bool* cancelled) {
    EditorRedrawHold quiet(editor);
    LongWork work(document, verb, path);
    return StreamIntoEditor(editor, file, encoding, work.Progress(), cancelled);
}

void FillSectionListAsLongWork(HWND document, const std::function<void(const WorkProgress&)>& fill) {
    LongWork work(document, "Listing the sections of", WindowText(document));
    work.RunToTheEnd();
    fill(work.Progress());
}

}  // namespace vp
