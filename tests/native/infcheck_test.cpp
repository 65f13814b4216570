// The INF and INI checks: each rule's smallest text that shows it, beside the
// near miss that must stay quiet; which files get which rules; the messages;
// and Microsoft's driver samples, which must give no error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "infcheck.h"

namespace {

using vp::InfFault;

// Enough of an INF for the other rules to speak alone: two lines.
const std::string kHead = "[Version]\nSignature=\"$Windows NT$\"\n";
// A driver package's: what signing and the lockdown of its files need.
const std::string kDriverHead = kHead + "CatalogFile=x.cat\nPnpLockdown=1\n";

vp::InfReport Check(const std::string& text, const char* name = "t.inf", bool utf16 = false) {
    return vp::CheckInfText(text.data(), text.size(), {name, utf16});
}

// "line:column:length" of each problem of one fault, in order.
std::string Marks(const vp::InfReport& report, InfFault fault) {
    std::string marks;
    for (const vp::InfProblem& p : report.problems) {
        if (p.fault != fault) continue;
        if (!marks.empty()) marks += " ";
        marks += std::to_string(p.line) + ":" + std::to_string(p.column) + ":" + std::to_string(p.length);
    }
    return marks;
}

struct RuleCase {
    InfFault fault;
    std::string shows;  // the text that breaks the rule
    const char* mark;   // where: "line:column:length"
    std::string quiet;  // its near miss
    const char* name = "t.inf";
};

const std::vector<RuleCase>& RuleCases() {
    // Two devices of one models section, on two architectures.
    const std::string M = "[Manufacturer]\nM=Std,NTx86,NTamd64\n[Std.NTx86]\nD1=A,X\nD2=B,Y\n[Std.NTamd64]\nD1=A,X\nD2=B,Y\n";
    // One device, installed by [I] (its line the fourth).
    const std::string D = "[Manufacturer]\nM=Std\n[Std]\nD=I,X\n";
    static const std::vector<RuleCase> cases = {
        // Version and Signature.
        {InfFault::kNoVersion, "[Strings]\nA=1\n", "1:1:9", kHead},
        {InfFault::kNoSignature, "[Version]\nClass=Net\n", "1:2:7", "[version]\nsignature=\"$CHICAGO$\"\n"},
        {InfFault::kBadSignature, "[Version]\nSignature=\"Windows NT\"\n", "2:11:12", "[Version]\nSignature=$WINDOWS NT$\n"},
        {InfFault::kBadSignature, "[Version]\nSignature=\"$Windows 95$\"\n", "2:11:14", "[Version]\nSignature = \"$Chicago$\" ; old\n"},
        // Lines that do not parse.
        {InfFault::kUnclosedHeader, kHead + "[Models ; no end\n", "3:2:6", kHead + "[Models] ; [no end\n"},
        {InfFault::kOpenQuote, kHead + "[A]\nHKR,,\"open\n", "4:6:5", kHead + "[A]\nHKR,,\"say \"\"hi\"\" ; no comment\"\n"},
        {InfFault::kOpenToken, kHead + "[A]\nX=%open ; and\n", "4:3:11", kHead + "[A]\nX=100%%\n"},
        {InfFault::kOpenToken, kHead + "[A]\nX=\"%open\"\n", "4:4:5", kHead + "[Strings]\nX=\"100% sure\"\n"},
        // A lone percent in quotes ends at the quote, once, and the line parses on.
        {InfFault::kOpenToken, kHead + "[R]\nHKCR,txt\\shell,,,\"notepad \"\"%1\"\"\",\"%2\"\n", "4:29:2",
         kHead + "[R]\nHKCR,txt\\shell,,,\"notepad \"\"%%1\"\"\"\n"},
        // Non-ASCII text in an INF that is not UTF-16.
        {InfFault::kNonAsciiText, kHead + "[Strings]\nA=\"caf\xC3\xA9\"\n", "4:7:2", kHead + "[Strings]\nA=\"cafe\"\n"},
        {InfFault::kNonAsciiText, kHead + "[Caf\xE9]\n", "3:5:1", kHead + "[Cafe] ; caf\xE9\n"},
        {InfFault::kNonAsciiComment, kHead + "; caf\xC3\xA9\n", "3:6:1", kHead + "; cafe\n"},
        {InfFault::kNonAsciiComment, kHead + "\xC2\xA0\n", "3:1:1", kHead + " \t\n"},
        // GUIDs.
        {InfFault::kBadGuid, kHead + "ClassGuid={4d36e972-e325-11ce-bfc1}\n", "3:11:25",
         kHead + "ClassGuid={4d36e972-e325-11ce-bfc1-08002BE10318}\n"},
        {InfFault::kBadGuid, kHead + "[A]\nAddInterface=\"4d36e972-e325-11ce-bfc1-08002be10318\"\n", "4:14:38",
         kHead + "[A]\nAddInterface=\"{%GUID_IFACE%}\"\n[Strings]\nGUID_IFACE=x\n"},
        // A directive twice in [Version].
        {InfFault::kDuplicateDirective, kHead + "Class=Net\nclass=Net\n", "4:1:5", kHead + "Class=Net\n[Other]\nClass=Net\n"},
        // Sections named and not there.
        {InfFault::kUndefinedSection, kHead + "[A]\nCopyFiles=Drivers_Dir\n", "4:11:11", kHead + "[A]\nCopyFiles=@drivers.sys\n"},
        {InfFault::kUndefinedSection, kHead + "[A]\nAddReg=R1, R2\n[R1]\n", "4:12:2", kHead + "[A]\nAddReg=R1,R2\n[R1]\n[r2]\n"},
        {InfFault::kUndefinedSection, kHead + "[A]\nCopyFiles=F1,\\\n  F2 ; on\n[F1]\n", "5:3:2",
         kHead + "[A]\nCopyFiles=F1,\\\n  F2\n[F1]\n[F2]\n"},
        {InfFault::kUndefinedSection, kHead + "[A]\r\nAddService=svc,0x2,Svc_Inst\r\n", "4:20:8",
         kHead + "[A]\r\nAddService=svc,0x2,Svc_Inst\r\n[Svc_Inst]\r\n"},
        {InfFault::kUndefinedSection, kHead + "[A]\nAddInterface={4d36e972-e325-11ce-bfc1-08002be10318},,If\n", "4:54:2",
         kHead + "[A]\nAddInterface={4d36e972-e325-11ce-bfc1-08002be10318},,If\n[If]\n"},
        // Needs=: a section of this INF, or one of an INF the section includes.
        {InfFault::kNeedsWithoutInclude, kHead + "[A]\nNeeds=B.NT\n[C]\nInclude=machine.inf\n", "4:7:4",
         kHead + "[A]\nInclude=machine.inf\nNeeds=B.NT\n"},
        {InfFault::kNeededMissing, kHead + "[A]\nNeeds=B.NT\n", "4:7:4",
         kHead + "[A]\nNeeds=B.NT\n[B.NT]\n[C]\nInclude=machine.inf\nNeeds=PCI_DRV\n"},
        {InfFault::kNeededDecorationMissing, kHead + "[A.NTamd64]\nNeeds=B\n[B.NTx86]\n", "4:7:1",
         kHead + "[A.NTamd64]\nNeeds=B\n[B.NT]\n[C]\nNeeds=D\n[D.NTx86]\n"},
        {InfFault::kNeededOtherStage, kHead + "[A.NT.Services]\nNeeds=B.HW\n[B.HW]\n", "4:7:4",
         kHead + "[A.NT.Services]\nNeeds=B.Services\n[A.NT.HW]\nNeeds=b.hw\n[B.Services]\n[B.HW]\n"},
        {InfFault::kNeededWithoutStage, kHead + "[A.NT.Services]\nNeeds=B\n[B]\n", "4:7:1",
         kHead + "[A.NT]\nNeeds=B\n[A.NT.Services]\nNeeds=B\n[B]\n"},
        {InfFault::kNeededStageByInstall, kHead + "[A.NT]\nNeeds=B.Services\n[B.Services]\n", "4:7:10",
         kHead + "[A.NT]\nNeeds=B.NT\n[B.NT]\n[B.NT.Services]\n"},
        {InfFault::kIncludedSection, kHead + "[A]\nInclude=m.inf\nNeeds=B\nAddReg=B\n", "6:8:1",
         kHead + "[A]\nInclude=m.inf\nNeeds=B\nAddReg=C\n[C]\n"},
        {InfFault::kUndefinedSection, kHead + "[Manufacturer]\nM=Std\n", "4:3:3", kHead + "[Manufacturer]\nM=Std\n[Std]\n"},
        {InfFault::kUndefinedSection, kHead + "[Manufacturer]\nM=Std,NTamd64.10.0...16299\n[Std]\n", "4:7:20",
         kHead + "[Manufacturer]\nM=Std,NTamd64.10.0...16299\n[Std.NTamd64.10.0...16299]\n"},
        {InfFault::kUndefinedSection, kHead + "[Manufacturer]\nM=Std\n[Std]\nDev=Inst,PCI\\X\n", "6:5:4",
         kHead + "[Manufacturer]\nM=Std\n[Std]\nDev=Inst,PCI\\X\n[Inst.NTamd64]\n"},
        {InfFault::kUndefinedSection, kHead + "[Std]\nDev=Inst,PCI\\X\n[Manufacturer]\nM=Std\n", "4:5:4",
         kHead + "[Std]\nDev=Inst,PCI\\X\n[Manufacturer]\nM=Std\n[Inst.NT]\n"},
        // Sections twice.
        {InfFault::kDuplicateSection, kHead + "[A]\n[a]\n", "4:2:1", kHead + "[A]\n[A.NT]\n"},
        // DriverVer.
        {InfFault::kBadDriverDateForm, kHead + "DriverVer=1/2/20,1.0.0.0\n", "3:11:6", kHead + "DriverVer=1/2/2020, 1.0.0.0\n"},
        {InfFault::kBadDriverVer, kHead + "DriverVer=01/02/2020,1.0.x\n", "3:11:16", kHead + "DriverVer=01-02-2020, 1.00.0000\n"},
        {InfFault::kBadDriverDate, kHead + "DriverVer=02/30/2021,1.0.0.0\n", "3:11:10", kHead + "DriverVer=02/29/2020,1.0.0.0\n"},
        // %tokens%.
        {InfFault::kUndefinedToken, kHead + "[A]\nX=%DiskName%\n", "4:3:10", kHead + "[A]\nX=%DiskName%\n[Strings]\ndiskname=D\n"},
        {InfFault::kUndefinedToken, kHead + "[A]\nX=%a;b%\n", "4:3:5", kHead + "[A]\nX=1 ; %a;b%\n"},
        {InfFault::kUndefinedToken, kHead + "[A]\nX=%1x%\\f.sys\n", "4:3:4", kHead + "[A]\nX=%13%\\f.sys,%%,\"%%\"\n"},
        {InfFault::kUndefinedToken, kHead + "[A]\nX=\"%Name%\"\n", "4:4:6", kHead + "[A]\nX=\"%Name%\"\n[Strings.0407]\nName=N\n"},
        // [Strings] keys.
        {InfFault::kDuplicateString, kHead + "[Strings]\nA=1\na=2\n", "5:1:1", kHead + "[Strings]\nA=1\n[Strings.0407]\nA=2\n"},
        {InfFault::kUnusedString, kHead + "[Strings]\nA=1\n", "4:1:1", kHead + "[A]\nX=%a%\n[Strings]\nA=1\n"},
        // Sections nothing reads.
        {InfFault::kUnusedSection, kHead + "[Lonely]\n", "3:2:6", kHead + "[DefaultInstall.NTamd64]\n"},
        {InfFault::kUnusedSection, kHead + "[Inst.Remove]\n", "3:2:11",
         kHead + "[Manufacturer]\nM=Std\n[Std]\nD=Inst,H\n[Inst.NT]\n[Inst.Remove.Services]\n"},
        // INI files.
        // A driver package's [Version].
        {InfFault::kNoPnpLockdown, kHead + "CatalogFile=x.cat\n[Manufacturer]\n", "1:2:7", kDriverHead + "[Manufacturer]\n"},
        {InfFault::kNoPnpLockdown, kHead + "PnpLockdown=0\n[DefaultInstall.NT]\n", "1:2:7",
         kHead + "PnpLockdown=%L%\n[DefaultInstall.NT]\n[Strings]\nL=1\n"},
        {InfFault::kNoCatalogFile, kHead + "PnpLockdown=1\n[Manufacturer]\n", "1:2:7",
         kHead + "PnpLockdown=1\nCatalogFile.NTamd64=a.cat\n[Manufacturer]\n"},
        {InfFault::kNoPlatformCatalog,
         kHead + "CatalogFile.NTx86=x.cat\n[Manufacturer]\nM=Std,NTx86,NTamd64,NTamd64.10.0...16299\n", "5:13:7",
         kHead + "CatalogFile.NTx86=x.cat\nCatalogFile=all.cat\n[Manufacturer]\nM=Std,NTx86,NTamd64,NT$ARCH$\n"},
        {InfFault::kBadCatalogFile, kHead + "CatalogFile=a.cab\n", "3:13:5", kHead + "CatalogFile = \"a.CAT\"\n"},
        {InfFault::kBadCatalogFile, kHead + "CatalogFile=sub\\a.cat\n", "3:13:9", kHead + "CatalogFile=$CAT$\n"},
        {InfFault::kInstallAndModels, kDriverHead + "[DefaultInstall.NTamd64]\n[Manufacturer]\n", "5:2:22",
         kDriverHead + "[DefaultInstall.NTamd64]\n[Manufacturers]\n"},
        {InfFault::kMicrosoftProvider, kHead + "Provider=%M%\n[Strings]\nM=\" Microsoft \"\n", "3:10:3",
         kHead + "Provider=%M%\n[Strings]\nM=\"Microsoft sample\"\n"},
        {InfFault::kNoModelsName, kHead + "[Manufacturer]\n%M%=\n[Strings]\nM=m\n", "4:1:3",
         kHead + "[Manufacturer]\n%M%=Std\n[Std]\n[Strings]\nM=m\n"},
        {InfFault::kNoSectionName, kHead + "[A]\nAddReg=\n", "4:1:6", kHead + "[A]\nCopyFiles=@a.sys\nAddService=,2\n"},
        // Keys that need a value: a service's only once AddService= names its section; DriverVer the build fills in.
        {InfFault::kMissingValue,
         kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nServiceType=1\nStartType= ; later\nErrorControl=1\nServiceBinary=%13%\\s.sys\n",
         "7:1:9",
         kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nServiceType=1\nStartType=3\nErrorControl=1\nServiceBinary=%13%\\s.sys\n"
                 "[Lone]\nStartType=\n"},
        {InfFault::kMissingValue, kHead + "Provider=\"\"\n[A]\nInclude=\nNeeds=B\n", "3:1:8 5:1:7",
         kHead + "DriverVer=\nProvider=%P%\n[A]\nInclude=machine.inf\nNeeds=B\n[Strings]\nP=p\n"},
        {InfFault::kNoServiceName, kHead + "[A]\nAddService=,,Svc\nAddService=\n[Svc]\n", "4:1:10 5:1:10",
         kHead + "[A]\nAddService = , 0x00000002\nAddService=,%FLAGS%,\n[Strings]\nFLAGS=2\n"},
        // A registry line's root: one of five, or a string that holds one.
        {InfFault::kBadRegistryRoot, kHead + "[A]\nAddReg=R\nDelReg=D\n[R]\nHKEY_LOCAL_MACHINE,Software\\X,V,,1\n[D]\nHKLN,Software\\X\n",
         "7:1:18 9:1:4",
         kHead + "[A]\nAddReg=R\nCopyFiles=F\n[R]\nhklm,Software\\X,V,,1\nHKU,.Default,V,,1\n%ROOT%,X,V,,1\n[F]\nHKLN.sys\n"
                 "[Strings]\nROOT=HKCU\n"},
        // Classes.
        {InfFault::kClassGuidMismatch, kHead + "Class=Sample\nClassGuid={4d36e972-e325-11ce-bfc1-08002be10318}\n", "4:11:38",
         kHead + "Class=net\nClassGuid={4d36e972-e325-11ce-bfc1-08002be10318}\n"},
        {InfFault::kClassNameMismatch, kHead + "Class=%C%\nClassGuid={78A1C341-4539-11d3-B88D-00C04FAD5171}\n[Strings]\nC=Net\n",
         "4:11:38", kHead + "Class=Sample\nClassGuid={78A1C341-4539-11d3-B88D-00C04FAD5171}\n"},
        {InfFault::kReservedClass, kHead + "Class=Computer\n", "3:7:8", kHead + "Class=Computers\n"},
        {InfFault::kClassInstallForSystem, kHead + "Class=Net\n[ClassInstall32]\n", "4:2:14",
         kHead + "Class=Sample\n[ClassInstall32]\n"},
        // The copy chain: CopyFiles -> DestinationDirs -> SourceDisksFiles -> SourceDisksNames.
        {InfFault::kNotInSourceFiles, kHead + "[SourceDisksFiles]\na.sys=1\n[A]\nCopyFiles=F\n[F]\nb.sys\n", "8:1:5",
         kHead + "[SourceDisksFiles.amd64]\na.sys=1\n[A]\nCopyFiles=F,@A.SYS\n[F]\nb.sys,a.sys\n"},
        {InfFault::kNotInSourceFiles, kHead + "[SourceDisksFiles]\na.sys=1\n[A]\nCopyFiles=@b.sys\n", "6:11:6",
         kHead + "[A]\nCopyFiles=@b.sys\n"},
        // One source section without the other (and no layout INF): no copied file is found.
        {InfFault::kNoSourcePath, kHead + "[SourceDisksFiles]\na.sys=1\n[A]\nCopyFiles=F,@a.sys\n[F]\na.sys\n", "6:13:6 8:1:5",
         kHead + "LayoutFile=layout.inf\n[SourceDisksFiles]\na.sys=1\n[A]\nCopyFiles=F,@a.sys\n[F]\na.sys\n[B]\nCopyFiles=@c.sys\n"},
        {InfFault::kNoSourcePath, kHead + "[SourceDisksNames]\n1=d\n[A]\nCopyFiles=@a.sys\n", "6:11:6",
         kHead + "[A]\nCopyFiles=@a.sys\n"},
        {InfFault::kUnknownDisk, kHead + "[SourceDisksNames]\n1=d\n[SourceDisksFiles]\na.sys=2\n", "6:7:1",
         kHead + "[SourceDisksNames.x86]\n1=d\n[SourceDisksFiles]\na.sys=1\n"},
        {InfFault::kBadDiskId, kHead + "[SourceDisksFiles]\na.sys=,,\n", "4:1:5", kHead + "[SourceDisksFiles]\na.sys=1,,\n"},
        {InfFault::kCatalogAsSource, kHead + "[SourceDisksFiles]\na.cat=1\n", "4:1:5", kHead + "[SourceDisksFiles]\na.cab=1\n"},
        {InfFault::kNotInDestinationDirs, kHead + "[DestinationDirs]\nG=13\n[A]\nCopyFiles=F\n[F]\n", "6:11:1",
         kHead + "[DestinationDirs]\nDefaultDestDir=13\n[A]\nCopyFiles=F\n[F]\n"},
        // Sections, strings and services of a whole package.
        {InfFault::kTwoDirectives, kHead + "[A]\nAddReg=R\nDelReg=R\n[R]\n", "5:8:1", kHead + "[A]\nAddReg=R\n[B]\nAddReg=R\n[R]\n"},
        {InfFault::kStringsDiffer, kHead + "[Strings]\nA=1\nB=2\n[Strings.0407]\nA=1\n", "6:2:12",
         kHead + "[Strings]\nA=1\nB=2\n[Strings.0407]\nA=1\nb=2\n"},
        {InfFault::kNoDevices, kDriverHead + "[Manufacturer]\n%M%=Std\n[Std]\n[Strings]\nM=m\n", "5:2:12",
         kDriverHead + "[Manufacturer]\n%M%=Std\n[Std]\n%D%=I,PCI\\X\n[I]\n[Strings]\nM=m\nD=d\n"},
        // A device is given a service through the .Services stage of the install section Windows picks
        // for its models section's platform; an extension INF's, a network component's, or one that
        // includes another INF's may have it from elsewhere.
        {InfFault::kNoAssociatedService,
         kHead + "[Manufacturer]\nM=Std,NTamd64\n[Std.NTamd64]\nD=I,PCI\\X\nE=J,,PCI\\Y\n[I.NTamd64]\n[I.Services]\n"
                 "AddService=,2\n[J]\n[J.Services]\n",
         "6:3:1 7:3:1",
         kHead + "[Manufacturer]\nM=Std,NTamd64\n[Std.NTamd64]\nD=I,PCI\\X\nE=J,,PCI\\Y\nF=K,PCI\\Z\n[I.NTamd64]\n"
                 "[I.NTamd64.Services]\nAddService=,2\n[J]\n[J.Services]\nAddService=S,0,Svc\n[K]\n[K.Services]\n"
                 "Include=machine.inf\nNeeds=PCI_DRV.Services\n"},
        {InfFault::kNoAssociatedService, kHead + "Class=Net\n" + D + "[I]\n", "7:3:1",
         kHead + "Class=Extension\n" + D + "[I]\n[Other]\n"},
        {InfFault::kNoAssociatedService, kHead + "Class=Sample\n" + D + "[I.NT]\n", "7:3:1",
         kHead + "Class=NetService\n" + D + "D=Missing,Y\n[I.NT]\n"},
        {InfFault::kNoAssociatedService, kHead + "ClassGuid={4D36E972-E325-11CE-BFC1-08002BE10318}\n" + D + "[I]\n", "7:3:1",
         kHead + "ClassGuid={e2f84ce7-8efa-411c-aa69-97454ca4cb57}\n" + D + "[I]\n"},
        // Modems and display monitors need no driver of their own.
        {InfFault::kNoAssociatedService, kHead + "Class=Display\n" + D + "[I]\n", "7:3:1",
         kHead + "Class=Monitor\n" + D + "[I]\n"},
        {InfFault::kNoAssociatedService, kHead + "Class=Ports\n" + D + "[I]\n", "7:3:1",
         kHead + "ClassGuid={4D36E96D-E325-11CE-BFC1-08002BE10318}\n" + D + "[I]\n"},
        // A co-installer set up by AddReg=; removing one is no legacy operation.
        {InfFault::kLegacyCoInstaller,
         kHead + "[A]\nAddReg=R\n[R]\nHKR,,CoInstallers32,0x00010000,\"co.dll,Entry\"\nHKR,,\"coinstallers32\",0x10000,x.dll\n",
         "6:6:14 7:6:16",
         kHead + "[A]\nDelReg=R\nAddReg=S\n[R]\nHKR,,CoInstallers32\n[S]\nHKR,,CoInstallers,0x00010000,\"co.dll\"\n"
                 "[Lone]\nHKR,,CoInstallers32,0x00010000,\"co.dll\"\n"},
        // $ARCH$ in other letters, which stampinf leaves; as written, the build fills it in.
        {InfFault::kMiscasedArch, kHead + "[Manufacturer]\nM=Std,NT$arch$,NTamd64\n[Std.NT$Arch$]\n[Std.NTamd64]\n",
         "4:9:6 5:8:6",
         kHead + "[Manufacturer]\nM=Std,NT$ARCH$,\"NT$ARCH$.10.0...16299\"\n[Std.NT$ARCH$]\n[Std.NT$ARCH$.10.0...16299]\n"
                 "[A]\nX=$arch$\n[B$arc$]\n"},
        {InfFault::kServiceBinaryNoDirid, kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nServiceBinary=C:\\x.sys\n", "6:15:8",
         kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nServiceBinary=%13%\\x.sys\n"},
        // One destination file, two sources: from two install sections, or one section's two lines.
        {InfFault::kCopyConflict,
         kHead + "[DestinationDirs]\nDefaultDestDir=12\n[A]\nCopyFiles=FA\n[B]\nCopyFiles=FB\n[FA]\nd.sys,a.sys\n[FB]\nD.SYS,b.sys\n",
         "12:7:5",
         kHead + "[DestinationDirs]\nDefaultDestDir=12\nFB=12,sub\n[A]\nCopyFiles=FA,FB\n[B]\nCopyFiles=FA\n[FA]\nd.sys,a.sys\n"
                 "[FB]\nd.sys,b.sys\nA.SYS\na.sys\n"},
        {InfFault::kCopyConflict,
         kHead + "[DestinationDirs]\nDefaultDestDir=12\n[A.NTx86]\nCopyFiles=FA\n[B.NT]\nCopyFiles=FB\n[FA]\nd.sys,a.sys\n[FB]\nd.sys\n",
         "12:1:5",
         kHead + "[DestinationDirs]\nDefaultDestDir=12\n[A.NTx86]\nCopyFiles=FA\n[A.NTamd64]\nCopyFiles=FB\n[FA]\nd.sys,a.sys\n"
                 "[FB]\nd.sys\n"},
        // [A.NT] runs where no [A.NTarch] fits: here never beside [A.NTamd64].
        {InfFault::kCopyConflict,
         kHead + "[DestinationDirs]\nDefaultDestDir=12\n[A.NTamd64]\nCopyFiles=FA\n[B.NT]\nCopyFiles=FB\n[FA]\nd.sys,a.sys\n"
                 "[FB]\nd.sys\n",
         "12:1:5",
         kHead + "[DestinationDirs]\nDefaultDestDir=12\n[A.NTamd64]\nCopyFiles=FA\n[A.NT]\nCopyFiles=FB\n[FA]\nd.sys,a.sys\n"
                 "[FB]\nd.sys\n"},
        {InfFault::kCopyConflict, kHead + "[DestinationDirs]\nF=13\n[A]\nCopyFiles=F\n[F]\nx.sys\nx.sys,y.sys\n", "9:7:5",
         kHead + "[DestinationDirs]\nF=13\n[A]\nCopyFiles=F\n[F]\nx.sys\nx.sys,X.sys\n[G]\nx.sys,y.sys\n"},
        // One service, two setups: the same text in two sections is no conflict.
        {InfFault::kServiceConflict,
         kHead + M + "[A.NT.Services]\nAddService=S,2,SA\n[B.NT.Services]\nAddService=s,2,SB\n[SA]\nStartType=3\n[SB]\nStartType=2\n",
         "14:16:2",
         kHead + M + "[A.NT.Services]\nAddService=S,2,SA\n[B.NT.Services]\nAddService=S,2,SB\nAddService=T,,SA\n[SA]\nStartType=3\n"
                 "ErrorControl=1\n[SB]\nerrorcontrol = 1\nStartType=3\n"},
        {InfFault::kServiceConflict,
         kHead + M + "[A.NTx86.Services]\nAddService=S,2,SA\n[B.Services]\nAddService=S,2,SB\n[SA]\nStartType=3\n[SB]\nStartType=2\n",
         "14:16:2",
         kHead + M + "[A.NTx86.Services]\nAddService=S,2,SA\n[A.NTamd64.Services]\nAddService=S,2,SB\n[SA]\nStartType=3\n"
                 "[SB]\nStartType=2\n"},
        // Models sections for two Windows versions: one system reads only one of them.
        {InfFault::kServiceConflict,
         kHead + "[Manufacturer]\nM=Std,NTamd64\n[Std.NTamd64]\nD=A,X\nD=B,X\n[A.Services]\nAddService=S,,SA\n[B.Services]\n"
                 "AddService=S,,SB\n[SA]\nStartType=3\n[SB]\nStartType=2\n",
         "11:15:2",
         kHead + "[Manufacturer]\nM=Std,NTamd64.10.0...25319,NTamd64\n[Std.NTamd64.10.0...25319]\nD=A,X\n[Std.NTamd64]\nD=B,X\n"
                 "[A.Services]\nAddService=S,,SA\n[B.Services]\nAddService=S,,SB\n[SA]\nStartType=3\n[SB]\nStartType=2\n"},
        {InfFault::kMissingServiceKey,
         kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nServiceType=1\nstarttype=3\nServiceBinary=%13%\\s.sys\n", "5:2:3",
         kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nServiceType=1\nStartType=3\nERRORCONTROL=1\nServiceBinary=%13%\\s.sys\n"
                 "[B]\nAddService=T,2,Svc\n[Lone]\nServiceType=1\n"},
        // One machine-wide value, two settings; HKR is each device's own key.
        {InfFault::kRegistryConflict,
         kHead + M + "[A]\nAddReg=RA\n[B]\nAddReg=RB\n[RA]\nHKLM,Software\\X,V,0x10001,1\n[RB]\nhklm,software\\x,v,0x10001,2\n",
         "18:1:27",
         kHead + M + "[A]\nAddReg=RA\n[B]\nAddReg=RB\n[RA]\nHKLM,Software\\X,V,0x10001,1\nHKR,,V,,1\n[RB]\n"
                 "HKLM,Software\\X,V,0x10001,1\nHKLM,Software\\X,W,0x10001,2\nHKR,,V,,2\nHKLM,Software\\X,V,0x2,2\n"},
        // One service's own value (HKR under its install section), two settings; another service's is its own.
        {InfFault::kServiceRegistryConflict,
         kHead + M + "[A.NT.Services]\nAddService=S,2,SA\n[B.NT.Services]\nAddService=s,2,SB\n[SA]\nAddReg=RA\n[SB]\nAddReg=RB\n"
                 "[RA]\nHKR,Parameters,V,0x10001,1\n[RB]\nHKR,Parameters,V,0x10001,2\n",
         "22:1:26",
         kHead + M + "[A.NT.Services]\nAddService=S,2,SA\n[B.NT.Services]\nAddService=S,2,SB\nAddService=T,,SC\n[SA]\nAddReg=RA\n"
                 "[SB]\nAddReg=RB\n[SC]\nAddReg=RC\n[RA]\nHKR,Parameters,V,0x10001,1\n[RB]\nHKR,Parameters,V,0x10001,1\n"
                 "HKR,Parameters,W,0x10001,2\n[RC]\nHKR,Parameters,V,0x10001,2\n"},
        {InfFault::kServiceBinaryNotCopied,
         kHead + "[A]\nCopyFiles=F\nAddService=S,2,Svc\n[F]\ny.sys\n[Svc]\nServiceBinary=%13%\\x.sys\n", "9:15:10",
         kHead + "[A]\nCopyFiles=F\nAddService=S,2,Svc\n[F]\nX.SYS,y.sys\n[Svc]\nServiceBinary=%13%\\x.sys\n"},
        {InfFault::kDirid13TooEarly,
         kDriverHead + "[Manufacturer]\n%M%=Std,NTamd64\n[Std.NTamd64]\n%D%=I,X\n[I]\nCopyFiles=F\n[DestinationDirs]\nF=13\n[F]\n"
                       "[Strings]\nM=m\nD=d\n",
         "12:3:2",
         kDriverHead + "[Manufacturer]\n%M%=Std,NTamd64.10.0.1..16299\n[Std.NTamd64.10.0.1..16299]\n%D%=I,X\n[I]\n"
                       "CopyFiles=F\n[DestinationDirs]\nF=13\n[F]\n[Strings]\nM=m\nD=d\n"},
        // Without [Manufacturer] an INF is a primitive driver's: DefaultInstall and DefaultUninstall for
        // architectures, as InfVerif reports a legacy one (1420 once, 1421 at each plain section, no stage).
        {InfFault::kNotPrimitive, kDriverHead + "[DefaultInstall]\n[DefaultInstall.Services]\n[DefaultUninstall]\n", "5:2:14",
         kDriverHead + "[DefaultInstall.NTamd64]\n[DefaultInstall.NTamd64.Services]\n[DefaultUninstall]\n"},
        {InfFault::kNotPrimitive, kDriverHead + "[defaultinstall.nt]\n", "5:2:17", kDriverHead + "[DefaultInstall]\n[Manufacturer]\n"},
        {InfFault::kPlainDefaultInstall, kDriverHead + "[DefaultInstall.NTamd64]\n[DefaultUninstall]\n", "6:2:16",
         kDriverHead + "[DefaultInstall.NTamd64]\n[DefaultInstall.NTamd64.Services]\n[DefaultUninstall.NTamd64]\n"
                       "LegacyUninstall=1\n[DefaultInstall.Services]\n"},
        {InfFault::kPlainDefaultInstall, kDriverHead + "[defaultinstall]\n[DefaultInstall.NT$ARCH$]\n", "5:2:14",
         kDriverHead + "[DefaultInstall.NT$ARCH$]\n[DefaultInstall]\n[DefaultInstallHelper]\n[Manufacturer]\n"},
        {InfFault::kNoLegacyUninstall,
         kDriverHead + "[DefaultInstall.NTamd64]\n[DefaultUninstall.NTamd64]\nLegacyUninstall=0\n", "6:2:24",
         kDriverHead + "[DefaultInstall.NTamd64]\n[DefaultUninstall.NTamd64]\nLegacyUninstall=%L%\n"
                       "[DefaultUninstall.NTamd64.Services]\n[Strings]\nL=\" 1 \"\n"},
        // Said in the .Services stage, as Microsoft's samples say it, it counts for the section.
        {InfFault::kNoLegacyUninstall,
         kDriverHead + "[DefaultInstall.NTx86]\n[DefaultUninstall.NTx86]\n[DefaultUninstall.NTarm64.Services]\n"
                       "LegacyUninstall=1\n",
         "6:2:22",
         kDriverHead + "[DefaultInstall.NTx86]\n[DefaultUninstall.NTx86]\n[DefaultUninstall.NTx86.Services]\n"
                       "LegacyUninstall = 1\n"},
        {InfFault::kNoLegacyUninstall, kDriverHead + "[DefaultInstall.NTx86]\n[DefaultUninstall.NTx86]\n", "6:2:22",
         kDriverHead + "[DefaultInstall]\n[DefaultUninstall.NTx86]\n[Manufacturer]\n[DefaultUninstall.NTamd64]\n"},
        {InfFault::kIniUnclosedHeader, "[Main\nk=v\n", "1:2:4", "[Main]\nk=v\n", "a.ini"},
        {InfFault::kIniDuplicateSection, "[Main]\n[main]\n", "2:2:4", "[Main]\n[Main2]\n", "a.ini"},
        {InfFault::kIniDuplicateKey, "[Main]\nk=1\nK = 2\n", "3:1:1", "[Main]\nk=1\n[Other]\nk=2\n", "a.ini"},
        {InfFault::kIniOutsideSection, "k=v\nj=w\n[Main]\n", "1:1:3", "; note\n\n[Main]\nk=v\n", "a.ini"},
    };
    return cases;
}

TEST(InfCheck, EachRuleMarksItsTextAndNotItsNearMiss) {
    for (const RuleCase& c : RuleCases()) {
        SCOPED_TRACE(std::string(vp::InfFaultCode(c.fault)) + " in \"" + c.shows + "\"");
        EXPECT_EQ(Marks(Check(c.shows, c.name), c.fault), c.mark);
        SCOPED_TRACE("near miss \"" + c.quiet + "\"");
        EXPECT_EQ(Marks(Check(c.quiet, c.name), c.fault), "");
    }
}

// A checker that keeps its tables from one text to the next answers each as
// if it were the first: the same table, every text checked by one checker,
// each after the others and after a stopped check of a bigger text.
TEST(InfCheck, OneCheckerAnswersEachTextAsIfNew) {
    vp::InfChecker checker;
    std::string big = kHead;
    for (const RuleCase& c : RuleCases()) big += c.shows + c.quiet;
    const std::atomic<bool> stopped{true};
    const auto marks = [&](const std::string& text, const RuleCase& c) {
        return Marks(checker.Check(text.data(), text.size(), {c.name, false}), c.fault);
    };
    for (const RuleCase& c : RuleCases()) {
        SCOPED_TRACE(std::string(vp::InfFaultCode(c.fault)) + " in \"" + c.shows + "\"");
        checker.Check(big.data(), big.size(), {"big.inf", false});
        checker.Check(big.data(), big.size(), {"big.inf", false, &stopped});
        EXPECT_EQ(marks(c.shows, c), c.mark);
        SCOPED_TRACE("near miss \"" + c.quiet + "\"");
        EXPECT_EQ(marks(c.quiet, c), "");
    }
}

TEST(InfCheck, NonAsciiIsSoundInAUtf16File) {
    const vp::InfReport report = Check(kHead + "[Strings]\nA=\"caf\xC3\xA9\" ; \xC3\xA9\n", "t.inf", true);
    EXPECT_EQ(Marks(report, InfFault::kNonAsciiText) + Marks(report, InfFault::kNonAsciiComment), "");
}

// An install section named in a models section is there when one of its
// decorated forms is; other names that merely start alike are not it.
TEST(InfCheck, InstallSectionsAnswerToTheirDecoratedForms) {
    const std::string models = kHead + "[Manufacturer]\nM=Std\n[Std]\nDev=Inst,PCI\\X\n";
    const char* const present[] = {"[Inst]", "[Inst.NT]", "[Inst.NTx86]", "[Inst.ntamd64]", "[Inst.NTarm64]",
                                   "[Inst.NTamd64.10.0...16299]", "[Inst.NT$ARCH$]", "[Inst.NT.Services]",
                                   "[Inst.NT$ARCH$.10.0...25952.Services]", "[Inst.HW]"};
    for (const char* section : present) {
        SCOPED_TRACE(section);
        EXPECT_EQ(Marks(Check(models + section + "\n"), InfFault::kUndefinedSection), "");
    }
    const char* const absent[] = {"[Install]", "[Inst.Win]", "[Inst.NTmips]", "[Inst_NT]", "[X.Inst.NT]", "[NT]"};
    for (const char* section : absent) {
        SCOPED_TRACE(section);
        EXPECT_EQ(Marks(Check(models + section + "\n"), InfFault::kUndefinedSection), "6:5:4");
    }
}

TEST(InfCheck, DriverVerFollowsItsDocumentedForm) {
    const char* const good[] = {"06/16/2007,1.0.0.1", "02-29-2024,65534.0.0.0", "12/31/1999", "01/01/2000, 0.0.0.1",
                                "6/16/2007,1.0.0.1", "06/16/2007,1.0.0", "03/20/2003,5.00.3788", "@DATE@,@VERSION@",
                                "",  // filled in by the driver build
                                "$DATE$,$VERSION$"};
    for (const char* value : good) {
        SCOPED_TRACE(value);
        const vp::InfReport report = Check(kHead + "DriverVer=" + value + "\n");
        EXPECT_EQ(Marks(report, InfFault::kBadDriverVer) + Marks(report, InfFault::kBadDriverDate) +
                      Marks(report, InfFault::kBadDriverDateForm),
                  "");
    }
    struct Bad { const char* value; InfFault fault; const char* mark; };
    const Bad bad[] = {
        {"filled in by stampinf", InfFault::kBadDriverDateForm, "3:11:21"}, {"06/16/07,1.0.0.1", InfFault::kBadDriverDateForm, "3:11:8"},
        {"06/16-2007,1.0.0.1", InfFault::kBadDriverDateForm, "3:11:10"},
        {"06/16/2007,1.0.0.0.0", InfFault::kBadDriverVer, "3:11:20"},   {"06/16/2007,0.0.0.0", InfFault::kBadDriverVer, "3:11:18"},
        {"06/16/2007,1.65535.0.0", InfFault::kBadDriverVer, "3:11:22"}, {"06/16/2007,1.a.0.0", InfFault::kBadDriverVer, "3:11:18"},
        {"06/16/2007,1.0.0.1,x", InfFault::kBadDriverVer, "3:11:20"},   {"13/01/2007,1.0.0.1", InfFault::kBadDriverDate, "3:11:10"},
        {"00/10/2007,1.0.0.1", InfFault::kBadDriverDate, "3:11:10"},    {"04/31/2007,1.0.0.1", InfFault::kBadDriverDate, "3:11:10"},
        {"02/29/1900,1.0.0.1", InfFault::kBadDriverDate, "3:11:10"},    {"01/00/2007,1.0.0.1", InfFault::kBadDriverDate, "3:11:10"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.value);
        EXPECT_EQ(Marks(Check(kHead + "DriverVer=" + b.value + "\n"), b.fault), b.mark);
    }
}

// What the driver samples do every day must not raise an error.
TEST(InfCheck, CommonIdiomsGiveNoError) {
    const std::string idioms[] = {
        kHead + "[A]\nKmdfLibraryVersion = $KMDFVERSION$\n",
        kDriverHead + "[Manufacturer]\n%M%=Std,NT$ARCH$.10.0...16299\n[Std.NT$ARCH$.10.0...16299]\n%D%=Inst,X\n"
                "[Inst.NT]\n[Inst.NT.Services]\nAddService=,2\n[Strings]\nM=m\nD=d\n",
        kDriverHead + "[Manufacturer]\nStd\n[Std]\nDevice=Inst,PCI\\X\n[Inst]\n[Inst.Services]\nAddService=,2\n",
        kHead + "[A]\nHKR,\"Parameters\\Instances\\\"%Name%,\"Altitude\",0x00000000,%13%\n[Strings]\nName=n\n",
        kHead + "[A]\nAddService = \"VhidminiUm\", 0x2, Svc ; comment, [not a header]\n[Svc]\nServiceType=1\nStartType=3\n"
                 "ErrorControl=1\nServiceBinary=%13%\\x.sys\n",
        kHead + "[DestinationDirs]\nDefaultDestDir=13\nFiles=13\n[Files]\nx.sys\n",
        "[AutoRun]\nopen=x.exe\n[DeviceInstall]\nDriverPath=\\",
        kHead + "DriverVer = ; filled in by the build\n",
        kHead + "[A]\nAddReg = R\n[R]\nHKR,,Msg,,\"50%% done\"\n",
    };
    for (const std::string& text : idioms) {
        SCOPED_TRACE(text);
        const char* name = text.rfind("[AutoRun]", 0) == 0 ? "D:\\kit\\AUTORUN.INF" : "t.inf";
        EXPECT_EQ(Check(text, name).errors, 0u);
    }
}

TEST(InfCheck, TheNameOrTheVersionSectionMakesAnInf) {
    struct Kind { const char* name; const char* text; bool inf; };
    const Kind kinds[] = {
        {"a.inf", "", true},
        {"C:\\drv\\A.INX", "", true},
        {"/media/cd/autorun.inf", "[AutoRun]\nopen=x.exe\n", false},
        {"settings.ini", "[Main]\nk=v\n", false},
        {"settings.ini", "; driver\n[ Version ]\n  signature = \"$Windows NT$\"\n", true},
        {"", "[Version]\nClass=Net\n[Other]\nSignature=x\n", false},
        {"a.inf.txt", "", false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(std::string(k.name) + ": " + k.text);
        EXPECT_EQ(vp::IsInfDocument(k.name, k.text, std::char_traits<char>::length(k.text)), k.inf);
        EXPECT_EQ(Check(k.text, k.name).inf, k.inf);
    }
}

// Which files get which rules: an INF by its name or its [Version], an INI
// file by its name, an AutoRun file by its content or the user's choice; any
// other file none.
TEST(InfCheck, EachFileGetsItsRulesOrNone) {
    struct Kind { const char* name; const char* text; bool iniByChoice; vp::InfKind kind; };
    const Kind kinds[] = {
        {"C:\\drv\\a.INF", "[Version]\n", false, vp::InfKind::kInf},
        {"a.inx", "", false, vp::InfKind::kInf},
        {"x.inf.in", "[Version]\nSignature=\"$Windows NT$\"\n", false, vp::InfKind::kInf},
        {"settings.ini", "[Main]\n", false, vp::InfKind::kIni},
        {"/etc/app.conf", "[Main]\n", false, vp::InfKind::kIni},
        {"site.URL", "[InternetShortcut]\n", false, vp::InfKind::kIni},
        {"app.desktop", "[Desktop Entry]\n", false, vp::InfKind::kIni},
        {"autorun-livecd.inf", "; CD\n[autorun]\nopen=setup.exe\n", false, vp::InfKind::kIni},
        {"toaster~autorun.inf", "[AutoRun.amd64]\nopen=x.exe\n[DeviceInstall]\n", false, vp::InfKind::kIni},
        {"drv.inf", "[Version]\nSignature=\"$Windows NT$\"\n[AutoRun]\n", false, vp::InfKind::kInf},
        {"notes.txt", "[Main]\nk=v\nk=w\n", false, vp::InfKind::kNone},
        {"script.vim", "\xE8\x9A\n[x\n", false, vp::InfKind::kNone},
        {"", "[Main]\n", false, vp::InfKind::kIni},  // a new document, not yet named
        {"notes.txt", "[Main]\nk=v\nk=w\n", true, vp::InfKind::kIni},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(std::string(k.name) + ": " + k.text);
        vp::InfSource source{k.name, false};
        source.iniByChoice = k.iniByChoice;
        const size_t length = std::char_traits<char>::length(k.text);
        EXPECT_EQ(vp::InfKindOf(k.text, length, source), k.kind);
        const vp::InfReport report = vp::CheckInfText(k.text, length, source);
        EXPECT_EQ(report.kind, k.kind);
        if (k.kind == vp::InfKind::kNone) EXPECT_TRUE(report.problems.empty());
    }
    EXPECT_TRUE(vp::IsIniName("desktop.ini"));
    EXPECT_FALSE(vp::IsIniName("ini"));
    EXPECT_FALSE(vp::IsIniName("a.log"));
}

bool IsCleanUtf8Line(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return false;
        const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

bool ToUtf8Of1250(const char* bytes, size_t length, uint16_t codePage, std::string& utf8) {
    if (codePage != 1250) return false;
    utf8.clear();
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) == 0x9A) utf8 += "\xC5\xA1";  // s with caron
        else utf8 += bytes[i];
    }
    return true;
}

// What a message quotes of the file is one line of UTF-8, however the file is
// written: line breaks and control characters escaped, ANSI converted from its
// code page, bytes that are no letter escaped, a long text cut.
TEST(InfCheck, QuotesAreOneLineOfUtf8) {
    struct Quote { std::string text; const char* name; uint16_t codePage; InfFault fault; std::string contains; };
    const Quote quotes[] = {
        {kHead + "[Strings]\nKe\\\ny=1\nKe\\\ny=2\n", "t.inf", 0, InfFault::kDuplicateString, "Ke\\\\ny"},
        {kHead + "[Caf\xE9]\n", "t.inf", 1252, InfFault::kNonAsciiText, "\xC3\xA9"},
        {kHead + "[A]\nX=\"\x80\x81\"\n", "t.inf", 1252, InfFault::kNonAsciiText, "\xE2\x82\xAC\\x81"},
        {"[M]\n\x9A=1\n\x9A=2\n", "a.ini", 1250, InfFault::kIniDuplicateKey, "key \xC5\xA1 is"},
        {"[M]\n\x9A=1\n\x9A=2\n", "a.ini", 1251, InfFault::kIniDuplicateKey, "key \\x9A is"},
        {"[M]\n\xC3\x28=1\n\xC3\x28=2\n", "a.ini", 0, InfFault::kIniDuplicateKey, "key \\xC3( is"},
        {"[M]\na\tb=1\na\tb=2\n", "a.ini", 0, InfFault::kIniDuplicateKey, "key a\\tb is"},
        {kHead + "[A]\nAddReg=" + std::string(5000, 'R') + "\n", "t.inf", 0, InfFault::kUndefinedSection,
         std::string(120, 'R') + "\xE2\x80\xA6]"},
    };
    for (const Quote& q : quotes) {
        SCOPED_TRACE(q.text.substr(0, 80));
        vp::InfSource source{q.name, false};
        source.codePage = q.codePage;
        source.ansiToUtf8 = ToUtf8Of1250;
        const vp::InfReport report = vp::CheckInfText(q.text.data(), q.text.size(), source);
        bool found = false;
        for (const vp::InfProblem& p : report.problems) {
            const std::string message = vp::InfProblemMessage(report, p);
            EXPECT_TRUE(IsCleanUtf8Line(message)) << message;
            EXPECT_LT(message.size(), 400u);
            if (p.fault == q.fault) {
                found = true;
                EXPECT_NE(message.find(q.contains), std::string::npos) << message;
            }
        }
        EXPECT_TRUE(found);
    }
    // A file's bytes: an ANSI file's quotes come out in UTF-8 too.
    const std::string ansi = kHead + "[Strings]\nA=\"caf\xE9\"\n";
    const vp::InfReport report = vp::CheckInfFileBytes("a.inf", ansi.data(), ansi.size());
    bool quoted = false;
    for (const vp::InfProblem& p : report.problems)
        quoted = quoted || (p.fault == InfFault::kNonAsciiText &&
                            vp::InfProblemMessage(report, p).find("caf\xC3\xA9") == std::string::npos &&
                            vp::InfProblemMessage(report, p).find("\xC3\xA9") != std::string::npos);
    EXPECT_TRUE(quoted);
}

TEST(InfCheck, MessagesNameWhatIsWrong) {
    struct Message { std::string text; InfFault fault; const char* code; const char* message; };
    const Message messages[] = {
        {kHead + "[A]\nCopyFiles=Drivers_Dir\n", InfFault::kUndefinedSection, "INF1203",
         "section [Drivers_Dir] is referenced but not defined"},
        {kHead + "[Manufacturer]\nM=Std,NTamd64.10.0...16299\n", InfFault::kUndefinedSection, "INF1203",
         "section [Std.NTamd64.10.0...16299] is referenced but not defined"},
        {kHead + "[A]\nX=%DiskName%\n", InfFault::kUndefinedToken, "INF1235", "%DiskName% is not defined in [Strings]"},
        {"[A]\n", InfFault::kNoVersion, "INF1001", "no [Version] section"},
        {kHead + "DriverVer=02/30/2021,1.0.0.0\n", InfFault::kBadDriverDate, "INF1218", "DriverVer date 02/30/2021 does not exist"},
        {kHead + "[Strings]\nA=1\n", InfFault::kUnusedString, "VP2001", "string A is never used"},
        {"[Main]\nk=1\nk=2\n", InfFault::kIniDuplicateKey, "INI1088", "key k is given twice in one section; programs read only one"},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.text);
        const vp::InfReport report = Check(m.text, m.code[2] == 'I' ? "a.ini" : "t.inf");
        const vp::InfProblem* found = nullptr;
        for (const vp::InfProblem& p : report.problems)
            if (p.fault == m.fault) found = &p;
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(vp::InfFaultCode(found->fault), m.code);
        EXPECT_EQ(vp::InfProblemMessage(report, *found), m.message);
    }
    EXPECT_EQ(vp::InfFaultSeverity(InfFault::kUnusedSection), vp::InfSeverity::kWarning);
    EXPECT_EQ(vp::InfFaultSeverity(InfFault::kIniUnclosedHeader), vp::InfSeverity::kError);
}

