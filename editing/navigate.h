// Following an INF's references in the editor: Go To Definition, Navigate
// Back and Forward, Find References, What it means and Rename, on the index of
// the document's own text (checker/infnavigate.h), kept per document and built
// again once the text has changed; a big text's off the window's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace vp {

// A text above this is indexed on a thread of its own: the commands say "not ready" meanwhile.
constexpr size_t kMostBytesIndexedAtOnce = 4u << 20;

// The document's text changed (any edit): its index is stale, and the Back
// and Forward places after the change move with the text.
void NoteNavigateChange(HWND document, intptr_t position, intptr_t length, bool inserted);
void ForgetNavigate(HWND document);

// F12: the caret to the definition of the name under it; the status line says when there is none.
void GoToDefinition(HWND document);
// Ctrl+- and Ctrl+Shift+-: the caret back to where a jump left it, and forward again.
void NavigateBack(HWND document);
void NavigateForward(HWND document);
// Before a jump of another command (Go To Line, the section list, F8): its
// place for Back, kept only when the caret did move.
intptr_t CaretBeforeJump(HWND document);
void NoteJump(HWND document, intptr_t before);
// Shift+F12: the lines that use the name under the caret, in the console, with their count.
void FindReferences(HWND document);
// Ctrl+Shift+Space: what the value under the caret means, as a tip and in the status line.
void ShowMeaning(HWND document);
// SCN_DWELLSTART: the same as a tip at `position` when nothing else is shown there.
void ShowMeaningTip(HWND document, HWND editor, intptr_t position);
// F2: asks the new name, then renames the section or string key under the caret as one undo step.
void RenameAtCaret(HWND document);
// A double-click in the console on a "Line N:" line: the caret to that line of the text.
bool GoToConsoleLine(HWND document, HWND console, intptr_t line);

// The status line's first part while the caret stays where a command left its note; empty otherwise.
std::string NavigateStatusAtCaret(HWND document, intptr_t caret);

}  // namespace vp
