// vpcheck: the editor's INF and INI checks on the command line.
//   vpcheck FILE...          one line per problem: FILE(LINE,COL): error CODE: message
//   vpcheck --help | --version
// Exit status: 0 with no errors (warnings only), 1 with any error, 2 for a file
// that cannot be read or bad usage. A word that starts with "--" is an option.
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "infcheck.h"

namespace {

constexpr char kUsage[] =
    "usage: vpcheck FILE...      check INF and INI files, one line per problem\n"
    "       vpcheck --help | --version\n"
    "exit status: 0 no errors, 1 errors found, 2 a file could not be read or bad usage\n";

// C streams: a folder opens on some systems and only its read fails, which
// an ifstream would answer with an exception.
bool ReadFile(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    bytes.clear();
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

void Print(const char* path, const vp::InfReport& report) {
    std::string out;
    for (const vp::InfProblem& p : report.problems) {
        out = path;
        out += "(" + std::to_string(p.line) + "," + std::to_string(p.column) + "): ";
        out += vp::InfFaultSeverity(p.fault) == vp::InfSeverity::kError ? "error " : "warning ";
        out += vp::InfFaultCode(p.fault);
        out += ": " + vp::InfProblemMessage(report, p) + "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Messages quote the file's bytes; a text-mode stdout would add carriage returns.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first < argc && std::strcmp(argv[first], "--version") == 0) {
        std::puts("vpcheck " VP_VERSION);
        return 0;
    }
    if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;  // the rest are file names
    else if (first < argc && std::strncmp(argv[first], "--", 2) == 0) first = argc + 1;
    if (first >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool errors = false, unreadable = false;
    std::string bytes;
    for (int i = first; i < argc; ++i) {
        if (!ReadFile(argv[i], bytes)) {
            std::fprintf(stderr, "vpcheck: cannot read %s\n", argv[i]);
            unreadable = true;
            continue;
        }
        const vp::InfReport report = vp::CheckInfFileBytes(argv[i], bytes.data(), bytes.size());
        Print(argv[i], report);
        errors = errors || report.errors > 0;
    }
    std::fflush(stdout);
    return unreadable ? 2 : errors ? 1 : 0;
}