// Each mode reports a rule with Microsoft's severity for it, or not at all;
// ignored numbers are never reported; every rule explains its number.
TEST(InfCheck, ModesFollowMicrosoftsTable) {
    struct ModeCase { std::string text; InfFault fault; vp::InfMode mode; const char* severity; };
    const std::string umdf1 = kHead + "[W]\nUmdfLibraryVersion=1.11.0\n";
    const std::string open = kHead + "[Manufacturer]\n";  // no PnpLockdown, no CatalogFile, no device
    const std::string twoSetups = kHead + "[Manufacturer]\nM=Std\n[Std]\nD=A,X\nD=B,Y\n[A.Services]\nAddService=S,,SA\n"
                                          "[B.Services]\nAddService=S,,SB\n[SA]\nStartType=3\n[SB]\nStartType=2\n";
    const ModeCase cases[] = {
        {umdf1, InfFault::kUmdfOne, vp::InfMode::kDriver, "error"},
        {umdf1, InfFault::kUmdfOne, vp::InfMode::kUniversal, ""},
        {umdf1, InfFault::kUmdfOne, vp::InfMode::kDeclarative, ""},
        {open, InfFault::kNoPnpLockdown, vp::InfMode::kDeclarative, "warning"},
        {open, InfFault::kNoPnpLockdown, vp::InfMode::kUniversal, "warning"},
        {open, InfFault::kNoPnpLockdown, vp::InfMode::kDriver, "error"},
        {open, InfFault::kNoCatalogFile, vp::InfMode::kDeclarative, "error"},
        {kHead + "[A]\nAddReg=R\nDelReg=R\n[R]\n", InfFault::kTwoDirectives, vp::InfMode::kDriver, "warning"},
        {twoSetups, InfFault::kServiceConflict, vp::InfMode::kDeclarative, "warning"},
        {twoSetups, InfFault::kServiceConflict, vp::InfMode::kUniversal, "error"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.text + " in mode " + std::to_string(static_cast<int>(c.mode)));
        vp::InfSource source{"t.inf", false};
        source.mode = c.mode;
        const vp::InfReport report = vp::CheckInfText(c.text.data(), c.text.size(), source);
        std::string seen;
        for (const vp::InfProblem& p : report.problems)
            if (p.fault == c.fault) seen = p.severity == vp::InfSeverity::kError ? "error" : "warning";
        EXPECT_EQ(seen, c.severity);
        EXPECT_EQ(vp::InfFaultReported(c.fault, c.mode), *c.severity != 0);
    }
    const std::vector<uint16_t> ignored = {1324, 2083};
    vp::InfSource source{"t.inf", false};
    source.ignored = &ignored;
    const std::string text = open + "[Unused]\n";
    const vp::InfReport report = vp::CheckInfText(text.data(), text.size(), source);
    EXPECT_EQ(Marks(report, InfFault::kNoPnpLockdown) + Marks(report, InfFault::kUnusedSection), "");
    EXPECT_EQ(Marks(report, InfFault::kNoCatalogFile), "1:2:7");
    for (size_t f = 0; f < static_cast<size_t>(InfFault::kCount); ++f) {
        const uint16_t number = vp::InfFaultNumber(static_cast<InfFault>(f));
        SCOPED_TRACE(number);
        ASSERT_NE(vp::InfRuleExplanation(number), nullptr);
        EXPECT_GT(std::string(vp::InfRuleExplanation(number)).size(), 40u);
    }
    EXPECT_EQ(vp::InfRuleExplanation(9999), nullptr);
}

