// A generated INF without an error, as the checker's benchmarks check it:
// realistic sections that name each other, %tokens%, comments. Portable.
#pragma once

#include <random>
#include <string>

namespace vpbench {

// One device per block: its models entry, install sections, a file list, a
// registry list and its strings; a comment now and then, as real INF files have.
inline std::string MakeCleanInf(size_t bytes) {
    std::mt19937 rng(29);
    std::string text = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Sample\r\n"
                       "ClassGuid={78A1C341-4539-11d3-B88D-00C04FAD5171}\r\nProvider=%Provider%\r\n"
                       "DriverVer=03/20/2003,5.0.3788.0\r\nCatalogFile=sample.cat\r\nPnpLockdown=1\r\n\r\n"
                       "[DestinationDirs]\r\nDefaultDestDir=13\r\n\r\n"
                       "[Manufacturer]\r\n%Provider%=Models,NTamd64.10.0...16299\r\n\r\n";
    std::string models = "[Models.NTamd64.10.0...16299]\r\n", strings = "[Strings]\r\nProvider=\"Sample maker\"\r\n";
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

}  // namespace vpbench
