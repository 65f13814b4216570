// The current document's section list: refresh and jump.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "files.h"

namespace vp {

// Lists the current document's headers, keeping the selected index.
void RefreshSectionIndex();

// What an editor's modification notification says, so that the next refresh
// rescans only around the change.
void NoteTextChange(HWND editor, int64_t position, int64_t length, bool inserted);
// The editor's text changed in ways no notification told: the next refresh scans it all.
void NoteUntrackedChanges(HWND editor);

// Drops what the refresh remembers of a section list that is going away.
void ForgetSectionList(HWND list);

// Moves the caret to the selected header, by way of the end of the text.
void JumpToSection();

// A list control takes seconds for hundreds of thousands of entries (under
// Wine its fill grows with the square of the count), so a big change to a
// section list runs as long work: this runs `fill` for `document`, handing it
// the progress to call between its slices. The shell installs it; without it
// the fill runs straight through.
using SectionFillRunner = void (*)(HWND document, const std::function<void(const WorkProgress&)>& fill);
extern SectionFillRunner g_runSectionFill;
// How long a slice of such a fill runs before the window paints; tests shorten it.
extern DWORD g_sectionFillSliceMs;

}  // namespace vp
