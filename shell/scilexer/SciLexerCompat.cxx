// Entry point of SciLexer.dll: the component's window class wrapped so that the
// program's older messages keep working and text stays in single ANSI bytes.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <ole2.h>

#include <algorithm>
#include <cstring>
#include <forward_list>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ILexer.h"
#include "Scintilla.h"
#include "SciLexer.h"
#include "ScintillaTypes.h"
#include "ScintillaWin.h"
#include "LexerModule.h"
#include "ILoader.h"
#include "Debugging.h"
#include "CharacterCategoryMap.h"
#include "Position.h"
#include "SplitVector.h"
#include "Partitioning.h"
#include "RunStyles.h"
#include "CellBuffer.h"
#include "CharClassify.h"
#include "Decoration.h"
#include "CaseFolder.h"
#include "Document.h"

#include "uncoloured.h"

// Dropped from the 5.x interface; the program still sends them.
#ifndef SCI_SETLEXER
#define SCI_SETLEXER 4001
#endif
#ifndef SCI_SETSTYLEBITS
#define SCI_SETSTYLEBITS 2090
#endif

extern Lexilla::LexerModule lmAsm;

namespace {

WNDPROC g_componentProc = nullptr;
UINT g_uncolouredMessage = 0;
HINSTANCE g_instance = nullptr;
constexpr char kLexerProp[] = "VpCompatLexer";

LRESULT Forward(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(g_componentProc, hwnd, msg, wParam, lParam);
}


// Colours what the editor shows wherever it is, at once, and the rest of the
// text in short slices while the program waits for input.
//
// The component colours from the top down to what it shows, so after a jump
// to the end of a big file it would colour the whole file first, with the
// window frozen. This lexer starts every line afresh, except a line continued
// with a backslash, so any line can be coloured on its own. The keeper holds
// the component's "coloured up to here" mark at the end of the text, so the
// component never colours by itself, and colours instead: the lines about to
// be painted, then the rest in slices. The stretches not coloured yet are kept
// in an UncolouredRanges that follows every edit.
class ColourKeeper final : public Scintilla::Internal::DocWatcher {
public:
    using Pos = Sci::Position;

    explicit ColourKeeper(HWND hwnd) : hwnd_(hwnd) {}
    ColourKeeper(const ColourKeeper &) = delete;
    ColourKeeper &operator=(const ColourKeeper &) = delete;
    ~ColourKeeper() override { Detach(); }

    void Attach(Scintilla::Internal::Document *doc) {
        if (doc == doc_) return;
        Detach();
        if (doc == nullptr) return;
        try {
            if (!doc->AddWatcher(this, nullptr)) return;
        } catch (...) {
            return;  // unwatched, the component colours the document by itself
        }
        doc_ = doc;
        told_ = doc_->Length();
        Guarded([&] {
            gaps_.Reset(doc_->Length());
            HoldMark();
            WakeUp();
        });
    }

    void Detach() {
        Scintilla::Internal::Document *watched = doc_ != nullptr ? doc_ : deaf_;
        if (watched != nullptr) watched->RemoveWatcher(this, nullptr);
        doc_ = deaf_ = nullptr;
        gaps_.Clear();
        Rest();
    }

    Pos Uncoloured() const { return gaps_.Total(); }

    // Messages to the editor nest: its notifications reach the program,
    // which asks the editor things back, sometimes in the middle of
    // colouring. Nothing moves the mark while colouring is in progress.
    class Styling {
    public:
        explicit Styling(ColourKeeper &keeper) : keeper_(keeper), was_(keeper.styling_) { keeper_.styling_ = true; }
        ~Styling() { keeper_.styling_ = was_; }
        Styling(const Styling &) = delete;
        Styling &operator=(const Styling &) = delete;
    private:
        ColourKeeper &keeper_;
        bool was_;
    };
    bool InStyling() const { return styling_; }

    class Nested {
    public:
        explicit Nested(ColourKeeper &keeper) : keeper_(keeper) { ++keeper_.depth_; }
        ~Nested() { --keeper_.depth_; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;
    private:
        ColourKeeper &keeper_;
    };
    bool Outermost() const { return depth_ == 0; }
    // A paint that came while the keeper could not colour showed what was
    // coloured then; the outermost message's end colours and paints again
    // what it missed.
    void PaintedUncoloured() { edited_ = true; }

