// vpcalc: the console's calculator on the command line.
//   vpcalc EXPR                  answer one expression
//   vpcalc                       answer each line of standard input
//   vpcalc --document FILE ...   find() searches FILE's bytes
//   vpcalc --help | --version
// A word that starts with "--" is an option (no expression can start so: the
// language has one sign, not two); one starting with a single "-" is an expression.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "builtins.h"
#include "quickeval.h"

namespace {

std::string g_document;

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The editor's search ignores ASCII case; so does this one.
bool SearchDocument(const std::string& text) {
    if (text.size() > g_document.size()) return false;
    for (size_t at = 0; at + text.size() <= g_document.size(); ++at) {
        size_t i = 0;
        while (i < text.size() && FoldAscii(g_document[at + i]) == FoldAscii(text[i])) ++i;
        if (i == text.size()) return true;
    }
    return false;
}

constexpr char kUsage[] =
    "usage: vpcalc EXPR                      answer one expression\n"
    "       vpcalc                           answer each line of standard input\n"
    "       vpcalc --document FILE [EXPR]    find() searches FILE's bytes\n";

bool StartsWith(const char* word, const char* prefix) { return std::strncmp(word, prefix, std::strlen(prefix)) == 0; }

bool ReadDocument(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    g_document.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    vp::SetDocumentSearch(SearchDocument);
    return true;
}

void Answer(const std::string& expression) {
    const std::string answer = vp::EVALUATE(expression);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Answers are bytes; a text-mode stdout would add carriage returns.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    int first = 1;
    while (first < argc && StartsWith(argv[first], "--")) {
        const char* option = argv[first];
        if (std::strcmp(option, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(option, "--version") == 0) {
            std::puts("vpcalc " VP_VERSION);
            return 0;
        }
        if (std::strcmp(option, "--document") != 0 || first + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!ReadDocument(argv[first + 1])) {
            std::fprintf(stderr, "vpcalc: cannot read %s\n", argv[first + 1]);
            return 2;
        }
        first += 2;
    }
    if (first < argc) {
        Answer(argv[first]);
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        Answer(line);
    }
    return 0;
}