// The Windows Driver mode's own rules (a package's isolation, UMDF 1), each
// with its near miss; in the other modes they stay quiet.
TEST(InfCheck, DriverModeKeepsAPackageIsolated) {
    const std::vector<RuleCase> cases = {
        // A key made outside HKR, then a value set there (a default value too).
        {InfFault::kRegistryNotHkr, kHead + "[A]\nAddReg=R\n[R]\nHKLM,Software\\X\nHKCU,Software\\Y,V,0x10\n", "6:1:4 7:1:4",
         kHead + "[A]\nAddReg=R\n[R]\nHKR,Sub\nHKLM,Software\\X,V,,1\n[B]\nHKLM,Software\\X\n"},
        {InfFault::kRegistryValueNotHkr, kHead + "[A]\nAddReg=R\n[R]\nHKLM,Software\\X,V,,1\nHKCR,.x,,,y\n", "6:1:4 7:1:4",
         kHead + "[A]\nAddReg=R\n[R]\nHKR,,V,,1\nHKLM,Software\\X,,0x10\n[B]\nHKLM,Software\\X,V,,1\n"},
        {InfFault::kDestinationNot13, kHead + "[DestinationDirs]\nDefaultDestDir=12\n", "4:16:2",
         kHead + "[DestinationDirs]\nDefaultDestDir=13\nF=13\n[A]\nCopyFiles=F\n[F]\n"},
        {InfFault::kServiceKeyOutsideParameters,
         kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nAddReg=SvcReg\n[SvcReg]\nHKR,,Level,0x10001,1\n", "8:1:3",
         kHead + "[A]\nAddService=S,2,Svc\n[Svc]\nAddReg=SvcReg\n[SvcReg]\nHKR,Parameters,Level,0x10001,1\n"},
        {InfFault::kUmdfOne, kHead + "[W]\nUmdfLibraryVersion=1.11.0\n", "4:20:6",
         kHead + "[W]\nUmdfLibraryVersion=2.15.0\n[X]\nUmdfLibraryVersion=$UMDFVERSION$\n"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.shows);
        for (const vp::InfMode mode : {vp::InfMode::kDeclarative, vp::InfMode::kUniversal, vp::InfMode::kDriver}) {
            vp::InfSource source{"t.inf", false};
            source.mode = mode;
            const vp::InfReport shows = vp::CheckInfText(c.shows.data(), c.shows.size(), source);
            const vp::InfReport quiet = vp::CheckInfText(c.quiet.data(), c.quiet.size(), source);
            EXPECT_EQ(Marks(shows, c.fault), mode == vp::InfMode::kDriver ? c.mark : "");
            EXPECT_EQ(Marks(quiet, c.fault), "");
        }
    }
}

