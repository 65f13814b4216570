// Files that other programs change: a document's file is looked at when the
// program or the document is activated, and before a save writes over it.
//
// Each change of a file is asked about once for every answer that leaves it
// unseen: a declined reload is remembered for that very change, and only a Yes
// to "save over" lets a save write over it. The questions run modal loops in
// which anything may happen to the documents, so nothing read before a
// question is trusted after it: documents are looked up again, and a reload or
// a save reads the text anew. No look opens its question over another of the
// program's questions; it waits until they are gone.
#include "outsidechanges.h"

#include <new>

#include "Scintilla.h"
#include "app.h"
#include "console.h"
#include "doccontrols.h"
#include "files.h"
#include "longwork.h"
#include "saving.h"
#include "sections.h"
#include "status.h"
#include "widetext.h"

namespace vp {
namespace {

bool g_looking = false;  // a look is asking: activations meanwhile look at nothing

// Cleared on every way out of a look, running out of memory included: left
// set, no file would be looked at again for the rest of the session.
class Looking {
public:
    Looking() { g_looking = true; }
    ~Looking() { g_looking = false; }
    Looking(const Looking&) = delete;
    Looking& operator=(const Looking&) = delete;
};

// The same bytes, whenever written: a file written again with a change the
// user already kept their text over is that change, not a new one.
bool SameChange(const FileStamp& a, const FileStamp& b) {
    return a.known && b.known && a.size == b.size && a.hash == b.hash;
}

LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }

// Puts the caret back on the line and column it had, as near as the new text allows.
struct CaretPlace {
    LRESULT line, column, firstVisible;
};
CaretPlace TakeCaretPlace(HWND editor) {
    const LRESULT caret = Sci(editor, SCI_GETCURRENTPOS);
    const LRESULT line = Sci(editor, SCI_LINEFROMPOSITION, static_cast<WPARAM>(caret));
    return {line, caret - Sci(editor, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line)),
            Sci(editor, SCI_GETFIRSTVISIBLELINE)};
}
void PutCaretBack(HWND editor, const CaretPlace& place) {
    const LRESULT lines = Sci(editor, SCI_GETLINECOUNT);
    const LRESULT line = place.line < lines ? place.line : lines - 1;
    const LRESULT start = Sci(editor, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line));
    const LRESULT end = Sci(editor, SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line));
    const LRESULT at = start + place.column < end ? start + place.column : end;
    Sci(editor, SCI_GOTOPOS, static_cast<WPARAM>(at));
    Sci(editor, SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(place.firstVisible));
}

void LookAtOne(HWND document) {
    const char* file = DocumentFile(document);
    if (file == nullptr) return;
    const std::string path = file;
    DocumentFormat& format = FormatOf(document);
    FileStamp now;
    switch (LookAtDisk(path, format.stamp, now, &format.declined)) {
    case DiskChange::kNone:
        if (now.known && format.stamp.known) format.stamp = now;  // touched only, or as it was
        format.goneTold = false;
        return;
    case DiskChange::kUnknown:
        return;  // cannot be read now: the stamp stays, and the next look tells
    case DiskChange::kGone: {
        if (format.goneTold) return;
        format.goneTold = true;
        // The text is now the only copy: a close must ask before it goes.
        SetPropA(document, kSavedProp, reinterpret_cast<HANDLE>(kFalse));
        AskUser(g_hwndFrame,
                path + "\r\nno longer exists: it was deleted or moved by another program.\r\n"
                       "The document keeps its text; save it to keep it.",
                MB_OK | MB_ICONWARNING);
        return;
    }
    case DiskChange::kChanged:
        break;
    }
    format.goneTold = false;
    if (SameChange(now, format.declined)) {
        format.declined = now;  // its new time: the next look need not read it
        return;
    }
    const bool unsaved = HasUnsavedChanges(document);
    const std::string question =
        path + "\r\nwas changed by another program.\r\n" +
        (unsaved ? "Reload it and lose the changes made here?" : "Reload it?");
    const int answer = AskUser(g_hwndFrame, question, MB_YESNO | (unsaved ? MB_ICONWARNING : MB_ICONQUESTION),
                               unsaved ? IDYES : 0);
    if (!IsWindow(document)) return;
    // A reload that fails or is cancelled leaves the change unseen: it is asked about again.
    if (answer == IDYES) {
        ReloadDocument(document);
        return;
    }
    // Kept: this change is not asked about again, a later one is.
    FormatOf(document).declined = now;
}

}  // namespace

void RecordFileStamp(HWND document, const FileStamp& stamp) {
    DocumentFormat& format = FormatOf(document);
    format.stamp = stamp;
    format.declined = FileStamp{};
    format.goneTold = false;
}

void MarkLoaded(HWND document, TextEncoding encoding, const FileStamp& stamp) {
    SetDocumentEncoding(document, encoding);
    FormatOf(document).converted = false;
    RecordFileStamp(document, stamp);
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    Sci(editor, SCI_SETSAVEPOINT);
    Sci(editor, SCI_EMPTYUNDOBUFFER);
    SetPropA(document, kSavedProp, reinterpret_cast<HANDLE>(kTrue));
}

