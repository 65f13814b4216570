// Colours of a big text in the real component: a far jump shows its lines
// coloured as a colouring of the whole text would, without colouring what
// lies between, and edits next to text not coloured yet leave no wrong
// colour behind. Every comparison is against a second editor that holds the
// same text coloured whole, top to bottom, by the component itself.
#include <windows.h>

#include <ole2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "filedrag.h"

#ifndef SCI_SETLEXER
#define SCI_SETLEXER 4001
#endif

namespace {

constexpr WPARAM kLexerAsm = 34;

// Lines of the shapes the lexer treats differently: comments, strings and
// characters, both left open, and lines continued with a backslash from
// inside each of them.
std::string Line(size_t n) {
    switch (n % 15) {
    case 0: return "[Section" + std::to_string(n) + "]\r\n";
    case 1: return "Key" + std::to_string(n) + " = \"quoted ; not a comment\" ; a comment\r\n";
    case 2: return "'c' = 0x" + std::to_string(n) + ", %Token" + std::to_string(n % 97) + "%\r\n";
    case 3: return "; a comment continued \\\r\n";
    case 4: return "  over this line \\\r\n";
    case 5: return "  and this one \\\r\n";
    case 6: return "  and this = 5\r\n";
    case 7: return "Value = \"a string continued \\\r\n";
    case 8: return "  over this line \\\r\n";
    case 9: return "  and this one \\\r\n";
    case 10: return "  still in it\" then 12\r\n";
    case 11: return "Open = \"never closed\r\n";
    case 12: return "Char = 'x\r\n";
    case 13: return "HKR,,\"Name\",0x00010001,1 ; " + std::to_string(n) + "\n";
    default: return "\r\n";
    }
}

std::string BigText(size_t bytes) {
    std::string text;
    text.reserve(bytes + 100);
    for (size_t n = 0; text.size() < bytes; ++n) text += Line(n);
    return text;
}

// Styles as letters, so that a failure shows where they differ.
std::string Codes(const std::string& styles) {
    std::string codes;
    for (char c : styles) codes += static_cast<char>('a' + (static_cast<unsigned char>(c) % 26));
    return codes;
}

// The editor's parent answers every notification by asking the editor back,
// as a document window does (its status line): the questions come in the
// middle of edits, before all of the document's watchers have been told.
LRESULT CALLBACK AskingParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        HWND editor = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        SendMessageA(editor, SCI_GETCURRENTPOS, 0, 0);
        SendMessageA(editor, SCI_GETLENGTH, 0, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND AskingParent() {
    static const ATOM registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = AskingParentProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VpAskingParent";
        return RegisterClassA(&wc);
    }();
    (void)registered;
    return CreateWindowExA(0, "VpAskingParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 720, 540, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

class Editor {
public:
    Editor() {
        parent_ = AskingParent();
        hwnd_ = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, 700, 500, parent_, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        Send(SCI_SETLEXER, kLexerAsm);
    }
    ~Editor() { DestroyWindow(parent_); }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    HWND Hwnd() const { return hwnd_; }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return SendMessageA(hwnd_, msg, w, l); }

    // In runs, as Open hands a file to the editor.
    void Load(const std::string& text) {
        for (size_t at = 0; at < text.size(); at += 1 << 20) {
            const size_t n = std::min<size_t>(1 << 20, text.size() - at);
            Send(SCI_APPENDTEXT, n, reinterpret_cast<LPARAM>(text.data() + at));
        }
    }

    std::string Styles(LRESULT from, LRESULT to) const {
        std::string cells(static_cast<size_t>(to - from) * 2 + 2, '\0');
        Sci_TextRange range{{static_cast<Sci_PositionCR>(from), static_cast<Sci_PositionCR>(to)}, &cells[0]};
        Send(SCI_GETSTYLEDTEXT, 0, reinterpret_cast<LPARAM>(&range));
        std::string styles;
        styles.reserve(static_cast<size_t>(to - from));
        for (size_t i = 1; i < cells.size() - 2; i += 2) styles += cells[i];
        return styles;
    }

    std::string LineText(LRESULT line) const {
        const LRESULT from = Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line));
        const LRESULT to = Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line));
        std::string text(static_cast<size_t>(to - from) + 1, '\0');
        Sci_TextRange range{{static_cast<Sci_PositionCR>(from), static_cast<Sci_PositionCR>(to)}, &text[0]};
        Send(SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        text.resize(static_cast<size_t>(to - from));
        return text;
    }

    LRESULT Uncoloured() const {
        static const UINT message = RegisterWindowMessageA("VostraPellam.UncolouredBytes");
        return Send(message);
    }

    // What a paint shows: the lines from the first shown to the last.
    std::pair<LRESULT, LRESULT> Shown() const {
        const LRESULT top = Send(SCI_DOCLINEFROMVISIBLE, static_cast<WPARAM>(Send(SCI_GETFIRSTVISIBLELINE)));
        const LRESULT lines = Send(SCI_LINESONSCREEN);
        return {top, std::min(top + lines, Send(SCI_GETLINECOUNT) - 1)};
    }

