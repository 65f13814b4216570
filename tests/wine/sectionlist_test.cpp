// The section list of a text with tens of thousands of headers: filled as long
// work, it ends with every entry, its position, the selection and the jump as
// a plain fill would leave them, whatever happens while it runs.
#include "app.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Scintilla.h"
#include "controltext.h"
#include "doccontrols.h"
#include "framefixture.h"
#include "longwork.h"
#include "pump.h"
#include "resource.h"
#include "sections.h"

namespace {

using vptest::Pump;
using Entries = std::vector<std::pair<std::string, LRESULT>>;

struct Headers {
    std::string text;
    Entries want;  // what the list must hold: each header and the position of its "["
};

// `count` header lines named [<prefix>NNNNN]; every tenth is followed by a key
// whose value is a header too, and every seventh by a commented-out one.
Headers ManyHeaders(int count, char prefix) {
    Headers h;
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "[%c%05d]", prefix, i);
        h.want.emplace_back(line, static_cast<LRESULT>(h.text.size()));
        h.text += line;
        h.text += "\r\nKey=Value\r\n";
        if (i % 10 == 0) {
            std::snprintf(line, sizeof line, "[v%05d]", i);
            h.text += "Ref=";
            h.want.emplace_back(line, static_cast<LRESULT>(h.text.size()));
            h.text += line;
            h.text += "\r\n";
        }
        if (i % 7 == 0) h.text += "; [old]\r\n";
    }
    return h;
}

// Where the list first differs from `want`, or "" when it holds exactly that.
std::string ListDifference(HWND list, const Entries& want) {
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count != static_cast<LRESULT>(want.size()))
        return std::to_string(count) + " entries, not " + std::to_string(want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        const LRESULT position = SendMessageA(list, LB_GETITEMDATA, i, 0);
        if (text != want[i].first || position != want[i].second)
            return "entry " + std::to_string(i) + " is " + text + " at " + std::to_string(position) + ", not " +
                   want[i].first + " at " + std::to_string(want[i].second);
    }
    return "";
}

HWND ProgressBar(HWND document) {
    return FindWindowExW(GetDlgItem(document, IDC_STATUS), nullptr, PROGRESS_CLASSW, nullptr);
}

// Called between the slices of a long fill.
std::function<void()> g_duringFill;
int g_slices = 0;
void BetweenSlices() {
    ++g_slices;
    if (g_duringFill) g_duringFill();
}

