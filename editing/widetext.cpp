// Text between the program's byte strings and the system's wide strings.
#include "widetext.h"

#include <climits>

#include "Scintilla.h"

namespace vp {

std::wstring Widen(const std::string& text, UINT codePage) {
    if (text.empty() || text.size() > INT_MAX) return std::wstring();
    const int length = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, &wide[0], n);
    return wide;
}

std::string Narrow(const wchar_t* text, size_t length, UINT codePage) {
    if (length == 0 || length > INT_MAX) return std::string();
    const int n = WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

UINT EditorCodePage(HWND editor) {
    return SendMessageA(editor, SCI_GETCODEPAGE, 0, 0) == SC_CP_UTF8 ? CP_UTF8 : CP_ACP;
}

std::string Recode(const std::string& text, UINT from, UINT to) {
    if (from == to) return text;
    return Narrow(Widen(text, from), to);
}

std::string WindowText(HWND window, UINT codePage) {
    const int n = GetWindowTextLengthW(window);
    if (n <= 0) return std::string();
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(window, &text[0], n + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return Narrow(text, codePage);
}

void SetWindowTitle(HWND window, const std::string& title) { SetWindowTextW(window, WideFromUtf8(title).c_str()); }

}  // namespace vp
