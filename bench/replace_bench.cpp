// Replace All on a 10 MB text with about 250k matches: ours, with the document
// window handling every notification, against the bare loop of the same
// component messages in a window whose parent ignores them. Prints medians.
#include "benchframe.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "findreplace.h"

namespace {

std::string MakeText(size_t bytes) {
    std::string text;
    int line = 0;
    while (text.size() < bytes) {
        text += (line++ % 10 == 9) ? "; plain comment line of some length\r\n" : "Entry=KEY,value,more,text,here\r\n";
    }
    return text;
}


void BareReplaceAll(HWND editor, const std::string& find, const std::string& replace) {
    Sci_TextToFind range{};
    range.chrg.cpMax = static_cast<Sci_PositionCR>(SendMessageA(editor, SCI_GETLENGTH, 0, 0));
    range.lpstrText = find.c_str();
    LRESULT start = SendMessageA(editor, SCI_FINDTEXT, 0, reinterpret_cast<LPARAM>(&range));
    LRESULT resume = range.chrgText.cpMax;
    SendMessageA(editor, SCI_SETSEARCHFLAGS, 0, 0);
    while (start != -1) {
        SendMessageA(editor, SCI_SETTARGETSTART, static_cast<WPARAM>(start), 0);
        SendMessageA(editor, SCI_SETTARGETEND, static_cast<WPARAM>(resume), 0);
        SendMessageA(editor, SCI_REPLACETARGET, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(replace.c_str()));
        resume += static_cast<LRESULT>(replace.size()) - static_cast<LRESULT>(find.size());
        const LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
        if (resume >= length) break;
        SendMessageA(editor, SCI_SETTARGETSTART, static_cast<WPARAM>(resume), 0);
        SendMessageA(editor, SCI_SETTARGETEND, static_cast<WPARAM>(length), 0);
        start = SendMessageA(editor, SCI_SEARCHINTARGET, find.size(), reinterpret_cast<LPARAM>(find.c_str()));
        resume = start + static_cast<LRESULT>(find.size());
    }
}

}  // namespace

int main() {
    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) return 1;
    vp::LookUpCurrentControls();
    HWND ours = vp::g_hwndEditor;
    // The bare loop's editor: its parent is a static control, which ignores WM_NOTIFY.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    HWND bare = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, parent, nullptr, nullptr, nullptr);
    const std::string text = MakeText(10 * 1000 * 1000);
    size_t matches = 0;
    for (size_t at = text.find("KEY"); at != std::string::npos; at = text.find("KEY", at + 3)) ++matches;
    const auto reset = [&](HWND editor) {
        return [&text, editor] {
            SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageA(editor, SCI_EMPTYUNDOBUFFER, 0, 0);
        };
    };
    const int runs = 5;
    const double bareMs = vpbench::MedianMs(runs, reset(bare), [&] { BareReplaceAll(bare, "KEY", "KEY4"); });
    const double oursMs = vpbench::MedianMs(runs, reset(ours), [&] {
        vp::g_search.findText = "KEY";
        vp::g_search.replaceText = "KEY4";
        vp::g_search.flags = 0;
        vp::ReplaceAll();
    });
    std::printf("Replace All, %zu MB, %zu matches, undo on: ours %.0f ms, bare loop %.0f ms, ratio %.2f\n",
                text.size() / 1000000, matches, oursMs, bareMs, oursMs / bareMs);
    std::printf("replaceall=%zuMB ours=%.0f bare=%.0f ratio=%.3f build=%s\n", text.size() / 1000000, oursMs, bareMs,
                oursMs / bareMs, sizeof(void*) == 4 ? "win32" : "win64");
    DestroyWindow(parent);
    DestroyWindow(frame);
    return 0;
}
