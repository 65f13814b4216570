// How a document is saved: the save operation, the Save and Save As steps,
// and the questions that lead to a save.
//
// Every step names the document it works for and reaches its controls through
// it. The save dialog and the message boxes run modal loops in which other
// documents notify and the shared control handles may be pointed elsewhere, so
// nothing here reads those handles once a dialog has been shown.
#include "saving.h"

#include "Scintilla.h"
#include "app.h"
#include "console.h"
#include "doccontrols.h"
#include "files.h"
#include "longwork.h"
#include "outsidechanges.h"
#include "paths.h"
#include "startup.h"
#include "widetext.h"

namespace vp {
namespace {

HWND Editor(HWND document) { return GetDlgItem(document, IDC_EDITOR); }

// The file name buffer names the document's own file (empty: none yet), as the save dialog expects.
const std::string& TakeFileNameOf(HWND document) {
    const char* file = DocumentFile(document);
    g_fileName = file != nullptr ? file : "";
    return g_fileName;
}

bool SaveUnder(HWND document, const std::string& name) {
    SavedFile saved;
    const SaveResult result = SaveOperation(g_hwndFrame, document, name, &saved);
    // Whatever the dialog let run meanwhile, the shared handles show the current document again.
    LookUpCurrentControls();
    if (result != SaveResult::kSaved) return false;
    SendMessageA(Editor(document), SCI_SETSAVEPOINT, 0, 0);
    SetPropA(document, kSavedProp, reinterpret_cast<HANDLE>(kTrue));
    FormatOf(document).converted = false;
    // The path the save wrote, not the file name buffer: a drop or an Open in
    // the questions' loops may have rewritten that since.
    SetDocumentFile(document, saved.path.c_str());
    RecordFileStamp(document, saved.stamp);
    SetWindowTitle(document, FileTitle(saved.path));
    RefreshTabs();
    NoteRecentFile(saved.path);
    return true;
}

}  // namespace

SaveResult SaveOperation(HWND owner, HWND document, const std::string& name, SavedFile* saved) {
    const std::string path = name.empty() ? ShowSaveDialog(owner) : name;
    if (path.empty() || !IsWindow(document)) return SaveResult::kCancelled;
    FileStamp agreed;
    if (!MayOverwrite(owner, document, path, &agreed)) return SaveResult::kCancelled;
    const FileStamp* expected = &agreed;
    SaveReport report;
    bool written = false;
    for (;;) {
        // Read only now: the questions' loops may have let the text change.
        // An empty text is written too (an empty file, or a Unicode document's
        // byte order mark): a save that wrote nothing yet said "saved" would let
        // the document close while its file still held the old text.
        const TextView text = EditorText(Editor(document));
        {
            LongWork work(document, "Saving", path);
            written = WriteWholeFile(path, text, FormatOf(document).encoding, &report, work.Progress(), expected);
        }
        if (written || !report.changed) break;
        // Another program wrote the file while the text was being written, and
        // nothing of it was replaced: only a Yes to that change writes over it.
        // The text is written anew, as it is after the question.
        if (!MaySaveOverChangeWhileSaving(owner, document, path)) {
            if (IsWindow(document)) ConsoleMessage(GetDlgItem(document, IDC_CONSOLE), kSaveCancelledMessage);
            return SaveResult::kCancelled;
        }
        // What it was found to be; a file that could not be looked at is written over as it is.
        agreed = report.found;
        expected = agreed.known ? &agreed : nullptr;
    }
    const char* own = DocumentFile(document);
    const bool ownFile = own != nullptr && path == own;
    HWND console = GetDlgItem(document, IDC_CONSOLE);
    if (written) {
        if (ownFile) RecordFileStamp(document, report.stamp);
        if (saved != nullptr) *saved = SavedFile{path, report.stamp};
        // The swap failed half-way and the old file could not be put back where
        // it was, or another program wrote it after the last look.
        if (!report.keptOld.empty()) ConsoleMessage(console, ("The old file is kept as " + report.keptOld).c_str());
        return SaveResult::kSaved;
    }
    if (report.cancelled) {
        ConsoleMessage(console, kSaveCancelledMessage);
        return SaveResult::kCancelled;
    }
    std::string message = kCantWriteMessage;
    // The old file is gone and the new text could not take its place: say where it is.
    if (!report.keptCopy.empty()) message += "; the text is saved in " + report.keptCopy;
    if (report.damaged) {
        // Our own half-written bytes, not another program's change: the next
        // look must not offer them as one, and the next save writes them over.
        if (ownFile && report.stamp.known) RecordFileStamp(document, report.stamp);
        message += "; the file holds only part of the text: save it again";
    }
    ConsoleMessage(console, message.c_str());
    return SaveResult::kFailed;
}

bool SaveDocument(HWND document) { return SaveUnder(document, TakeFileNameOf(document)); }

bool SaveDocumentAs(HWND document) { return SaveUnder(document, std::string()); }

bool HasUnsavedChanges(HWND document) {
    return reinterpret_cast<LONG_PTR>(GetPropA(document, kSavedProp)) == kFalse ||
           SendMessageA(Editor(document), SCI_GETMODIFY, 0, 0) != 0 || FormatOf(document).converted;
}

bool SaveChangesPrompt(HWND owner, HWND document) {
    // Asked whenever a close would ask: off the save point, converted (the
    // file still holds the old encoding), or the only copy of a file that is
    // gone. Only an empty text at its save point has nothing to lose.
    HWND editor = Editor(document);
    const bool atSavePoint = SendMessageA(editor, SCI_GETMODIFY, 0, 0) == 0 && !FormatOf(document).converted;
    if (!HasUnsavedChanges(document) || (atSavePoint && SendMessageA(editor, SCI_GETLENGTH, 0, 0) == 0)) return true;
    const int answer = AskUser(owner, "Want to save changes ?", MB_YESNOCANCEL | MB_ICONQUESTION, IDNO);
    switch (answer) {
    case IDYES: {
        // A save that did not happen must not lead to clearing the text.
        const bool saved = SaveOperation(owner, document, TakeFileNameOf(document)) == SaveResult::kSaved;
        LookUpCurrentControls();
        return saved;
    }
    case IDCANCEL:
        return false;
    default:
        return true;
    }
}

}  // namespace vp
