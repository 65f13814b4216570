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

inline double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Milliseconds of one run of `body`; the messages it left are pumped after the clock stops.
inline double TimedMs(const std::function<void()>& body) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const double ms = MsSince(t0);
    Pump();
    return ms;
}

inline double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Median milliseconds of `body` over `runs` runs, each after an untimed `prepare`.
inline double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& body) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        ms.push_back(TimedMs(body));
    }
    return Median(ms);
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
    for (int i = 0; i < runs; ++i) {
        prepareFirst();
        a.push_back(TimedMs(first));
        prepareSecond();
        b.push_back(TimedMs(second));
    }
    return {Median(a), Median(b)};
}

// Medians of several measurements taken in turns, as MedianMsInTurns takes two.
inline std::vector<double> MediansInTurns(int runs, const std::vector<std::function<void()>>& bodies) {
    std::vector<std::vector<double>> ms(bodies.size());
    for (int i = 0; i < runs; ++i)
        for (size_t b = 0; b < bodies.size(); ++b) ms[b].push_back(TimedMs(bodies[b]));
    std::vector<double> medians;
    for (const std::vector<double>& m : ms) medians.push_back(Median(m));
    return medians;
}

}  // namespace vpbench
