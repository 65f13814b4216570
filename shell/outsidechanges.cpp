// Files that other programs change: a document's file is looked at when the
// program or the document is activated, and before a save writes over it.
//
// Each change of a file is asked about once. The questions run modal loops in
// which anything may happen to the documents, so nothing read before a
// question is trusted after it: documents are looked up again, and a reload or
// a save reads the text anew.
#include "outsidechanges.h"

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

bool g_looking = false;  // a question is up: activations meanwhile look at nothing

bool SameChange(const FileStamp& a, const FileStamp& b) {
    return a.known && b.known && a.size == b.size && a.lastWrite == b.lastWrite && a.hash == b.hash;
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
    switch (LookAtDisk(path, format.stamp, now)) {
    case DiskChange::kNone:
        if (now.known && format.stamp.known) format.stamp = now;  // touched only, or as it was
        format.goneTold = false;
        return;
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
    if (SameChange(now, format.declined)) return;
    // Asked before the question: a file that keeps changing while it is up is not asked about again.
    format.declined = now;
    const bool unsaved = HasUnsavedChanges(document);
    const std::string question =
        path + "\r\nwas changed by another program.\r\n" +
        (unsaved ? "Reload it and lose the changes made here?" : "Reload it?");
    const int answer = AskUser(g_hwndFrame, question, MB_YESNO | (unsaved ? MB_ICONWARNING : MB_ICONQUESTION));
    if (answer == IDYES && IsWindow(document)) ReloadDocument(document);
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
    if (g_looking) return;
    g_looking = true;
    std::vector<HWND> documents;
    if (everyDocument) {
        ListDocuments();
        documents = g_documents;
    } else if (g_hwndCurrentDocument != nullptr) {
        documents.push_back(g_hwndCurrentDocument);
    }
    for (HWND document : documents)
        if (IsWindow(document)) LookAtOne(document);
    g_looking = false;
}

bool ReloadDocument(HWND document) {
    const char* file = DocumentFile(document);
    if (file == nullptr) return false;
    const std::string path = file;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    OpenedFile opened;
    if (!OpenForReadingOnly(path, opened)) {
        ConsoleMessage(GetDlgItem(document, IDC_CONSOLE), kCantReadMessage);
        return false;
    }
    // The text is kept until the new one is in whole: a failed reload must not take it.
    size_t length = 0;
    const char* text = EditorTextPointer(editor, &length);
    std::string old(text != nullptr ? text : "", text != nullptr ? length : 0);
    const TextEncoding oldEncoding = FormatOf(document).encoding;
    const CaretPlace place = TakeCaretPlace(editor);
    const LRESULT collecting = Sci(editor, SCI_GETUNDOCOLLECTION);
    Sci(editor, SCI_SETUNDOCOLLECTION, 0);
    TextEncoding encoding = TextEncoding::kAnsi;
    bool cancelled = false;
    const bool loaded = FillEditorAsLongWork(document, editor, "Reloading", path, opened, encoding, &cancelled);
    CloseFile(opened);
    if (!loaded) {
        SetDocumentEncoding(document, oldEncoding);
        Sci(editor, SCI_CLEARALL);
        Sci(editor, SCI_APPENDTEXT, old.size(), reinterpret_cast<LPARAM>(old.data()));
        Sci(editor, SCI_SETUNDOCOLLECTION, static_cast<WPARAM>(collecting));
        PutCaretBack(editor, place);
        if (!cancelled) ConsoleMessage(GetDlgItem(document, IDC_CONSOLE), kCantReadMessage);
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

bool MayOverwrite(HWND owner, HWND document, const std::string& path) {
    const char* file = DocumentFile(document);
    DocumentFormat& format = FormatOf(document);
    if (file == nullptr || path != file || !format.stamp.known) return true;
    FileStamp now;
    if (LookAtDisk(path, format.stamp, now) != DiskChange::kChanged) return true;
    // The user has seen this change and chose to keep the text: the save is theirs.
    if (SameChange(now, format.declined)) return true;
    format.declined = now;
    const int answer = AskUser(owner,
                               path + "\r\nwas changed by another program since it was opened or saved here.\r\n"
                                      "Save over the other program's changes?",
                               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    return answer == IDYES && IsWindow(document);
}

}  // namespace vp
