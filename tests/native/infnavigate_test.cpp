// The index behind Go To Definition, Find References, What it means and
// Rename: names to their definitions (decorations, strings, files, the cases
// with nothing to go to), the uses of a name, the meanings tables, and the
// edits of a rename with the names it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infnavigate.h"

namespace {

// Line numbers matter to the tables below: keep each line where it is.
const std::string kInf =
    "[Version]\n"                                         // 1
    "Signature=\"$Windows NT$\"\n"                        // 2
    "\n"                                                  // 3
    "[Manufacturer]\n"                                    // 4
    "%Mfg%=Nav_Models,NTamd64,NTamd64.10.0...16299\n"     // 5
    "\n"                                                  // 6
    "[Nav_Models.NTamd64]\n"                              // 7
    "%Dev%=Nav_Install,PCI\\VEN_1234\n"                   // 8
    "\n"                                                  // 9
    "[Nav_Models.NTamd64.10.0...16299]\n"                 // 10
    "%Dev%=Nav_Install,PCI\\VEN_1234\n"                   // 11
    "\n"                                                  // 12
    "[Nav_Install]\n"                                     // 13
    "CopyFiles=Nav_Files\n"                               // 14
    "\n"                                                  // 15
    "[Nav_Install.NTamd64]\n"                             // 16
    "CopyFiles=Nav_Files\n"                               // 17
    "AddReg=Nav_Reg ; the keys\n"                         // 18
    "\n"                                                  // 19
    "[Nav_Install.NTamd64.Services]\n"                    // 20
    "AddService=navdrv,0x00000002,Nav_Service\n"          // 21
    "\n"                                                  // 22
    "[Nav_Service]\n"                                     // 23
    "ServiceType=1\n"                                     // 24
    "StartType=3\n"                                       // 25
    "ErrorControl=1\n"                                    // 26
    "ServiceBinary=%13%\\navdrv.sys\n"                    // 27
    "\n"                                                  // 28
    "[Nav_Files]\n"                                       // 29
    "navdrv.sys\n"                                        // 30
    "navhelp.dll,navhelp_src.dll\n"                       // 31
    "\n"                                                  // 32
    "[Nav_Reg]\n"                                         // 33
    "HKR,,EnableThing,0x00010001,1\n"                     // 34
    "\n"                                                  // 35
    "[DestinationDirs]\n"                                 // 36
    "Nav_Files=13\n"                                      // 37
    "\n"                                                  // 38
    "[SourceDisksFiles]\n"                                // 39
    "navdrv.sys=1\n"                                      // 40
    "navhelp_src.dll=1\n"                                 // 41
    "\n"                                                  // 42
    "[Strings]\n"                                         // 43
    "Mfg=\"Contoso\"\n"                                   // 44
    "Dev=\"Contoso Navigator\"\n"                         // 45
    "\n"                                                  // 46
    "[Strings.0407]\n"                                    // 47
    "Mfg=\"Contoso GmbH\"\n";                             // 48

// The position `offset` bytes into the n-th (from 1) occurrence of `what`.
size_t At(const std::string& text, const std::string& what, int n = 1, size_t offset = 1) {
    size_t at = std::string::npos;
    for (int k = 0; k < n; ++k) at = text.find(what, at == std::string::npos ? 0 : at + 1);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? 0 : at + offset;
}

vp::InfIndex Index(const std::string& text, bool inf = true) {
    vp::InfIndex index;
    index.Build(text, inf);
    return index;
}

// The line of each place, "13 16" for two.
std::string Lines(const std::vector<vp::InfPlace>& places) {
    std::string lines;
    for (const vp::InfPlace& p : places) lines += (lines.empty() ? "" : " ") + std::to_string(p.line);
    return lines;
}

struct DefinitionCase {
    const char* what;
    int occurrence;
    size_t offset;
    const char* lines;    // the jump first, then the others that apply
    const char* message;  // when there is nothing to go to
};

TEST(InfNavigate, DefinitionsOfNamesStringsAndFiles) {
    const vp::InfIndex index = Index(kInf);
    const DefinitionCase cases[] = {
        // A directive's section, from each line that names it.
        {"CopyFiles=Nav_Files", 1, 12, "29", ""},
        {"CopyFiles=Nav_Files", 2, 12, "29", ""},
        {"AddReg=Nav_Reg", 1, 8, "33", ""},
        {"Nav_Service\n", 1, 3, "23", ""},        // AddService's third field
        {"Nav_Files=13", 1, 2, "29", ""},         // a DestinationDirs key
        // An install section from an x64 models section: its NTamd64 form, the most specific.
        {"Nav_Install,PCI", 1, 2, "16", ""},
        {"Nav_Install,PCI", 2, 2, "16", ""},
        // [Manufacturer]: the models name gives each decorated models section; a decoration its own.
        {"Nav_Models,", 1, 2, "7 10", ""},
        {"NTamd64.10.0...16299\n", 1, 9, "10", ""},
        // Strings: the plain [Strings] line first, the locale's listed.
        {"%Mfg%", 1, 2, "44 48", ""},
        {"%Dev%", 2, 0, "45", ""},
        {"%Dev%", 1, 5, "45", ""},                // just after the closing percent
        // A copy list's file to its [SourceDisksFiles] line: the source's name where one is given.
        {"navdrv.sys\n", 2, 2, "40", ""},
        {"navhelp.dll", 1, 2, "41", ""},
        // Nothing to go to.
        {"Signature", 1, 2, "", "no definition"},
        {"[Nav_Files]", 1, 3, "", "[Nav_Files] is defined here"},
        {"[Nav_Files]", 1, 0, "", "[Nav_Files] is defined here"},  // on its "[", where F12 leaves the caret
        {"%13%", 1, 2, "", "%13% is a directory, not a name in this file"},
        {"PCI\\VEN", 1, 2, "", "no definition"},
    };
    for (const DefinitionCase& c : cases) {
        const vp::InfDefinition d = index.Definition(At(kInf, c.what, c.occurrence, c.offset));
        EXPECT_EQ(Lines(d.places), c.lines) << c.what << " #" << c.occurrence;
        EXPECT_EQ(d.found, *c.lines != 0) << c.what;
        if (!d.found) EXPECT_EQ(d.message, c.message) << c.what;
    }
    // The jump goes to the header's "[".
    const vp::InfDefinition files = index.Definition(At(kInf, "CopyFiles=Nav_Files", 1, 12));
    ASSERT_EQ(files.places.size(), 1u);
    EXPECT_EQ(files.places[0].position, kInf.find("[Nav_Files]"));
    EXPECT_EQ(files.places[0].text, "[Nav_Files]");
}

TEST(InfNavigate, InstallSectionsApplyThroughDecorations) {
    struct Case {
        const char* models;    // the models section's decoration
        const char* sections;  // the install sections there are
        const char* expected;  // the lines of the ones that apply, the jump first
    };
    // Each text: [Manufacturer] on lines 1-2, the models section on 3-4, then a header per line pair.
    const Case cases[] = {
        {"NTamd64", "I.NTx86 I.NT I.NTamd64 I", "9"},     // the platform's own form first
        {"NTamd64", "I.NTx86 I I.NT", "9"},               // then the plain NT
        {"NTamd64", "I.NTx86 I", "7"},                    // then the bare name
        {"NTarm64.10.0...22000", "I.NTarm64 I", "5"},
        {"NTamd64", "I.NTx86 I.NTarm64", ""},             // none for this platform: no wrong jump
        {"", "I.NTamd64 I.NTx86 I", "5 7 9"},             // no platform: each applies, in order
    };
    for (const Case& c : cases) {
        std::string text = "[Manufacturer]\n";
        text += std::string("M=Models") + (*c.models ? std::string(",") + c.models : "") + "\n";
        text += std::string("[Models") + (*c.models ? std::string(".") + c.models : "") + "]\nD=I,HW\n";
        std::string sections = c.sections;
        for (size_t at = 0; at < sections.size();) {
            size_t space = sections.find(' ', at);
            if (space == std::string::npos) space = sections.size();
            text += "[" + sections.substr(at, space - at) + "]\nX=1\n";
            at = space + 1;
        }
        const vp::InfDefinition d = Index(text).Definition(At(text, "D=I", 1, 2));
        EXPECT_EQ(Lines(d.places), c.expected) << c.models << " / " << c.sections;
        if (!*c.expected) EXPECT_EQ(d.message, "no section [I] in this file");
    }
}

TEST(InfNavigate, ModelsNamedThroughStrings) {
    const std::string text =
        "[Manufacturer]\n"
        "%Mfg%=%ModelsName%,NTamd64\n"
        "[Models.NTamd64]\n"
        "Dev=Install,HW\n"
        "[Install]\n"
        "[Strings]\n"
        "Mfg=\"M\"\n"
        "ModelsName=Models\n";
    const vp::InfDefinition d = Index(text).Definition(At(text, "Install,HW"));
    EXPECT_EQ(Lines(d.places), "5");
    // The same entry in a section no [Manufacturer] names is no install section.
    const std::string other = "[Other]\nDev=Install,HW\n[Install]\n";
    EXPECT_FALSE(Index(other).Definition(At(other, "Install,HW")).found);
}

TEST(InfNavigate, NotFoundCasesNeverJump) {
    const std::string text =
        "[Install]\n"
        "CopyFiles=Missing_Files, @single.sys\n"
        "Needs=Other.Section\n"
        "Desc=\"%Missing%\"\n"
        "[Missing_Files]x\n"
        "; CopyFiles=Install\n"
        "[SourceDisksFiles]\n";
    const vp::InfIndex index = Index(text);
    struct Case {
        const char* what;
        size_t offset;
        const char* message;
    };
    const Case cases[] = {
        {"Missing_Files,", 2, ""},  // the header has text after it, but is a header
        {"@single.sys", 2, "no file single.sys in [SourceDisksFiles]"},
        {"Other.Section", 2, "no section [Other.Section] in this file"},
        {"%Missing%", 2, "%Missing% is not defined in [Strings]"},
        {"; CopyFiles=Install", 15, "no definition"},  // a comment names nothing
    };
    for (const Case& c : cases) {
        const vp::InfDefinition d = index.Definition(At(text, c.what, 1, c.offset));
        if (!*c.message) {
            EXPECT_EQ(Lines(d.places), "5") << c.what;
            continue;
        }
        EXPECT_FALSE(d.found) << c.what;
        EXPECT_TRUE(d.places.empty()) << c.what;
        EXPECT_EQ(d.message, c.message) << c.what;
    }
    // Before a build nothing answers.
    EXPECT_EQ(vp::InfIndex().Definition(0).message, "not ready");
}

TEST(InfNavigate, IniValuesNameSectionsOnlyWhenTheSectionIsThere) {
    const std::string text =
        "[Settings]\n"
        "Profile=Work\n"
        "Others=Home, Away\n"
        "Name=Nowhere\n"
        "[Work]\n"
        "Key=1\n"
        "[Home]\n";
    const vp::InfIndex index = Index(text, false);
    EXPECT_EQ(Lines(index.Definition(At(text, "=Work", 1, 2)).places), "5");
    EXPECT_EQ(Lines(index.Definition(At(text, "Home,", 1, 1)).places), "7");
    EXPECT_EQ(index.Definition(At(text, "Away")).message, "no definition");
    EXPECT_EQ(index.Definition(At(text, "Nowhere")).message, "no definition");
    EXPECT_EQ(index.Definition(At(text, "Key")).message, "no definition");
    EXPECT_EQ(Lines(index.References(At(text, "[Work]", 1, 2)).uses), "2");
    const std::vector<vp::InfEdit> edits = index.RenameEdits(At(text, "[Work]", 1, 2), "Office");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].begin, text.find("Work"));
}

