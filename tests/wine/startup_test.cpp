// The program entry without its component beside it: exit code 0 and no window,
// even when a "SciLexer.dll" lies where a plain library search would find it.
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

// A fresh folder under the temporary folder, removed with what it holds.
class TempFolder {
public:
    explicit TempFolder(const char* name) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        for (const char* file : {"VostraPellam.exe", "SciLexer.dll"}) DeleteFileA((path_ + "\\" + file).c_str());
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Starts the program in `current` and gives its exit code, or -1 when it shows
// its frame or is still running after a minute (it is ended then).
long RunProgram(const std::string& exe, const std::string& current) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, current.c_str(), &si, &pi))
        return -2;
    long code = -1;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000 && FindWindowA("VostraPellam_0_4", nullptr) == nullptr) {
        if (WaitForSingleObject(pi.hProcess, 50) != WAIT_OBJECT_0) continue;
        DWORD exit = 99;
        GetExitCodeProcess(pi.hProcess, &exit);
        code = static_cast<long>(exit);
        break;
    }
    if (code == -1) {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 10000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(Startup, WithoutTheComponentEndsAtOnceWithCodeZero) {
    TempFolder program("vp-no-component");
    const std::string exe = program.path() + "\\VostraPellam.exe";
    ASSERT_TRUE(CopyFileA((ModuleFolder() + "\\VostraPellam.exe").c_str(), exe.c_str(), FALSE));
    EXPECT_EQ(RunProgram(exe, program.path()), 0);
    EXPECT_EQ(FindWindowA("VostraPellam_0_4", nullptr), nullptr);
}

// The real component, planted outside the program's folder, is never loaded.
TEST(Startup, AComponentOutsideTheProgramFolderIsNotLoaded) {
    enum class Plant { kCurrentFolder, kPathFolder };
    const Plant rows[] = {Plant::kCurrentFolder, Plant::kPathFolder};
    for (Plant where : rows) {
        SCOPED_TRACE(where == Plant::kCurrentFolder ? "in the current folder" : "in a folder on PATH");
        TempFolder program("vp-program");
        TempFolder planted("vp-planted");
        const std::string exe = program.path() + "\\VostraPellam.exe";
        ASSERT_TRUE(CopyFileA((ModuleFolder() + "\\VostraPellam.exe").c_str(), exe.c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((ModuleFolder() + "\\SciLexer.dll").c_str(),
                              (planted.path() + "\\SciLexer.dll").c_str(), FALSE));
        char oldPath[32768] = {};
        GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
        if (where == Plant::kPathFolder) SetEnvironmentVariableA("PATH", (planted.path() + ";" + oldPath).c_str());
        const std::string current = where == Plant::kCurrentFolder ? planted.path() : program.path();
        EXPECT_EQ(RunProgram(exe, current), 0);
        SetEnvironmentVariableA("PATH", oldPath);
        EXPECT_EQ(FindWindowA("VostraPellam_0_4", nullptr), nullptr);
    }
}

}  // namespace
