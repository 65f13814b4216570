// Runs the thread's waiting messages, as the program's loop would between inputs.
#pragma once

#include <windows.h>

namespace vptest {

inline void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace vptest