private:
    HWND parent_;
    HWND hwnd_;
};

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Runs the program's idle time until the background colouring is done.
bool ColourTheRest(const Editor& editor, std::chrono::seconds limit = std::chrono::seconds(90)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (editor.Uncoloured() != 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    return true;
}

class Colours : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(LoadLibraryA("SciLexer.dll"), nullptr); }

    void Open(const std::string& text) {
        shown_.Load(text);
        whole_.Load(text);
        whole_.Send(SCI_COLOURISE, 0, static_cast<LPARAM>(-1));
        UpdateWindow(shown_.Hwnd());
    }

    // Every shown line carries the colours of the whole-text colouring.
    void ExpectShownLinesAsWhole(const char* step) {
        UpdateWindow(shown_.Hwnd());
        const auto [first, last] = shown_.Shown();
        const LRESULT from = shown_.Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(first));
        const LRESULT to = shown_.Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(last));
        ASSERT_LT(from, to) << step;
        const std::string got = shown_.Styles(from, to), want = whole_.Styles(from, to);
        for (LRESULT line = first; line <= last; ++line) {
            const LRESULT start = shown_.Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line)) - from;
            const LRESULT end = shown_.Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line)) - from;
            ASSERT_EQ(Codes(got.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))),
                      Codes(want.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))))
                << step << ": line " << line + 1 << " of the lines " << first + 1 << " to " << last + 1 << ": "
                << shown_.LineText(line);
        }
    }

    void ExpectEverythingAsWhole(const char* step, std::chrono::seconds limit = std::chrono::seconds(90)) {
        ASSERT_TRUE(ColourTheRest(shown_, limit)) << step << ": the background colouring never ended";
        const LRESULT length = shown_.Send(SCI_GETLENGTH);
        ASSERT_EQ(length, whole_.Send(SCI_GETLENGTH)) << step;
        const std::string got = shown_.Styles(0, length), want = whole_.Styles(0, length);
        if (got != want) {
            size_t at = 0;
            while (got[at] == want[at]) ++at;
            FAIL() << step << ": the first wrong colour is on line "
                   << shown_.Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(at)) + 1;
        }
    }

    // The whole-text editor gets the shown one's text, coloured whole: for
    // edits made in ways it cannot repeat (a drop lands where the pointer is).
    void WholeTakesShownText() {
        const LRESULT length = shown_.Send(SCI_GETLENGTH);
        std::string text(static_cast<size_t>(length) + 1, '\0');
        shown_.Send(SCI_GETTEXT, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(&text[0]));
        whole_.Send(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        whole_.Send(SCI_COLOURISE, 0, static_cast<LPARAM>(-1));
    }

    // Over the other windows, where the pointer finds it.
    void RaiseShown() {
        SetWindowPos(GetAncestor(shown_.Hwnd(), GA_ROOT), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UpdateWindow(shown_.Hwnd());
    }

    Editor shown_;
    Editor whole_;
};

// Small enough to colour in well under a second once it has begun, so that a
// colouring that has not ended in a few seconds never will.
constexpr std::chrono::seconds kSoon{10};

// The last line has no line end: the component's text then ends in a line
// that is not empty, which a stretch of the list past the end never leaves.
std::string TextWithoutLastLineEnd() { return BigText(256 * 1024) + "Last = \"no line end ; after it"; }

// Past the size where the component's own top-down colouring froze the window
// for seconds on a far jump.
constexpr size_t kBig = 24u << 20;

TEST_F(Colours, FarMovesShowColouredLinesWithoutColouringBetween) {
    Open(BigText(kBig));
    const LRESULT lines = shown_.Send(SCI_GETLINECOUNT);
    ExpectShownLinesAsWhole("the open");
    struct Move {
        const char* name;
        UINT msg;
        WPARAM w;
    } moves[] = {
        {"Go To the middle", SCI_GOTOLINE, static_cast<WPARAM>(lines / 2)},
        {"PageDown there", SCI_PAGEDOWN, 0},
        {"Ctrl+End", SCI_DOCUMENTEND, 0},
        {"Ctrl+Home", SCI_DOCUMENTSTART, 0},
        {"a line three quarters down", SCI_GOTOLINE, static_cast<WPARAM>(lines * 3 / 4 + 3)},
        {"a first shown line a third down", SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(lines / 3 + 1)},
        // Shown from just below lines continued out of text not coloured yet.
        {"shown from a continued comment", SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(lines / 75 * 15 + 6)},
        {"shown from a continued string", SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(lines / 105 * 15 + 10)},
    };
    for (const Move& move : moves) {
        shown_.Send(move.msg, move.w);
        ExpectShownLinesAsWhole(move.name);
        // What was shown is all that was coloured: most of the text waits.
        EXPECT_GT(shown_.Uncoloured(), static_cast<LRESULT>(kBig / 2)) << move.name;
    }
    ExpectEverythingAsWhole("after the moves");
}

// Edits next to, across and inside text not coloured yet, on both editors;
// each row starts from a view in the middle of a text coloured only there.
TEST_F(Colours, EditsAroundUncolouredTextLeaveNoWrongColour) {
    Open(BigText(4u << 20));
    struct Edit {
        const char* name;
        void (*apply)(const Editor&, LRESULT middleLine);
    } edits[] = {
        {"typing a quote on a shown line",
         [](const Editor& e, LRESULT line) {
             e.Send(SCI_GOTOPOS, static_cast<WPARAM>(e.Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line + 1)) + 2));
             e.Send(SCI_ADDTEXT, 1, reinterpret_cast<LPARAM>("\""));
         }},
        {"a backslash typed at the end of the last shown line",
         [](const Editor& e, LRESULT line) {
             const LRESULT last = line + e.Send(SCI_LINESONSCREEN) - 1;
             e.Send(SCI_GOTOPOS, static_cast<WPARAM>(e.Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(last))));
             e.Send(SCI_ADDTEXT, 3, reinterpret_cast<LPARAM>("; \\"));
         }},
        {"a continuing backslash deleted above the shown lines",
         [](const Editor& e, LRESULT line) {
             for (LRESULT l = line - 1; l > 0; --l) {
                 const LRESULT end = e.Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(l));
                 if (e.Send(SCI_GETCHARAT, static_cast<WPARAM>(end - 1)) == '\\') {
                     e.Send(SCI_DELETERANGE, static_cast<WPARAM>(end - 1), 1);
                     return;
                 }
             }
         }},
        {"a deletion across the top edge of the shown lines",
         [](const Editor& e, LRESULT line) {
             const LRESULT at = e.Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line));
             e.Send(SCI_DELETERANGE, static_cast<WPARAM>(at - 300), 310);
         }},
        {"a deletion across the bottom edge of the shown lines",
         [](const Editor& e, LRESULT line) {
             const LRESULT at = e.Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line + e.Send(SCI_LINESONSCREEN) - 1));
             e.Send(SCI_DELETERANGE, static_cast<WPARAM>(at - 7), 500);
         }},
        {"a paste of many lines far below",
         [](const Editor& e, LRESULT line) {
             const std::string block = BigText(70000);
             e.Send(SCI_INSERTTEXT, static_cast<WPARAM>(e.Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line * 3 / 2))),
                    reinterpret_cast<LPARAM>(block.c_str()));
         }},
        {"Replace All of every quote",
         [](const Editor& e, LRESULT) {
             e.Send(SCI_SETSEARCHFLAGS, 0);
             LRESULT from = 0;
             for (;;) {
                 e.Send(SCI_SETTARGETRANGE, static_cast<WPARAM>(from), e.Send(SCI_GETLENGTH));
                 const LRESULT found = e.Send(SCI_SEARCHINTARGET, 1, reinterpret_cast<LPARAM>("\""));
                 if (found < 0) break;
                 e.Send(SCI_REPLACETARGET, 2, reinterpret_cast<LPARAM>("'\""));
                 from = e.Send(SCI_GETTARGETEND);
             }
         }},
        {"undo of the Replace All",
         [](const Editor& e, LRESULT) { e.Send(SCI_UNDO); }},
    };
    for (const Edit& edit : edits) {
        const LRESULT middle = shown_.Send(SCI_GETLINECOUNT) / 2;
        shown_.Send(SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(middle));
        UpdateWindow(shown_.Hwnd());
        shown_.Send(SCI_BEGINUNDOACTION);
        whole_.Send(SCI_BEGINUNDOACTION);
        edit.apply(shown_, middle);
        edit.apply(whole_, middle);
        shown_.Send(SCI_ENDUNDOACTION);
        whole_.Send(SCI_ENDUNDOACTION);
        whole_.Send(SCI_COLOURISE, 0, static_cast<LPARAM>(-1));
        shown_.Send(SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(middle));
        ExpectShownLinesAsWhole(edit.name);
        if (HasFatalFailure()) return;
    }
    ExpectEverythingAsWhole("after the edits");
    if (HasFatalFailure()) return;

    // Once everything is coloured, a line's end that starts or stops
    // continuing it colours the next line again, and only that.
    const Edit lineEnds[] = {
        {"a backslash typed at the end of a comment",
         [](const Editor& e, LRESULT line) {
             for (;; ++line) {
                 const LRESULT end = e.Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line));
                 if (e.Send(SCI_GETCHARAT, static_cast<WPARAM>(end - 1)) == 't' &&
                     e.Send(SCI_GETCHARAT, static_cast<WPARAM>(end - 7)) == 'c') {  // "... ; a comment"
                     e.Send(SCI_INSERTTEXT, static_cast<WPARAM>(end), reinterpret_cast<LPARAM>(" \\"));
                     return;
                 }
             }
         }},
        {"a continuing backslash deleted",
         [](const Editor& e, LRESULT line) {
             for (;; ++line) {
                 const LRESULT end = e.Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line));
                 if (e.Send(SCI_GETCHARAT, static_cast<WPARAM>(end - 1)) == '\\') {
                     e.Send(SCI_DELETERANGE, static_cast<WPARAM>(end - 1), 1);
                     return;
                 }
             }
         }},
    };
    for (const Edit& edit : lineEnds) {
        const LRESULT line = shown_.Send(SCI_GETLINECOUNT) / 3;
        shown_.Send(SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(line));
        UpdateWindow(shown_.Hwnd());
        ASSERT_TRUE(ColourTheRest(shown_)) << edit.name;
        edit.apply(shown_, line);
        edit.apply(whole_, line);
        whole_.Send(SCI_COLOURISE, 0, static_cast<LPARAM>(-1));
        ExpectShownLinesAsWhole(edit.name);
        if (HasFatalFailure()) return;
    }
}

