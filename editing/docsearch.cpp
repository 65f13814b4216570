// The document search behind the built-in find.
#include "docsearch.h"

#include "Scintilla.h"
#include "builtins.h"
#include "widetext.h"

namespace vp {
namespace {

HWND* g_currentEditor = nullptr;
// The component reads the search text during the call only, but the text is
// kept here, process-wide, so no caller's temporary is ever handed to it.
std::string g_findText;

bool SearchCurrentEditor(const std::string& text) {
    return g_currentEditor != nullptr && *g_currentEditor != nullptr && FindInEditor(*g_currentEditor, text);
}

}  // namespace

bool FindInEditor(HWND editor, const std::string& text) {
    g_findText.assign(text.c_str());  // a zero byte ends the text, as for the component
    // The console's text is ANSI; a Unicode document holds the same characters as UTF-8.
    g_findText = Recode(g_findText, CP_ACP, EditorCodePage(editor));
    if (g_findText.empty()) return false;
    const LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
    Sci_TextToFind search{};
    search.chrg.cpMin = 0;
    search.chrg.cpMax = static_cast<Sci_PositionCR>(length);
    search.lpstrText = g_findText.c_str();
    const LRESULT at = SendMessageA(editor, SCI_FINDTEXT, 0, reinterpret_cast<LPARAM>(&search));
    if (at == -1) return false;
    SendMessageA(editor, SCI_SETSEL, static_cast<WPARAM>(search.chrgText.cpMin), search.chrgText.cpMax);
    return true;
}

void InstallDocumentSearch(HWND* currentEditor) {
    g_currentEditor = currentEditor;
    SetDocumentSearch(SearchCurrentEditor);
}

}  // namespace vp