class SectionList : public vptest::FrameTest {
protected:
    void SetUp() override {
        vptest::FrameTest::SetUp();
        g_slices = 0;
        g_duringFill = nullptr;
        vp::g_betweenWorkRuns = BetweenSlices;
        // Every slice as short as it can be, so that every fill here has many.
        vp::g_sectionFillSliceMs = 0;
        vp::g_progressDelayMs = 0;
    }
    void TearDown() override {
        vp::g_betweenWorkRuns = nullptr;
        g_duringFill = nullptr;
        vp::g_sectionFillSliceMs = 30;
        vp::g_progressDelayMs = 500;
        vptest::FrameTest::TearDown();
    }
    void SetText(HWND document, const std::string& text) {
        SendMessageA(GetDlgItem(document, IDC_EDITOR), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    void Select(HWND document, LRESULT index) {
        SendMessageA(GetDlgItem(document, IDC_SECTIONS), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    static LRESULT Selected(HWND document) {
        return SendMessageA(GetDlgItem(document, IDC_SECTIONS), LB_GETCURSEL, 0, 0);
    }
};

TEST_F(SectionList, ABigFillShowsProgressAndEndsWithEveryEntryTheSelectionAndTheJump) {
    HWND document = vp::g_hwndCurrentDocument;
    HWND list = GetDlgItem(document, IDC_SECTIONS);
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    std::wstring said;
    bool barShown = false;
    g_duringFill = [&] {
        if (!barShown && ProgressBar(document) != nullptr) {
            barShown = true;
            said = vptest::StatusPart(document, 0);
        }
    };

    const Headers first = ManyHeaders(30000, 'S');
    SetText(document, first.text);
    Command(IDM_EDIT_REFRESHSECTIONS);
    EXPECT_GT(g_slices, 10);
    EXPECT_TRUE(barShown);
    EXPECT_EQ(said, L"Listing the sections of Untitled1\u2026");
    EXPECT_EQ(ProgressBar(document), nullptr);
    EXPECT_EQ(vptest::StatusPart(document, 0).substr(0, 9), L"File Pos:");
    EXPECT_EQ(ListDifference(list, first.want), "");
    EXPECT_EQ(Selected(document), LB_ERR);

    // Every entry replaced: the selected index stays when it still exists, whatever its text.
    struct Case {
        const char* name;
        int headers;
        char prefix;
        LRESULT select, selectedAfter;
    };
    const Case cases[] = {
        {"same count, other names", 30000, 'T', 31000, 31000},
        {"fewer, the index still there", 25000, 'U', 27000, 27000},
        {"fewer, the index gone", 22000, 'W', 27000, LB_ERR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Headers next = ManyHeaders(c.headers, c.prefix);
        Select(document, c.select);
        SetText(document, next.text);
        g_slices = 0;
        Command(IDM_EDIT_REFRESHSECTIONS);
        EXPECT_GT(g_slices, 10);
        EXPECT_EQ(ListDifference(list, next.want), "");
        EXPECT_EQ(Selected(document), c.selectedAfter);

        // The jump goes to the selected entry's header, by way of the text's end.
        const size_t target = next.want.size() - 5;
        Select(document, static_cast<LRESULT>(target));
        SendMessageA(document, WM_COMMAND, MAKEWPARAM(IDC_SECTIONS, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
        EXPECT_EQ(SendMessageA(editor, SCI_GETCURRENTPOS, 0, 0), next.want[target].second);
        EXPECT_EQ(next.text.substr(static_cast<size_t>(next.want[target].second), 8), next.want[target].first);
    }

    // Many headers added or taken away before many others.
    const Headers more = ManyHeaders(30000, 'Y');
    const Headers fewer = ManyHeaders(10000, 'Y');
    const Headers renamed = ManyHeaders(30000, 'X');
    const Headers base = ManyHeaders(30000, 'Z');
    struct Before {
        const char* name;
        const Headers* start;
        const Headers* end;
    };
    const Before befores[] = {
        {"added before", &fewer, &more}, {"taken away before", &more, &fewer}, {"renamed before", &more, &renamed}};
    const auto joined = [&](const Headers& before) {
        Entries want = before.want;
        for (const auto& e : base.want) want.emplace_back(e.first, e.second + static_cast<LRESULT>(before.text.size()));
        return want;
    };
    for (const Before& b : befores) {
        SCOPED_TRACE(b.name);
        SetText(document, b.start->text + base.text);
        Command(IDM_EDIT_REFRESHSECTIONS);
        ASSERT_EQ(ListDifference(list, joined(*b.start)), "");
        Select(document, 40000);
        // Both told to the refresh as edits: only the part before the old headers changes.
        SendMessageA(editor, SCI_SETTARGETRANGE, 0, b.start->text.size());
        SendMessageA(editor, SCI_REPLACETARGET, b.end->text.size(), reinterpret_cast<LPARAM>(b.end->text.c_str()));
        g_slices = 0;
        Command(IDM_EDIT_REFRESHSECTIONS);
        EXPECT_GT(g_slices, 10);
        EXPECT_EQ(ListDifference(list, joined(*b.end)), "");
        EXPECT_EQ(Selected(document), 40000);
    }

    // Enter typed at the end: the fill runs inside the editor's own notification.
    const Headers typed = ManyHeaders(30000, 'Y');
    SetText(document, typed.text);
    SendMessageA(editor, SCI_DOCUMENTEND, 0, 0);
    SetFocus(editor);
    g_slices = 0;
    SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    EXPECT_GT(g_slices, 10);
    EXPECT_EQ(vptest::ControlText(editor), typed.text + "\r\n");
    EXPECT_EQ(ListDifference(list, typed.want), "");
}

TEST_F(SectionList, WhatComesDuringABigFillLeavesNoWrongListAndNoCrash) {
    const Headers text = ManyHeaders(30000, 'S');
    // The entry 1000 renamed in place: the text keeps its length.
    Headers renamed = text;
    const size_t at = static_cast<size_t>(text.want[1000].second);
    renamed.text.replace(at + 1, 1, "R");
    renamed.want[1000].first[1] = 'R';

    struct Case {
        const char* name;
        std::function<void(HWND document)> during;  // run once, at the fifth slice
        const Headers* afterNextRefresh;            // what a refresh after the fill lists
    };
    const Case cases[] = {
        {"keys typed are dropped",
         [](HWND document) {
             HWND editor = GetDlgItem(document, IDC_EDITOR);
             PostMessageA(editor, WM_KEYDOWN, 'X', 1);
             PostMessageA(editor, WM_CHAR, 'x', 1);
             PostMessageA(editor, WM_KEYDOWN, VK_RETURN, 1);
             PostMessageA(editor, WM_CHAR, '\r', 1);
         },
         &text},
        {"a close, a command and Esc wait or are dropped",
         [](HWND document) {
             SendMessageA(document, WM_CLOSE, 0, 0);
             SendMessageA(document, WM_SYSCOMMAND, SC_CLOSE, 0);
             SendMessageA(vp::g_hwndFrame, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEWWINDOW, 0), 0);
             SendMessageA(vp::g_hwndFrame, WM_COMMAND, MAKEWPARAM(IDM_EDIT_REFRESHSECTIONS, 0), 0);
             PostMessageA(GetDlgItem(document, IDC_EDITOR), WM_KEYDOWN, VK_ESCAPE, 1);
         },
         &text},
        {"a refresh asked for meanwhile", [](HWND) { vp::RefreshSectionIndex(); }, &text},
        {"an edit that keeps the length",
         [&](HWND document) {
             HWND editor = GetDlgItem(document, IDC_EDITOR);
             SendMessageA(editor, SCI_SETTARGETRANGE, at + 1, at + 2);
             SendMessageA(editor, SCI_REPLACETARGET, 1, reinterpret_cast<LPARAM>("R"));
         },
         &renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command(IDM_FILE_NEWWINDOW);
        HWND document = vp::g_hwndCurrentDocument;
        HWND list = GetDlgItem(document, IDC_SECTIONS);
        SetText(document, "[a]\r\n[b]\r\n");
        Command(IDM_EDIT_REFRESHSECTIONS);
        Select(document, 1);
        SetText(document, text.text);
        g_slices = 0;
        g_duringFill = [&] {
            if (g_slices == 5) c.during(document);
        };
        const int documents = vp::g_documentCount;
        vp::RefreshSectionIndex();
        g_duringFill = nullptr;
        Pump();
        ASSERT_GT(g_slices, 5);
        ASSERT_TRUE(IsWindow(document));
        EXPECT_EQ(vp::g_documentCount, documents);
        EXPECT_EQ(ListDifference(list, text.want), "");  // the text as the refresh began
        EXPECT_EQ(Selected(document), 1);

        Command(IDM_EDIT_REFRESHSECTIONS);
        EXPECT_EQ(vptest::ControlText(GetDlgItem(document, IDC_EDITOR)), c.afterNextRefresh->text);
        EXPECT_EQ(ListDifference(list, c.afterNextRefresh->want), "");
        SendMessageA(vp::MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
        Pump();
    }
}

TEST_F(SectionList, ADocumentDestroyedDuringABigFillStopsItAndTheOthersStillRefresh) {
    const Headers text = ManyHeaders(30000, 'S');
    HWND first = vp::g_hwndCurrentDocument;
    Command(IDM_FILE_NEWWINDOW);
    HWND doomed = vp::g_hwndCurrentDocument;
    SetText(doomed, text.text);
    g_duringFill = [&] {
        if (g_slices == 5) SendMessageA(vp::MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(doomed), 0);
    };
    vp::RefreshSectionIndex();
    g_duringFill = nullptr;
    Pump();
    EXPECT_FALSE(IsWindow(doomed));
    EXPECT_EQ(vp::g_documentCount, 1);
    ASSERT_EQ(vp::g_hwndCurrentDocument, first);

    const Headers small = ManyHeaders(3, 'A');
    SetText(first, small.text);
    Command(IDM_EDIT_REFRESHSECTIONS);
    EXPECT_EQ(ListDifference(GetDlgItem(first, IDC_SECTIONS), small.want), "");
    SetText(first, text.text);
    Command(IDM_EDIT_REFRESHSECTIONS);
    EXPECT_EQ(ListDifference(GetDlgItem(first, IDC_SECTIONS), text.want), "");
}

}  // namespace
