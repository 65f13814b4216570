// vpcheck: the editor's INF and INI checks on the command line.
//   vpcheck [OPTIONS] FILE...   one line per problem: FILE(LINE,COL): error INF1203: message
//   vpcheck --code NUMBER       what a problem number means
//   vpcheck --help | --version
// Exit status: 0 clean, 1 with any error (or warning, with --warnings-as-errors),
// 2 for bad usage, a file that cannot be read, or too little memory.
// Names and messages go out as UTF-8 with control characters escaped: a file's
// text can never make a line of its own in the output.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

#include "encoding.h"
#include "infcheck.h"

namespace {

constexpr char kUsage[] =
    "usage: vpcheck [OPTIONS] FILE...   check INF and INI files, one line per problem\n"
    "       vpcheck --code NUMBER       explain a problem number\n"
    "       vpcheck --help | --version\n"
    "options: --mode k|u|w              rules: declarative, universal, Windows driver\n"
    "         --ignore N,N...           do not report these problem numbers\n"
    "         --format text|sarif       one line per problem, or SARIF 2.1.0\n"
    "         --warnings-as-errors      exit 1 on warnings too\n"
    "exit status: 0 clean, 1 errors found, 2 bad usage, a file could not be read, or out of memory\n";

struct Options {
    vp::InfMode mode = vp::kDefaultInfMode;
    std::vector<uint16_t> ignored;
    bool sarif = false;
    bool warningsAsErrors = false;
    std::vector<std::string> files;  // UTF-8
    bool explain = false;
    uint16_t code = 0;
};

void Put(const std::string& text, std::FILE* to) { std::fwrite(text.data(), 1, text.size(), to); }

// ---- Text as it goes out ----

void AppendEscape(std::string& out, const char* form, uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, form, static_cast<unsigned>(value));
    out += buffer;
}

// Valid UTF-8 passes; a control character (C0, DEL, C1, the line and paragraph
// separators) becomes \xNN or \uNNNN, and so does a byte that is not UTF-8.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) AppendEscape(out, "\\x%02X", b);
            else out += static_cast<char>(b);
            ++i;
            continue;
        }
        const size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        uint32_t c = n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
        bool valid = n != 0 && i + n <= text.size();
        for (size_t k = 1; valid && k < n; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i + k) & 0x3Fu);
        }
        // Overlong forms, surrogates and what lies beyond U+10FFFF are not UTF-8.
        if (valid) valid = !(n == 3 && c < 0x800) && !(n == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
                           !(c >= 0xD800 && c <= 0xDFFF);
        if (!valid) {
            AppendEscape(out, "\\x%02X", b);
            ++i;
            continue;
        }
        if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) AppendEscape(out, "\\u%04X", c);
        else out.append(text, i, n);
        i += n;
    }
    return out;
}

// A printable text inside a JSON string: only the quote and the backslash are left.
std::string JsonString(const std::string& printable) {
    std::string out = "\"";
    for (const char c : printable) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// ---- Reading ----

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &out[0], n, nullptr, nullptr);
    out.pop_back();
    return out;
}
#endif

// C streams: a folder opens on some systems and only its read fails, which
// an ifstream would answer with an exception. The name is UTF-8; on Windows
// it is opened by its wide form, so that every name the system has opens.
bool ReadFile(const std::string& path, std::string& bytes) {
#ifdef _WIN32
    std::FILE* file = _wfopen(Wide(path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (!file) return false;
    bytes.clear();
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// The arguments in UTF-8: on Windows from the wide command line, as main's narrow
// ones have lost what the ANSI code page cannot hold ("broken?.inf").
std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
        LocalFree(wide);
        return args;
    }
#endif
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    return args;
}

// "1324": a whole number from 1 to 65535.
bool ParseNumber(const std::string& text, uint16_t& number) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::stoul(text);
    if (value < 1 || value > 65535) return false;
    number = static_cast<uint16_t>(value);
    return true;
}

bool ParseList(const std::string& text, std::vector<uint16_t>& numbers) {
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        uint16_t number = 0;
        if (!ParseNumber(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at), number))
            return false;
        numbers.push_back(number);
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// False for bad usage. An option's value follows it, or is joined to it by "=".
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.compare(0, 2, "--") != 0) break;
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool takesValue = name == "--ignore" || name == "--mode" || name == "--format" || name == "--code";
        if (!takesValue && equals != std::string::npos) return false;
        std::string value;
        if (takesValue) {
            if (equals != std::string::npos) value = arg.substr(equals + 1);
            else if (++i < args.size()) value = args[i];
            else return false;
        }
        if (name == "--ignore") {
            if (!ParseList(value, options.ignored)) return false;
        } else if (name == "--mode") {
            if (value == "k") options.mode = vp::InfMode::kDeclarative;
            else if (value == "u") options.mode = vp::InfMode::kUniversal;
            else if (value == "w") options.mode = vp::InfMode::kDriver;
            else return false;
        } else if (name == "--format") {
            if (value == "sarif") options.sarif = true;
            else if (value == "text") options.sarif = false;
            else return false;
        } else if (name == "--code") {
            if (!ParseNumber(value, options.code)) return false;
            options.explain = true;
        } else if (name == "--warnings-as-errors") {
            options.warningsAsErrors = true;
        } else {
            return false;
        }
    }
    options.files.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options.explain ? options.files.empty() : !options.files.empty();
}

