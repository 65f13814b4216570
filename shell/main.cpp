// Program entry: load the editing component, then run the main window routine.
#include "app.h"

#include <commctrl.h>

int main(int /*argc*/, char** /*argv*/) {
    // The arguments are the run-time start-up's business: no file is opened from them.
    if (LoadLibraryA(vp::kComponentLibrary) == nullptr) return 0;
    InitCommonControls();
    return vp::RunMainWindow(GetModuleHandleA(nullptr), SW_SHOWMAXIMIZED);
}