    // After any message: whatever lowered the mark without an edit (a lexer
    // property, a cleared style) asks for the text below it again.
    // An edit colours the shown lines it changed before anything else runs:
    // one above them can change how they start, and no paint would follow.
    void AfterMessage(HWND hwnd, WNDPROC component) {
        Guarded([&] { CheckAfterMessage(hwnd, component); });
    }
    // Before a paint, from any depth: the paints of a scroll-bar thumb drag
    // come from inside the drag's own loop, and must show colours too.
    void ColourView(HWND hwnd, WNDPROC component) {
        if (InStyling()) {
            PaintedUncoloured();
            return;
        }
        Guarded([&] { ColourShown(hwnd, component); });
    }
    void ColourSlice(HWND hwnd, WNDPROC component) {
        Guarded([&] { ColourSomeMore(hwnd, component); });
    }

private:
    // The document has changed and the keeper has not been told yet: an edit
    // that does not come as a message to this editor (a drop; another view of
    // the same document) tells the document's watchers one by one, and the
    // component's own watcher, told first, lets the parent ask the editor
    // things back. Until the keeper is told, its list holds the positions
    // from before the edit, and the text's can be neither marked nor
    // coloured in it. No edit can come while the watchers are being told, so
    // the length alone shows it.
    bool Behind() const { return doc_ != nullptr && doc_->Length() != told_; }

    void CheckAfterMessage(HWND hwnd, WNDPROC component) {
        if (doc_ == nullptr || Behind()) return;
        const Pos length = doc_->Length();
        const Pos styled = doc_->GetEndStyled();
        if (styled < length) {
            gaps_.Mark(doc_->LineStart(doc_->SciLineFromPosition(styled)), length);
            HoldMark();
            WakeUp();
        }
        if (edited_) {
            edited_ = false;
            ColourShown(hwnd, component);
        }
    }

public:

    // The component has just coloured [from, to) itself, as asked.
    void ColouredByRequest(Pos from, Pos to) {
        if (doc_ == nullptr) return;
        const Pos length = doc_->Length();
        if (to < 0 || to > length) to = length;
        if (from < 0) from = 0;
        if (from < to) gaps_.Coloured(doc_->LineStart(doc_->SciLineFromPosition(from)), to);
        HoldMark();
    }

    // Before a paint: the lines it may show, and a few around them.
private:
    void ColourShown(HWND hwnd, WNDPROC component) {
        if (doc_ == nullptr || gaps_.Empty()) return;
        if (Behind()) {
            PaintedUncoloured();
            return;
        }
        Pos first = 0, last = 0;
        ShownLines(hwnd, component, first, last);
        ColourBetween(doc_->LineStart(first > 2 ? first - 2 : 0), doc_->LineStart(last + 3));
        // A line whose start changed below the shown ones waits for the
        // background, which must be on its way.
        if (!gaps_.Empty() && !timing_) WakeUp();
    }

    // One slice of the background work: the text below what is shown first,
    // then what is above it, until the slice's time is up.
    void ColourSomeMore(HWND hwnd, WNDPROC component) {
        // A slice can come only from a loop that handles messages inside the
        // telling (a question shown from a notification); its end tells.
        if (Behind()) return;
        // Whatever went wrong in following the edits, nothing past the text
        // stays in the list for ever.
        if (doc_ != nullptr) gaps_.FitTo(doc_->Length());
        if (doc_ == nullptr || gaps_.Empty()) {
            Rest();
            return;
        }
        Pos first = 0, last = 0;
        ShownLines(hwnd, component, first, last);
        const Pos below = doc_->LineStart(last + 1);
        LARGE_INTEGER frequency{}, start{}, now{};
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const LONGLONG budget = frequency.QuadPart * kSliceMilliseconds / 1000;
        do {
            const UncolouredRanges::Range next = gaps_.NextFrom(below);
            ColourStretch(next.start, std::min(next.end, next.start + kSliceBytes));
            QueryPerformanceCounter(&now);
        } while (!gaps_.Empty() && now.QuadPart - start.QuadPart < budget);
        if (gaps_.Empty()) Rest();
        else Quicken();
    }

public:

