// Whole files as byte strings, for tests that check what is on disk.
#pragma once

#include <windows.h>

#include <string>

namespace vptest {

// Paths are UTF-8, as the program keeps them.
inline std::wstring WidePath(const std::string& path) {
    wchar_t wide[1024] = {};
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide, 1023);
    return wide;
}

inline std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(h);
    return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
}

// A fresh folder in the temporary folder, removed with everything in it
// (Unicode names included) when the test ends.
class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        path_ = std::string(base) + "vp files " + std::to_string(GetTickCount()) + "-" + std::to_string(counter_++);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        const std::wstring folder(path_.begin(), path_.end());
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring f = folder + L"\\" + fd.cFileName;
                SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(f.c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The temporary folder's path is ASCII here, so it is its own UTF-8.
    std::string File(const char* name) const { return path_ + "\\" + name; }

private:
    std::string path_;
    static inline int counter_ = 0;
};

}  // namespace vptest
