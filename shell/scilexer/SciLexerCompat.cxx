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

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ILexer.h"
#include "Scintilla.h"
#include "SciLexer.h"
#include "ScintillaTypes.h"
#include "ScintillaWin.h"
#include "LexerModule.h"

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
HINSTANCE g_instance = nullptr;
constexpr char kLexerProp[] = "VpCompatLexer";

LRESULT Forward(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(g_componentProc, hwnd, msg, wParam, lParam);
}

LRESULT SetLexerByNumber(HWND hwnd, WPARAM lexer) {
    Scintilla::ILexer5 *instance = nullptr;
    if (lexer == SCLEX_ASM)
        instance = lmAsm.Create();
    else if (lexer != SCLEX_NULL && lexer != SCLEX_CONTAINER)
        return 0;  // no other lexer is built in; keep whatever is set
    Forward(hwnd, SCI_SETILEXER, 0, reinterpret_cast<LPARAM>(instance));
    SetPropA(hwnd, kLexerProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(lexer)));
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
        return Forward(hwnd, msg, wParam, lParam);
    default:
        return Forward(hwnd, msg, wParam, lParam);
    }
}

bool RegisterWrappedClass(HINSTANCE instance) {
    if (!Scintilla::Internal::RegisterClasses(instance))
        return false;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExW(instance, L"Scintilla", &wc))
        return false;
    g_componentProc = wc.lpfnWndProc;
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