    void NotifyModifyAttempt(Scintilla::Internal::Document *, void *) override {}
    void NotifySavePoint(Scintilla::Internal::Document *, void *, bool) override {}
    void NotifyStyleNeeded(Scintilla::Internal::Document *, void *, Sci::Position) override {}
    void NotifyErrorOccurred(Scintilla::Internal::Document *, void *, Scintilla::Status) override {}
    void NotifyDeleted(Scintilla::Internal::Document *doc, void *) noexcept override {
        if (doc == deaf_) deaf_ = nullptr;
        if (doc == doc_) {
            doc_ = nullptr;
            gaps_.Clear();
        }
    }
    void NotifyModified(Scintilla::Internal::Document *doc, Scintilla::Internal::DocModification mh, void *) override {
        if (doc != doc_) return;
        Guarded([&] { FollowEdit(mh); });
    }

    static constexpr UINT_PTR kTimer = 0x5650;  // clear of the component's own timer ids

private:
    void FollowEdit(const Scintilla::Internal::DocModification &mh) {
        using Scintilla::ModificationFlags;
        if (Scintilla::FlagSet(mh.modificationType, ModificationFlags::InsertText)) {
            told_ = doc_->Length();
            gaps_.Inserted(mh.position, mh.length);
            MarkLines(mh.position, mh.position + mh.length);
        } else if (Scintilla::FlagSet(mh.modificationType, ModificationFlags::DeleteText)) {
            told_ = doc_->Length();
            gaps_.Deleted(mh.position, mh.length);
            MarkLines(mh.position, mh.position);
        } else {
            return;
        }
        // The component lowered its mark to the edit; were it left there, the
        // next far jump would colour everything between.
        HoldMark();
        edited_ = true;
        WakeUp();
    }

    // Out of memory for the list or the lexer: the keeper lets go, and the
    // component colours from the top down again, slowly but rightly.
    template <typename Work>
    void Guarded(Work work) {
        try {
            work();
        } catch (...) {
            GiveUp();
        }
    }

    // This can run inside the document's round of telling its watchers,
    // which walks the very list that leaving would change: the keeper stays
    // on it, deaf, until it is detached.
    void GiveUp() noexcept {
        if (doc_ == nullptr) return;
        doc_->StartStyling(0);
        deaf_ = doc_;
        doc_ = nullptr;
        gaps_.Clear();
        Rest();
    }

    // About 10 ms of lexing a slice, in runs small enough to check the time,
    // and time between the slices in which the queue runs empty: loops that
    // handle messages until none is left (a progress bar's) get to the end.
    static constexpr LONGLONG kSliceMilliseconds = 10;
    static constexpr UINT kSliceEveryMilliseconds = 20;
    static constexpr UINT kQuietMilliseconds = 100;
    static constexpr Pos kSliceBytes = 16 * 1024;
    // How far a run of continued lines is followed to find its start or end.
    static constexpr int kContinuedLinesBack = 1000;

    void ShownLines(HWND hwnd, WNDPROC component, Pos &first, Pos &last) const {
        auto call = [&](UINT msg, WPARAM w = 0) {
            return static_cast<Pos>(CallWindowProcW(component, hwnd, msg, w, 0));
        };
        const Pos top = call(SCI_GETFIRSTVISIBLELINE);
        const Pos shown = call(SCI_LINESONSCREEN);
        first = call(SCI_DOCLINEFROMVISIBLE, static_cast<WPARAM>(top));
        last = call(SCI_DOCLINEFROMVISIBLE, static_cast<WPARAM>(top + shown + 1));
    }

    // The edited lines, the line after them, which starts in the state the
    // edit may have changed (a backslash typed or deleted at a line's end),
    // and the lines that line continues into.
    void MarkLines(Pos from, Pos to) {
        const Pos firstLine = doc_->SciLineFromPosition(from);
        Pos lastLine = doc_->SciLineFromPosition(to) + 1;
        const Pos lines = doc_->LinesTotal();
        for (int more = 0; more < kContinuedLinesBack && lastLine < lines && EndsContinued(lastLine); ++more) ++lastLine;
        gaps_.Mark(doc_->LineStart(firstLine), doc_->LineStart(lastLine + 1));
    }