// ---- Checking ----

struct Checked {
    std::string name;  // printable
    vp::InfReport report;
    std::string text;  // as checked: UTF-16 decoded to UTF-8, else the file's bytes
    bool ansi = false;  // the file is ANSI bytes, each a character
};

#ifdef _WIN32
bool AnsiToUtf8(const char* bytes, size_t length, uint16_t codePage, std::string& utf8) {
    const int size = static_cast<int>(length);
    const int wide = MultiByteToWideChar(codePage, 0, bytes, size, nullptr, 0);
    if (wide <= 0) return false;
    std::wstring w(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(codePage, 0, bytes, size, &w[0], wide);
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    utf8.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &utf8[0], n, nullptr, nullptr);
    return true;
}
#endif

void Check(const std::string& name, const std::string& bytes, const Options& options, Checked& out) {
    const vp::TextEncoding encoding = vp::DetectEncoding(bytes.data(), bytes.size());
    out.name = Printable(name);
    if (!vp::DecodeText(bytes.data(), bytes.size(), encoding, out.text)) out.text = bytes;
    out.ansi = encoding == vp::TextEncoding::kAnsi;
    vp::InfSource source{name, vp::IsUtf16(encoding)};
    source.mode = options.mode;
    source.ignored = &options.ignored;
    // What a message quotes of an ANSI file comes out in UTF-8: from the
    // system's code page on Windows, elsewhere from the Western one.
    if (out.ansi) {
#ifdef _WIN32
        source.codePage = static_cast<uint16_t>(GetACP());
        source.ansiToUtf8 = AnsiToUtf8;
#else
        source.codePage = 1252;
#endif
    }
    out.report = vp::CheckInfText(out.text.data(), out.text.size(), source);
}

bool IsError(const vp::InfProblem& problem) { return problem.severity == vp::InfSeverity::kError; }

// The checker gives its quotes in UTF-8, escaped; passed through Printable all the same.
std::string MessageOf(const Checked& checked, const vp::InfProblem& problem) {
    return Printable(vp::InfProblemMessage(checked.report, problem));
}

void PrintText(const Checked& checked) {
    std::string out;
    for (const vp::InfProblem& p : checked.report.problems) {
        out = checked.name;
        out += "(" + std::to_string(p.line) + "," + std::to_string(p.column) + "): ";
        out += IsError(p) ? "error " : "warning ";
        out += vp::InfFaultCode(p.fault);
        out += ": " + MessageOf(checked, p) + "\n";
        Put(out, stdout);
    }
}

// SARIF counts columns in characters; the checker counts bytes of the text it checked.
uint32_t CharacterColumn(const Checked& checked, const vp::InfProblem& problem) {
    if (checked.ansi) return problem.column;
    const std::string& text = checked.text;
    size_t at = 0;
    for (uint32_t line = 1; line < problem.line && at != std::string::npos; ++line) {
        const size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) return problem.column;
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    uint32_t column = 1;
    for (size_t i = at; i < text.size() && i < at + problem.column - 1; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    return column;
}

// A file name as a URI reference: "/" between its parts, a drive or a root made
// a file: URI, and every byte outside the plain ones percent-encoded.
std::string UriOf(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string prefix;
    if (path.size() >= 2 && path[1] == ':') prefix = "file:///";
    else if (path.compare(0, 2, "//") == 0) {
        prefix = "file:";
    } else if (!path.empty() && path[0] == '/') prefix = "file://";
    std::string out;
    for (const char ch : path) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            std::strchr("-._~/:", ch) != nullptr) {
            out += ch;
        } else {
            AppendEscape(out, "%%%02X", b);
        }
    }
    return prefix + out;
}

