// SciLexer.dll through the messages the program sends, on a real "Scintilla" window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Scintilla.h"

#ifndef SCI_SETLEXER
// Used only where Scintilla.h does not define the name; the window sees just the number.
#define SCI_SETLEXER 4001
#endif
#ifndef SCI_SETSTYLEBITS
#define SCI_SETSTYLEBITS 2090
#endif

namespace {

// Gives each test a fresh, empty editor window and drives it only by messages, so no text, style
// or undo state carries over from one test to the next.
class Component : public ::testing::Test {
protected:
    // Loading the DLL registers the "Scintilla" window class, so this has to succeed before SetUp
    // can create a window. The module is never freed, which keeps the class registered for the
    // whole suite.
    static void SetUpTestSuite() { ASSERT_NE(LoadLibraryA("SciLexer.dll"), nullptr); }

    void SetUp() override {
        editor_ = CreateWindowExA(0, "Scintilla", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(editor_, nullptr);
    }
    void TearDown() override { DestroyWindow(editor_); }

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor_, msg, w, l); }
    LRESULT SendText(UINT msg, WPARAM w, const char* text) { return Send(msg, w, reinterpret_cast<LPARAM>(text)); }

    // Reads by length and not up to the first NUL, so text with embedded zero bytes comes back
    // whole. The buffer has one extra byte for the terminator, which the final resize drops; an
    // empty document still gives a valid one-byte buffer.
    std::string Text() {
        const LRESULT n = Send(SCI_GETLENGTH);
        std::string buf(static_cast<size_t>(n) + 1, '\0');
        Send(SCI_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&buf[0]));
        buf.resize(static_cast<size_t>(n));
        return buf;
    }

    // Drains the messages already queued for this thread and returns without waiting for more.
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    HWND editor_ = nullptr;
};

TEST_F(Component, TextSetGetAppendAndLength) {
    SendText(SCI_SETTEXT, 0, "[Main]\r\nKey=1\r\n");
    EXPECT_EQ(Send(SCI_GETLENGTH), 15);
    EXPECT_EQ(Text(), "[Main]\r\nKey=1\r\n");
    // The length goes in WPARAM, so the zero byte inside the literal is appended too: 15 + 3 = 18.
    SendText(SCI_APPENDTEXT, 3, "a\0b");
    EXPECT_EQ(Send(SCI_GETLENGTH), 18);
    EXPECT_EQ(Text(), std::string("[Main]\r\nKey=1\r\na\0b", 18));
    Send(SCI_CLEARALL);
    EXPECT_EQ(Send(SCI_GETLENGTH), 0);
}

TEST_F(Component, SingleBytesRoundTripAllValues) {
    EXPECT_EQ(Send(SCI_GETCODEPAGE), 0);
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Appending with an explicit length is needed because the first of the 256 bytes is NUL, where
    // SCI_SETTEXT would stop.
    SendText(SCI_APPENDTEXT, all.size(), all.data());
    EXPECT_EQ(Text(), all);
}

TEST_F(Component, TypedCharacterStaysOneAnsiByte) {
    SetFocus(editor_);
    Send(WM_CHAR, 0xE9, 1);  // the ANSI window turns this into the user's code page character
    Pump();
    EXPECT_EQ(Send(SCI_GETLENGTH), 1);
    EXPECT_EQ(Text(), "\xE9");
    char buf[8] = {};
    EXPECT_EQ(Send(WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 1);
    EXPECT_EQ(std::string(buf), "\xE9");
}

TEST_F(Component, LinesAndPositions) {
    SendText(SCI_SETTEXT, 0, "ab\r\ncde\nf");
    EXPECT_EQ(Send(SCI_LINEFROMPOSITION, 5), 1);
    EXPECT_EQ(Send(SCI_POSITIONFROMLINE, 2), 8);
    EXPECT_EQ(Send(SCI_LINELENGTH, 0), 4);
    char line[16] = {};
    EXPECT_EQ(Send(SCI_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 4);
    // SCI_GETLINE adds no terminator, so the string is built from the returned count.
    EXPECT_EQ(std::string(line, 4), "cde\n");
    Send(SCI_GOTOPOS, 6);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 6);
    Send(SCI_SETSEL, 1, 3);
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 1);
    EXPECT_EQ(Send(SCI_GETSELECTIONEND), 3);
    // The selection 1 to 3 covers "b" and the \r, so the replacement splits the \r\n pair and
    // leaves a lone \n.
    SendText(SCI_REPLACESEL, 0, "XY");
    EXPECT_EQ(Text(), "aXY\ncde\nf");
}

TEST_F(Component, SavePointAndModifyFlag) {
    SendText(SCI_SETTEXT, 0, "abc");
    Send(SCI_SETSAVEPOINT);
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
    SendText(SCI_APPENDTEXT, 1, "d");
    EXPECT_NE(Send(SCI_GETMODIFY), 0);
    // Emptying the undo history is followed by a new save point, and the pair must leave the
    // document unmodified although "d" is still in it.
    Send(SCI_EMPTYUNDOBUFFER);
    Send(SCI_SETSAVEPOINT);
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
}