void LookAtDocumentFiles(bool everyDocument) {
    // Never over another of the program's questions: looked at once they are gone.
    if (AnyQuestionUp()) {
        AfterQuestions(g_hwndFrame, kLookAtFilesMessage, everyDocument ? 1 : 0);
        return;
    }
    if (g_looking) return;
    Looking looking;
    std::vector<HWND> documents;
    if (everyDocument) {
        ListDocuments();
        documents = g_documents;
    } else if (g_hwndCurrentDocument != nullptr) {
        documents.push_back(g_hwndCurrentDocument);
    }
    for (HWND document : documents)
        if (IsWindow(document)) LookAtOne(document);
}

bool ReloadDocument(HWND document) {
    const char* file = DocumentFile(document);
    if (file == nullptr) return false;
    const std::string path = file;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    HWND console = GetDlgItem(document, IDC_CONSOLE);
    OpenedFile opened;
    if (!OpenForReadingOnly(path, opened)) {
        ConsoleMessage(console, kCantReadMessage);
        return false;
    }
    // The text is kept until the new one is in whole: a failed reload must not take it.
    std::string old;
    try {
        size_t length = 0;
        const char* text = EditorTextPointer(editor, &length);
        old.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
    } catch (const std::bad_alloc&) {
        ConsoleMessage(console, kCantReloadMessage);
        return false;
    }
    const TextEncoding oldEncoding = FormatOf(document).encoding;
    const CaretPlace place = TakeCaretPlace(editor);
    const LRESULT collecting = Sci(editor, SCI_GETUNDOCOLLECTION);
    Sci(editor, SCI_SETUNDOCOLLECTION, 0);
    TextEncoding encoding = TextEncoding::kAnsi;
    bool cancelled = false;
    bool outOfMemory = false;
    bool loaded = false;
    try {
        loaded = FillEditorAsLongWork(document, editor, "Reloading", path, opened, encoding, &cancelled);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    CloseFile(opened);
    if (!loaded) {
        SetDocumentEncoding(document, oldEncoding);
        Sci(editor, SCI_SETSTATUS, SC_STATUS_OK);
        Sci(editor, SCI_CLEARALL);
        Sci(editor, SCI_APPENDTEXT, old.size(), reinterpret_cast<LPARAM>(old.data()));
        const bool restored = Sci(editor, SCI_GETSTATUS) == SC_STATUS_OK &&
                              static_cast<size_t>(Sci(editor, SCI_GETLENGTH)) == old.size();
        Sci(editor, SCI_SETSTATUS, SC_STATUS_OK);
        Sci(editor, SCI_SETUNDOCOLLECTION, static_cast<WPARAM>(collecting));
        PutCaretBack(editor, place);
        NoteUntrackedChanges(editor);
        if (!restored) {
            // What is left is not the text: it must not look saved, and the
            // file's stamp stays, so a save asks before it writes over the file.
            SetPropA(document, kSavedProp, reinterpret_cast<HANDLE>(kFalse));
            ConsoleMessage(console, kCantRestoreMessage);
        } else if (outOfMemory) {
            ConsoleMessage(console, kCantReloadMessage);
        } else if (!cancelled) {
            ConsoleMessage(console, kCantReadMessage);
        }
        if (document == g_hwndCurrentDocument) {
            RefreshSectionIndex();
            RefreshStatusLine();
        }
        return false;
    }
    Sci(editor, SCI_SETUNDOCOLLECTION, static_cast<WPARAM>(collecting));
    MarkLoaded(document, encoding, opened.stamp);
    PutCaretBack(editor, place);
    NoteUntrackedChanges(editor);
    if (document == g_hwndCurrentDocument) {
        RefreshSectionIndex();
        RefreshStatusLine();
    }
    return true;
}

namespace {

// No by default, and Yes takes no letter: only a deliberate Yes writes over another program's change.
bool AskSaveOver(HWND owner, HWND document, const std::string& path, const char* changed) {
    const int answer = AskUser(owner, path + changed + "Save over the other program's changes?",
                               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, IDYES);
    return answer == IDYES && IsWindow(document);
}

}  // namespace

bool MayOverwrite(HWND owner, HWND document, const std::string& path, FileStamp* agreed) {
    FileStamp unasked;
    FileStamp& now = agreed != nullptr ? *agreed : unasked;
    const char* file = DocumentFile(document);
    DocumentFormat& format = FormatOf(document);
    if (file == nullptr || path != file || !format.stamp.known) {
        // Another file, chosen in the save dialog (which asked before it let
        // one that exists be chosen): what it holds now, its bytes unread.
        LookAtDisk(path, FileStamp{}, now);
        return true;
    }
    // Asked at every save that would write over an unseen change, a change
    // whose reload was declined too: only a Yes here lets a save write over it.
    // A file that cannot be read now may have changed: it is asked about too.
    const DiskChange change = LookAtDisk(path, format.stamp, now, &format.declined);
    if (change == DiskChange::kNone || change == DiskChange::kGone) return true;
    if (!AskSaveOver(owner, document, path,
                     "\r\nwas changed by another program since it was opened or saved here.\r\n"))
        return false;
    // Unreadable when asked: what the user said Yes to is the file at its size and time now.
    if (change == DiskChange::kUnknown) LookAtDisk(path, FileStamp{}, now);
    return true;
}

bool MaySaveOverChangeWhileSaving(HWND owner, HWND document, const std::string& path) {
    const char* file = DocumentFile(document);
    // The document's own file gets the words of the question before a save.
    const char* changed = file != nullptr && path == file
                              ? "\r\nwas changed by another program since it was opened or saved here.\r\n"
                              : "\r\nwas changed by another program while it was being saved here.\r\n";
    return AskSaveOver(owner, document, path, changed);
}

}  // namespace vp
