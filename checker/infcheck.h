// The INF and INI checker: a document's text in, the problems it holds out.
// Portable: no Win32 header.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

enum class InfSeverity : uint8_t { kError, kWarning };

// The rule sets InfVerif knows: declarative (its k), universal (u) and
// Windows Driver (w). A rule's severity depends on the mode; a rule that a
// mode does not report is simply not emitted in it.
enum class InfMode : uint8_t { kDeclarative, kUniversal, kDriver };
constexpr InfMode kDefaultInfMode = InfMode::kUniversal;

// What rules a file got: the INF ones, the INI ones, or none (neither kind of
// file, so not checked).
enum class InfKind : uint8_t { kInf, kIni, kNone };

// One value per message; several share an INF code, as Microsoft numbers them.
// The order is the order of the rules table in infcheck.cpp.
enum class InfFault : uint8_t {
    kNoVersion,           // INF1001
    kNoSignature,         // INF1001
    kBadSignature,        // INF1001
    kUnclosedHeader,      // INF1002
    kOpenQuote,           // INF1002
    kOpenToken,           // INF1235: a lone %
    kNonAsciiText,        // INF1003
    kNonAsciiComment,     // INF1003, a warning
    kBadGuid,             // INF1010
    kDuplicateDirective,  // INF1088
    kUndefinedSection,    // INF1203
    kDuplicateSection,    // INF1209
    kBadDriverVer,        // INF1217
    kBadDriverDate,       // INF1218
    kUndefinedToken,      // INF1235
    kDuplicateString,     // INF1294
    kUnusedSection,       // INF2083, a warning
    kUnusedString,        // VP2001, a warning
    kIniUnclosedHeader,   // INI1002
    kIniDuplicateKey,     // INI1088, a warning
    kIniOutsideSection,   // INI1100, a warning
    kIniDuplicateSection, // INI1209, a warning
    kBadDriverDateForm,   // INF1218: not MM/DD/YYYY
    kIncludedSection,     // INF1220
    kNeedsWithoutInclude, // INF1314
    kNoPnpLockdown,       // INF1324
    kInstallAndModels,    // INF1212
    kMicrosoftProvider,   // INF1204
    kNoCatalogFile,       // INF1233
    kBadCatalogFile,      // INF1214
    kCatalogAsSource,     // INF1213
    kNoModelsName,        // INF1011
    kNoSectionName,       // INF1005
    kNotInSourceFiles,    // INF1230
    kUnknownDisk,         // INF1273
    kNotInDestinationDirs,// INF1275
    kBadDiskId,           // INF1008
    kClassGuidMismatch,   // INF1280: the GUID of another system class
    kClassNameMismatch,   // INF1281: a system class with another GUID
    kReservedClass,       // INF1284
    kClassInstallForSystem, // INF1285
    kStringsDiffer,       // INF1295
    kTwoDirectives,       // INF1205, a warning
    kNoDevices,           // INF1297
    kServiceBinaryNotCopied, // INF2084
    kServiceBinaryNoDirid,   // INF2085
    kUmdfOne,             // INF1402, in the Windows Driver mode only
    kDirid13TooEarly,     // INF1199
    kRegistryNotHkr,      // INF1320, in the Windows Driver mode only: a key made outside HKR
    kDestinationNot13,    // INF1322, in the Windows Driver mode only
    kServiceKeyOutsideParameters, // INF1323, in the Windows Driver mode only
    kCopyConflict,        // INF1330
    kServiceConflict,     // INF1333
    kMissingServiceKey,   // INF1013
    kRegistryConflict,    // INF1331
    kMissingValue,        // INF1006: a key that needs a value has none
    kNoServiceName,       // INF1006: AddService= names no service and is no null driver's
    kBadRegistryRoot,     // INF1014: a registry line's root is none of the five
    kNoSourcePath,        // INF1016: a file copied from nowhere the INF names
    kNoPlatformCatalog,   // INF1233: only other platforms' CatalogFile.NTarch for a platform installed
    kNeededMissing,       // INF1315: Needs= names a section no form of which is here, and nothing is included
    kNeededDecorationMissing, // INF1316: the needed section is here for other platforms only
    kNeededOtherStage,    // INF1310: a .HW section needed by a .Services one
    kNeededWithoutStage,  // INF1311: a plain section needed by a .Services one
    kNeededStageByInstall,// INF1312: a .Services section needed by a plain install section
    kRegistryValueNotHkr, // INF1321, in the Windows Driver mode only: a value set outside HKR
    kServiceRegistryConflict, // INF1332: one service's value set differently by two of its install sections
    kPlainDefaultInstall, // INF1421: [DefaultInstall] or [DefaultUninstall] without an architecture, no [Manufacturer]
    kNoLegacyUninstall,   // INF1422: [DefaultUninstall.NTarch] without LegacyUninstall=1, no [Manufacturer]
    kNotPrimitive,        // INF1420: an undecorated [DefaultInstall], no [Manufacturer]
    kNoAssociatedService, // INF1296: a device whose install section's .Services sets up no service
    kLegacyCoInstaller,   // INF1303: AddReg= sets CoInstallers32
    kMiscasedArch,        // INF1274: $arch$ in other letters than capitals, which stampinf leaves
    kCount
};