TEST(InfNavigate, ReferencesOfSectionsAndStrings) {
    const vp::InfIndex index = Index(kInf);
    struct Case {
        const char* what;
        size_t offset;
        const char* lines;
        const char* name;
    };
    const Case cases[] = {
        {"[Nav_Files]", 3, "14 17 37", "[Nav_Files]"},
        {"CopyFiles=Nav_Files", 12, "14 17 37", "[Nav_Files]"},
        // A decorated install section is used where its plain name is.
        {"[Nav_Install.NTamd64]", 3, "8 11", "[Nav_Install.NTamd64]"},
        {"[Nav_Models.NTamd64]", 3, "5", "[Nav_Models.NTamd64]"},
        {"Dev=", 1, "8 11", "%Dev%"},
        {"%Mfg%", 2, "5", "%Mfg%"},
    };
    for (const Case& c : cases) {
        const vp::InfReferences refs = index.References(At(kInf, c.what, 1, c.offset));
        EXPECT_TRUE(refs.found) << c.what;
        EXPECT_EQ(Lines(refs.uses), c.lines) << c.what;
        EXPECT_EQ(refs.name, c.name) << c.what;
    }
    const vp::InfReferences refs = index.References(At(kInf, "[Nav_Files]", 1, 3));
    EXPECT_EQ(vp::InfReferencesText(refs),
              "Line 14: CopyFiles=Nav_Files\r\n"
              "Line 17: CopyFiles=Nav_Files\r\n"
              "Line 37: Nav_Files=13\r\n"
              "3 references to [Nav_Files]\r\n");
    // A name used twice on one line is one line of the list.
    const std::string twice = "[A]\nCopyFiles=F,F\n[F]\n";
    EXPECT_EQ(Lines(Index(twice).References(At(twice, "[F]", 1, 1)).uses), "2");
    EXPECT_FALSE(index.References(At(kInf, "Signature")).found);
}

