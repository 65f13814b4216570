// Program entry: load the editing component, then run the main window routine.
#include "app.h"

#include <commctrl.h>

#include <string>

#include "panes.h"
#include "paths.h"
#include "widetext.h"

namespace {

// A library planted in the current folder or on PATH must not run inside the
// program: later loads search only the system folder and the program's own.
// Systems without the call (before Windows 8 and its update) keep their order.
void LimitDllSearch() {
    using SetDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto set = reinterpret_cast<SetDirectoriesFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
    if (set != nullptr) set(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
    // The arguments are the run-time start-up's business: no file is opened from them.
    LimitDllSearch();
    // By its full path, so a missing component is missing rather than looked for elsewhere.
    const std::string component = vp::ProgramFolder() + "\\" + vp::kComponentLibrary;
    if (LoadLibraryW(vp::WideFromUtf8(component).c_str()) == nullptr) return 0;
    InitCommonControls();
    return vp::RunMainWindow(GetModuleHandleA(nullptr), SW_SHOWMAXIMIZED);
}
