// Program entry and main loop: the component, the window classes, the frame.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vp {

constexpr char kFrameClass[] = "VostraPellam_0_4";
constexpr char kDocumentClass[] = "ChildSciEdit";
constexpr char kProductTitle[] = "Vostra Pellam 0.4";

extern HINSTANCE g_instance;
extern HWND g_hwndFrame;

// The current document's controls, copied by the control lookup.
extern HWND g_hwndEditor;
extern HWND g_hwndStatus;
extern HWND g_hwndConsole;
extern HWND g_hwndSections;
extern HWND g_hwndCurrentDocument;

// Copies the controls of `document` (or of the current document when it is
// null) into the shared control handles.
void LookUpControls(HWND document);

// Registers both window classes; false (after the error box) when either fails.
bool RegisterWindowClasses(HINSTANCE instance);

// Creates and shows the frame, runs the message loop, returns the exit code.
int RunMainWindow(HINSTANCE instance, int showCommand);

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DocWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace vp
