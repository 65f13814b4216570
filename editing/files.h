// Document files: reading a file into an editor, writing an editor's text to a
// file, and the file dialogs.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "contenthash.h"
#include "encoding.h"

namespace vp {

constexpr char kCantWriteMessage[] = "Cant Open File to write";
constexpr char kCantReadMessage[] = "Cant Open File to read";
constexpr char kCantConvertMessage[] = "Cant Convert: not enough memory";
constexpr char kSaveCancelledMessage[] = "Save cancelled: the file is as it was";
constexpr char kCantReloadMessage[] = "Cant Reload: not enough memory";
constexpr char kCantRestoreMessage[] =
    "Cant Reload: not enough memory, and the text could not be put back whole: save it under another name";

// Positions are 32-bit everywhere a document's text is addressed (section list
// item data, the status line, the search), so a longer file cannot be held.
constexpr int64_t kMaxDocumentBytes = 0x7FFFFFF0;

// A document's text where the editor keeps it: two runs, before and after the
// component's gap, so nothing has to copy or move the whole text to read it.
// Valid until the editor's text next changes.
struct TextView {
    const char* first = nullptr;
    size_t firstLength = 0;
    const char* second = nullptr;
    size_t secondLength = 0;
    size_t size() const { return firstLength + secondLength; }
};
TextView EditorText(HWND editor);

// The whole text as one run, the component's gap moved out of the way (no copy).
const char* EditorTextPointer(HWND editor, size_t* length);

// What a file held when a document last loaded or saved it, to tell later
// whether another program has changed it since.
struct FileStamp {
    bool known = false;
    int64_t size = 0;
    uint64_t lastWrite = 0;  // FILETIME as one number
    uint64_t hash = 0;       // of every byte, as read or written
};

// An open file to be loaded: shared with writers, so a file another program
// holds open (a live log or config) can still be read. A missing file is
// created empty, as the open dialog accepts new names.
// Closed when it goes, so that no way out of a load (running out of memory
// included) leaves the file open.
struct OpenedFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    int64_t size = 0;
    FileStamp stamp;  // complete once the load has read every byte

    OpenedFile() = default;
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
};

// kUnknown: the file is there at another size or time, but its bytes cannot be
// read now (another program holds it), so whether they changed is not known.
enum class DiskChange { kNone, kChanged, kGone, kUnknown };
// Whether the file at `path` still holds what `recorded` says. A new time with
// the same bytes (a file only touched) is no change; `now` then gets the new
// stamp so the next look is quick. Reads the whole file only when its size or
// time differs, so that a change has the hash of its bytes. A file still at
// the size and time of `seen` (a change already looked at) is that change
// again, with `seen`'s hash, and is not read.
// Size and time are those of the file a symbolic link leads to, as loads and
// saves stamp it.
DiskChange LookAtDisk(const std::string& path, const FileStamp& recorded, FileStamp& now,
                      const FileStamp* seen = nullptr);
// False when the file cannot be read or is too large to hold. A missing file
// is made empty: only for a name the user chose to open as a new file.
bool OpenForLoading(const std::string& path, OpenedFile& file);
// The same without making a missing file: for names the user did not type
// (a drop, a reload).
bool OpenForReadingOnly(const std::string& path, OpenedFile& file);
void CloseFile(OpenedFile& file);

// Told between the runs of a long read or write how many of its bytes are
// done; answering false stops the work (the user cancelled it).
using WorkProgress = std::function<bool(int64_t done, int64_t total)>;

// Streams the file into `editor`, a few megabytes at a time so that no second
// whole copy of a big file is ever held. A Unicode file is decoded on the way
// into UTF-8 and the editor set to UTF-8; a file whose bytes do not decode is
// read as the ANSI bytes it is. `encoding` gets what the file was read as.
// False (the editor then holds nothing) when reading fails or the component
// runs out of memory.
// `progress` hears of every run read; when it stops the load, the editor is
// emptied and `cancelled` set.
bool StreamIntoEditor(HWND editor, OpenedFile& file, TextEncoding& encoding, const WorkProgress& progress = nullptr,
                      bool* cancelled = nullptr);

// Paths are UTF-8 (see widetext.h). Opens for reading and writing, creating a missing file empty; a file that
// cannot be written (read-only) is opened for reading only. The theme file's way.
HANDLE OpenForReadAndWrite(const std::string& path);

// The whole file in `bytes`; false (and nothing read) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file with `text`, keeping what the user had: a new file is
// written beside it and swapped in (attributes, security and creation time
// carried over), a symbolic link keeps pointing at its target, and a folder
// that refuses new files gets a writable file rewritten in place. The editor's
// text is written in `encoding`, its byte order mark first. False, with the
// old file untouched and no temporary file left, when it cannot be done.
// A file with more than one name, or one that may be written but not
// replaced, is rewritten in place: its new length is set first, so a full
// disk fails before a byte changes. When the swap fails half-way (the old file
// already gone), the new text is moved into place, and if even that fails the
// temporary file is kept: `keptCopy` then names it.
// `progress` hears of every run written, and of the start of an in-place
// rewrite; it may stop a save until the user's file is first touched, which
// then leaves the old file as it was. A file rewritten in place is written to
// the end once its first byte has changed.
// A file rewritten in place that fails half-way holds part of the new text:
// `damaged` says so, and `stamp` is then that of the damaged file, so that it
// is not taken for another program's change.
// When the swap fails after moving the old file aside and the new text is
// then moved into place, the save is done and `keptOld` names the old file.
// With `expected`, the file is looked at once more just before the swap, and
// before the first byte of an in-place rewrite: when it is no longer what
// `expected` says (not known: no file), nothing is replaced, no temporary file
// is left, and `changed` is set with `found`, the stamp of what is there
// (not known when it could not be looked at). A stamp without a hash (0)
// matches only a file at its size and time. A change that lands after that
// look and before the swap is not lost either: the old file is then kept, and
// `keptOld` names it. `stamp` is always that of the bytes written: a write by
// another program just after ours is not taken for our own.
struct SaveReport {
    FileStamp stamp;        // of the file as written
    std::string keptCopy;   // UTF-8 path of the only copy of the new text, or empty
    std::string keptOld;    // UTF-8 path where the old file is kept, or empty
    bool cancelled = false;
    bool damaged = false;
    bool changed = false;   // another program changed the file while the text was written
    FileStamp found;        // the file as `changed` found it
};
bool WriteWholeFile(const std::string& path, const TextView& text, TextEncoding encoding,
                    SaveReport* report = nullptr, const WorkProgress& progress = nullptr,
                    const FileStamp* expected = nullptr);

// The swap, replaceable so that tests can make it fail the ways the system's does.
using ReplaceFileFunction = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                                          LPVOID exclude, LPVOID reserved);
extern ReplaceFileFunction g_replaceFile;
// Every write of a file's bytes, replaceable so that tests can make one fail half-way.
using WriteFileFunction = BOOL(WINAPI*)(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                                        LPOVERLAPPED overlapped);
extern WriteFileFunction g_writeFile;

// The open dialog; on a choice the path goes into the file name buffer.
bool ShowOpenDialog(HWND owner);

// The save dialog, starting with the file name buffer; on a choice the path
// goes into the buffer and is given, else the result is empty.
std::string ShowSaveDialog(HWND owner);

}  // namespace vp
