// Unicode documents in the real windows: UTF-8 and UTF-16 files open as their
// characters, are edited as them and go back to disk in their own encoding;
// file names the ANSI code page cannot hold name their own files.
#include "app.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "controltext.h"
#include "framefixture.h"
#include "doccontrols.h"
#include "docsearch.h"
#include "filebytes.h"
#include "findreplace.h"
#include "files.h"
#include "pump.h"
#include "resource.h"
#include "saving.h"
#include "sections.h"
#include "status.h"

namespace {

using vp::TextEncoding;
using vptest::Pump;
using vptest::ReadFileBytes;
using vptest::StatusPart;
using vptest::TempFolder;
using vptest::WriteFileBytes;

// The expected bytes are made here by hand or by the system, not by the program's own conversions.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    std::string out(text.size() * 4, '\0');
    out.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                                       static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}
std::string Ansi(const std::wstring& text) {
    std::string out(text.size() * 2 + 1, '\0');
    out.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                                       static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}
std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string out;
    for (wchar_t c : text) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>((c >> 8) & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

std::string EditorBytes(HWND editor) { return vptest::ControlText(editor); }

std::wstring WideTitle(HWND window) {
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

void TypeWide(HWND document, wchar_t c) {
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    SendMessageA(editor, SCI_DOCUMENTEND, 0, 0);
    SendMessageW(editor, WM_CHAR, static_cast<WPARAM>(c), 1);
    Pump();
}

class Unicode : public vptest::FrameTest {};

const std::wstring kInf =
    L"; a driver's strings\r\n[Version]\r\nSignature=\"$Windows NT$\"\r\n[Strings]\r\nName=\u00DCn\u00EFc\u00F6d\u00E9\r\n";

struct EncodedAs {
    const char* name;
    TextEncoding encoding;
    std::string (*bytes)(const std::wstring&);
};
const EncodedAs kEncodings[] = {
    {"ANSI", TextEncoding::kAnsi, [](const std::wstring& t) { return Ansi(t); }},
    {"UTF-8", TextEncoding::kUtf8, [](const std::wstring& t) { return Utf8(t); }},
    {"UTF-8 BOM", TextEncoding::kUtf8Bom, [](const std::wstring& t) { return "\xEF\xBB\xBF" + Utf8(t); }},
    {"UTF-16 LE BOM", TextEncoding::kUtf16LeBom, [](const std::wstring& t) { return "\xFF\xFE" + Utf16(t, false); }},
    {"UTF-16 BE BOM", TextEncoding::kUtf16BeBom, [](const std::wstring& t) { return "\xFE\xFF" + Utf16(t, true); }},
    {"UTF-16 LE", TextEncoding::kUtf16Le, [](const std::wstring& t) { return Utf16(t, false); }},
    {"UTF-16 BE", TextEncoding::kUtf16Be, [](const std::wstring& t) { return Utf16(t, true); }},
};

TEST_F(Unicode, EachEncodingSavesByteIdenticalAndTakesATypedLetter) {
    const bool latinAnsi = GetACP() == 1252;
    for (const EncodedAs& c : kEncodings) {
        if (c.encoding == TextEncoding::kAnsi && !latinAnsi) continue;  // the fixture's letters are Western European
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("strings.inf");
        WriteFileBytes(path, c.bytes(kInf));
        HWND doc = Open(path);
        HWND editor = GetDlgItem(doc, IDC_EDITOR);
        EXPECT_EQ(vp::FormatOf(doc).encoding, c.encoding);
        EXPECT_EQ(EditorBytes(editor), c.encoding == TextEncoding::kAnsi ? Ansi(kInf) : Utf8(kInf));
        EXPECT_EQ(StatusPart(doc, 1), std::wstring(c.name, c.name + strlen(c.name)) + L"   CRLF");
        EXPECT_EQ(SendMessageA(editor, SCI_GETMODIFY, 0, 0), 0);

        ASSERT_TRUE(vp::SaveDocument(doc));
        EXPECT_EQ(ReadFileBytes(path), c.bytes(kInf));

        TypeWide(doc, L'\u00F6');
        ASSERT_TRUE(vp::SaveDocument(doc));
        EXPECT_EQ(ReadFileBytes(path), c.bytes(kInf + L"\u00F6"));
        Close(doc);
    }
}

// Bytes that do not decode are never replaced: the file opens as the ANSI bytes
// it is, also when the fault comes after the first megabytes were decoded.
TEST_F(Unicode, FilesThatDoNotDecodeOpenAsTheirBytes) {
    std::string lateSurrogate = "\xFF\xFE" + Utf16(std::wstring(3 << 20, L'a'), false);
    lateSurrogate += std::string("\x00\xD8x\x00", 4);
    const std::string cases[] = {
        "\xEF\xBB\xBF[a]\r\nk=\xC3(\r\n",            // malformed after a UTF-8 BOM
        std::string("\xFF\xFE[\0a\0]", 7),          // odd length after a UTF-16 BOM
        std::string("\xFF\xFE[\0\x00\xD8]\0", 8),    // a lone surrogate
        "key=caf\xE9\r\n",                            // ANSI with a letter above 127
        std::string("a\0", 2),                        // a short ANSI file with a zero byte
        lateSurrogate,
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 12));
        TempFolder folder;
        const std::string path = folder.File("odd.ini");
        WriteFileBytes(path, bytes);
        HWND doc = Open(path);
        EXPECT_EQ(vp::FormatOf(doc).encoding, TextEncoding::kAnsi);
        EXPECT_EQ(SendMessageA(GetDlgItem(doc, IDC_EDITOR), SCI_GETCODEPAGE, 0, 0), 0);
        EXPECT_TRUE(EditorBytes(GetDlgItem(doc, IDC_EDITOR)) == bytes);
        ASSERT_TRUE(vp::SaveDocument(doc));
        EXPECT_TRUE(ReadFileBytes(path) == bytes);
        Close(doc);
    }
}

