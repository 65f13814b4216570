// Document files: reading a file into an editor, writing an editor's text to a
// file, and the file dialogs.
#include "files.h"

#include <commdlg.h>

#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "paths.h"
#include "widetext.h"

namespace vp {
namespace {

constexpr DWORD kDialogPathSize = 260;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Big enough that a 1 GB file takes a few hundred appends, small enough not to matter next to the text.
constexpr DWORD kLoadChunk = 4 << 20;
constexpr int64_t kEditRoom = 1 << 20;

LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }

// Paths of 248 characters and more (a long folder) only work in the "\\?\"
// form, which only the wide functions take; it wants a full path.
std::wstring WidePath(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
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

// Where a write has got to, for the progress it reports.
// A write that may not stop (one that has begun to change the user's file)
// still reports, so that the window is painted and typing is not kept for later.
struct WriteProgress {
    const WorkProgress* report = nullptr;
    int64_t done = 0;
    int64_t total = 0;
    bool stopped = false;
    bool mayStop = true;
    bool Tell(size_t count) {
        done += static_cast<int64_t>(count);
        if (report != nullptr && *report && !(*report)(done, total) && mayStop) stopped = true;
        return !stopped;
    }
};

bool WriteAll(HANDLE h, const char* bytes, size_t count, ContentHash& hash, WriteProgress* progress = nullptr) {
    hash.Feed(bytes, count);
    while (count > 0) {
        // A few megabytes at a time, so a long save can say how far it is.
        const DWORD part = count > kLoadChunk ? kLoadChunk : static_cast<DWORD>(count);
        DWORD put = 0;
        if (!g_writeFile(h, bytes, part, &put, nullptr) || put != part) return false;
        bytes += part;
        count -= part;
        if (progress != nullptr && !progress->Tell(part)) return false;
    }
    return true;
}

// The text in the file's encoding. ANSI and UTF-8 text is written as it lies
// in the editor; UTF-16 is made a few megabytes at a time, never whole.
// With no file (h null) nothing is written, but the bytes are still counted
// and hashed: the in-place rewrite needs the length before it changes a byte.
bool WriteText(HANDLE h, const TextView& text, TextEncoding encoding, ContentHash& hash, int64_t* written = nullptr,
               WriteProgress* progress = nullptr) {
    int64_t total = 0;
    const auto write = [&](const char* bytes, size_t count) {
        total += static_cast<int64_t>(count);
        if (h != nullptr) return WriteAll(h, bytes, count, hash, progress);
        hash.Feed(bytes, count);
        return true;
    };
    bool ok = true;
    if (!IsUtf16(encoding)) {
        const std::string mark = ByteOrderMark(encoding);
        ok = write(mark.data(), mark.size()) && write(text.first, text.firstLength) &&
             write(text.second, text.secondLength);
    } else {
        // Small runs into one buffer made once: fresh memory costs more to
        // touch than the conversion does, and a run this size stays in cache.
        constexpr size_t kEncodeRun = 256 << 10;
        TextEncoder encoder(encoding);
        std::string bytes;
        bytes.reserve(2 * kEncodeRun + 8);
        const auto put = [&](const char* run, size_t length) {
            while (length > 0) {
                const size_t part = length < kEncodeRun ? length : kEncodeRun;
                bytes.clear();
                if (!encoder.Feed(run, part, bytes) || !write(bytes.data(), bytes.size())) return false;
                run += part;
                length -= part;
            }
            return true;
        };
        ok = put(text.first, text.firstLength) && put(text.second, text.secondLength);
        bytes.clear();
        // An empty text still gets its byte order mark.
        ok = ok && encoder.Finish(bytes) && write(bytes.data(), bytes.size());
    }
    if (written != nullptr) *written = total;
    return ok;
}

uint64_t TimeNumber(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Size and last-write time of the file as it is now, without its hash. Read
// through a handle: a symbolic link is followed to the file it names, whose
// stamp loads and saves take; the link's own would differ from it at once.
// Asking only for attributes takes no share of the file, so a file another
// program holds without sharing can still be looked at.
bool HandleStamp(HANDLE h, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return false;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);  // a folder where the file was: the file is gone
        return false;
    }
    stamp.known = true;
    stamp.size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.lastWrite = TimeNumber(info.ftLastWriteTime);
    return true;
}

bool DiskStamp(const std::wstring& path, FileStamp& stamp) {
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = HandleStamp(h, stamp);
    const DWORD error = GetLastError();
    CloseHandle(h);
    SetLastError(error);
    return ok;
}

// The hash of every byte the file holds now; false when it cannot be read whole.
bool HashFileBytes(const std::wstring& path, uint64_t& value) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<char> chunk(kLoadChunk);
    ContentHash hash;
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(h, chunk.data(), kLoadChunk, &got, nullptr) != 0) && got > 0) hash.Feed(chunk.data(), got);
    CloseHandle(h);
    value = hash.Value();
    return ok;
}

