// What a save and an open leave on disk when things go wrong, and files that
// other programs change while a document holds them.
#include "app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "files.h"
#include "controltext.h"
#include "framefixture.h"
#include "longwork.h"
#include "outsidechanges.h"
#include "pump.h"
#include "resource.h"
#include "saving.h"

namespace {

using vptest::Pump;
using vptest::ReadFileBytes;
using vptest::TempFolder;
using vptest::WidePath;
using vptest::WriteFileBytes;

std::string Text(HWND editor) { return vptest::ControlText(editor); }

std::vector<std::string> FilesIn(const TempFolder& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(folder.File("*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.cFileName[0] != '.') names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

class SafeFiles : public vptest::FrameTest {
protected:
    void TearDown() override {
        vp::g_replaceFile = ReplaceFileW;
        vp::g_writeFile = WriteFile;
        vp::g_betweenWorkRuns = nullptr;
        vptest::FrameTest::TearDown();
    }
    static HWND Editor(HWND document) { return GetDlgItem(document, IDC_EDITOR); }
    static void SetText(HWND document, const char* text) {
        SendMessageA(Editor(document), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    static std::string Console(HWND document) { return vptest::ConsoleText(document); }
};

// The swap's failures, made the ways the system's own swap fails.
DWORD g_swapError = 0;
BOOL WINAPI FailingSwap(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
    const std::wstring moved = backup != nullptr ? std::wstring(backup) : std::wstring(replaced) + L".old";
    switch (g_swapError) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:  // the old file is gone
        DeleteFileW(replaced);
        break;
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:  // the old file is under another name
        MoveFileW(replaced, moved.c_str());
        break;
    case ERROR_ACCESS_DENIED + 1000:  // gone, and its place taken: nothing can be moved there
        DeleteFileW(replaced);
        CreateDirectoryW(replaced, nullptr);
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        return FALSE;
    default:
        break;
    }
    (void)replacement;
    SetLastError(g_swapError);
    return FALSE;
}

TEST_F(SafeFiles, AFailedSwapNeverLosesTheOnlyCopy) {
    struct Case {
        const char* name;
        DWORD error;
        bool saved;
        const char* onDisk;  // what a.ini holds after the save
        const char* said;    // how the console's message starts
    };
    const Case cases[] = {
        {"old file intact (1175)", ERROR_UNABLE_TO_REMOVE_REPLACED, false, "old", "Cant Open File to write"},
        {"old file gone (1176)", ERROR_UNABLE_TO_MOVE_REPLACEMENT, true, "new", ""},
        // The old file went under the backup name: the console names it.
        {"old file moved aside (1177)", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true, "new", "The old file is kept as "},
        {"any other error", ERROR_ACCESS_DENIED, false, "old", "Cant Open File to write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("a.ini");
        WriteFileBytes(path, "old");
        HWND doc = Open(path);
        SetText(doc, "new");
        g_swapError = c.error;
        vp::g_replaceFile = FailingSwap;
        EXPECT_EQ(vp::SaveDocument(doc), c.saved);
        EXPECT_EQ(ReadFileBytes(path), c.onDisk);
        for (const std::string& name : FilesIn(folder)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        EXPECT_EQ(vp::HasUnsavedChanges(doc), !c.saved);
        const std::string said = Console(doc);
        EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said);
        if (c.error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            EXPECT_EQ(ReadFileBytes(said.substr(std::string(c.said).size())), "old");
        } else {
            EXPECT_EQ(said, c.said);
        }
        vp::g_replaceFile = ReplaceFileW;
        SetText(doc, "");
        SendMessageA(Editor(doc), SCI_SETSAVEPOINT, 0, 0);
        SendMessageA(doc, WM_CLOSE, 0, 0);
        Pump();
    }

    // The old file gone and its place taken: the new text stays in the temporary file, which is named.
    TempFolder folder;
    const std::string path = folder.File("a.ini");
    WriteFileBytes(path, "old");
    HWND doc = Open(path);
    SetText(doc, "new");
    g_swapError = ERROR_ACCESS_DENIED + 1000;
    vp::g_replaceFile = FailingSwap;
    EXPECT_FALSE(vp::SaveDocument(doc));
    const std::string said = Console(doc);
    const std::string lead = "Cant Open File to write; the text is saved in ";
    ASSERT_EQ(said.substr(0, lead.size()), lead);
    EXPECT_EQ(ReadFileBytes(said.substr(lead.size())), "new");
    EXPECT_TRUE(vp::HasUnsavedChanges(doc));
    RemoveDirectoryA(path.c_str());
}

TEST_F(SafeFiles, LinksAttributesAndEmptyTexts) {
    TempFolder folder;
    // A file with a second name: both names see the saved text.
    const std::string linked = folder.File("linked.ini");
    const std::string other = folder.File("other name.ini");
    WriteFileBytes(linked, "old text, longer than the new");
    ASSERT_TRUE(CreateHardLinkW(WidePath(other).c_str(), WidePath(linked).c_str(), nullptr));
    HWND doc = Open(linked);
    SetText(doc, "new");
    ASSERT_TRUE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(linked), "new");
    EXPECT_EQ(ReadFileBytes(other), "new");
    SetText(doc, "a new text that is longer than the old one was");
    ASSERT_TRUE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(other), "a new text that is longer than the old one was");

    // Held open by another program that lets it be written but not removed:
    // the swap cannot take its place, so it is rewritten where it is.
    const std::string held = folder.File("held.ini");
    WriteFileBytes(held, "old text");
    doc = Open(held);
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    SetText(doc, "new");
    EXPECT_TRUE(vp::SaveDocument(doc));
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(held), "new");

    // The archive mark comes back with the edit, whatever else the file had.
    const std::string hidden = folder.File("hidden.ini");
    WriteFileBytes(hidden, "x");
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
    doc = Open(hidden);
    SetText(doc, "y");
    ASSERT_TRUE(vp::SaveDocument(doc));
    const DWORD attributes = GetFileAttributesA(hidden.c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_ARCHIVE, 0u);

    // An emptied document saves as empty: the bytes of its encoding's mark, nothing else.
    const std::string unicode = folder.File("unicode.inf");
    WriteFileBytes(unicode, std::string("\xFF\xFE[\0a\0]\0", 8));
    doc = Open(unicode);
    SendMessageA(Editor(doc), SCI_CLEARALL, 0, 0);
    ASSERT_TRUE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(unicode), "\xFF\xFE");
    EXPECT_FALSE(vp::HasUnsavedChanges(doc));
}

TEST_F(SafeFiles, AFileCutShortWhileItIsReadOpensNothing) {
    TempFolder folder;
    const std::string path = folder.File("shrinking.ini");
    WriteFileBytes(path, std::string(6 << 20, 'k'));
    HWND first = vp::g_hwndCurrentDocument;
    vp::OpenedFile file;
    ASSERT_TRUE(vp::OpenForLoading(path, file));
    // Its owner cuts it short between the open and the read.
    HANDLE owner = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(owner, INVALID_HANDLE_VALUE);
    LARGE_INTEGER cut;
    cut.QuadPart = 3;
    ASSERT_TRUE(SetFilePointerEx(owner, cut, nullptr, FILE_BEGIN) && SetEndOfFile(owner));
    CloseHandle(owner);
    HWND doc = vp::NewDocumentWindow();
    EXPECT_FALSE(vp::LoadFileIntoDocument(doc, path, file));
    vp::CloseFile(file);
    EXPECT_EQ(vp::DocumentFile(doc), nullptr);
    EXPECT_EQ(SendMessageA(Editor(doc), SCI_GETLENGTH, 0, 0), 0);
    SendMessageA(vp::MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
    Pump();
    EXPECT_EQ(vp::g_hwndCurrentDocument, first);
}

// Another program writes the file once, at one moment of a save: through the
// write seam while the text goes to the temporary file, between the runs of
// the work (which an in-place rewrite reports before its first byte), or
// around the swap. Longer than the saved text: a file written twice within
// one tick of the clock at one size looks unchanged.
std::string g_changedPath;
const char* const kTheirs = "[a]\r\ntheirs, written while the save ran\r\n";
void ChangeTheFileOnce() {
    if (g_changedPath.empty()) return;
    WriteFileBytes(g_changedPath, kTheirs);
    g_changedPath.clear();
}
BOOL WINAPI ChangeWhileWriting(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    ChangeTheFileOnce();
    return WriteFile(file, bytes, count, written, overlapped);
}
BOOL WINAPI ChangeBeforeSwap(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                             LPVOID reserved) {
    ChangeTheFileOnce();
    return ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
}
BOOL WINAPI ChangeAfterSwap(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                            LPVOID reserved) {
    const BOOL swapped = ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
    ChangeTheFileOnce();
    return swapped;
}

// A change another program makes while a save runs is written over only after
// a Yes to it; one that comes too late to be asked about is kept or offered.
TEST_F(SafeFiles, AChangeWhileASaveRunsIsNotWrittenOverWithoutAYes) {
    enum When { kWhileWriting, kBeforeTheFirstByteInPlace, kWithinTheSwap, kJustAfterTheSwap };
    struct Case {
        const char* name;
        When when;
        int answer;           // to "Save over…?"; 0: not asked
        bool saved;
        const char* said;     // how the console's message starts
        int lookAfter;        // asked by the next look, answered No; 0: nothing asked
    };
    const char* const mine = "[a]\r\nmine\r\n";
    const Case cases[] = {
        {"while the text is written, No", kWhileWriting, IDNO, false, "Save cancelled: the file is as it was", 1},
        {"while the text is written, Yes", kWhileWriting, IDYES, true, "", 0},
        {"in place, No", kBeforeTheFirstByteInPlace, IDNO, false, "Save cancelled: the file is as it was", 1},
        {"in place, Yes", kBeforeTheFirstByteInPlace, IDYES, true, "", 0},
        // Too late to ask: the change is the old file the swap put aside, and it stays.
        {"within the swap", kWithinTheSwap, 0, true, "The old file is kept as ", 0},
        // After the swap: not taken for our own bytes, so the next look offers it.
        {"just after the swap", kJustAfterTheSwap, 0, true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("a.ini");
        const std::string second = folder.File("second name.ini");
        WriteFileBytes(path, "[a]\r\n");
        // A file with a second name is rewritten in place.
        if (c.when == kBeforeTheFirstByteInPlace)
            ASSERT_TRUE(CreateHardLinkW(WidePath(second).c_str(), WidePath(path).c_str(), nullptr));
        HWND doc = Open(path);
        SendMessageA(Editor(doc), SCI_APPENDTEXT, 6, reinterpret_cast<LPARAM>("mine\r\n"));
        g_changedPath = path;
        switch (c.when) {
        case kWhileWriting: vp::g_writeFile = ChangeWhileWriting; break;
        case kBeforeTheFirstByteInPlace: vp::g_betweenWorkRuns = ChangeTheFileOnce; break;
        case kWithinTheSwap: vp::g_replaceFile = ChangeBeforeSwap; break;
        case kJustAfterTheSwap: vp::g_replaceFile = ChangeAfterSwap; break;
        }
        answers_.texts.clear();
        answers_.answers = {c.answer != 0 ? c.answer : IDCANCEL};
        EXPECT_EQ(vp::SaveDocument(doc), c.saved);
        vp::g_writeFile = WriteFile;
        vp::g_betweenWorkRuns = nullptr;
        vp::g_replaceFile = ReplaceFileW;
        EXPECT_TRUE(g_changedPath.empty()) << "the change was never made";
        if (c.answer != 0) {
            ASSERT_EQ(answers_.texts.size(), 1u);
            EXPECT_EQ(answers_.texts[0], path + "\r\nwas changed by another program since it was opened or saved "
                                                "here.\r\nSave over the other program's changes?");
        } else {
            EXPECT_TRUE(answers_.texts.empty());
        }
        EXPECT_EQ(Text(Editor(doc)), mine);
        const bool theirsStay = !c.saved || c.when == kJustAfterTheSwap;
        EXPECT_EQ(ReadFileBytes(path), theirsStay ? kTheirs : mine);
        if (c.when == kBeforeTheFirstByteInPlace) EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(path));
        EXPECT_EQ(vp::HasUnsavedChanges(doc), !c.saved);
        const std::string said = Console(doc);
        const size_t lead = std::string(c.said).size();
        EXPECT_EQ(said.substr(0, lead), c.said);
        if (c.when == kWithinTheSwap) {
            EXPECT_EQ(said.size() > lead ? ReadFileBytes(said.substr(lead)) : "<nothing named>", kTheirs);
        } else {
            EXPECT_EQ(said, c.said);
            // Nothing of the save is left beside the file.
            for (const std::string& name : FilesIn(folder))
                EXPECT_TRUE(name == "a.ini" || name == "second name.ini") << name;
        }
        answers_.texts.clear();
        answers_.answers = {IDNO};
        vp::LookAtDocumentFiles(true);
        ASSERT_EQ(answers_.texts.size(), c.lookAfter != 0 ? 1u : 0u);
        if (c.lookAfter != 0)
            EXPECT_EQ(answers_.texts[0], path + "\r\nwas changed by another program.\r\n" +
                                             (c.saved ? "Reload it?" : "Reload it and lose the changes made here?"));
        answers_.texts.clear();
        answers_.answers = {IDNO};
        Close(doc);
    }
}

HHOOK g_veto = nullptr;
LRESULT CALLBACK VetoDocuments(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        char cls[64] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
        if (lstrcmpiA(cls, vp::kDocumentClass) == 0) return 1;
    }
    return CallNextHookEx(g_veto, code, wParam, lParam);
}

// When no window can be made for it, Open touches nothing of the user's document.
TEST_F(SafeFiles, OpenWithoutANewWindowLeavesTheCurrentDocumentAlone) {
    TempFolder folder;
    const std::string mine = folder.File("mine.ini");
    WriteFileBytes(mine, "[mine]\r\n");
    HWND doc = Open(mine);
    SendMessageA(Editor(doc), SCI_APPENDTEXT, 5, reinterpret_cast<LPARAM>("typed"));
    const std::string other = folder.File("other.ini");
    WriteFileBytes(other, "[other]\r\n");
    const int documents = vp::g_documentCount;
    g_veto = SetWindowsHookExA(WH_CBT, VetoDocuments, nullptr, GetCurrentThreadId());
    const bool opened = vp::OpenFileInNewDocument(other);
    UnhookWindowsHookEx(g_veto);
    Pump();
    EXPECT_FALSE(opened);
    EXPECT_EQ(vp::g_documentCount, documents);
    EXPECT_EQ(vp::g_hwndCurrentDocument, doc);
    EXPECT_EQ(Text(Editor(doc)), "[mine]\r\ntyped");
    EXPECT_NE(SendMessageA(Editor(doc), SCI_CANUNDO, 0, 0), 0);
    EXPECT_EQ(std::string(vp::DocumentFile(doc)), mine);
    EXPECT_EQ(Console(doc), "Cant Open File to read");
}

TEST_F(SafeFiles, ChangesByOtherProgramsAreAskedAboutOnce) {
    TempFolder folder;
    const std::string path = folder.File("shared.ini");
    WriteFileBytes(path, "line 1\r\nline 2\r\nline 3\r\n");
    HWND doc = Open(path);
    SendMessageA(Editor(doc), SCI_GOTOPOS, 10, 0);  // line 2, column 2

    // Only touched: the same bytes at a new time are no change.
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME later{0x10000000, 0x01E00000};
    SetFileTime(h, nullptr, nullptr, &later);
    CloseHandle(h);
    vp::LookAtDocumentFiles(true);
    EXPECT_TRUE(answers_.texts.empty());

    // Changed ten times while the program was elsewhere: one question; No keeps the text.
    for (int i = 0; i < 10; ++i) WriteFileBytes(path, "outside " + std::to_string(i) + "\r\n");
    answers_.answers = {IDNO};
    vp::LookAtDocumentFiles(true);
    ASSERT_EQ(answers_.texts.size(), 1u);
    EXPECT_EQ(answers_.texts[0], path + "\r\nwas changed by another program.\r\nReload it?");
    EXPECT_EQ(answers_.captions[0], "Vostra Pellam 0.4");
    EXPECT_EQ(Text(Editor(doc)), "line 1\r\nline 2\r\nline 3\r\n");
    vp::LookAtDocumentFiles(true);
    EXPECT_EQ(answers_.texts.size(), 1u);

    // Changed again: asked again; Yes reloads, the caret near where it was.
    WriteFileBytes(path, "new 1\r\nnew 2\r\n");
    answers_.answers = {IDYES};
    vp::LookAtDocumentFiles(true);
    ASSERT_EQ(answers_.texts.size(), 2u);
    EXPECT_EQ(Text(Editor(doc)), "new 1\r\nnew 2\r\n");
    EXPECT_FALSE(vp::HasUnsavedChanges(doc));
    EXPECT_EQ(SendMessageA(Editor(doc), SCI_GETCURRENTPOS, 0, 0), 9);
    EXPECT_EQ(SendMessageA(Editor(doc), SCI_CANUNDO, 0, 0), 0);

    // With changes of its own, the question says what a reload loses.
    SendMessageA(Editor(doc), SCI_APPENDTEXT, 4, reinterpret_cast<LPARAM>("mine"));
    WriteFileBytes(path, "theirs\r\n");
    answers_.answers = {IDNO};
    vp::LookAtDocumentFiles(false);
    ASSERT_EQ(answers_.texts.size(), 3u);
    EXPECT_EQ(answers_.texts[2], path + "\r\nwas changed by another program.\r\n"
                                        "Reload it and lose the changes made here?");
    EXPECT_EQ(Text(Editor(doc)), "new 1\r\nnew 2\r\nmine");

    // Keeping the text is not leave to write over the change: the save asks, and only Yes writes.
    const std::string saveOver = path + "\r\nwas changed by another program since it was opened or saved here.\r\n"
                                        "Save over the other program's changes?";
    answers_.answers = {IDNO};
    EXPECT_FALSE(vp::SaveDocument(doc));
    ASSERT_EQ(answers_.texts.size(), 4u);
    EXPECT_EQ(answers_.texts[3], saveOver);
    EXPECT_EQ(ReadFileBytes(path), "theirs\r\n");
    EXPECT_TRUE(vp::HasUnsavedChanges(doc));
    // A declined save is not forgotten: the next one asks again.
    answers_.answers = {IDYES};
    ASSERT_TRUE(vp::SaveDocument(doc));
    ASSERT_EQ(answers_.texts.size(), 5u);
    EXPECT_EQ(answers_.texts[4], saveOver);
    EXPECT_EQ(ReadFileBytes(path), "new 1\r\nnew 2\r\nmine");

    // Gone: said once, and the document counts as changed, so a close asks.
    DeleteFileA(path.c_str());
    answers_.answers = {IDOK};
    vp::LookAtDocumentFiles(true);
    ASSERT_EQ(answers_.texts.size(), 6u);
    EXPECT_EQ(answers_.texts[5], path + "\r\nno longer exists: it was deleted or moved by another program.\r\n"
                                        "The document keeps its text; save it to keep it.");
    EXPECT_TRUE(vp::HasUnsavedChanges(doc));
    vp::LookAtDocumentFiles(true);
    EXPECT_EQ(answers_.texts.size(), 6u);
    SendMessageA(Editor(doc), SCI_APPENDTEXT, 1, reinterpret_cast<LPARAM>("!"));
    ASSERT_TRUE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(path), "new 1\r\nnew 2\r\nmine!");
}

}  // namespace