void PrintSarif(const std::vector<Checked>& files, bool succeeded) {
    // The rules reported, each once, in the order first met.
    std::vector<std::string> ruleIds;
    std::vector<uint16_t> ruleNumbers;
    const auto ruleIndex = [&](const vp::InfProblem& p) {
        const std::string id = vp::InfFaultCode(p.fault);
        for (size_t i = 0; i < ruleIds.size(); ++i)
            if (ruleIds[i] == id) return i;
        ruleIds.push_back(id);
        ruleNumbers.push_back(vp::InfFaultNumber(p.fault));
        return ruleIds.size() - 1;
    };
    std::string results;
    for (const Checked& checked : files) {
        for (const vp::InfProblem& p : checked.report.problems) {
            const size_t index = ruleIndex(p);
            results += results.empty() ? "\n" : ",\n";
            results += "        {\"ruleId\": " + JsonString(ruleIds[index]) + ", \"ruleIndex\": " + std::to_string(index) +
                       ", \"level\": \"" + (IsError(p) ? "error" : "warning") +
                       "\", \"message\": {\"text\": " + JsonString(MessageOf(checked, p)) +
                       "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " +
                       JsonString(Printable(UriOf(checked.name))) + "}, \"region\": {\"startLine\": " +
                       std::to_string(p.line) + ", \"startColumn\": " + std::to_string(CharacterColumn(checked, p)) +
                       "}}}]}";
        }
    }
    std::string rules;
    for (size_t i = 0; i < ruleIds.size(); ++i) {
        const char* explained = vp::InfRuleExplanation(ruleNumbers[i]);
        std::string first = explained != nullptr ? explained : ruleIds[i];
        first = first.substr(0, first.find('\n'));
        rules += (i == 0 ? "\n" : ",\n");
        rules += "            {\"id\": " + JsonString(ruleIds[i]) + ", \"shortDescription\": {\"text\": " +
                 JsonString(Printable(first)) + "}";
        if (explained != nullptr) {
            // Its lines kept apart, as JSON writes a line break.
            std::string full;
            for (const char* at = explained; *at != '\0';) {
                const char* end = std::strchr(at, '\n');
                const size_t n = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
                full += JsonString(Printable(std::string(at, n))).substr(1);
                full.pop_back();
                if (end == nullptr) break;
                full += "\\n";
                at = end + 1;
            }
            rules += ", \"fullDescription\": {\"text\": \"" + full + "\"}";
        }
        rules += "}";
    }
    std::string out =
        "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": \"2.1.0\",\n"
        "  \"runs\": [{\n    \"tool\": {\"driver\": {\"name\": \"vpcheck\", \"version\": \"" VP_VERSION "\", "
        "\"rules\": [" + rules + (rules.empty() ? "" : "\n          ") + "]}},\n"
        "    \"columnKind\": \"unicodeCodePoints\",\n"
        "    \"invocations\": [{\"executionSuccessful\": " + (succeeded ? "true" : "false") + "}],\n"
        "    \"results\": [" + results + (results.empty() ? "" : "\n    ") + "]\n  }]\n}\n";
    Put(out, stdout);
}

int Explain(uint16_t number) {
    const char* explained = vp::InfRuleExplanation(number);
    if (explained == nullptr) {
        Put("vpcheck: no problem has the number " + std::to_string(number) + "\n", stderr);
        return 2;
    }
    std::string text = explained;
    if (text.empty() || text.back() != '\n') text += '\n';
    Put(text, stdout);
    return 0;
}

int Run(int argc, char** argv) {
    const std::vector<std::string> args = Arguments(argc, argv);
    if (args.size() == 1 && args[0] == "--help") {
        Put(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        Put("vpcheck " VP_VERSION "\n", stdout);
        return 0;
    }
    Options options;
    if (!ParseOptions(args, options)) {
        Put(kUsage, stderr);
        return 2;
    }
    if (options.explain) return Explain(options.code);
    bool failed = false, unreadable = false;
    std::vector<Checked> checked;  // for SARIF, which is written once all are checked
    std::string bytes;
    for (const std::string& name : options.files) {
        try {
            if (!ReadFile(name, bytes)) {
                Put("vpcheck: cannot read " + Printable(name) + "\n", stderr);
                unreadable = true;
                continue;
            }
            Checked one;
            Check(name, bytes, options, one);
            failed = failed || one.report.errors > 0 || (options.warningsAsErrors && one.report.warnings > 0);
            if (options.sarif) {
                if (one.ansi) one.text = std::string();  // only a UTF-8 text's columns need it
                checked.push_back(std::move(one));
            } else {
                PrintText(one);
            }
        } catch (const std::bad_alloc&) {
            bytes = std::string();
            Put("vpcheck: out of memory checking " + Printable(name) + "\n", stderr);
            unreadable = true;
        }
    }
    if (options.sarif) PrintSarif(checked, !unreadable);
    std::fflush(stdout);
    return unreadable ? 2 : failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The output is UTF-8 bytes; a text-mode stdout would add carriage returns.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("vpcheck: out of memory\n", stderr);
        return 2;
    } catch (...) {
        std::fputs("vpcheck: internal error\n", stderr);
        return 2;
    }
}
