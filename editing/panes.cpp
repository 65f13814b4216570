// A document window's four controls, styled from the theme file "Theme.qmt".
#include "panes.h"

#include <commctrl.h>

#include "Scintilla.h"
#include "checks.h"
#include "doccontrols.h"
#include "dpi.h"
#include "files.h"
#include "paths.h"

#ifndef SCI_SETLEXER
#define SCI_SETLEXER 4001  // dropped from the 5.x interface; SciLexer.dll still answers it
#endif
#ifndef SCI_SETSTYLEBITS
#define SCI_SETSTYLEBITS 2090
#endif

namespace vp {
namespace {

ThemeRecord g_theme;
bool g_styledForHighContrast = false;

constexpr WPARAM kLexerAsm = 34;
constexpr int kFontPoints = 12;

HWND CreateControl(HWND parent, DWORD exStyle, const char* cls, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowExA(exStyle, cls, "", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }

void SetFont(HWND editor, int style, const std::string& font) {
    Sci(editor, SCI_STYLESETFONT, static_cast<WPARAM>(style), reinterpret_cast<LPARAM>(font.c_str()));
}

// A new pane's text is coloured by the lexer. A pane restyled with text in it
// (the high-contrast switch) keeps the lexer's styles, which only changed
// their colours: a repaint shows them, where lexing a big file again would
// freeze the window about as long as opening it did.
void ColourAgain(HWND sci) {
    if (Sci(sci, SCI_GETLENGTH) == 0) Sci(sci, SCI_COLOURISE, 0, -1);
    else InvalidateRect(sci, nullptr, TRUE);
}

void StyleEditor(HWND editor) {
    const ThemeBlock& base = g_theme.blocks[0];
    Sci(editor, SCI_STYLESETFORE, STYLE_DEFAULT, base.foreground);
    Sci(editor, SCI_STYLESETBACK, STYLE_DEFAULT, base.background);
    Sci(editor, SCI_STYLESETSIZE, STYLE_DEFAULT, kFontPoints);
    SetFont(editor, STYLE_DEFAULT, base.font);
    Sci(editor, SCI_STYLECLEARALL);
    for (int i = 1; i < 4; ++i) {
        const ThemeBlock& b = g_theme.blocks[i];
        const WPARAM style = static_cast<WPARAM>(kThemeBlockStyles[i]);
        SetFont(editor, kThemeBlockStyles[i], b.font);
        Sci(editor, SCI_STYLESETFORE, style, b.foreground);
        Sci(editor, SCI_STYLESETBACK, style, b.background);
        Sci(editor, SCI_STYLESETITALIC, style, b.italic);
        Sci(editor, SCI_STYLESETBOLD, style, b.bold);
    }
    Sci(editor, SCI_STYLESETFORE, STYLE_LINENUMBER, 0x0000FF);
    Sci(editor, SCI_STYLESETBACK, STYLE_LINENUMBER, 0xC8FFFF);
    Sci(editor, SCI_STYLESETSIZE, STYLE_LINENUMBER, kFontPoints);
    Sci(editor, SCI_STYLESETBOLD, STYLE_LINENUMBER, 1);
    Sci(editor, SCI_SETSELFORE, 1, 0xFFFFFF);
    Sci(editor, SCI_SETSELBACK, 1, 0xC8640A);
    Sci(editor, SCI_SETCARETFORE, 0);
    ColourAgain(editor);
}

// The console keeps the component's own look.
void StyleConsole(HWND console) {
    Sci(console, SCI_STYLERESETDEFAULT);
    Sci(console, SCI_STYLECLEARALL);
    Sci(console, SCI_SETSELFORE, 0, 0);
    Sci(console, SCI_SETSELBACK, 1, 0xC0C0C0);
    Sci(console, SCI_SETCARETFORE, 0);
}

// With high contrast on, the text takes the system's colours, as every
// control does, instead of the theme's; the fonts stay.
void StyleForHighContrast(HWND sci, const std::string& font) {
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    Sci(sci, SCI_STYLESETFORE, STYLE_DEFAULT, text);
    Sci(sci, SCI_STYLESETBACK, STYLE_DEFAULT, GetSysColor(COLOR_WINDOW));
    if (!font.empty()) {
        Sci(sci, SCI_STYLESETSIZE, STYLE_DEFAULT, kFontPoints);
        SetFont(sci, STYLE_DEFAULT, font);
    }
    Sci(sci, SCI_STYLECLEARALL);
    Sci(sci, SCI_STYLESETFORE, STYLE_LINENUMBER, GetSysColor(COLOR_BTNTEXT));
    Sci(sci, SCI_STYLESETBACK, STYLE_LINENUMBER, GetSysColor(COLOR_BTNFACE));
    Sci(sci, SCI_SETSELFORE, 1, GetSysColor(COLOR_HIGHLIGHTTEXT));
    Sci(sci, SCI_SETSELBACK, 1, GetSysColor(COLOR_HIGHLIGHT));
    Sci(sci, SCI_SETCARETFORE, text);
    ColourAgain(sci);
}

}  // namespace

bool SystemHighContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != 0 &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

HighContrastQuery g_highContrastQuery = SystemHighContrast;

bool HighContrastOn() { return g_highContrastQuery(); }

bool PanesStyledForHighContrast() { return g_styledForHighContrast; }

void StylePanes(HWND document) {
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    HWND console = GetDlgItem(document, IDC_CONSOLE);
    g_styledForHighContrast = HighContrastOn();
    if (g_styledForHighContrast) {
        StyleForHighContrast(editor, g_theme.blocks[0].font);
        StyleForHighContrast(console, std::string());
    } else {
        StyleEditor(editor);
        StyleConsole(console);
    }
    StyleProblemMarks(editor, g_styledForHighContrast);
}

const ThemeRecord& CurrentTheme() { return g_theme; }

void LoadTheme() {
    const std::string path = ProgramFolder() + "\\" + kThemeFileName;
    HANDLE h = OpenForReadAndWrite(path);
    unsigned char bytes[kThemeRecordSize] = {};
    DWORD got = 0;
    if (h != INVALID_HANDLE_VALUE) {
        if (!ReadFile(h, bytes, sizeof bytes, &got, nullptr)) got = 0;
        CloseHandle(h);
    }
    ReadThemeBytes(bytes, got, g_theme);
    if (g_theme.valid != 0) return;
    g_theme = DefaultTheme();
    h = OpenForReadAndWrite(path);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, g_theme.raw, sizeof g_theme.raw, &written, nullptr);  // a read-only file stays as it is
    CloseHandle(h);
}

void CreatePanes(HWND document) {
    HFONT font = CreateFontA(ScalePixels(-13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Courier New");
    const DWORD sci = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    g_hwndEditor = CreateControl(document, WS_EX_CLIENTEDGE, "Scintilla", sci, 0, 0, 350, 500, IDC_EDITOR);
    g_hwndStatus = CreateControl(document, 0, STATUSCLASSNAMEA, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                 IDC_STATUS);
    g_hwndConsole = CreateControl(document, WS_EX_CLIENTEDGE, "Scintilla", sci, 0, 500, 600, 100, IDC_CONSOLE);
    // A Unicode list: a Unicode document's section names show as written.
    g_hwndSections = CreateWindowExW(WS_EX_CLIENTEDGE, L"ListBox", L"",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
                                         LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_NOTIFY |
                                         LBS_WANTKEYBOARDINPUT,
                                     350, 0, 250, 500, document,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SECTIONS)),
                                     GetModuleHandleA(nullptr), nullptr);
    SendMessageA(g_hwndSections, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    Sci(g_hwndEditor, SCI_SETLEXER, kLexerAsm);
    Sci(g_hwndEditor, SCI_SETSTYLEBITS, 7);
    Sci(g_hwndEditor, SCI_SETMARGINTYPEN, 1, SC_MARGIN_NUMBER);
    Sci(g_hwndEditor, SCI_SETMARGINWIDTHN, 1, ScalePixels(64));
    Sci(g_hwndConsole, SCI_SETMARGINWIDTHN, 1, 0);
    LoadTheme();
    StylePanes(document);
}

}  // namespace vp