// A closed editor stops its background work; the other goes on to the end.
TEST_F(Colours, ClosingOneEditorLeavesTheOtherColouring) {
    const std::string text = BigText(2u << 20);
    Open(text);
    {
        Editor closed;
        closed.Load(text);
        UpdateWindow(closed.Hwnd());
        Pump();
    }
    ExpectEverythingAsWhole("after a close");
}

// Once everything is coloured, a key typed in the middle leaves only its own
// neighbourhood to colour, however the parent answers the edit's
// notifications, and a colouring of the whole text asked for by name leaves
// nothing.
TEST_F(Colours, AnEditLeavesOnlyItsNeighbourhoodToColour) {
    Open(BigText(4u << 20));
    ASSERT_TRUE(ColourTheRest(shown_));
    const LRESULT middle = shown_.Send(SCI_GETLINECOUNT) / 2;
    shown_.Send(SCI_GOTOLINE, static_cast<WPARAM>(middle));
    UpdateWindow(shown_.Hwnd());
    shown_.Send(SCI_ADDTEXT, 1, reinterpret_cast<LPARAM>("x"));
    UpdateWindow(shown_.Hwnd());
    EXPECT_LT(shown_.Uncoloured(), 128 * 1024);
    shown_.Send(SCI_COLOURISE, 0, static_cast<LPARAM>(-1));
    EXPECT_EQ(shown_.Uncoloured(), 0);
}

