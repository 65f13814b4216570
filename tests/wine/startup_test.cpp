// The program entry without its component: exit code 0 and no window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ModuleFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.find_last_of('\\'));
}

TEST(Startup, WithoutTheComponentEndsAtOnceWithCodeZero) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "vp-no-component-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string exe = folder + "\\VostraPellam.exe";
    ASSERT_TRUE(CopyFileA((ModuleFolder() + "\\VostraPellam.exe").c_str(), exe.c_str(), FALSE));

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + exe + "\"";
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(FindWindowA("VostraPellam_0_4", nullptr), nullptr);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    DeleteFileA(exe.c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
