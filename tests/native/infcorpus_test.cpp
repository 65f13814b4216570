// Real INF files nobody on the project wrote (Microsoft's driver samples and
// the files of other public projects, kept beside the clone, never in it):
// every report the checker makes on them is listed in corpus-expected.tsv, so
// a new false report, or a lost true one, fails here. A row that is true but
// unwelcome (a legacy INF) says so in its note; no special case hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "infcheck.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    std::string file;  // under the corpus folder, with "/"
    uint32_t line = 0;
    uint16_t number = 0;
    bool operator<(const Row& o) const { return std::tie(file, line, number) < std::tie(o.file, o.line, o.number); }
    bool operator==(const Row& o) const { return file == o.file && line == o.line && number == o.number; }
};

bool IsCorpusFile(const fs::path& path) {
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto ends = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    return ends(".inf") || ends(".inx") || ends(".inf.in");
}

// Every report on every file, with its text for the failure message.
std::vector<std::pair<Row, std::string>> CheckCorpus(const fs::path& root) {
    std::vector<std::pair<Row, std::string>> rows;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && IsCorpusFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = path.filename().string();
        const vp::InfReport report = vp::CheckInfFileBytes(name, bytes.data(), bytes.size());
        const std::string relative = fs::relative(path, root).generic_string();
        for (const vp::InfProblem& p : report.problems)
            rows.push_back({{relative, p.line, vp::InfFaultNumber(p.fault)},
                            std::string(vp::InfFaultCode(p.fault)) + ": " + vp::InfProblemMessage(report, p)});
    }
    return rows;
}

// file, line, number, note (why a true report is there, or what it is).
std::map<Row, std::string> ReadExpected(const std::string& path) {
    std::map<Row, std::string> expected;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row row;
        std::string lineText, numberText, note;
        std::getline(fields, row.file, '\t');
        std::getline(fields, lineText, '\t');
        std::getline(fields, numberText, '\t');
        std::getline(fields, note);
        row.line = static_cast<uint32_t>(std::stoul(lineText));
        row.number = static_cast<uint16_t>(std::stoul(numberText));
        expected[row] = note;
    }
    return expected;
}

TEST(InfCorpus, EveryReportIsTheExpectedOne) {
    const fs::path root(VP_INFCORPUS);
    if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root.string();
    const std::map<Row, std::string> expected = ReadExpected(VP_CORPUS_EXPECTED);
    const std::vector<std::pair<Row, std::string>> actual = CheckCorpus(root);

    // VP_CORPUS_ACTUAL=file writes what the checker says now, notes kept, for review.
    if (const char* out = std::getenv("VP_CORPUS_ACTUAL")) {
        std::ofstream table(out);
        table << "# file\tline\tnumber\tnote (every report the checker makes on ../shared/infcorpus)\n";
        for (const auto& [row, message] : actual) {
            const auto known = expected.find(row);
            table << row.file << '\t' << row.line << '\t' << row.number << '\t'
                  << (known != expected.end() ? known->second : "") << '\n';
        }
    }

    std::multiset<Row> left;
    for (const auto& [row, note] : expected) left.insert(row);
    std::set<Row> seen;
    for (const auto& [row, message] : actual) {
        if (!seen.insert(row).second) continue;  // one row stands for reports of one number on one line
        const auto found = left.find(row);
        if (found == left.end())
            ADD_FAILURE() << "new report: " << row.file << ":" << row.line << ": " << message;
        else
            left.erase(found);
    }
    for (const Row& row : left) ADD_FAILURE() << "lost report: " << row.file << ":" << row.line << ": " << row.number;
    EXPECT_GE(actual.size(), 1u);
}

}  // namespace