// A drop goes into the document through the component's drop target, not as
// a message to the editor, while the parent asks the editor things back from
// the edit's notifications. The colouring still comes to an end, and rightly.
TEST_F(Colours, TextDroppedFromAnotherProgramIsColouredToTheEnd) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    // Paired as the component pairs its own: a program that leaves OLE
    // initialised ends with its apartment still alive.
    struct OleHeld {
        ~OleHeld() { OleUninitialize(); }
    } held;
    Open(TextWithoutLastLineEnd());
    ASSERT_TRUE(ColourTheRest(shown_, kSoon));
    shown_.Send(SCI_SETFIRSTVISIBLELINE, static_cast<WPARAM>(shown_.Send(SCI_GETLINECOUNT) / 2));
    RaiseShown();
    RECT r{};
    GetWindowRect(shown_.Hwnd(), &r);
    SetCursorPos(r.left + 300, (r.top + r.bottom) / 2);
    const LRESULT before = shown_.Send(SCI_GETLENGTH);
    vptest::BlockData data(vptest::MakeTextBlock(L"[Dropped]\r\nKey = \"dropped ; in\" ; from elsewhere \\\r\n"),
                           CF_UNICODETEXT);
    vptest::DropSoon source;
    DWORD effect = DROPEFFECT_NONE;
    ASSERT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    const LRESULT length = shown_.Send(SCI_GETLENGTH);
    ASSERT_GT(length, before) << "nothing was dropped into the editor (effect " << effect << ")";
    EXPECT_LE(shown_.Uncoloured(), length) << "more is left to colour than the text holds";
    WholeTakesShownText();
    ExpectEverythingAsWhole("after the drop", kSoon);
}

