// Long opens and saves: after a moment they show how far they are in the
// document's status bar, keep every window painted, and stop on Esc.
//
// The work stays on the one thread. Between its runs it lets paint messages
// through and reads the keyboard for Esc; every other key and every click is
// dropped, and commands or closes that arrive meanwhile are not run, so the
// document being read or written cannot change under the work.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "files.h"

namespace vp {

// How long work runs before its progress shows.
extern DWORD g_progressDelayMs;
// Called between the runs of every long work; tests slow the work with it.
extern void (*g_betweenWorkRuns)();

class LongWork {
public:
    // The status line says what runs on which file: "Opening settings.ini…".
    LongWork(HWND document, const char* verb, const std::string& path);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // For the reads and writes: paints, reads Esc, shows the progress once the
    // work has run long enough. False once the user cancelled.
    WorkProgress Progress();
    // For work that cannot stop half-way: Esc is read and dropped.
    void RunToTheEnd() { stoppable_ = false; }

    // Whether some long work is running now: commands and closes wait for it.
    static bool Running();

private:
    bool Step(int64_t done, int64_t total);
    void Show();

    HWND document_;
    std::string what_;
    ULONGLONG started_;
    ULONGLONG lastShown_ = 0;
    HWND bar_ = nullptr;
    bool shown_ = false;  // the status line is held for the work (with a bar, or its text alone)
    bool cancelled_ = false;
    bool stoppable_ = true;
    bool holdBefore_ = false;
};

// Keeps an editor from drawing while a load fills it, then draws it once.
class EditorRedrawHold {
public:
    explicit EditorRedrawHold(HWND editor);
    ~EditorRedrawHold();
    EditorRedrawHold(const EditorRedrawHold&) = delete;
    EditorRedrawHold& operator=(const EditorRedrawHold&) = delete;

private:
    HWND editor_;
};

// Fills a document's editor from its file as long work, the editor held from
// drawing until it is full: it would draw its unchanging first screen again
// after every run. False when the read failed or was cancelled (then
// *cancelled says which).
bool FillEditorAsLongWork(HWND document, HWND editor, const char* verb, const std::string& path, OpenedFile& file,
                          TextEncoding& encoding, bool* cancelled);

// Runs a big fill of a document's section list as long work, so that it
// shows its progress; Esc does not stop it, as a list half filled would be wrong.
void FillSectionListAsLongWork(HWND document, const std::function<void(const WorkProgress&)>& fill);

}  // namespace vp