    void ColourBetween(Pos from, Pos to) {
        for (;;) {
            const UncolouredRanges::Range next = gaps_.FirstWithin(from, to);
            if (next.empty()) return;
            ColourStretch(next.start, next.end);
        }
    }

    bool EndsContinued(Pos line) const {
        const Pos end = doc_->LineEnd(line);
        return end > doc_->LineStart(line) && doc_->CharAt(end - 1) == '\\';
    }

    // Colours the whole lines that [start, end) touches, and takes at least
    // [start, end) off the list, so that every call brings the end nearer.
    void ColourStretch(Pos start, Pos end) {
        const Pos length = doc_->Length();
        if (start >= length) {
            gaps_.Coloured(start, std::max(end, start + 1));
            return;
        }
        end = std::min(end, length);
        Pos line = doc_->SciLineFromPosition(start);
        // A line continued from one not coloured yet starts in that one's
        // state, which only colouring that one tells.
        for (int back = 0; back < kContinuedLinesBack && line > 0; ++back) {
            if (!EndsContinued(line - 1) || !gaps_.Contains(doc_->LineStart(line - 1))) break;
            --line;
        }
        const Pos from = doc_->LineStart(line);
        const Pos to = doc_->LineStart(doc_->SciLineFromPosition(std::max(start, end - 1)) + 1);
        if (to <= from) {
            gaps_.Coloured(start, std::max(end, start + 1));
            return;
        }
        const int lastBefore = doc_->StyleIndexAt(to - 1);
        {
            Styling styling(*this);
            doc_->StartStyling(from);
            doc_->EnsureStyledTo(to);
        }
        gaps_.Coloured(from, to);
        // The next line starts in the state this one ended in: when that
        // changed, it is coloured again too.
        if (to < length && doc_->StyleIndexAt(to - 1) != lastBefore && !gaps_.Contains(to))
            gaps_.Mark(to, doc_->LineStart(doc_->SciLineFromPosition(to) + 1));
        HoldMark();
    }

    void HoldMark() {
        if (doc_ != nullptr) doc_->StartStyling(doc_->Length());
    }

    // The background waits for a pause in the edits: while a file loads in
    // runs, or keys come fast, it would only slow them.
    // Setting a timer asks the window server: edits in a burst (Replace All)
    // set it again only now and then.
    void WakeUp() {
        if (gaps_.Empty()) return;
        const DWORD now = GetTickCount();
        if (timing_ && !quick_ && now - lastWake_ < kQuietMilliseconds / 2) return;
        timing_ = SetTimer(hwnd_, kTimer, kQuietMilliseconds, nullptr) != 0;
        quick_ = false;
        lastWake_ = now;
    }

    void Quicken() {
        if (quick_ || !timing_) return;
        quick_ = SetTimer(hwnd_, kTimer, kSliceEveryMilliseconds, nullptr) != 0;
    }

    void Rest() {
        if (!timing_) return;
        KillTimer(hwnd_, kTimer);
        timing_ = quick_ = false;
    }