// Another editor showing the same document changes it: this editor hears of
// each edit only from the document, after its parent has asked it things.
TEST_F(Colours, EditsInASecondViewOfTheDocumentAreColouredToTheEnd) {
    Open(TextWithoutLastLineEnd());
    ASSERT_TRUE(ColourTheRest(shown_, kSoon));
    Editor second;
    second.Send(SCI_SETDOCPOINTER, 0, shown_.Send(SCI_GETDOCPOINTER));
    struct Edit {
        const char* name;
        void (*apply)(const Editor&);
    } edits[] = {
        {"text added at the end",
         [](const Editor& e) {
             const char* more = " and more ; not ended";
             e.Send(SCI_APPENDTEXT, std::strlen(more), reinterpret_cast<LPARAM>(more));
         }},
        {"lines inserted in the middle",
         [](const Editor& e) {
             const LRESULT at = e.Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(e.Send(SCI_GETLINECOUNT) / 2));
             e.Send(SCI_INSERTTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>("[Inserted]\r\nKey = \"open\r\n"));
         }},
        {"a deletion up to the end",
         [](const Editor& e) {
             const LRESULT length = e.Send(SCI_GETLENGTH);
             e.Send(SCI_DELETERANGE, static_cast<WPARAM>(length - 20), 20);
         }},
        {"an undo", [](const Editor& e) { e.Send(SCI_UNDO); }},
        {"typing at the end",
         [](const Editor& e) {
             e.Send(SCI_DOCUMENTEND);
             e.Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("x"));
         }},
    };
    for (const Edit& edit : edits) {
        edit.apply(second);
        UpdateWindow(second.Hwnd());
        const LRESULT length = shown_.Send(SCI_GETLENGTH);
        EXPECT_LE(shown_.Uncoloured(), length) << edit.name << ": more is left to colour than the text holds";
        EXPECT_LE(second.Uncoloured(), length) << edit.name << ": in the second view";
        WholeTakesShownText();
        ExpectEverythingAsWhole(edit.name, kSoon);
        ASSERT_TRUE(ColourTheRest(second, kSoon)) << edit.name << ": the second view's colouring never ended";
        if (HasFatalFailure()) return;
    }
}