TEST(InfNavigate, Meanings) {
    const vp::InfIndex index = Index(kInf);
    struct Case {
        const char* what;
        size_t offset;
        const char* meaning;
    };
    const Case cases[] = {
        {"%Mfg%", 2, "%Mfg% = \"Contoso\"; [Strings.0407] \"Contoso GmbH\""},
        {"Dev=", 1, "%Dev% = \"Contoso Navigator\""},
        {"%13%", 1, "%13%: this driver package's own folder in the driver store, where its files stay and run from"},
        {"Nav_Files=13", 11, "13: this driver package's own folder in the driver store, where its files stay and run from"},
        {"NTamd64.10.0...16299\n", 2, "NTamd64.10.0...16299: x64, Windows 10 build 16299 and later"},
        {",NTamd64,", 2, "NTamd64: x64"},
        {"[Nav_Models.NTamd64.10", 3, "[Nav_Models.NTamd64.10.0...16299]: x64, Windows 10 build 16299 and later"},
        {"0x00010001", 3, "0x00010001: REG_DWORD"},
        {"HKR,", 1, "HKR: the key of what is being installed (the device's, service's or class's own key)"},
        {"0x00000002", 3, "0x00000002: the device's function driver"},
        {"ServiceType=1", 12, "ServiceType 1: a kernel-mode driver"},
        {"StartType=3", 10, "StartType 3: on demand: started when needed (Plug and Play drivers)"},
        {"ErrorControl=1", 13, "ErrorControl 1: normal: a failure to load is logged, start-up goes on"},
        {"Signature", 2, ""},
        {"; the keys", 3, ""},  // a comment means nothing
    };
    for (const Case& c : cases) EXPECT_EQ(index.Meaning(At(kInf, c.what, 1, c.offset)), c.meaning) << c.what;
}