TEST_F(Component, FindTextSearchAnchorAndTarget) {
    // The X's stand at 1 and 3, "key" at 6 and "KEY" at 10, so the position found tells whether
    // case was respected.
    SendText(SCI_SETTEXT, 0, "aXaXa key KEY");
    char findWhat[] = "KEY";
    Sci_TextToFind ft{};
    ft.chrg.cpMin = 0;
    ft.chrg.cpMax = static_cast<Sci_PositionCR>(Send(SCI_GETLENGTH));
    ft.lpstrText = findWhat;
    EXPECT_EQ(Send(SCI_FINDTEXT, 0, reinterpret_cast<LPARAM>(&ft)), 6);  // flags 0 ignore case
    EXPECT_EQ(Send(SCI_FINDTEXT, SCFIND_MATCHCASE, reinterpret_cast<LPARAM>(&ft)), 10);
    EXPECT_EQ(ft.chrgText.cpMin, 10);
    EXPECT_EQ(ft.chrgText.cpMax, 13);

    Send(SCI_SETSEL, 0, 0);
    // SCI_SEARCHNEXT starts from the anchor, which this takes from the current selection, so the
    // caret must be moved to 0 first.
    Send(SCI_SEARCHANCHOR);
    EXPECT_EQ(SendText(SCI_SEARCHNEXT, 0, "x"), 1);
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 1);
    EXPECT_EQ(SendText(SCI_SEARCHNEXT, 0, "zz"), -1);

    Send(SCI_SETTARGETSTART, 0);
    Send(SCI_SETTARGETEND, Send(SCI_GETLENGTH));
    // A hit shrinks the target from the whole text to the match, 1 to 2, so the replacement below
    // changes that one X only. The length of -1 there means the text ends at its NUL.
    EXPECT_EQ(SendText(SCI_SEARCHINTARGET, 1, "X"), 1);
    SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "yy");
    EXPECT_EQ(Text(), "ayyaXa key KEY");
}

TEST_F(Component, AssemblerLexerAndStyles) {
    Send(SCI_SETLEXER, 34);
    EXPECT_EQ(Send(SCI_GETLEXER), 34);
    EXPECT_EQ(Send(SCI_SETSTYLEBITS, 7), 0);
    // The first line takes positions 0 to 7, so 2 is the "n" of the comment, 11 the "s" inside the
    // double quotes and 17 the "c" inside the single quotes.
    SendText(SCI_SETTEXT, 0, "; note\r\nx=\"str\" 'c'\r\n");
    Send(SCI_COLOURISE, 0, -1);
    EXPECT_EQ(Send(SCI_GETSTYLEAT, 2), 1);    // comment
    EXPECT_EQ(Send(SCI_GETSTYLEAT, 11), 3);   // double-quoted string
    EXPECT_EQ(Send(SCI_GETSTYLEAT, 17), 12);  // single-quoted character

    Send(SCI_STYLESETFORE, 32, 0x000000);
    Send(SCI_STYLESETBACK, 32, 0xDCDCDC);
    Send(SCI_STYLESETSIZE, 32, 12);
    SendText(SCI_STYLESETFONT, 32, "Courier New");
    // Copies style 32 to every other style, so the defaults must be set before it and the italic
    // and bold of single styles after it, or they would be lost. Styles 3, 33 and 1 are read below
    // to show the copied background, size and font.
    Send(SCI_STYLECLEARALL);
    Send(SCI_STYLESETITALIC, 1, 1);
    Send(SCI_STYLESETBOLD, 12, 1);
    Send(SCI_SETMARGINTYPEN, 1, SC_MARGIN_NUMBER);
    Send(SCI_SETMARGINWIDTHN, 1, 64);
    Send(SCI_SETSELFORE, 1, 0xFFFFFF);
    Send(SCI_SETSELBACK, 1, 0xC8640A);
    EXPECT_EQ(Send(SCI_STYLEGETBACK, 3), 0xDCDCDC);
    EXPECT_EQ(Send(SCI_STYLEGETITALIC, 1), 1);
    EXPECT_EQ(Send(SCI_STYLEGETBOLD, 12), 1);
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, 33), 12);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 1), 64);
    char font[64] = {};
    Send(SCI_STYLEGETFONT, 1, reinterpret_cast<LPARAM>(font));
    EXPECT_STREQ(font, "Courier New");
}

TEST_F(Component, ClipboardCutCopyPaste) {
    SendText(SCI_SETTEXT, 0, "hello");
    Send(SCI_SETSEL, 0, 2);
    Send(SCI_COPY);
    // An empty selection at the end makes the paste insert "he" there instead of replacing text.
    Send(SCI_SETSEL, 5, 5);
    Send(SCI_PASTE);
    EXPECT_EQ(Text(), "hellohe");
    Send(SCI_SETSEL, 0, 1);
    Send(SCI_CUT);
    EXPECT_EQ(Text(), "ellohe");
}

}  // namespace