std::vector<std::pair<std::wstring, LRESULT>> SectionEntries(HWND document) {
    HWND list = GetDlgItem(document, IDC_SECTIONS);
    std::vector<std::pair<std::wstring, LRESULT>> entries;
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        wchar_t text[256] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text, SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    return entries;
}

TEST_F(Unicode, SectionsFindAndTheConsolesFindWorkOnTheCharacters) {
    const std::wstring text = L"[Version]\r\n[Stri\u00F1gs]\r\nName=\u00DCn\u00EFc\u00F6d\u00E9\r\n[\u65E5\u672C]\r\n";
    const auto at = [&](const wchar_t* piece) {
        return static_cast<LRESULT>(Utf8(text.substr(0, text.find(piece))).size());
    };
    TempFolder folder;
    const std::string path = folder.File("driver.inf");
    WriteFileBytes(path, "\xFF\xFE" + Utf16(text, false));
    HWND doc = Open(path);
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    const std::vector<std::pair<std::wstring, LRESULT>> want = {
        {L"[Version]", 0}, {L"[Stri\u00F1gs]", at(L"[Stri")}, {L"[\u65E5\u672C]", at(L"[\u65E5")}};
    EXPECT_EQ(SectionEntries(doc), want);

    SendMessageW(GetDlgItem(doc, IDC_SECTIONS), LB_SETCURSEL, 2, 0);
    vp::JumpToSection();
    EXPECT_EQ(SendMessageA(editor, SCI_GETCURRENTPOS, 0, 0), at(L"[\u65E5"));

    // The dialog gives its text in the code page of the document it searches.
    vp::g_search = vp::SearchState{};
    vp::g_search.findText = Utf8(L"\u00DCn\u00EFc");
    vp::g_search.codePage = CP_UTF8;
    vp::FindFromStart();
    EXPECT_EQ(SendMessageA(editor, SCI_GETSELECTIONSTART, 0, 0), at(L"\u00DCn"));
    EXPECT_EQ(SendMessageA(editor, SCI_GETSELECTIONEND, 0, 0), at(L"\u00DCn") + 6);

    // The console is ANSI: its find() looks for the same characters.
    SendMessageA(editor, SCI_GOTOPOS, 0, 0);
    if (GetACP() == 1252) {
        EXPECT_TRUE(vp::FindInEditor(editor, Ansi(L"c\u00F6d")));
        EXPECT_EQ(SendMessageA(editor, SCI_GETSELECTIONSTART, 0, 0), at(L"c\u00F6d"));
    }

    // A search typed for the Unicode document finds the word in an ANSI one too.
    if (GetACP() == 1252) {
        const std::string ansiPath = folder.File("ansi.ini");
        WriteFileBytes(ansiPath, Ansi(L"x\r\nName=\u00DCn\u00EFc\r\n"));
        HWND ansiDoc = Open(ansiPath);
        vp::FindFromStart();
        EXPECT_EQ(SendMessageA(GetDlgItem(ansiDoc, IDC_EDITOR), SCI_GETSELECTIONSTART, 0, 0), 8);
        EXPECT_EQ(SendMessageA(GetDlgItem(ansiDoc, IDC_EDITOR), SCI_GETSELECTIONEND, 0, 0), 12);
    }
}

