// Document files: whole-file read and write, load and save, the file dialogs.
#include "files.h"

#include <commdlg.h>

#include "Scintilla.h"
#include "doccontrols.h"
#include "paths.h"

namespace vp {
namespace {

constexpr DWORD kDialogPathSize = 260;

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void ConsoleMessage(const char* text) {
    SendMessageA(g_hwndConsole, SCI_APPENDTEXT, lstrlenA(text), reinterpret_cast<LPARAM>(text));
}

std::string FetchEditorText() {
    const LRESULT n = SendMessageA(g_hwndEditor, SCI_GETLENGTH, 0, 0);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n) + 1);
        SendMessageA(g_hwndEditor, SCI_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<size_t>(n));
    }
    return text;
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

// The file name buffer as the save dialog's field: 260 bytes holding the current name.
std::string ChooseSavePath(HWND owner) {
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

}  // namespace

HANDLE OpenForReadAndWrite(const std::string& path) {
    // The attribute is asked first: a privileged user could otherwise open a read-only file for writing.
    HANDLE h = INVALID_HANDLE_VALUE;
    if (!IsReadOnly(path))
        h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    return h;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    HANDLE h = OpenForReadAndWrite(path);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() || (ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                               got == bytes.size());
    }
    CloseHandle(h);
    if (!ok) bytes.clear();
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    char temp[MAX_PATH] = {};
    std::string folder = FolderOfPath(path);
    if (folder == path) folder = ".";
    bool ok = !IsReadOnly(path) && GetTempFileNameA(folder.c_str(), "vp", 0, temp) != 0;
    if (ok) {
        HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD put = 0;
        ok = h != INVALID_HANDLE_VALUE &&
             WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size() &&
             FlushFileBuffers(h);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        ok = ok && MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!ok) DeleteFileA(temp);
    }
    if (!ok) ConsoleMessage(kCantWriteMessage);
    return ok;
}

void LoadFileIntoEditor(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.empty()) return;
    // Appended with its length, so zero bytes and everything after them stay in the document.
    SendMessageA(g_hwndEditor, SCI_CLEARALL, 0, 0);
    SendMessageA(g_hwndEditor, SCI_APPENDTEXT, bytes.size(), reinterpret_cast<LPARAM>(bytes.data()));
    g_fileName = path.substr(0, kFileNameCapacity);
}

SaveResult SaveOperation(HWND owner, const std::string& name) {
    const std::string path = name.empty() ? ChooseSavePath(owner) : name;
    if (path.empty()) return SaveResult::kCancelled;
    const std::string text = FetchEditorText();
    if (text.empty()) return SaveResult::kSaved;  // an empty document never overwrites a file
    return WriteWholeFile(path, text) ? SaveResult::kSaved : SaveResult::kFailed;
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

bool SaveChangesPrompt(HWND owner) {
    if (SendMessageA(g_hwndEditor, SCI_GETMODIFY, 0, 0) == 0) return true;
    switch (MessageBoxA(owner, "Want to save changes ?", "Vostra Pellam 0.4", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        const char* file = DocumentFile(g_hwndCurrentDocument);
        g_fileName = file != nullptr ? file : "";
        // A save that did not happen must not lead to clearing the text.
        return SaveOperation(owner, g_fileName) == SaveResult::kSaved;
    }
    case IDCANCEL:
        return false;
    default:
        return true;
    }
}

}  // namespace vp