// A drag of the scroll bar's thumb runs a loop of its own inside the editor's
// messages, and paints from there; the paint that comes after the first move
// is looked at in the middle of the drag, which then lets go.
struct ThumbDrag {
    const Editor* shown = nullptr;
    const Editor* whole = nullptr;
    LPARAM releaseAt = 0;
    UINT_PTR giveUp = 0;
    bool painted = false;
    LRESULT firstShown = 0;
    std::string wrong;  // the first shown line painted without its colours
};
ThumbDrag* g_drag = nullptr;

LRESULT CALLBACK WatchThumbDrag(int code, WPARAM wParam, LPARAM lParam) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    ThumbDrag* drag = g_drag;
    if (code == MSGF_SCROLLBAR && drag != nullptr && !drag->painted) {
        const HWND editor = drag->shown->Hwnd();
        // The real pointer, wherever it is, with no button down: the drag is
        // the moves posted here.
        if (msg->message == WM_MOUSEMOVE && (msg->wParam & MK_LBUTTON) == 0) return TRUE;
        if (msg->message == WM_PAINT && msg->hwnd == editor) {
            DispatchMessageA(msg);
            drag->painted = true;
            const auto [first, last] = drag->shown->Shown();
            drag->firstShown = first;
            for (LRESULT line = first; line <= last && drag->wrong.empty(); ++line) {
                const LRESULT from = drag->shown->Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line));
                const LRESULT to = drag->shown->Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line));
                const std::string got = Codes(drag->shown->Styles(from, to)), want = Codes(drag->whole->Styles(from, to));
                if (got != want)
                    drag->wrong = "line " + std::to_string(line + 1) + " " + drag->shown->LineText(line) + ": " + got +
                                  " instead of " + want;
            }
            PostMessageA(editor, WM_LBUTTONUP, 0, drag->releaseAt);
            return TRUE;
        }
        if (msg->message == WM_TIMER && msg->hwnd == nullptr && msg->wParam == drag->giveUp) {
            PostMessageA(editor, WM_LBUTTONUP, 0, drag->releaseAt);
            return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Colours, AThumbDragShowsColouredLines) {
    Open(BigText(2u << 20));
    RaiseShown();
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(GetScrollBarInfo(shown_.Hwnd(), OBJID_VSCROLL, &bar));
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    const int thumb = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
    // Three fifths down the bar, in the editor's own coordinates, as the
    // pointer's moves come to it while it has the mouse.
    POINT to{x, bar.rcScrollBar.top + (bar.rcScrollBar.bottom - bar.rcScrollBar.top) * 3 / 5};
    ScreenToClient(shown_.Hwnd(), &to);
    const LPARAM toParam = MAKELPARAM(static_cast<WORD>(to.x), static_cast<WORD>(to.y));
    ThumbDrag drag;
    drag.shown = &shown_;
    drag.whole = &whole_;
    drag.releaseAt = toParam;
    drag.giveUp = SetTimer(nullptr, 0, 5000, nullptr);
    g_drag = &drag;
    HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, WatchThumbDrag, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    PostMessageA(shown_.Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, toParam);
    SendMessageA(shown_.Hwnd(), WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(x, thumb));
    UnhookWindowsHookEx(hook);
    KillTimer(nullptr, drag.giveUp);
    g_drag = nullptr;
    ASSERT_TRUE(drag.painted) << "no paint came during the drag";
    EXPECT_GT(drag.firstShown, shown_.Send(SCI_GETLINECOUNT) / 3) << "the drag did not take the view far down";
    EXPECT_EQ(drag.wrong, "") << "a line the drag showed was painted without its colours";
    ExpectEverythingAsWhole("after the drag");
}

}  // namespace