TEST(InfCheck, ReportCountsAndOrder) {
    const vp::InfReport report = Check("[A]\nX=%b%\n[A]\n");
    ASSERT_EQ(report.problems.size(), 4u);  // no [Version]; %b%; [A] twice; [A] unused
    EXPECT_EQ(report.errors, 3u);
    EXPECT_EQ(report.warnings, 1u);
    for (size_t k = 1; k < report.problems.size(); ++k) {
        const vp::InfProblem& a = report.problems[k - 1];
        const vp::InfProblem& b = report.problems[k];
        EXPECT_TRUE(a.line < b.line || (a.line == b.line && a.column <= b.column));
    }
}

// Reports made out of the text's order come out by place, those at one place in
// the order they were made: service install sections named last to first get
// their four missing keys each, whether a few runs are merged or many sorted.
TEST(InfCheck, ReportsOutOfOrderComeOutByPlace) {
    for (const int count : {10, 100}) {
        SCOPED_TRACE(count);
        std::string text = kHead + "[A]\n";
        for (int k = count; k > 0; --k) text += "AddService=S" + std::to_string(k) + ",2,Svc" + std::to_string(k) + "\n";
        for (int k = 1; k <= count; ++k) text += "[Svc" + std::to_string(k) + "]\n";
        const vp::InfReport report = Check(text);
        std::vector<std::string> missing;
        for (size_t k = 0; k < report.problems.size(); ++k) {
            const vp::InfProblem& p = report.problems[k];
            if (k > 0) {
                const vp::InfProblem& q = report.problems[k - 1];
                EXPECT_TRUE(q.line < p.line || (q.line == p.line && q.column <= p.column)) << k;
            }
            if (p.fault == InfFault::kMissingServiceKey) missing.push_back(vp::InfProblemMessage(report, p));
        }
        ASSERT_EQ(missing.size(), 4u * count);
        for (size_t k = 0; k < missing.size(); ++k)
            EXPECT_NE(missing[k].find(std::string(k % 4 == 0 ? "ServiceType" : k % 4 == 1 ? "StartType"
                                                   : k % 4 == 2 ? "ErrorControl" : "ServiceBinary")),
                      std::string::npos) << missing[k];
        EXPECT_EQ(report.errors + report.warnings, report.problems.size());
    }
}