// "INF1203", "INI1209", "VP2001".
const char* InfFaultCode(InfFault fault);
// 1203 for INF1203; an INI or VP code gives its own number (1209, 2001).
uint16_t InfFaultNumber(InfFault fault);
// The severity in the default mode, and in a given one.
InfSeverity InfFaultSeverity(InfFault fault);
InfSeverity InfFaultSeverity(InfFault fault, InfMode mode);
// Whether the mode reports the fault at all.
bool InfFaultReported(InfFault fault, InfMode mode);
// What a number means and how to fix it, a few lines; nullptr when no rule has it.
const char* InfRuleExplanation(uint16_t number);

// Kept small (a million of them fit in 20 MB): the message is built on demand
// from the fault and its argument, which the report holds once per distinct text.
struct InfProblem {
    uint32_t line;      // from 1
    uint32_t column;    // from 1, in bytes of the checked text
    uint32_t length;    // bytes to mark, never past the line's end; 0 marks nothing
    uint32_t argument;  // offset into InfReport::arguments
    InfFault fault;
    InfSeverity severity;  // in the mode the check ran in
};
static_assert(sizeof(InfProblem) <= 20, "a million problems must stay small");

struct InfReport {
    bool inf = false;                   // the INF rules applied (kind == kInf)
    InfKind kind = InfKind::kNone;
    std::vector<InfProblem> problems;   // by line, then column
    std::string arguments;              // each: two length bytes (low first), then the text
    size_t errors = 0;
    size_t warnings = 0;
};

// What the checker needs beyond the text: the file name decides INF or INI
// (with the text's [Version] when the name does not), and an INF's non-ASCII
// text is sound only when the file is UTF-16 on disk.
struct InfSource {
    std::string_view fileName;
    bool utf16OnDisk = false;
    // Set by another thread when the answer is no longer wanted (the text
    // changed): the check ends within about a millisecond of work, its report
    // holding no problem.
    const std::atomic<bool>* stop = nullptr;
    InfMode mode = kDefaultInfMode;
    // Numbers not to report (InfFaultNumber's), in any order.
    const std::vector<uint16_t>* ignored = nullptr;
    // The user chose the INI rules for a file whose name is not an INI name.
    bool iniByChoice = false;
    // The text is ANSI bytes in this code page (0: the text is UTF-8). Text a
    // message quotes is converted to UTF-8 from it: 1252 and 28591 by the
    // checker itself; any other code page through ansiToUtf8 when given, else
    // each byte above 0x7F as \xNN.
    uint16_t codePage = 0;
    bool (*ansiToUtf8)(const char* bytes, size_t length, uint16_t codePage, std::string& utf8) = nullptr;
};

// An INF by its name (.inf, .inx; an AutoRun file, known by its [AutoRun]
// section, is not one), or by a [Version] section with a Signature entry.
bool IsInfDocument(std::string_view fileName, const char* text, size_t length);

// A name the INI rules are for: .ini and the INI-like names people open here
// (.cfg, .conf, .url, .desktop, ...), and AutoRun files.
bool IsIniName(std::string_view fileName);

// Which rules a document gets: INF, INI (by its name, by its content as an
// AutoRun file, by the user's choice, or a document without a name yet), or none.
InfKind InfKindOf(const char* text, size_t length, const InfSource& source);

// Checks the whole text (ANSI bytes, or UTF-8 for a Unicode document) in one
// linear pass and a pass over the names it collected.
InfReport CheckInfText(const char* text, size_t length, const InfSource& source);

struct InfCheckTables;

// Checks texts one after another, keeping the memory of what it collects from
// one check to the next: a check no bigger than an earlier one then neither
// grows a table (a 50 MB text's come to 120 MB, and growing them
// touched every page anew) nor frees one when it ends or is stopped.
class InfChecker {
public:
    InfChecker();
    ~InfChecker();
    InfChecker(InfChecker&&) noexcept;
    InfChecker& operator=(InfChecker&&) noexcept;

    InfReport Check(const char* text, size_t length, const InfSource& source);

private:
    std::unique_ptr<InfCheckTables> tables_;
};

// A file's bytes as the editor would open them: its encoding detected, UTF-16
// decoded to UTF-8; then checked. Positions count the decoded text.
InfReport CheckInfFileBytes(std::string_view fileName, const char* bytes, size_t length);

// The text a problem names (a section, a key, a token), from the report's pool.
std::string_view InfProblemArgument(const InfReport& report, const InfProblem& problem);
// "section [Drivers_Dir] is referenced but not defined".
std::string InfProblemMessage(const InfReport& report, const InfProblem& problem);

}  // namespace vp