TEST(InfNavigate, MeaningsTables) {
    EXPECT_STREQ(vp::InfDiridMeaning(10), "the Windows folder (%SystemRoot%)");
    EXPECT_STREQ(vp::InfDiridMeaning(11), "the system folder (%SystemRoot%\\System32)");
    EXPECT_STREQ(vp::InfDiridMeaning(12), "the drivers folder (%SystemRoot%\\System32\\drivers)");
    EXPECT_STREQ(vp::InfDiridMeaning(24), "the root of the disk Windows is on (C:\\)");
    EXPECT_STREQ(vp::InfDiridMeaning(1), "the folder the INF was installed from");
    EXPECT_STREQ(vp::InfDiridMeaning(16422), "Program Files");
    EXPECT_STREQ(vp::InfDiridMeaning(65535), vp::InfDiridMeaning(-1));
    EXPECT_EQ(vp::InfDiridMeaning(14), nullptr);
    struct Flags {
        const char* field;
        const char* meaning;
    };
    const Flags addReg[] = {
        {"0x00010001", "0x00010001: REG_DWORD"},
        {"", "0x00000000: REG_SZ"},
        {"0x00020000", "0x00020000: REG_EXPAND_SZ"},
        {"0x00010000", "0x00010000: REG_MULTI_SZ"},
        {"0x00000001", "0x00000001: REG_BINARY"},
        {"0x00010003", "0x00010003: REG_DWORD, keeps a value that is already there"},
        {"0x00010008", "0x00010008: REG_MULTI_SZ, appends to a REG_MULTI_SZ value"},
        {"0x00004001", "0x00004001: REG_BINARY, in the 32-bit registry"},
        {"65537", "0x00010001: REG_DWORD"},
        {"0x000B0001", "0x000B0001: binary data of registry type 11"},
        {"bogus", ""},
    };
    for (const Flags& f : addReg) EXPECT_EQ(vp::InfAddRegFlagsMeaning(f.field), f.meaning) << f.field;
    const Flags service[] = {
        {"0x2", "0x00000002: the device's function driver"},
        {"0x00000802", "0x00000802: the device's function driver, starts the service once installed"},
        {"", "0x00000000: no flags: not the device's function driver"},
        {"x", ""},
    };
    for (const Flags& f : service) EXPECT_EQ(vp::InfAddServiceFlagsMeaning(f.field), f.meaning) << f.field;
    EXPECT_STREQ(vp::InfRegistryRootMeaning("HKLM"), "HKLM: HKEY_LOCAL_MACHINE");
    EXPECT_EQ(vp::InfRegistryRootMeaning("HKXX"), nullptr);
    EXPECT_EQ(vp::InfServiceValueMeaning("StartType", "0"), "StartType 0: boot: loaded by the boot loader");
    EXPECT_EQ(vp::InfServiceValueMeaning("StartType", "9"), "");
    const Flags decorations[] = {
        {"NTamd64.10.0...16299", "x64, Windows 10 build 16299 and later"},
        {"NTx86.6.1", "x86 (32-bit), Windows 7 and later"},
        {"NTarm64", "ARM64"},
        {"NT", "any platform"},
        {"NTamd64.10.0.3", "x64, Windows 10 and later, servers only"},
        {"Services", ""},
        {"NTfoo", ""},
    };
    for (const Flags& f : decorations) EXPECT_EQ(vp::InfDecorationMeaning(f.field), f.meaning) << f.field;
}