    using UncolouredRanges = vp::UncolouredRanges;
    HWND hwnd_;
    bool styling_ = false;
    int depth_ = 0;
    bool edited_ = false;
    Scintilla::Internal::Document *doc_ = nullptr;
    // Given up on and still watching: leaving is done on detaching.
    Scintilla::Internal::Document *deaf_ = nullptr;
    // The document's length after the last edit the keeper was told of.
    Pos told_ = 0;
    UncolouredRanges gaps_;
    bool timing_ = false;
    bool quick_ = false;
    DWORD lastWake_ = 0;
};

// The keeper sits in a window slot of its own after the component's pointer:
// it is read on every message, and a window property would cost a trip to
// the window server under some systems.
int g_componentExtra = 0;

ColourKeeper *KeeperOf(HWND hwnd) {
    return reinterpret_cast<ColourKeeper *>(GetWindowLongPtrW(hwnd, g_componentExtra));
}

void SetKeeper(HWND hwnd, ColourKeeper *keeper) {
    delete KeeperOf(hwnd);
    SetWindowLongPtrW(hwnd, g_componentExtra, reinterpret_cast<LONG_PTR>(keeper));
}

LRESULT SetLexerByNumber(HWND hwnd, WPARAM lexer) {
    Scintilla::ILexer5 *instance = nullptr;
    if (lexer == SCLEX_ASM)
        instance = lmAsm.Create();
    else if (lexer != SCLEX_NULL && lexer != SCLEX_CONTAINER)
        return 0;  // no other lexer is built in; keep whatever is set
    Forward(hwnd, SCI_SETILEXER, 0, reinterpret_cast<LPARAM>(instance));
    SetPropA(hwnd, kLexerProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(lexer)));
    if (instance == nullptr) {
        SetKeeper(hwnd, nullptr);
        return 0;
    }
    ColourKeeper *keeper = KeeperOf(hwnd);
    if (keeper == nullptr) {
        keeper = new (std::nothrow) ColourKeeper(hwnd);
        if (keeper == nullptr) return 0;  // the component colours by itself, as it would anyway
        SetKeeper(hwnd, keeper);
    }
    keeper->Detach();
    keeper->Attach(reinterpret_cast<Scintilla::Internal::Document *>(Forward(hwnd, SCI_GETDOCPOINTER, 0, 0)));
    return 0;
}

LRESULT CALLBACK CompatWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = Forward(hwnd, msg, wParam, lParam);
        // The program edits the user's ANSI bytes one per character; 5.x defaults to UTF-8.
        if (result == 0)
            Forward(hwnd, SCI_SETCODEPAGE, 0, 0);
        return result;
    }
    case SCI_SETLEXER:
        return SetLexerByNumber(hwnd, wParam);
    case SCI_GETLEXER:
        return static_cast<LRESULT>(reinterpret_cast<UINT_PTR>(GetPropA(hwnd, kLexerProp)));
    case SCI_SETSTYLEBITS:
        return 0;  // styles always have 8 bits now
    case WM_NCDESTROY:
        RemovePropA(hwnd, kLexerProp);
        SetKeeper(hwnd, nullptr);
        return Forward(hwnd, msg, wParam, lParam);
    default:
        break;
    }
    ColourKeeper *keeper = KeeperOf(hwnd);
    if (keeper == nullptr) {
        if (msg == g_uncolouredMessage) return 0;
        return Forward(hwnd, msg, wParam, lParam);
    }
    if (msg == g_uncolouredMessage) return static_cast<LRESULT>(keeper->Uncoloured());
    // The keeper works between the outermost messages to the editor, and
    // before every paint: a message sent from inside another (a
    // notification's handler asking the editor something back) can come
    // while the document has changed and the keeper has not been told yet,
    // which a paint looks at first.
    const bool outermost = keeper->Outermost() && !keeper->InStyling();
    if (msg == WM_TIMER && wParam == ColourKeeper::kTimer) {
        if (outermost) {
            ColourKeeper::Nested nested(*keeper);
            keeper->ColourSlice(hwnd, g_componentProc);
        }
        return 0;
    }
    LRESULT result = 0;
    {
        ColourKeeper::Nested nested(*keeper);
        if (msg == WM_PAINT) keeper->ColourView(hwnd, g_componentProc);
        if (msg == SCI_COLOURISE) {
            {
                ColourKeeper::Styling styling(*keeper);
                result = Forward(hwnd, msg, wParam, lParam);
            }
            keeper->ColouredByRequest(static_cast<Sci::Position>(wParam), static_cast<Sci::Position>(lParam));
        } else {
            result = Forward(hwnd, msg, wParam, lParam);
            if (msg == SCI_SETDOCPOINTER)
                keeper->Attach(reinterpret_cast<Scintilla::Internal::Document *>(Forward(hwnd, SCI_GETDOCPOINTER, 0, 0)));
        }
    }
    if (outermost) keeper->AfterMessage(hwnd, g_componentProc);
    return result;
}

