// The current document and the shared control handles every editing feature uses.
#include "doccontrols.h"

#include <vector>

#include "Scintilla.h"
#include "checks.h"
#include "files.h"

namespace vp {

HWND g_hwndCurrentDocument = nullptr;
HWND g_hwndEditor = nullptr;
HWND g_hwndStatus = nullptr;
HWND g_hwndConsole = nullptr;
HWND g_hwndSections = nullptr;
bool g_statusLineHold = false;
std::string g_fileName;

namespace {

int g_questionsUp = 0;
struct Waiting {
    HWND window;
    UINT message;
    WPARAM wParam;
};
std::vector<Waiting> g_afterQuestions;

}  // namespace

QuestionUp::QuestionUp() { ++g_questionsUp; }

QuestionUp::~QuestionUp() {
    if (--g_questionsUp > 0) return;
    // Posted, not run: the question's own window is still going away.
    std::vector<Waiting> waiting;
    waiting.swap(g_afterQuestions);
    for (const Waiting& w : waiting) PostMessageA(w.window, w.message, w.wParam, 0);
}

bool AnyQuestionUp() { return g_questionsUp > 0; }

void AfterQuestions(HWND window, UINT message, WPARAM wParam) {
    if (g_questionsUp == 0) {
        PostMessageA(window, message, wParam, 0);
        return;
    }
    for (Waiting& w : g_afterQuestions) {
        if (w.window == window && w.message == message) {
            w.wParam = w.wParam != 0 ? w.wParam : wParam;  // a look at every file covers a look at one
            return;
        }
    }
    g_afterQuestions.push_back({window, message, wParam});
}

void LookUpControls(HWND document) {
    g_hwndEditor = GetDlgItem(document, IDC_EDITOR);
    g_hwndStatus = GetDlgItem(document, IDC_STATUS);
    g_hwndConsole = GetDlgItem(document, IDC_CONSOLE);
    g_hwndSections = GetDlgItem(document, IDC_SECTIONS);
}

void LookUpCurrentControls() { LookUpControls(g_hwndCurrentDocument); }

const char* DocumentFile(HWND document) { return static_cast<const char*>(GetPropA(document, kFileProp)); }

DocumentFormat& FormatOf(HWND document) {
    static DocumentFormat scratch;
    if (document == nullptr) return scratch = DocumentFormat{};
    auto* format = static_cast<DocumentFormat*>(GetPropA(document, kFormatProp));
    if (format == nullptr) {
        format = new DocumentFormat;
        SetPropA(document, kFormatProp, format);
    }
    return *format;
}

void ForgetDocumentFormat(HWND document) {
    delete static_cast<DocumentFormat*>(RemovePropA(document, kFormatProp));
}

void SetDocumentEncoding(HWND document, TextEncoding encoding) {
    // Whether the file is UTF-16 on disk decides what an INF may hold.
    if (FormatOf(document).encoding != encoding) NoteCheckedChange(document);
    FormatOf(document).encoding = encoding;
    const WPARAM codePage = IsUnicode(encoding) ? SC_CP_UTF8 : 0;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    if (static_cast<WPARAM>(SendMessageA(editor, SCI_GETCODEPAGE, 0, 0)) != codePage)
        SendMessageA(editor, SCI_SETCODEPAGE, codePage, 0);
}

void TrackLineEnds(HWND document, HWND editor, int modificationType, intptr_t position, intptr_t length,
                   const char* inserted) {
    if ((modificationType & (SC_MOD_INSERTTEXT | SC_MOD_BEFOREDELETE)) == 0 || length <= 0) return;
    DocumentFormat& format = FormatOf(document);
    if (format.lineEndsStale) return;
    // Past either end the component answers 0, which is no line end.
    const auto charAt = [editor](intptr_t at) {
        return static_cast<char>(SendMessageA(editor, SCI_GETCHARAT, static_cast<WPARAM>(at), 0));
    };
    if ((modificationType & SC_MOD_INSERTTEXT) != 0) {
        if (inserted == nullptr) {
            format.lineEndsStale = true;
            return;
        }
        format.lineEnds += LineEndsInserted(charAt(position - 1), inserted, static_cast<size_t>(length),
                                            charAt(position + length));
        return;
    }
    if (position == 0 && length == SendMessageA(editor, SCI_GETLENGTH, 0, 0)) {
        format.lineEnds = LineEndCounts{};  // all of it: nothing to read
        return;
    }
    const char* removed = reinterpret_cast<const char*>(
        SendMessageA(editor, SCI_GETRANGEPOINTER, static_cast<WPARAM>(position), static_cast<LPARAM>(length)));
    if (removed == nullptr) {
        format.lineEndsStale = true;
        return;
    }
    format.lineEnds -= LineEndsInserted(charAt(position - 1), removed, static_cast<size_t>(length),
                                        charAt(position + length));
}

std::string FormatStatusText(HWND document) {
    DocumentFormat& format = FormatOf(document);
    if (format.lineEndsStale) {
        // After Replace All, which changes the text with the notifications off.
        const TextView text = EditorText(GetDlgItem(document, IDC_EDITOR));
        LineEndTally tally;
        tally.Feed(text.first, text.firstLength);
        tally.Feed(text.second, text.secondLength);
        format.lineEnds = tally.Counts();
        format.lineEndsStale = false;
    }
    return std::string(EncodingName(format.encoding)) + "   " + LineEndName(format.lineEnds);
}

}  // namespace vp
