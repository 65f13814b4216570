// The fixed geometry at the display's DPI: 96 in the project's prefix, 192 in a
// prefix of its own (VP_EXPECT_DPI names the one this run is given).
#include "app.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Scintilla.h"
#include "doccontrols.h"
#include "programwindows.h"
#include "pump.h"
#include "resource.h"

namespace {

using vptest::Pump;

// What a document sized 800 x 600 holds.
struct Layout {
    int dpi;
    int tabHeight;
    RECT editor, console, sections;  // in the document
    int marginWidth;
    int listFontHeight;
    int consoleSpan;  // how far above the bottom the console starts
};

const Layout kLayouts[] = {
    {96, 25, {0, 25, 550, 499}, {0, 500, 800, 580}, {550, 25, 800, 499}, 64, -13, 100},
    {192, 50, {0, 50, 300, 398}, {0, 400, 800, 562}, {300, 50, 800, 398}, 128, -26, 200},
};

int ExpectedDpi() {
    const char* dpi = std::getenv("VP_EXPECT_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 96;
}

RECT RectIn(HWND hwnd, HWND parent) {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void ExpectRect(const RECT& got, const RECT& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

class Dpi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(vptest::PrepareProgramWindows());
    }

    void SetUp() override {
        // Without the prefix's DPI this run would only repeat the 96 DPI one.
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        ASSERT_EQ(dpi, ExpectedDpi());
        layout_ = nullptr;
        for (const Layout& l : kLayouts)
            if (l.dpi == dpi) layout_ = &l;
        ASSERT_NE(layout_, nullptr) << "no layout for " << dpi << " DPI";
        frame_ = CreateWindowExA(0, vp::kFrameClass, vp::kProductTitle, WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame_, nullptr);
        ShowWindow(frame_, SW_SHOWMAXIMIZED);
        Pump();
        document_ = vp::g_hwndCurrentDocument;
    }
    void TearDown() override {
        if (IsWindow(frame_)) DestroyWindow(frame_);
        Pump();
    }

    const Layout* layout_ = nullptr;
    HWND frame_ = nullptr;
    HWND document_ = nullptr;
};

TEST_F(Dpi, RectanglesMarginAndListFontScale) {
    // The frame's own WM_SIZE ends in DefFrameProcA, which fits the MDI client to
    // the whole client area again, so of the frame's figures the tab strip shows.
    SendMessageA(frame_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1000, 700));
    Pump();
    RECT tabs = RectIn(vp::g_hwndTabs, GetParent(vp::g_hwndTabs));
    EXPECT_EQ(tabs.bottom - tabs.top, layout_->tabHeight);

    SendMessageA(document_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    struct Row { int id; RECT want; };
    const Row rows[] = {{IDC_EDITOR, layout_->editor}, {IDC_CONSOLE, layout_->console},
                        {IDC_SECTIONS, layout_->sections}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ExpectRect(RectIn(GetDlgItem(document_, r.id), document_), r.want);
    }

    EXPECT_EQ(SendMessageA(GetDlgItem(document_, IDC_EDITOR), SCI_GETMARGINWIDTHN, 1, 0), layout_->marginWidth);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(document_, IDC_SECTIONS), WM_GETFONT, 0, 0));
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, layout_->listFontHeight);
}

// At its real size the document shows the console and the status line whole,
// one under the other, and the tab labels and five-digit line numbers fit.
TEST_F(Dpi, NothingCoversOrCutsAnother) {
    RECT client;
    GetClientRect(document_, &client);
    SendMessageA(document_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    Pump();
    const RECT console = RectIn(GetDlgItem(document_, IDC_CONSOLE), document_);
    const RECT status = RectIn(GetDlgItem(document_, IDC_STATUS), document_);
    EXPECT_EQ(console.top, client.bottom - layout_->consoleSpan);
    EXPECT_EQ(console.bottom, status.top);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_GT(status.bottom - status.top, 0);

    RECT tab{};
    ASSERT_TRUE(SendMessageA(vp::g_hwndTabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab)));
    RECT strip;
    GetClientRect(vp::g_hwndTabs, &strip);
    EXPECT_LE(tab.bottom, strip.bottom) << "the tab label is cut";

    HWND editor = GetDlgItem(document_, IDC_EDITOR);
    const LRESULT digits =
        SendMessageA(editor, SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<LPARAM>("99999"));
    EXPECT_LT(digits, SendMessageA(editor, SCI_GETMARGINWIDTHN, 1, 0)) << "five-digit line numbers are clipped";
}

}  // namespace