bool RegisterWrappedClass(HINSTANCE instance) {
    if (!Scintilla::Internal::RegisterClasses(instance))
        return false;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExW(instance, L"Scintilla", &wc))
        return false;
    g_componentProc = wc.lpfnWndProc;
    g_componentExtra = wc.cbWndExtra;
    wc.cbWndExtra += static_cast<int>(sizeof(LONG_PTR));
    // How many bytes the editor has still to colour: what tests and benches wait on.
    g_uncolouredMessage = RegisterWindowMessageA("VostraPellam.UncolouredBytes");
    UnregisterClassW(L"Scintilla", instance);
    wc.lpfnWndProc = CompatWndProc;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

namespace {

// The component's drop target, with files taken out: an editor covers most of
// a document window, and files dropped there must open as they do when
// dropped anywhere else. They go to the top-level window as the shell's own
// WM_DROPFILES; text goes to the component as before.
class FileDropTarget : public IDropTarget {
public:
    FileDropTarget(IDropTarget *inner, HWND hwnd) : inner_(inner), hwnd_(hwnd) { inner_->AddRef(); }
    virtual ~FileDropTarget() { inner_->Release(); }

    STDMETHODIMP QueryInterface(REFIID riid, void **object) override {
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *object = static_cast<IDropTarget *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    STDMETHODIMP DragEnter(IDataObject *data, DWORD keys, POINTL at, DWORD *effect) override {
        FORMATETC format = HdropFormat();
        files_ = data != nullptr && data->QueryGetData(&format) == S_OK;
        if (!files_) return inner_->DragEnter(data, keys, at, effect);
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD keys, POINTL at, DWORD *effect) override {
        if (!files_) return inner_->DragOver(keys, at, effect);
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override {
        if (!files_) return inner_->DragLeave();
        files_ = false;
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject *data, DWORD keys, POINTL at, DWORD *effect) override {
        if (!files_) return inner_->Drop(data, keys, at, effect);
        files_ = false;
        *effect = DROPEFFECT_NONE;
        STGMEDIUM medium{};
        FORMATETC format = HdropFormat();
        if (data == nullptr || data->GetData(&format, &medium) != S_OK) return S_OK;
        // The receiver of WM_DROPFILES frees the block it gets: it gets a copy.
        const SIZE_T size = GlobalSize(medium.hGlobal);
        HGLOBAL copy = size != 0 ? GlobalAlloc(GHND, size) : nullptr;
        const void *from = GlobalLock(medium.hGlobal);
        void *to = copy != nullptr ? GlobalLock(copy) : nullptr;
        if (from != nullptr && to != nullptr) std::memcpy(to, from, size);
        if (to != nullptr) GlobalUnlock(copy);
        if (from != nullptr) GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
        if (copy == nullptr) return S_OK;
        if (from == nullptr) {
            GlobalFree(copy);
            return S_OK;
        }
        // Posted: the program the files came from waits in its drag until Drop
        // returns, and must not wait for the files to load.
        if (!PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_DROPFILES, reinterpret_cast<WPARAM>(copy), 0)) {
            GlobalFree(copy);
            return S_OK;
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

private:
    static FORMATETC HdropFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

    LONG references_ = 1;
    IDropTarget *inner_;
    HWND hwnd_;
    bool files_ = false;
};

}  // namespace

HRESULT VpRegisterDragDrop(HWND hwnd, IDropTarget *target) {
    if (target == nullptr) return ::RegisterDragDrop(hwnd, target);
    FileDropTarget *wrapper = new (std::nothrow) FileDropTarget(target, hwnd);
    if (wrapper == nullptr) return ::RegisterDragDrop(hwnd, target);
    const HRESULT result = ::RegisterDragDrop(hwnd, wrapper);
    wrapper->Release();  // the registration holds its own reference
    return result;
}

extern "C" __declspec(dllexport) Scintilla::sptr_t __stdcall Scintilla_DirectFunction(
    Scintilla::Internal::ScintillaWin *sci, UINT iMessage, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam) {
    return Scintilla::Internal::DirectFunction(sci, iMessage, wParam, lParam);
}

extern "C" BOOL APIENTRY DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        return RegisterWrappedClass(instance) ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        UnregisterClassW(L"Scintilla", g_instance);
        Scintilla::Internal::ResourcesRelease(true);
    }
    return TRUE;
}
