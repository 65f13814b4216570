// Speed of the INF checker: a full check of a generated 50 MB INF (realistic
// sections that name each other, %tokens%, comments), against reading and
// decoding the same file as Open does. Portable; prints figures, asserts nothing.
//   infcheck_bench [MB]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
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
    return 0;
}
