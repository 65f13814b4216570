// Answers the program's message boxes and save dialogs in window tests, and
// records what the boxes said.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vptest {

struct MessageBoxAnswers {
    std::vector<int> answers;
    std::vector<std::string> saveNames;  // typed into the next save dialogs, then OK
    std::vector<std::string> texts;      // UTF-8
    std::vector<std::string> captions;
};
inline MessageBoxAnswers* g_answers = nullptr;
inline HHOOK g_hook = nullptr;

inline std::string Utf8Of(const wchar_t* text) {
    char bytes[8192] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes - 1, nullptr, nullptr);
    return bytes;
}

// A WH_CBT hook: install with SetWindowsHookExA(WH_CBT, AnswerBox, nullptr, GetCurrentThreadId()).
inline LRESULT CALLBACK AnswerBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_answers != nullptr) {
        HWND box = reinterpret_cast<HWND>(wParam);
        char cls[32] = {};
        GetClassNameA(box, cls, sizeof cls);
        constexpr int kFileNameField = 1148;
        if (std::string(cls) == "#32770" && GetDlgItem(box, kFileNameField) != nullptr) {
            if (!g_answers->saveNames.empty()) {
                SetDlgItemTextA(box, kFileNameField, g_answers->saveNames.front().c_str());
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
                g_answers->saveNames.erase(g_answers->saveNames.begin());
            }
        } else if (std::string(cls) == "#32770" && !g_answers->answers.empty()) {
            wchar_t text[4096] = {};
            wchar_t caption[256] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 4096);
            GetWindowTextW(box, caption, 256);
            g_answers->texts.push_back(Utf8Of(text));
            g_answers->captions.push_back(Utf8Of(caption));
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(g_answers->answers.front(), BN_CLICKED), 0);
            g_answers->answers.erase(g_answers->answers.begin());
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace vptest