// Applies edits to a copy of the text, from the last, as the editor does.
std::string Apply(std::string text, const std::vector<vp::InfEdit>& edits) {
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) text.replace(e->begin, e->end - e->begin, e->text);
    return text;
}

TEST(InfNavigate, RenameChangesEveryReferenceAndDecoratedForms) {
    const vp::InfIndex index = Index(kInf);
    // From a reference: the base name, its decorated sections with it.
    const size_t install = At(kInf, "Nav_Install,PCI", 1, 2);
    const vp::InfRenameTarget target = index.RenameTarget(At(kInf, "[Nav_Install.NTamd64.Services]", 1, 3));
    EXPECT_TRUE(target.found);
    EXPECT_EQ(target.name, "Nav_Install");
    std::string renamed = Apply(kInf, index.RenameEdits(install, "Nav_Setup"));
    EXPECT_EQ(renamed.find("Nav_Install"), std::string::npos);
    EXPECT_NE(renamed.find("[Nav_Setup.NTamd64.Services]"), std::string::npos);
    EXPECT_NE(renamed.find("[Nav_Setup.NTamd64]"), std::string::npos);
    EXPECT_NE(renamed.find("%Dev%=Nav_Setup,PCI"), std::string::npos);
    // The renamed text resolves as before.
    EXPECT_EQ(Lines(Index(renamed).Definition(At(renamed, "Nav_Setup,PCI", 1, 2)).places), "16");

    // A copy list, named by CopyFiles twice and by [DestinationDirs].
    renamed = Apply(kInf, index.RenameEdits(At(kInf, "[Nav_Files]", 1, 3), "Drv_Files"));
    EXPECT_EQ(renamed.find("Nav_Files"), std::string::npos);
    EXPECT_NE(renamed.find("Drv_Files=13"), std::string::npos);

    // A string key: every token and the key in each [Strings] section.
    renamed = Apply(kInf, index.RenameEdits(At(kInf, "%Mfg%", 1, 2), "Maker"));
    EXPECT_NE(renamed.find("%Maker%=Nav_Models"), std::string::npos);
    EXPECT_NE(renamed.find("Maker=\"Contoso\""), std::string::npos);
    EXPECT_NE(renamed.find("Maker=\"Contoso GmbH\""), std::string::npos);
    EXPECT_EQ(renamed.find("Mfg"), std::string::npos);

    // The models base with its decorated models sections.
    renamed = Apply(kInf, index.RenameEdits(At(kInf, "Nav_Models,", 1, 2), "Models"));
    EXPECT_NE(renamed.find("[Models.NTamd64.10.0...16299]"), std::string::npos);
    EXPECT_NE(renamed.find("%Mfg%=Models,NTamd64"), std::string::npos);
    EXPECT_EQ(renamed.find("Nav_Models"), std::string::npos);

    // Only its case changes: allowed, though the name is "taken".
    EXPECT_EQ(index.RenameRefusal(At(kInf, "[Nav_Reg]", 1, 3), "NAV_REG"), "");
}