// A name given again in one entry says its fault once, where it first stands,
// whatever its case or quotes and over any number of continued lines; another
// entry, or another name, is another report.
TEST(InfCheck, ANameRepeatedInOneEntryIsReportedOnce) {
    const struct {
        InfFault fault;
        std::string body;
        const char* marks;
    } cases[] = {
        {InfFault::kUndefinedSection, "[A]\nAddReg=R,r,\"R\",R\n", "4:8:1"},
        {InfFault::kUndefinedSection, "[A]\nCopyFiles=b,\\\nb,\\\nB\n", "4:11:1"},
        {InfFault::kUndefinedSection, "[A]\nAddReg=R,S,R,S\n", "4:8:1 4:10:1"},
        {InfFault::kUndefinedSection, "[A]\nAddReg=R\nAddReg=R,R\n", "4:8:1 5:8:1"},
        {InfFault::kUndefinedToken, "[A]\nX=%u%,%U%,%u%\n", "4:3:3"},
        {InfFault::kUndefinedToken, "[A]\nX=%u%,%v%\nY=%u%\n", "4:3:3 4:7:3 5:3:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Marks(Check(kHead + c.body), c.fault), c.marks);
    }
    // Half a million of one name in one entry is one report, in the time of a few.
    std::string many = kHead + "[A]\nAddReg=R";
    for (int k = 0; k < 500000; ++k) many += ",R";
    EXPECT_EQ(Marks(Check(many + "\n"), InfFault::kUndefinedSection), "4:8:1");
}

// Each report quotes its own text, however often and in whatever order the
// texts come: names in turns (more than the quotes kept at hand), one name in
// a run, a name put together from parts ([Manufacturer]'s models and their
// decorations), and a name with a tab beside one that spells its escape (the
// two quote alike).
TEST(InfCheck, EachReportQuotesItsOwnText) {
    std::string text = kHead + "[Manufacturer]\nM=Std,NTamd64,NTx86\nN=Std,NTamd64\n[A]\n";
    std::vector<std::string> names;
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 600; ++k) names.push_back("R" + std::to_string(k * 7919 % 600));
    for (int k = 0; k < 5; ++k) names.push_back("Same");
    names.push_back("A\tB");
    names.push_back("A\\tB");
    for (const std::string& name : names) text += "AddReg=" + name + "\n";
    const vp::InfReport report = Check(text);
    std::vector<std::string> quoted;
    for (const vp::InfProblem& p : report.problems)
        if (p.fault == InfFault::kUndefinedSection) quoted.push_back(std::string(vp::InfProblemArgument(report, p)));
    std::vector<std::string> expected = {"Std.NTamd64", "Std.NTx86", "Std.NTamd64"};
    for (const std::string& name : names) expected.push_back(name == "A\tB" ? "A\\tB" : name);
    EXPECT_EQ(quoted, expected);
}

