// vpcalc: the console's calculator on the command line.
//   vpcalc EXPR                  answer one expression
//   vpcalc                       answer each line of standard input
//   vpcalc --document FILE ...   find() searches FILE's bytes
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
    if (argc >= 3 && std::strcmp(argv[1], "--document") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vpcalc: cannot read %s\n", argv[2]);
            return 2;
        }
        g_document.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        vp::SetDocumentSearch(SearchDocument);
        first = 3;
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