TEST(InfNavigate, RenameRefusesTakenAndInvalidNames) {
    const vp::InfIndex index = Index(kInf);
    const size_t files = At(kInf, "[Nav_Files]", 1, 3);
    const size_t mfg = At(kInf, "%Mfg%", 1, 2);
    struct Case {
        size_t position;
        const char* name;
        const char* refusal;
    };
    const Case cases[] = {
        {files, "Nav_Reg", "[Nav_Reg] is already a section"},
        {files, "nav_service", "[nav_service] is already a section"},
        {files, "", "a section name has none of [ ] ; \" % , = and no spaces at its ends"},
        {files, "a]b", "a section name has none of [ ] ; \" % , = and no spaces at its ends"},
        {files, " x", "a section name has none of [ ] ; \" % , = and no spaces at its ends"},
        {files, "a,b", "a section name has none of [ ] ; \" % , = and no spaces at its ends"},
        {files, "Nav_Files", "that is its name already"},
        {files, "Two Words", ""},
        // Renaming Nav_Install would make [Nav_Service.NTamd64] of [Nav_Install.NTamd64]: free, so allowed;
        // but a new base whose decorated form is taken is refused.
        {At(kInf, "[Nav_Install]", 1, 3), "Nav_Models", "[Nav_Models.NTamd64] is already a section"},
        {mfg, "Dev", "Dev is already a string"},
        {mfg, "Two Words", "a string key has no spaces and none of [ ] ; \" % , ="},
        {mfg, "Maker", ""},
        {At(kInf, "%13%", 1, 2), "x", "no name here to rename"},
        {At(kInf, "Signature", 1, 2), "x", "no name here to rename"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.RenameRefusal(c.position, c.name), c.refusal) << c.name;
        EXPECT_EQ(index.RenameEdits(c.position, c.name).empty(), *c.refusal != 0) << c.name;
    }
}

