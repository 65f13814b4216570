// Speed of the INF checker: a full check of a generated 50 MB INF (realistic
// sections that name each other, %tokens%, comments), against reading and
// decoding the same file as Open does; then each hostile shape of about 1 MB
// (a header of 300,000 decorations, a [Manufacturer] entry with a 60 KB models
// name and many decorations, one entry continued over 150,000 lines, ...)
// against a realistic INF of its size, how its time grows with it, and how
// soon a stopped check of it ends.
// Portable; prints figures, asserts nothing.
//   infcheck_bench [MB]      (infcheck_bench hostile [WORD]: the hostile shapes alone)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cleaninf.h"
#include "encoding.h"
#include "infcheck.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

const char kHead[] = "[Version]\r\nSignature=\"$Windows NT$\"\r\n";

struct Shape {
    const char* name;
    std::string text;
};

// Each shape at about `scale` MB: its counts grow with the scale, so a check
// that grows faster than its input shows as more than `scale` times the time.
std::vector<Shape> HostileShapes(size_t scale = 1) {
    const size_t bytes = scale << 20;
    std::vector<Shape> shapes;
    std::string t = kHead;
    t += "[x";
    for (size_t k = 0; k < 300000 * scale; ++k) t += ".nt";
    shapes.push_back({"header of 300,000 decorations", t + "]\r\n"});

    t = std::string(kHead) + "[Manufacturer]\r\n%M%=" + std::string(60000 * scale, 'A');
    for (int k = 0; t.size() < bytes; ++k) t += ",NTamd64.10.0...1" + std::to_string(k);
    shapes.push_back({"models name of 60 KB, many decorations", t + "\r\n"});

    t = std::string(kHead) + "[A]\r\nCopyFiles=a";
    for (size_t k = 0; k < 150000 * scale; ++k) t += ",\\\r\nb";
    shapes.push_back({"entry continued over 150,000 lines", t + "\r\n"});

    t = std::string(kHead) + "[A]\r\nX=";
    while (t.size() < bytes) t += "%u%";
    shapes.push_back({"line of 300,000 undefined tokens", t + "\r\n"});

    t = std::string(kHead) + "[A]\r\nAddReg=";
    while (t.size() < bytes) t += "R,";
    shapes.push_back({"line naming one missing section 500,000 times", t + "\r\n"});

    t = std::string(kHead) + "[A]\r\nAddReg=";
    while (t.size() < bytes) t += "R,S,";
    shapes.push_back({"line naming two missing sections in turns", t + "\r\n"});

    t = std::string(kHead) + "[A]\r\nAddReg=R0";
    for (int k = 1; t.size() < bytes; ++k) t += ",R" + std::to_string(k);
    shapes.push_back({"line naming 150,000 missing sections", t + "\r\n"});

    t = std::string(kHead) + "[A]\r\nX=%u0%";
    for (int k = 1; t.size() < bytes; ++k) t += ",%u" + std::to_string(k) + "%";
    shapes.push_back({"line of 110,000 distinct undefined tokens", t + "\r\n"});

    t = std::string(kHead) + "[Manufacturer]\r\n";
    for (int k = 0; t.size() < bytes; ++k) t += "%M%=M" + std::to_string(k % 7) + ",NTamd64,NTx86,NTarm64\r\n";
    shapes.push_back({"[Manufacturer] of 40,000 entries", t});

    t = std::string(kHead);
    for (int k = 0; t.size() < bytes; ++k) t += "[" + std::string(200, 'S') + ".NT.HW.Services]\r\n";
    shapes.push_back({"one long section name 5,000 times", t});
    return shapes;
}

// The median of three checks after one untimed: the first check of a shape
// finds the allocator's free memory shaped by the shape before, and that
// history, not the check, decided its time (a page new to the process costs
// 10 us on a machine here).
double CheckMs(const std::string& text, size_t* problems = nullptr) {
    std::vector<double> ms;
    for (int run = 0; run < 4; ++run) {
        vp::InfSource source{"hostile.inf", false};
        const auto t0 = std::chrono::steady_clock::now();
        const vp::InfReport report = vp::CheckInfText(text.data(), text.size(), source);
        if (run > 0) ms.push_back(MsSince(t0));
        if (problems) *problems = report.problems.size();
    }
    return Median(ms);
}

