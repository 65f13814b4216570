// Text between the program's byte strings and the system's wide strings.
//
// A document's text is in its editor's code page: the system's ANSI code page
// for an ANSI document, UTF-8 for a Unicode one. Paths and window titles are
// UTF-8 inside the program, so a name that the ANSI code page cannot hold
// still names its own file; they become wide text at every system call.
#pragma once

#include <windows.h>

#include <string>

namespace vp {

std::wstring Widen(const std::string& text, UINT codePage);
std::string Narrow(const wchar_t* text, size_t length, UINT codePage);
inline std::string Narrow(const std::wstring& text, UINT codePage) { return Narrow(text.data(), text.size(), codePage); }

// A UTF-8 path or title as the system takes it.
inline std::wstring WideFromUtf8(const std::string& text) { return Widen(text, CP_UTF8); }
inline std::string Utf8FromWide(const std::wstring& text) { return Narrow(text, CP_UTF8); }

// CP_UTF8 for an editor that holds a Unicode document, else CP_ACP.
UINT EditorCodePage(HWND editor);

// `text`, given in code page `from`, in code page `to`. Characters that `to`
// cannot hold come out as the system's conversion makes them (a best fit or "?").
std::string Recode(const std::string& text, UINT from, UINT to);

// A window's text in `codePage` (a title: UTF-8), and a title set from UTF-8.
std::string WindowText(HWND window, UINT codePage = CP_UTF8);
void SetWindowTitle(HWND window, const std::string& title);

}  // namespace vp