// Whether the file at `target` is still the one the user agreed to write over
// (`expected` not known: there was none). A file that is gone has nothing to
// lose and lets the save go on; one that cannot be looked at may hold
// anything, and does not. `now` gets the stamp of what is there, its hash
// read only when its size or time differs, and left 0 when it cannot be read.
bool StillAsExpected(const std::wstring& target, const FileStamp& expected, FileStamp& now) {
    now = FileStamp{};
    if (!DiskStamp(target, now)) {
        const DWORD error = GetLastError();
        now = FileStamp{};
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (!expected.known) return false;
    if (now.size == expected.size && now.lastWrite == expected.lastWrite) {
        now.hash = expected.hash;
        return true;
    }
    if (!HashFileBytes(target, now.hash)) {
        now.hash = 0;
        return false;
    }
    return now.size == expected.size && now.hash == expected.hash;
}

// The old bytes are overwritten where they lie: for a file with other names
// that must see the new text too, one that may be written but not replaced,
// or a folder that refuses new files. The file is looked at last of all just
// before its first byte changes; until then the user may still stop the save.
// A file that grows is given its new length first, so a full disk fails
// before a byte of it changes; a failure after that leaves the new text up to
// where it stopped, then the old, and sets `damaged`. Once the first byte has
// changed the write goes on to the end, whatever the user presses. `ours` is
// the file as this write left it, taken before another program could write.
bool RewriteInPlace(const std::wstring& target, const TextView& text, TextEncoding encoding, ContentHash& hash,
                    const WorkProgress& progress, const FileStamp* expected, SaveReport& report, FileStamp& ours) {
    // Counted before the file is opened: for a long text this takes a while.
    ContentHash counted;
    int64_t length = 0;
    if (!WriteText(nullptr, text, encoding, counted, &length)) return false;
    WriteProgress written{&progress, 0, length};
    if (!written.Tell(0)) {
        report.cancelled = true;
        return false;
    }
    HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    if (expected != nullptr && !StillAsExpected(target, *expected, report.found)) {
        CloseHandle(h);
        report.changed = true;
        return false;
    }
    LARGE_INTEGER oldSize{};
    bool ok = GetFileSizeEx(h, &oldSize) != 0;
    if (ok && length > oldSize.QuadPart) {
        LARGE_INTEGER end;
        end.QuadPart = length;
        ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
        if (!ok) {
            SetFilePointerEx(h, oldSize, nullptr, FILE_BEGIN);  // as it was: nothing written
            SetEndOfFile(h);
        }
    }
    LARGE_INTEGER start{};
    ok = ok && SetFilePointerEx(h, start, nullptr, FILE_BEGIN);
    if (ok) {
        written.mayStop = false;
        ok = WriteText(h, text, encoding, hash, nullptr, &written) && SetEndOfFile(h) && FlushFileBuffers(h);
        report.damaged = !ok;
        if (ok && !HandleStamp(h, ours)) ours = FileStamp{};
    }
    CloseHandle(h);
    return ok;
}

void PrepareFileDialog(OPENFILENAMEW& ofn, HWND owner, wchar_t* file, const wchar_t* filter) {
    ofn = OPENFILENAMEW{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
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
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return INVALID_HANDLE_VALUE;
    // The attribute is asked first: a privileged user could otherwise open a read-only file for writing.
    HANDLE h = INVALID_HANDLE_VALUE;
    if (!IsReadOnly(GetFileAttributesW(wide.c_str())))
        h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    return h;
}

namespace {

bool OpenToRead(const std::string& path, OpenedFile& file, bool createMissing) {
    const std::wstring wide = WidePath(path);
    CloseFile(file);
    file.size = 0;
    file.stamp = FileStamp{};
    if (wide.empty()) return false;
    file.handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file.handle == INVALID_HANDLE_VALUE && createMissing && GetLastError() == ERROR_FILE_NOT_FOUND) {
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
    // The time before the first byte is read: a write while we read makes the
    // file newer than this, and the next look at it sees the change.
    FILETIME written{};
    GetFileTime(file.handle, nullptr, nullptr, &written);
    file.stamp.lastWrite = TimeNumber(written);
    file.stamp.size = file.size;
    return true;
}

}  // namespace

bool OpenForLoading(const std::string& path, OpenedFile& file) { return OpenToRead(path, file, true); }

bool OpenForReadingOnly(const std::string& path, OpenedFile& file) { return OpenToRead(path, file, false); }

OpenedFile::~OpenedFile() { CloseFile(*this); }

void CloseFile(OpenedFile& file) {
    if (file.handle != INVALID_HANDLE_VALUE) CloseHandle(file.handle);
    file.handle = INVALID_HANDLE_VALUE;
}

namespace {

enum class StreamResult { kDone, kFailed, kUndecodable, kCancelled };

// Appends the rest of the file to the editor, each run through `decoder`.
StreamResult StreamRuns(HWND editor, OpenedFile& file, TextDecoder& decoder, bool asItIs, std::vector<char>& chunk,
                        std::string& decoded, int64_t left, ContentHash& hash, const WorkProgress& progress) {
    const int64_t total = left;
    while (left > 0) {
        DWORD got = 0;
        const DWORD want = left < static_cast<int64_t>(chunk.size()) ? static_cast<DWORD>(left)
                                                                      : static_cast<DWORD>(chunk.size());
        if (!ReadFile(file.handle, chunk.data(), want, &got, nullptr)) return StreamResult::kFailed;
        // A file cut short while we read is not the file: bound to a document, its
        // next save would drop the rest.
        if (got == 0) return StreamResult::kFailed;
        hash.Feed(chunk.data(), got);
        const char* run = chunk.data();
        size_t runLength = got;
        if (!asItIs) {
            decoded.clear();
            if (!decoder.Feed(chunk.data(), got, decoded)) return StreamResult::kUndecodable;
            run = decoded.data();
            runLength = decoded.size();
        }
        // Appended with its length, so zero bytes and everything after them stay in the document.
        Sci(editor, SCI_APPENDTEXT, runLength, reinterpret_cast<LPARAM>(run));
        if (Sci(editor, SCI_GETSTATUS) != SC_STATUS_OK) return StreamResult::kFailed;
        left -= got;
        if (progress && !progress(total - left, total)) return StreamResult::kCancelled;
    }
    return decoder.Finish() ? StreamResult::kDone : StreamResult::kUndecodable;
}

bool Rewind(OpenedFile& file) {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(file.handle, zero, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

bool StreamIntoEditor(HWND editor, OpenedFile& file, TextEncoding& encoding, const WorkProgress& progress,
                      bool* cancelled) {
    encoding = TextEncoding::kAnsi;
    if (cancelled != nullptr) *cancelled = false;
    Sci(editor, SCI_SETCODEPAGE, 0);
    if (file.size == 0) {
        Sci(editor, SCI_CLEARALL);
        file.stamp.known = true;
        file.stamp.hash = HashBytes(nullptr, 0);
        return true;
    }
    Sci(editor, SCI_SETSTATUS, SC_STATUS_OK);
    Sci(editor, SCI_CLEARALL);
    // Open forgets the history anyway; collecting it would keep a second copy of the file.
    const LRESULT collecting = Sci(editor, SCI_GETUNDOCOLLECTION);
    Sci(editor, SCI_SETUNDOCOLLECTION, 0);
    std::vector<char> chunk;
    std::string decoded;
    bool ok = true;
    try {
        chunk.resize(static_cast<size_t>(file.size < kLoadChunk ? file.size : kLoadChunk));
        decoded.reserve(chunk.size() * 3 / 2 + 4);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    TextEncoding guess = TextEncoding::kAnsi;
    if (ok) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(file.size < static_cast<int64_t>(kEncodingSniffBytes) ? file.size
                                                                                                   : kEncodingSniffBytes);
        ok = ReadFile(file.handle, chunk.data(), want, &got, nullptr) && Rewind(file);
        if (ok) guess = GuessEncoding(chunk.data(), got, file.size);
    }
    for (int attempt = 0; ok && attempt < 2; ++attempt) {
        // UTF-16 text is mostly half as long in UTF-8. Room for the first edits
        // too: a text that exactly fills the component's buffer is copied whole,
        // doubling what it holds, by the first key typed.
        const int64_t expected = IsUtf16(guess) ? file.size / 2 : file.size;
        Sci(editor, SCI_ALLOCATE, static_cast<WPARAM>(expected + kEditRoom));
        if (Sci(editor, SCI_GETSTATUS) != SC_STATUS_OK) {
            ok = false;
            break;
        }
        // The code page goes first: changing it once the text is in costs a pass over it.
        Sci(editor, SCI_SETCODEPAGE, IsUnicode(guess) ? SC_CP_UTF8 : 0);
        TextDecoder decoder(guess);
        ContentHash hash;
        const StreamResult result =
            StreamRuns(editor, file, decoder, guess == TextEncoding::kAnsi, chunk, decoded, file.size, hash, progress);
        if (result == StreamResult::kDone) {
            encoding = decoder.Result();
            file.stamp.known = true;
            file.stamp.hash = hash.Value();
            if (!IsUnicode(encoding)) Sci(editor, SCI_SETCODEPAGE, 0);
            break;
        }
        if (result == StreamResult::kCancelled && cancelled != nullptr) *cancelled = true;
        ok = result == StreamResult::kUndecodable && guess != TextEncoding::kAnsi && Rewind(file);
        // Bytes that do not decode are never replaced: the file is read again as it is.
        Sci(editor, SCI_CLEARALL);
        guess = TextEncoding::kAnsi;
    }
    Sci(editor, SCI_SETUNDOCOLLECTION, static_cast<WPARAM>(collecting));
    if (!ok) {
        Sci(editor, SCI_CLEARALL);
        Sci(editor, SCI_SETSTATUS, SC_STATUS_OK);
        Sci(editor, SCI_SETCODEPAGE, 0);
        encoding = TextEncoding::kAnsi;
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

ReplaceFileFunction g_replaceFile = ReplaceFileW;
WriteFileFunction g_writeFile = WriteFile;

namespace {

// After the swap failed: whether the old file is still in place, and if not,
// whether the new text could be put there.
enum class SwapRescue { kOldIntact, kMovedIntoPlace, kKeptAside };

SwapRescue RescueFailedSwap(const std::wstring& target, const std::wstring& temp) {
    // What is on disk decides: the error numbers mean different things with
    // and without a backup name, and on different systems. A file still at the
    // target is the old one; otherwise the temporary file holds the one copy
    // of the new text, and it goes where the old one was.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return SwapRescue::kOldIntact;
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return SwapRescue::kMovedIntoPlace;
    return SwapRescue::kKeptAside;
}

// A name beside `target` that no file has, for the old file while the swap runs.
std::wstring UnusedNameBeside(const std::wstring& target) {
    const std::wstring folder = WideFolderOf(target);
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (int attempt = 0; attempt < 64; ++attempt) {
        wchar_t name[16];
        wsprintfW(name, L"\\vp%04X.bak", static_cast<unsigned>((seed + static_cast<DWORD>(attempt) * 7919u) & 0xFFFF));
        const std::wstring candidate = folder + name;
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return candidate;
    }
    return std::wstring();
}

bool HasOtherNames(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h, &info) && info.nNumberOfLinks > 1;
}

// The stamp of the file a save just wrote. `ours` (the file as the write left
// it) and the file now differ when the system stamps a file again as its
// writer lets go of it, or when another program wrote it just after us: only
// the bytes tell which. Another program's bytes leave our own stamp recorded,
// so that the next look offers their change.
void FinishReport(SaveReport& report, const std::wstring& target, const ContentHash& hash, const FileStamp& ours) {
    report.stamp = FileStamp{};
    FileStamp disk;
    if (!DiskStamp(target, disk)) return;
    disk.hash = hash.Value();
    uint64_t now = 0;
    if (!ours.known || (disk.size == ours.size && disk.lastWrite == ours.lastWrite) ||
        (disk.size == ours.size && HashFileBytes(target, now) && now == disk.hash)) {
        report.stamp = disk;
        return;
    }
    report.stamp = ours;
    report.stamp.hash = hash.Value();
}

// The stamp of a file that a failed rewrite left holding part of the new text.
void ReportDamage(SaveReport& report, const std::wstring& target) {
    report.damaged = true;
    report.stamp = FileStamp{};
    if (!DiskStamp(target, report.stamp) || !HashFileBytes(target, report.stamp.hash)) report.stamp = FileStamp{};
}

}  // namespace

bool WriteWholeFile(const std::string& path, const TextView& text, TextEncoding encoding, SaveReport* given,
                    const WorkProgress& progress, const FileStamp* expected) {
    SaveReport unasked;
    SaveReport& report = given != nullptr ? *given : unasked;
    report = SaveReport{};
    const std::wstring target = FinalTarget(WidePath(path));
    if (target.empty()) return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Asked first: a privileged user could otherwise replace a read-only file.
    if (IsReadOnly(attributes) || (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) return false;
    ContentHash hash;
    const auto inPlace = [&] {
        FileStamp ours;
        const bool ok = RewriteInPlace(target, text, encoding, hash, progress, expected, report, ours);
        if (ok) FinishReport(report, target, hash, ours);
        if (report.damaged) ReportDamage(report, target);
        return ok;
    };
    FILETIME created{};
    if (exists) {
        // A file that another program holds open without letting it be removed,
        // or that may be written but not removed, cannot be swapped: it is
        // rewritten in place where it may be written, else the save fails
        // before anything is made. So is a file with other names, which a
        // swap would leave holding the old text.
        HANDLE h = CreateFileW(target.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) && inPlace();
        }
        GetFileTime(h, &created, nullptr, nullptr);
        const bool linked = HasOtherNames(h);
        CloseHandle(h);
        if (linked) return inPlace();
    }
    std::wstring temp;
    HANDLE h = CreateTempBeside(target, temp);
    if (h == INVALID_HANDLE_VALUE) return exists && inPlace();
    // The text's own length: a UTF-16 file's is about twice that, near enough for a bar.
    WriteProgress written{&progress, 0, static_cast<int64_t>(text.size()) * (IsUtf16(encoding) ? 2 : 1)};
    // Its start is told too, as an in-place rewrite's is: an empty text has no run to tell of.
    bool ok = written.Tell(0) && WriteText(h, text, encoding, hash, nullptr, &written) && FlushFileBuffers(h);
    CloseHandle(h);
    // Taken once the file is let go, as the swap moves it: what this save wrote.
    FileStamp ours;
    if (ok && !DiskStamp(temp, ours)) ours = FileStamp{};
    // Writing takes a while: another program may have written the file
    // meanwhile, and that change is not ours to write over.
    if (ok && expected != nullptr && !StillAsExpected(target, *expected, report.found)) {
        report.changed = true;
        ok = false;
    }
    if (!ok) {
        // Cancelled, failed or changed meanwhile, the old file never changed: only the new one goes.
        DeleteFileW(temp.c_str());
        report.cancelled = written.stopped;
        return false;
    }
    if (exists) {
        // A backup name of our own: a swap that fails half-way has then put the
        // old file under a name that can be told to the user.
        const std::wstring backup = UnusedNameBeside(target);
        const wchar_t* backupName = backup.empty() ? nullptr : backup.c_str();
        if (!g_replaceFile(target.c_str(), temp.c_str(), backupName, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                           nullptr)) {
            switch (RescueFailedSwap(target, temp)) {
            case SwapRescue::kOldIntact:
                DeleteFileW(temp.c_str());
                return false;
            case SwapRescue::kKeptAside:
                report.keptCopy = Utf8FromWide(temp);
                return false;
            case SwapRescue::kMovedIntoPlace:
                if (backupName != nullptr && GetFileAttributesW(backupName) != INVALID_FILE_ATTRIBUTES)
                    report.keptOld = Utf8FromWide(backup);
                break;
            }
        } else if (backupName != nullptr) {
            // The old text, which the save replaces; unless another program
            // wrote it after the last look, when it is the only copy of that change.
            FileStamp old;
            if (expected != nullptr && !StillAsExpected(backup, *expected, old))
                report.keptOld = Utf8FromWide(backup);
            else
                DeleteFileW(backupName);
        }
    } else if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // A file that appeared meanwhile is not replaced.
        DeleteFileW(temp.c_str());
        return false;
    }
    if (exists) {
        // Not every system's swap carries these over; the user's file keeps
        // them either way, and is marked for the next backup as any edit is.
        SetFileAttributesW(target.c_str(), (attributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
        HANDLE replaced = CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (replaced != INVALID_HANDLE_VALUE) {
            SetFileTime(replaced, &created, nullptr, nullptr);
            CloseHandle(replaced);
        }
    }
    FinishReport(report, target, hash, ours);
    return true;
}

DiskChange LookAtDisk(const std::string& path, const FileStamp& recorded, FileStamp& now, const FileStamp* seen) {
    now = FileStamp{};
    const std::wstring wide = WidePath(path);
    if (wide.empty() || !DiskStamp(wide, now)) {
        const DWORD error = GetLastError();
        // Only a file that is not there is gone; one we may not look at now is looked at later.
        now = FileStamp{};
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == NO_ERROR
                   ? DiskChange::kGone
                   : DiskChange::kUnknown;
    }
    if (!recorded.known) return DiskChange::kNone;
    if (now.size == recorded.size && now.lastWrite == recorded.lastWrite) {
        now.hash = recorded.hash;
        return DiskChange::kNone;
    }
    // A change already looked at is not read again at every activation.
    if (seen != nullptr && seen->known && now.size == seen->size && now.lastWrite == seen->lastWrite) {
        now.hash = seen->hash;
        return DiskChange::kChanged;
    }
    // Only the bytes tell whether the file is as recorded (the same size at
    // another time) or holds a change already looked at (written again with
    // the same bytes). Bytes that cannot be read now tell nothing, and the
    // recorded stamp must stay as it was: taken as "unchanged", the new time
    // would hide the change for good.
    if (!HashFileBytes(wide, now.hash)) {
        now = FileStamp{};
        return DiskChange::kUnknown;
    }
    return now.size == recorded.size && now.hash == recorded.hash ? DiskChange::kNone : DiskChange::kChanged;
}

// The wide dialogs: a name that the ANSI code page cannot hold is chosen as it
// is, not as a best-fit near match that names another file or none.
bool ShowOpenDialog(HWND owner) {
    wchar_t file[kDialogPathSize] = {};
    OPENFILENAMEW ofn;
    PrepareFileDialog(ofn, owner, file, L"Ini File (*.ini,*.inf)\0*.ini;*.inf\0");
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST;
    QuestionUp up;
    if (!GetOpenFileNameW(&ofn)) return false;
    g_fileName = Utf8FromWide(file);
    return true;
}

std::string ShowSaveDialog(HWND owner) {
    wchar_t file[kDialogPathSize] = {};
    lstrcpynW(file, WideFromUtf8(g_fileName).c_str(), kDialogPathSize);
    OPENFILENAMEW ofn;
    PrepareFileDialog(ofn, owner, file, L"Ini File (*.ini,*.inf)\0*.ini;*.inf;\0");
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = L"ini";
    QuestionUp up;
    if (!GetSaveFileNameW(&ofn)) return std::string();
    g_fileName = Utf8FromWide(file);
    return g_fileName;
}

}  // namespace vp
