// Program entry: load the editing component, then run the main window routine.
#include "app.h"

#include <commctrl.h>

#include <string>

#include "panes.h"
#include "paths.h"
#include "startfiles.h"
#include "startup.h"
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

// The folder the program was started in, which relative names on its command line are taken from.
std::string StartFolder() {
    wchar_t folder[32768] = {};
    const DWORD n = GetCurrentDirectoryW(32768, folder);
    return n > 0 && n < 32768 ? vp::StripTrailingSeparator(vp::Utf8FromWide(folder)) : std::string(".");
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
    LimitDllSearch();
    // Read as wide text: the run-time's narrow arguments lose any name the ANSI code page cannot hold.
    const vp::StartRequest request = vp::ReadStartArguments(vp::CommandLineWords());
    if (request.help) {
        const std::string text =
            (request.unknown.empty() ? std::string() : "Unknown option: " + request.unknown + "\r\n\r\n") +
            vp::kStartUsage;
        MessageBoxW(nullptr, vp::WideFromUtf8(text).c_str(), vp::WideFromUtf8(vp::kProductTitle).c_str(),
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    std::vector<std::string> files;
    const std::string folder = StartFolder();
    for (const std::string& name : request.files) files.push_back(vp::FullPathFrom(folder, name));
    // Files named while the program runs open in its window, unless the user asked for a window of its own.
    // Starts made together take turns, so the first one's frame takes the others' files.
    const bool handOver = !files.empty() && !request.separate;
    vp::StartTurn turn(handOver);
    if (handOver && vp::HandOverToRunningFrame(files)) return 0;
    // By its full path, so a missing component is missing rather than looked for elsewhere.
    const std::string component = vp::ProgramFolder() + "\\" + vp::kComponentLibrary;
    if (LoadLibraryW(vp::WideFromUtf8(component).c_str()) == nullptr) return 0;
    InitCommonControls();
    return vp::RunMainWindow(GetModuleHandleA(nullptr), SW_SHOWMAXIMIZED, files, &turn);
}
