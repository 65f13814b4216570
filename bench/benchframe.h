// Shared by the Windows benchmarks: a real frame to measure in, and medians.
#pragma once

#include "app.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace vpbench {

inline void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// The program's frame with its first document, maximized; null when the component is missing.
inline HWND OpenFrame() {
    if (LoadLibraryA(vp::kComponentLibrary) == nullptr) return nullptr;
    InitCommonControls();
    vp::g_instance = GetModuleHandleA(nullptr);
    vp::RegisterWindowClasses(vp::g_instance);
    HWND frame = CreateWindowExA(0, vp::kFrameClass, vp::kProductTitle, WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900, nullptr,
                                 nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    Pump();
    return frame;
}

// Median milliseconds of `body` over `runs` runs, each after an untimed `prepare`.
inline double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        body();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        Pump();
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

inline double MedianMs(int runs, const std::function<void()>& body) { return MedianMs(runs, [] {}, body); }

// Medians of two measurements taken in turns, so that a slow spell of the
// platform (its heap grown and fragmented, the machine busy) weighs on both alike.
struct TwoMedians {
    double first, second;
};
inline TwoMedians MedianMsInTurns(int runs, const std::function<void()>& prepareFirst,
                                  const std::function<void()>& first, const std::function<void()>& prepareSecond,
                                  const std::function<void()>& second) {
    std::vector<double> a, b;
    const auto time = [](const std::function<void()>& body) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        Pump();
        return ms;
    };
    for (int i = 0; i < runs; ++i) {
        prepareFirst();
        a.push_back(time(first));
        prepareSecond();
        b.push_back(time(second));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

}  // namespace vpbench