TEST(InfNavigate, ContinuationsQuotesAndLineEnds) {
    // CR LF and CR alone end lines; a value goes on after a backslash; quotes keep commas.
    const std::string text =
        "[Install]\r\n"
        "CopyFiles=A_Files,\\\r\n"
        "  B_Files\r"
        "AddReg=\"Quoted_Reg\"\r\n"
        "[A_Files]\r\n"
        "[B_Files]\r\n"
        "[Quoted_Reg]\r\n";
    const vp::InfIndex index = Index(text);
    EXPECT_EQ(Lines(index.Definition(At(text, "B_Files\r", 1, 2)).places), "6");
    EXPECT_EQ(Lines(index.Definition(At(text, "Quoted_Reg\"", 1, 2)).places), "7");
    EXPECT_EQ(Lines(index.References(At(text, "[B_Files]", 1, 2)).uses), "3");
    const std::vector<vp::InfEdit> edits = index.RenameEdits(At(text, "[Quoted_Reg]", 1, 2), "Q");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(Apply(text, edits).find("AddReg=\"Q\"\r\n"), text.find("AddReg"));
}

TEST(InfNavigate, StopsWhenAskedAndStaysLinear) {
    std::atomic<bool> stop{true};
    vp::InfIndex stopped;
    stopped.Build(kInf, true, &stop);
    EXPECT_FALSE(stopped.Ready());
    EXPECT_FALSE(stopped.Definition(0).found);
    // Shapes that would be quadratic in a careless pass: one line of many
    // references, many sections of one name, a long header; each ends.
    std::string wide = "[A]\nCopyFiles=";
    for (int i = 0; i < 200000; ++i) wide += "F,";
    wide += "F\n[F]\n";
    const vp::InfIndex index = Index(wide);
    EXPECT_EQ(index.References(At(wide, "[F]", 1, 1)).uses.size(), 1u);
    EXPECT_EQ(index.RenameEdits(At(wide, "[F]", 1, 1), "G").size(), 200002u);
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "[S]\nNeeds=S\n";
    EXPECT_EQ(Index(many).References(0 + 1).uses.size(), 100000u);
    const std::string dots = "[x" + std::string(1 << 20, '.') + "NT]\n";
    EXPECT_TRUE(Index(dots).RenameTarget(2).found);
}

}  // namespace

namespace {

// Texts of the characters that matter to the index, in every order: each
// query at each position answers, and a rename's edits stay in order and in the text.
TEST(InfNavigate, AnyTextAnswersEveryQueryEverywhere) {
    static const char kAlphabet[] = "[]=,;%\"\\\r\n .NTamd64xy@0123";
    uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 300; ++round) {
        std::string text = round % 2 ? "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nM=Mo,NTamd64\n" : "";
        const size_t length = 20 + next() % 200;
        for (size_t i = 0; i < length; ++i) text += kAlphabet[next() % (sizeof kAlphabet - 1)];
        for (const bool inf : {true, false}) {
            const vp::InfIndex index = Index(text, inf);
            ASSERT_TRUE(index.Ready());
            for (size_t at = 0; at <= text.size(); ++at) {
                const vp::InfDefinition d = index.Definition(at);
                for (const vp::InfPlace& p : d.places) EXPECT_LE(p.position, text.size());
                index.References(at);
                index.Meaning(at);
                const std::vector<vp::InfEdit> edits = index.RenameEdits(at, "Renamed");
                size_t end = 0;
                for (const vp::InfEdit& e : edits) {
                    EXPECT_LE(end, e.begin) << text;
                    EXPECT_LE(e.begin, e.end);
                    EXPECT_LE(e.end, text.size());
                    end = e.end;
                }
            }
        }
    }
}

}  // namespace

