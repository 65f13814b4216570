// A document window's four controls, styled from the theme file "Theme.qmt".
#pragma once

#include <windows.h>

#include <string>

#include "theme.h"

namespace vp {

constexpr char kThemeFileName[] = "Theme.qmt";

// Makes the editor, status bar, console and section list of `document`, sets
// them as the shared control handles, and styles the editor from the theme.
void CreatePanes(HWND document);

// Colours the editor and console of `document`: from the theme, or from the
// system's colours while high contrast is on. The theme file is not touched.
void StylePanes(HWND document);
bool HighContrastOn();
// Whether the panes styled last took the system's high-contrast colours.
bool PanesStyledForHighContrast();
// Where HighContrastOn asks: the system, or a test on a system that cannot switch it.
using HighContrastQuery = bool (*)();
extern HighContrastQuery g_highContrastQuery;
bool SystemHighContrast();

// Reads "Theme.qmt" from the program's folder; without a valid record there,
// the defaults are used and written over the file's first 276 bytes.
void LoadTheme();
const ThemeRecord& CurrentTheme();

}  // namespace vp
