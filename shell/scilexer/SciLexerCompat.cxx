// Entry point of SciLexer.dll: the component's window class wrapped so that the
// program's older messages keep working and text stays in single ANSI bytes.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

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
