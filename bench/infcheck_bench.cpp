// Speed of the INF checker: a full check of a generated 50 MB INF (realistic
// sections that name each other, %tokens%, comments), against reading and
// decoding the same file as Open does. Portable; prints figures, asserts nothing.
//   infcheck_bench [MB]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "encoding.h"
#include "infcheck.h"

namespace {

// One device per block: its models entry, install sections, a file list, a
// registry list and its strings; a comment now and then, as real INF files have.
std::string MakeInf(size_t bytes) {
    std::mt19937 rng(29);
    std::string text = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Sample\r\n"
                       "ClassGuid={78A1C341-4539-11d3-B88D-00C04FAD5171}\r\nProvider=%Provider%\r\n"
                       "DriverVer=03/20/2003,5.0.3788.0\r\n\r\n[Manufacturer]\r\n%Provider%=Models,NTamd64\r\n\r\n";
    std::string models = "[Models.NTamd64]\r\n", strings = "[Strings]\r\nProvider=\"Sample maker\"\r\n";
    for (long n = 0; text.size() + models.size() + strings.size() < bytes; ++n) {
        const std::string d = "Dev" + std::to_string(n);
        models += "%" + d + ".Desc%=" + d + ".Install,PCI\\VEN_" + std::to_string(1000 + rng() % 9000) + "\r\n";
        text += "; ---- device " + std::to_string(n) + " " + std::string(10 + rng() % 40, '-') + "\r\n";
        text += "[" + d + ".Install.NTamd64]\r\nCopyFiles=" + d + ".Files\r\nAddReg=" + d + ".Reg\r\n";
        text += "[" + d + ".Install.NTamd64.Services]\r\nAddService=" + d + ",0x00000002," + d + ".Service\r\n";
        text += "[" + d + ".Service]\r\nServiceType=1\r\nStartType=3\r\nErrorControl=1\r\nServiceBinary=%13%\\" + d +
                ".sys\r\n";
        text += "[" + d + ".Files]\r\n" + d + ".sys\r\n" + d + "_helper.dll ; " + std::string(rng() % 30, 'c') + "\r\n";
        text += "[" + d + ".Reg]\r\nHKR,,DeviceCharacteristics,0x10001,0x100\r\nHKR,Parameters,Name,,%" + d +
                ".Desc%\r\n\r\n";
        strings += d + ".Desc=\"Sample device number " + std::to_string(n) + "\"\r\n";
    }
    return text + models + "\r\n" + strings;
}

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
    const std::string text = MakeInf(megabytes << 20);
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
