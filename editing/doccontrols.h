// The current document and the shared control handles every editing feature uses.
#pragma once

#include <windows.h>

#include <string>

#include "resource.h"

namespace vp {

constexpr char kSavedProp[] = "Saved";
constexpr char kFileProp[] = "File";

constexpr LONG_PTR kTrue = -1;
constexpr LONG_PTR kFalse = 0;

extern HWND g_hwndCurrentDocument;
extern HWND g_hwndEditor;
extern HWND g_hwndStatus;
extern HWND g_hwndConsole;
extern HWND g_hwndSections;

// The most recently used file name (at most 2000 characters); it belongs to no document.
extern std::string g_fileName;
constexpr size_t kFileNameCapacity = 2000;

// Set while Replace All runs: the status line is not refreshed then.
extern bool g_statusLineHold;

// Copies the controls of `document` into the shared control handles.
void LookUpControls(HWND document);
// The same for the current document.
void LookUpCurrentControls();

// The document's own file name, or null when it has none.
const char* DocumentFile(HWND document);

}  // namespace vp