// The status bar's line ends follow every edit, undo included, without a
// pass over the whole text; Replace All, which edits unheard, is counted anew.
TEST_F(Unicode, LineEndsFollowEveryEdit) {
    struct Start {
        const char* text;
        const wchar_t* shown;
    };
    const Start starts[] = {
        {"", L"CRLF"}, {"a\r\nb\r\n", L"CRLF"}, {"a\nb\n", L"LF"}, {"a\rb\r", L"CR"}, {"a\r\nb\nc", L"Mixed"}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.text);
        TempFolder folder;
        const std::string path = folder.File("ends.ini");
        WriteFileBytes(path, s.text);
        HWND doc = Open(path);
        EXPECT_EQ(StatusPart(doc, 1), std::wstring(L"ANSI   ") + s.shown);
        Close(doc);
    }

    HWND doc = vp::g_hwndCurrentDocument;
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    std::mt19937 rng(20);
    const char* pieces[] = {"\r", "\n", "\r\n", "x", "\r\r\n\n", "ab\ncd\r"};
    for (int step = 0; step < 400; ++step) {
        const LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
        const LRESULT at = length > 0 ? static_cast<LRESULT>(rng() % static_cast<unsigned>(length + 1)) : 0;
        switch (rng() % 4) {
        case 0:
        case 1:
            SendMessageA(editor, SCI_INSERTTEXT, static_cast<WPARAM>(at),
                         reinterpret_cast<LPARAM>(pieces[rng() % 6]));
            break;
        case 2:
            SendMessageA(editor, SCI_DELETERANGE, static_cast<WPARAM>(at),
                         std::min<LRESULT>(length - at, static_cast<LRESULT>(rng() % 4)));
            break;
        default:
            SendMessageA(editor, SCI_UNDO, 0, 0);
            break;
        }
        const std::string now = EditorBytes(editor);
        ASSERT_EQ(vp::FormatOf(doc).lineEnds, vp::CountLineEnds(now.data(), now.size())) << "step " << step;
    }

    SendMessageA(editor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>("a;a;a"));
    vp::g_search = vp::SearchState{};
    vp::g_search.findText = ";";
    vp::g_search.replaceText = "\n";
    vp::ReplaceAll();
    EXPECT_EQ(StatusPart(doc, 1), L"ANSI   LF");
}

