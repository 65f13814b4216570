// What the program's main does before it makes its frame, for tests that make one.
#pragma once

#include "app.h"

#include <commctrl.h>

namespace vptest {

// Loads the component and registers the program's window classes, once per
// process: a second registration fails, and suites share the process.
inline bool PrepareProgramWindows() {
    if (LoadLibraryA(vp::kComponentLibrary) == nullptr) return false;
    InitCommonControls();
    vp::g_instance = GetModuleHandleA(nullptr);
    WNDCLASSA existing{};
    return GetClassInfoA(vp::g_instance, vp::kFrameClass, &existing) != 0 ||
           vp::RegisterWindowClasses(vp::g_instance);
}

}  // namespace vptest
