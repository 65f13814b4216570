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

// A fault seeded into a real, clean INF (Microsoft's toaster package) by
// rewriting one of its lines is found at its line, whatever else it breaks.
TEST(InfCorpus, EachSeededFaultIsFoundAtItsLine) {
    const fs::path path = fs::path(VP_INFCORPUS) / "driver-samples" / "general~toaster~toastpkg~inf~toastpkg.inf";
    if (!fs::is_regular_file(path)) GTEST_SKIP() << "no corpus file " << path.string();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;  // each with its line break
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
        lines.push_back(bytes.substr(at, end - at));
        at = end;
    }
    const auto reportedAt = [](const std::string& text, vp::InfFault fault, uint32_t line) {
        const vp::InfReport report = vp::CheckInfFileBytes("toastpkg.inf", text.data(), text.size());
        return std::any_of(report.problems.begin(), report.problems.end(),
                           [&](const vp::InfProblem& p) { return p.fault == fault && p.line == line; });
    };
    struct Seed {
        uint32_t line;         // the line rewritten
        const char* starts;    // what it says now, to be sure it is the line meant
        const char* becomes;
        vp::InfFault fault;
        uint32_t reported;     // where the fault is reported
    };
    using vp::InfFault;
    const Seed seeds[] = {
        {27, "Provider", "Provider=\"Microsoft\"", InfFault::kMicrosoftProvider, 27},
        {27, "Provider", "Provider=%ProviderNam%", InfFault::kUndefinedToken, 27},
        {28, "DriverVer", "DriverVer=09/31/2006,6.0.5736.1", InfFault::kBadDriverDate, 28},
        {29, "CatalogFile", "CatalogFile = toastpkg.cab", InfFault::kBadCatalogFile, 29},
        {30, "PnpLockdown", "PnpLockdown = 0", InfFault::kNoPnpLockdown, 23},
        {56, "%ToastRUs%", "%ToastRUs%=ToastRUs, NTamd64", InfFault::kDirid13TooEarly, 33},
        {59, "%ToasterDevice", "%ToasterDevice.DeviceDesc%=Toaster_Devise, {b85b7c50-6a01-11d2-b841-00c04fad5171}\\MsToaster",
         InfFault::kUndefinedSection, 59},
        {63, "CopyFiles", "CopyFiles=Toaster_Device.NT.Cpy", InfFault::kUndefinedSection, 63},
        {67, "toaster.sys", "toastr.sys", InfFault::kNotInSourceFiles, 67},
        {73, "HKR", "HKR,,CoInstallers32,0x00010000,\"tostrco2.dll,ToasterCoInstaller\"", InfFault::kLegacyCoInstaller, 73},
        {78, "AddService", "; the service is gone", InfFault::kNoAssociatedService, 59},
        {58, "[ToastRUs", "[ToastRUs.NT$Arch$.10.0...16299]", InfFault::kMiscasedArch, 58},
        {84, "ErrorControl", "ErrorControl   =", InfFault::kMissingValue, 84},
        {85, "ServiceBinary", "ServiceBinary  = C:\\toaster.sys", InfFault::kServiceBinaryNoDirid, 85},
    };
    ASSERT_GE(lines.size(), 95u);
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(std::string(vp::InfFaultCode(seed.fault)) + " seeded at line " + std::to_string(seed.line) + ": " +
                     seed.becomes);
        std::string& line = lines[seed.line - 1];
        ASSERT_EQ(line.rfind(seed.starts, 0), 0u) << line;
        EXPECT_FALSE(reportedAt(bytes, seed.fault, seed.reported));
        const std::string kept = line;
        line = std::string(seed.becomes) + "\r\n";
        std::string seeded;
        for (const std::string& l : lines) seeded += l;
        EXPECT_TRUE(reportedAt(seeded, seed.fault, seed.reported));
        line = kept;
    }
}

}  // namespace