// How long a check goes on once told to stop, the stop coming 2 ms in.
double StopLatencyMs(const std::string& text) {
    std::atomic<bool> stop{false};
    std::chrono::steady_clock::time_point stopped;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stopped = std::chrono::steady_clock::now();
        stop = true;
    });
    vp::InfSource source{"hostile.inf", false, &stop};
    vp::CheckInfText(text.data(), text.size(), source);
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    return std::max(0.0, std::chrono::duration<double, std::milli>(ended - stopped).count());
}

void HostileFigures(const char* only = nullptr) {
    // The same shapes four times bigger: linear work takes about four times as long.
    constexpr size_t kGrowth = 4;
    const std::vector<Shape> bigger = HostileShapes(kGrowth);
    const std::vector<Shape> shapes = HostileShapes();
    for (size_t s = 0; s < shapes.size(); ++s) {
        const Shape& shape = shapes[s];
        if (only && std::string(shape.name).find(only) == std::string::npos) continue;
        const std::string clean = vpbench::MakeCleanInf(shape.text.size());
        size_t problems = 0;
        const double hostile = CheckMs(shape.text, &problems), realistic = CheckMs(clean);
        const double grown = CheckMs(bigger[s].text);
        // The reports say how much of the time is theirs: a shape that is a
        // true report every few bytes needs memory and work for each.
        std::printf("infcheck hostile %-48s %.2f MB, %zu report%s: check %.1f ms; realistic INF of its size %.1f ms; "
                    "ratio %.2f; %zux the input takes %.1fx the time; a stop ends it in %.2f ms\n",
                    shape.name, static_cast<double>(shape.text.size()) / (1 << 20), problems, problems == 1 ? "" : "s", hostile,
                    realistic,
                    hostile / realistic, kGrowth, grown / hostile, StopLatencyMs(shape.text));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "hostile") {
#if defined(__GLIBC__)
        // glibc gives big blocks back to the system when they are freed, and
        // which it keeps depends on the sizes it saw last: one shape's
        // timed checks then reused memory while the next one's touched
        // every page anew. Kept, every timed check runs on memory the
        // process has, and the figures are the checks' own work.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
        HostileFigures(argc > 2 ? argv[2] : nullptr);
        return 0;
    }
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    const std::string text = vpbench::MakeCleanInf(megabytes << 20);
    const std::string path = "infcheck_bench.inf";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 1;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);

    std::vector<double> check, read;
    size_t problems = 0, errors = 0;
    for (int run = 0; run < 5; ++run) {
        // Open's share: the file's bytes into memory and through the decoder.
        auto t0 = std::chrono::steady_clock::now();
        std::string bytes(text.size(), '\0'), decoded;
        std::FILE* in = std::fopen(path.c_str(), "rb");
        const size_t got = in ? std::fread(&bytes[0], 1, bytes.size(), in) : 0;
        if (in) std::fclose(in);
        vp::DecodeText(bytes.data(), got, vp::DetectEncoding(bytes.data(), got), decoded);
        read.push_back(MsSince(t0));

        t0 = std::chrono::steady_clock::now();
        const vp::InfReport report = vp::CheckInfText(text.data(), text.size(), {path, false});
        check.push_back(MsSince(t0));
        problems = report.problems.size();
        errors = report.errors;
    }
    std::remove(path.c_str());
    const double mb = static_cast<double>(text.size()) / (1 << 20);
    const double checkMs = Median(check), readMs = Median(read);
    std::printf("infcheck %.1f MB INF: check %.0f ms (%.0f MB/s), %zu problems (%zu errors); "
                "read and decode %.0f ms; check/read %.2f\n",
                mb, checkMs, mb / (checkMs / 1000), problems, errors, readMs, checkMs / readMs);
    HostileFigures();
    return 0;
}