TEST_F(Unicode, TheEncodingMenuConvertsAndAsksBeforeLosingCharacters) {
    if (GetACP() != 1252) GTEST_SKIP() << "the fixture's letters are Western European";
    TempFolder folder;
    const std::string path = folder.File("settings.ini");
    const std::wstring text = L"[Main]\r\nName=\u00DCn\u00EF\r\n";
    WriteFileBytes(path, Ansi(text));
    HWND doc = Open(path);
    HWND editor = GetDlgItem(doc, IDC_EDITOR);
    const auto checked = [&](int id) {
        SendMessageA(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetMenu(frame_)), 0);
        return (GetMenuState(GetMenu(frame_), static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_TRUE(checked(IDM_ENCODING_ANSI));

    Command(IDM_ENCODING_UTF16LEBOM);
    EXPECT_EQ(vp::FormatOf(doc).encoding, TextEncoding::kUtf16LeBom);
    EXPECT_EQ(EditorBytes(editor), Utf8(text));
    EXPECT_TRUE(vp::HasUnsavedChanges(doc));
    EXPECT_TRUE(checked(IDM_ENCODING_UTF16LEBOM));
    EXPECT_FALSE(checked(IDM_ENCODING_ANSI));
    EXPECT_EQ(StatusPart(doc, 1), L"UTF-16 LE BOM   CRLF");
    EXPECT_EQ(SectionEntries(doc).size(), 1u);
    ASSERT_TRUE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(path), "\xFF\xFE" + Utf16(text, false));
    EXPECT_FALSE(vp::HasUnsavedChanges(doc));

    // Between Unicode encodings the text stays; the file changes all the same.
    Command(IDM_ENCODING_UTF8);
    EXPECT_EQ(EditorBytes(editor), Utf8(text));
    EXPECT_TRUE(vp::HasUnsavedChanges(doc));
    answers_.answers = {IDCANCEL};
    EXPECT_FALSE(vp::SaveChangesPrompt(frame_, doc));  // New asks too
    ASSERT_EQ(answers_.texts.size(), 1u);

    TypeWide(doc, L'\u65E5');
    TypeWide(doc, L'\u672C');
    answers_.answers = {IDNO};
    Command(IDM_ENCODING_ANSI);
    ASSERT_EQ(answers_.texts.size(), 2u);
    EXPECT_EQ(answers_.texts[1],
              "2 characters of this document cannot be held in ANSI and would change to \"?\".\r\n"
              "Convert it to ANSI anyway?");
    EXPECT_EQ(answers_.captions[1], "Vostra Pellam 0.4");
    EXPECT_EQ(vp::FormatOf(doc).encoding, TextEncoding::kUtf8);
    EXPECT_EQ(EditorBytes(editor), Utf8(text + L"\u65E5\u672C"));

    answers_.answers = {IDYES};
    Command(IDM_ENCODING_ANSI);
    EXPECT_EQ(vp::FormatOf(doc).encoding, TextEncoding::kAnsi);
    EXPECT_EQ(SendMessageA(editor, SCI_GETCODEPAGE, 0, 0), 0);
    EXPECT_EQ(EditorBytes(editor), Ansi(text) + "??");
    ASSERT_TRUE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(path), Ansi(text) + "??");
}

TEST_F(Unicode, AFileNameTheAnsiCodePageCannotHoldNamesItsOwnFile) {
    TempFolder folder;
    const std::wstring name = L"\u914D\u7F6E \uFF46\uFF55\uFF4C\uFF4C.ini";
    const std::string path = folder.File(Utf8(name).c_str());
    WriteFileBytes(path, "[a]\r\n");
    HWND doc = Open(path);
    EXPECT_EQ(WideTitle(doc), name);
    // As the caption shows it: asking the frame itself goes through its ANSI procedure.
    wchar_t caption[512] = {};
    InternalGetWindowText(frame_, caption, 512);
    EXPECT_NE(std::wstring(caption).find(name), std::wstring::npos);
    wchar_t tab[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = tab;
    item.cchTextMax = 256;
    SendMessageW(vp::g_hwndTabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(tab), name);
    const std::wstring status = StatusPart(doc, 0);
    EXPECT_EQ(status.substr(status.size() - name.size()), name);

    TypeWide(doc, L'x');
    ASSERT_TRUE(vp::SaveDocument(doc));
    EXPECT_EQ(ReadFileBytes(path), "[a]\r\nx");
    int files = 0;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(vptest::WidePath(folder.File("*")).c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ++files;
            EXPECT_EQ(std::wstring(found.cFileName), name);
        }
    } while (FindNextFileW(h, &found));
    FindClose(h);
    EXPECT_EQ(files, 1);
}

}  // namespace