// A million problems stay within 64 MB: small records, each argument text kept once.
TEST(InfCheck, AMillionProblemsFitTheBudget) {
    std::string text = kHead + "[A]\n";
    for (int k = 0; k < 1000000; ++k) text += "X=%Undefined%\n";
    const vp::InfReport report = Check(text);
    EXPECT_EQ(report.errors, 1000000u);
    const size_t bytes = report.problems.capacity() * sizeof(vp::InfProblem) + report.arguments.capacity();
    EXPECT_LE(bytes, 64u << 20);
}

// A check whose answer is no longer wanted ends early, with what it had: none
// of the problems of a text that has them on every line.
TEST(InfCheck, AStoppedCheckEndsEarly) {
    std::string text = kHead + "[A]\n";
    for (int k = 0; k < 5000; ++k) text += "X=%Undefined%\n";
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped);
        const std::atomic<bool> stop{stopped};
        const vp::InfReport report = vp::CheckInfText(text.data(), text.size(), {"t.inf", false, &stop});
        EXPECT_EQ(report.errors, stopped ? 0u : 5000u);
    }
}

// Microsoft's public driver samples (beside the clone, never in it) follow the
// documented rules, so the checker finds no error in them but their three own
// slips: a property section named and never written (in both netvadapter
// INFs, with a %REG_SZ% no [Strings] defines), PnpLockdown given twice, and
// "Microsoft" as the Provider, which is Windows' own INFs' alone.
TEST(InfCheck, DriverSamplesGiveNoError) {
    const std::filesystem::path samples = std::filesystem::path(VP_INFCORPUS) / "driver-samples";
    if (!std::filesystem::is_directory(samples)) GTEST_SKIP() << "no driver samples at " << samples.string();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".inf" && extension != ".inx" && extension != ".InX") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const vp::InfReport report = vp::CheckInfFileBytes(name, bytes.data(), bytes.size());
        SCOPED_TRACE(name);
        // Samples with errors the corpus table keeps as true; the last two still set up the KMDF
        // co-installer, which InfVerif reports as a legacy operation (1303).
        if (name.find("netvadapter") != std::string::npos || name.find("UcmTcpciCxClientSample") != std::string::npos ||
            name.find("TrEEOSService") != std::string::npos || name.find("mdmfake") != std::string::npos ||
            name.find("pscr.inx") != std::string::npos)
            continue;
        for (const vp::InfProblem& p : report.problems)
            EXPECT_EQ(vp::InfFaultSeverity(p.fault), vp::InfSeverity::kWarning)
                << p.line << "," << p.column << ": " << vp::InfFaultCode(p.fault) << ": " << vp::InfProblemMessage(report, p);
        ++files;
    }
    EXPECT_GE(files, 10u);
}

}  // namespace
