// What a start of the program asks for, the files a second start hands to the
// running frame, the list of files used last, and a typed line number. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vp {

// The words of a command line after the program's own name (UTF-8).
// Options come first: /? -? -h --help show the usage; /new -n --new make a
// window of its own even when the program runs already; -- ends the options.
// Any other word that starts with "/" or "-" before the names is an option the
// program does not know: the usage is shown, and no file named like it is made.
struct StartRequest {
    bool help = false;
    bool separate = false;
    std::string unknown;  // the unknown option, if any
    std::vector<std::string> files;
};
StartRequest ReadStartArguments(const std::vector<std::string>& words);

// The usage a start shows for /? or an unknown option.
extern const char kStartUsage[];

// The block a start hands to the running frame with WM_COPYDATA: who sent it,
// when, and how long the sender waits for the answer (each as two UTF-16
// units, low first), then full paths in UTF-16, each ended by a zero, then one
// more zero.
constexpr uintptr_t kHandOverKind = 0x56504632;  // "VPF2"
constexpr size_t kHandOverMostBytes = 1 << 20;
constexpr size_t kHandOverMostPaths = 256;
struct HandOver {
    uint32_t sender = 0;  // the sending start's process id
    uint32_t sentAt = 0;  // the system's tick count (ms) as it sent
    uint32_t waitMs = 0;  // how long it waits for the answer before it opens its own window
    std::vector<std::u16string> paths;
};
std::u16string MakeHandOver(const HandOver& handOver);
// Whether the sender still waits for its answer at tick `now` (the tick count wraps).
bool SenderStillWaits(const HandOver& handOver, uint32_t now);
// A full path: a drive and its root, or a network share.
bool IsFullPath(const std::u16string& path);
// A path a hand-over may open: a file on a drive or a share, also in the
// long form (\\?\C:\..., \\?\UNC\server\share\...). Never the device
// namespace (\\.\pipe\..., \\.\COM1, \\?\GLOBALROOT\...) nor a name the system
// takes for a device (CON, NUL, COM1.ini, ...): opening one can hang the
// program on a pipe or a port.
bool IsPlainFilePath(const std::u16string& path);
// False for anything but such a block: the wrong size, no final zeros, an
// empty, relative, device or overlong path, too many paths. Any program may
// send the frame a block: only a whole, well-formed one opens anything.
bool ReadHandOver(const void* bytes, size_t size, HandOver& handOver);

// A name from a start's command line joined to the folder the start was made
// in, before the system tidies it: a relative name goes below the folder, a
// name from a root (\name.ini) to the folder's drive or share.
std::u16string JoinStartName(const std::u16string& folder, const std::u16string& name);

// The files opened or saved last, most recent first (UTF-8 paths).
class RecentFiles {
public:
    static constexpr size_t kMost = 10;
    // To the top, once (paths are compared without regard to ASCII case).
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }
    // The list as the program's settings file holds it.
    std::string Text() const;
    // A damaged or foreign text gives what can be read of it, often nothing.
    static RecentFiles FromText(const std::string& text);

private:
    std::vector<std::string> paths_;
};
// "&1 C:\...\name.ini", "1&0 ..."; a long path loses its middle, and "&" in it is doubled.
std::string RecentMenuLabel(size_t index, const std::string& path);
// At most `most` characters (UTF-8 characters, not bytes), the middle given up for "...".
std::string ShortenMiddle(const std::string& path, size_t most);

// A line number typed into Go To Line: 1 to `lines`. False with the message
// the dialog shows otherwise.
bool ReadLineNumber(const std::string& typed, int64_t lines, int64_t& line, std::string& message);

}  // namespace vp
