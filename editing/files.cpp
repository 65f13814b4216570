// Document files: reading a file into an editor, writing an editor's text to a
// file, and the file dialogs.
#include "files.h"

#include <commdlg.h>

#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "paths.h"

namespace vp {
namespace {

constexpr DWORD kDialogPathSize = 260;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_NORMAL;
// Big enough that a 1 GB file takes a few hundred appends, small enough not to matter next to the text.
constexpr DWORD kLoadChunk = 4 << 20;
constexpr int64_t kEditRoom = 1 << 20;

LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }

// Paths of 248 characters and more (a long folder) only work in the "\\?\"
// form, which only the wide functions take; it wants a full path.
std::wstring WidePath(const std::string& path) {
    const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n) - 1);
    if (wide.size() < MAX_PATH - 12 || wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
    const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0) return wide;
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), need, &full[0], nullptr);
    if (got == 0 || got >= need) return wide;
    full.resize(got);
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool IsReadOnly(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Where the bytes really go: a symbolic link is followed to its target, so the
// link itself stays a link once the target has been replaced.
std::wstring FinalTarget(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return path;
    std::wstring final(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, &final[0], static_cast<DWORD>(final.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n == 0 || n >= final.size()) return path;
    final.resize(n);
    return final;
}

std::wstring WideFolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// A new, empty file beside `target`, under a name no other file has.
HANDLE CreateTempBeside(const std::wstring& target, std::wstring& temp) {
    const std::wstring folder = WideFolderOf(target);
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 64; ++attempt) {
        wchar_t name[16];
        wsprintfW(name, L"\\vp%04X.tmp", static_cast<unsigned>((seed + static_cast<DWORD>(attempt) * 7919u) & 0xFFFF));
        temp = folder + name;
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    temp.clear();
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const char* bytes, size_t count) {
    while (count > 0) {
        const DWORD part = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
        DWORD put = 0;
        if (!WriteFile(h, bytes, part, &put, nullptr) || put != part) return false;
        bytes += part;
        count -= part;
    }
    return true;
}

bool WriteText(HANDLE h, const TextView& text) {
    return WriteAll(h, text.first, text.firstLength) && WriteAll(h, text.second, text.secondLength);
}

// Only when no file can be made beside it: the old bytes are overwritten where they lie.
bool RewriteInPlace(const std::wstring& target, const TextView& text) {
    HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = WriteText(h, text) && SetEndOfFile(h) && FlushFileBuffers(h);
    CloseHandle(h);
    return ok;
}

void PrepareFileDialog(OPENFILENAMEA& ofn, HWND owner, char* file, const char* filter) {
    ofn = OPENFILENAMEA{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleHandleA(nullptr);
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kDialogPathSize;
}

}  // namespace

TextView EditorText(HWND editor) {
    TextView view;
    const LRESULT length = Sci(editor, SCI_GETLENGTH);
    if (length <= 0) return view;
    LRESULT gap = Sci(editor, SCI_GETGAPPOSITION);
    if (gap < 0 || gap > length) gap = length;
    // Asking for a range that ends at the gap, or starts at it, never moves it.
    if (gap > 0) {
        view.first = reinterpret_cast<const char*>(Sci(editor, SCI_GETRANGEPOINTER, 0, gap));
        view.firstLength = static_cast<size_t>(gap);
    }
    if (length > gap) {
        view.second = reinterpret_cast<const char*>(
            Sci(editor, SCI_GETRANGEPOINTER, static_cast<WPARAM>(gap), length - gap));
        view.secondLength = static_cast<size_t>(length - gap);
    }
    return view;
}

const char* EditorTextPointer(HWND editor, size_t* length) {
    const LRESULT n = Sci(editor, SCI_GETLENGTH);
    *length = n > 0 ? static_cast<size_t>(n) : 0;
    return reinterpret_cast<const char*>(Sci(editor, SCI_GETCHARACTERPOINTER));
}

HANDLE OpenForReadAndWrite(const std::string& path) {
    // The attribute is asked first: a privileged user could otherwise open a read-only file for writing.
    HANDLE h = INVALID_HANDLE_VALUE;
    if (!IsReadOnly(GetFileAttributesA(path.c_str())))
        h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    return h;
}

bool OpenForLoading(const std::string& path, OpenedFile& file) {
    const std::wstring wide = WidePath(path);
    file = OpenedFile{};
    if (wide.empty()) return false;
    file.handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file.handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        HANDLE created = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            CloseHandle(created);
            file.handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        }
    }
    if (file.handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    if (GetFileType(file.handle) != FILE_TYPE_DISK || !GetFileSizeEx(file.handle, &size) || size.QuadPart < 0 ||
        size.QuadPart > kMaxDocumentBytes) {
        CloseFile(file);
        return false;
    }
    file.size = size.QuadPart;
    return true;
}

void CloseFile(OpenedFile& file) {
    if (file.handle != INVALID_HANDLE_VALUE) CloseHandle(file.handle);
    file.handle = INVALID_HANDLE_VALUE;
}

bool StreamIntoEditor(HWND editor, OpenedFile& file) {
    if (file.size == 0) return true;
    Sci(editor, SCI_SETSTATUS, SC_STATUS_OK);
    Sci(editor, SCI_CLEARALL);
    // Open forgets the history anyway; collecting it would keep a second copy of the file.
    const LRESULT collecting = Sci(editor, SCI_GETUNDOCOLLECTION);
    Sci(editor, SCI_SETUNDOCOLLECTION, 0);
    // Room for the first edits too: a text that exactly fills the component's
    // buffer is copied whole, doubling what it holds, by the first key typed.
    Sci(editor, SCI_ALLOCATE, static_cast<WPARAM>(file.size + kEditRoom));
    bool ok = Sci(editor, SCI_GETSTATUS) == SC_STATUS_OK;
    std::vector<char> chunk;
    if (ok) {
        try {
            chunk.resize(static_cast<size_t>(file.size < kLoadChunk ? file.size : kLoadChunk));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    int64_t left = file.size;
    while (ok && left > 0) {
        DWORD got = 0;
        const DWORD want = left < static_cast<int64_t>(chunk.size()) ? static_cast<DWORD>(left)
                                                                      : static_cast<DWORD>(chunk.size());
        if (!ReadFile(file.handle, chunk.data(), want, &got, nullptr)) ok = false;
        if (!ok || got == 0) break;  // a file cut short while we read keeps what was there
        // Appended with its length, so zero bytes and everything after them stay in the document.
        Sci(editor, SCI_APPENDTEXT, got, reinterpret_cast<LPARAM>(chunk.data()));
        ok = Sci(editor, SCI_GETSTATUS) == SC_STATUS_OK;
        left -= got;
    }
    Sci(editor, SCI_SETUNDOCOLLECTION, static_cast<WPARAM>(collecting));
    if (!ok) {
        Sci(editor, SCI_CLEARALL);
        Sci(editor, SCI_SETSTATUS, SC_STATUS_OK);
    }
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    OpenedFile file;
    if (!OpenForLoading(path, file)) return false;
    bool ok = true;
    try {
        bytes.resize(static_cast<size_t>(file.size));
    } catch (const std::exception&) {
        ok = false;
    }
    size_t at = 0;
    while (ok && at < bytes.size()) {
        const size_t left = bytes.size() - at;
        const DWORD want = left > kLoadChunk ? kLoadChunk : static_cast<DWORD>(left);
        DWORD got = 0;
        ok = ReadFile(file.handle, &bytes[at], want, &got, nullptr) && got == want;
        at += got;
    }
    CloseFile(file);
    if (!ok) bytes.clear();
    return ok;
}

bool WriteWholeFile(const std::string& path, const TextView& text) {
    const std::wstring target = FinalTarget(WidePath(path));
    if (target.empty()) return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Asked first: a privileged user could otherwise replace a read-only file.
    if (IsReadOnly(attributes) || (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) return false;
    FILETIME created{};
    if (exists) {
        // A file that another program holds open without letting it be removed
        // cannot be swapped; if that program lets others write, it is rewritten
        // in place, else the save fails before anything is made.
        HANDLE h = CreateFileW(target.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION && RewriteInPlace(target, text);
        GetFileTime(h, &created, nullptr, nullptr);
        CloseHandle(h);
    }
    std::wstring temp;
    HANDLE h = CreateTempBeside(target, temp);
    if (h == INVALID_HANDLE_VALUE) return exists && RewriteInPlace(target, text);
    bool ok = WriteText(h, text) && FlushFileBuffers(h);
    CloseHandle(h);
    if (ok) {
        ok = exists ? ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                   nullptr) != 0
                    : MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
        return false;
    }
    if (exists) {
        // Not every system's swap carries these over; the user's file keeps them either way.
        SetFileAttributesW(target.c_str(), attributes & kKeptAttributes);
        HANDLE replaced = CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (replaced != INVALID_HANDLE_VALUE) {
            SetFileTime(replaced, &created, nullptr, nullptr);
            CloseHandle(replaced);
        }
    }
    return true;
}

bool ShowOpenDialog(HWND owner) {
    char file[kDialogPathSize] = {};
    OPENFILENAMEA ofn;
    PrepareFileDialog(ofn, owner, file, "Ini File (*.ini,*.inf)\0*.ini;*.inf\0");
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST;
    if (!GetOpenFileNameA(&ofn)) return false;
    g_fileName = file;
    return true;
}

std::string ShowSaveDialog(HWND owner) {
    char file[kDialogPathSize] = {};
    lstrcpynA(file, g_fileName.c_str(), kDialogPathSize);
    OPENFILENAMEA ofn;
    PrepareFileDialog(ofn, owner, file, "Ini File (*.ini,*.inf)\0*.ini;*.inf;\0");
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = "ini";
    if (!GetSaveFileNameA(&ofn)) return std::string();
    g_fileName = file;
    return g_fileName;
}

}  // namespace vp