#ifdef VP_INFCORPUS
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "encoding.h"
#include "infcheck.h"

namespace {

// On real INF files, the index and the checker agree: a name or %token% the
// checker finds undefined has no definition to go to, and every other one is
// found, a section name on a header of that very name.
TEST(InfNavigate, AgreesWithTheCheckerOnRealFiles) {
    namespace fs = std::filesystem;
    const fs::path root(VP_INFCORPUS);
    if (!fs::exists(root)) GTEST_SKIP() << "no corpus at " << root;
    size_t files = 0, names = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || file.size() < 4 || (file.substr(file.size() - 4) != ".inf" && file.substr(file.size() - 4) != ".INF"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const vp::InfReport report = vp::CheckInfFileBytes(file, bytes.data(), bytes.size());
        if (!report.inf) continue;
        std::string text;
        if (!vp::DecodeText(bytes.data(), bytes.size(), vp::DetectEncoding(bytes.data(), bytes.size()), text)) text = bytes;
        // Names the checker finds undefined, by line.
        std::set<std::pair<uint32_t, std::string>> undefined;
        for (const vp::InfProblem& p : report.problems)
            if (p.fault == vp::InfFault::kUndefinedSection || p.fault == vp::InfFault::kIncludedSection ||
                p.fault == vp::InfFault::kNeedsWithoutInclude) {
                std::string name(vp::InfProblemArgument(report, p));
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                undefined.insert({p.line, name});
            } else if (p.fault == vp::InfFault::kUndefinedToken) {
                std::string name(vp::InfProblemArgument(report, p));
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                undefined.insert({p.line, name});
            }
        const vp::InfIndex index = Index(text);
        ++files;
        for (const vp::InfItem& item : index.Items()) {
            if (item.kind == vp::InfItemKind::kString) {
                // A %token% goes to its [Strings] line unless the checker finds it undefined.
                std::string token = "%" + text.substr(item.begin, item.end - item.begin) + "%";
                for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const vp::InfDefinition d = index.Definition(item.begin);
                EXPECT_NE(undefined.count({item.line, token}) != 0, d.found) << entry.path() << " line " << item.line << " " << token;
                ++names;
                continue;
            }
            if (item.kind != vp::InfItemKind::kSection && item.kind != vp::InfItemKind::kInstall) continue;
            std::string name = text.substr(item.begin, item.end - item.begin);
            // A build's placeholders, and the directives that may name another INF's sections.
            if (name.find_first_of("@#$") != std::string::npos) continue;
            // [DestinationDirs]' keys (the item is the key, first on its line), which
            // the checker counts as uses only, and the sections Needs= takes from another INF.
            const size_t lineStart = text.find_last_of("\r\n", item.begin) + 1;
            const std::string before = text.substr(lineStart, item.begin - lineStart);
            if (before.find_first_not_of(" \t") == std::string::npos) continue;
            if (before.find("Needs") != std::string::npos || before.find("needs") != std::string::npos) continue;
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const vp::InfDefinition d = index.Definition(item.begin);
            const bool flagged = undefined.count({item.line, name}) != 0;
            ++names;
            EXPECT_FALSE(flagged && d.found) << entry.path() << " line " << item.line << " " << name;
            if (item.kind == vp::InfItemKind::kSection) {
                EXPECT_TRUE(flagged || d.found) << entry.path() << " line " << item.line << " " << name << ": " << d.message;
                if (!d.found) continue;
                std::string header = d.places[0].text;
                for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(header.find("[" + name + "]"), 0u) << entry.path() << " line " << item.line;
            }
        }
    }
    EXPECT_GT(files, 0u);
    std::printf("%zu files, %zu names followed\n", files, names);
}

}  // namespace
#endif
