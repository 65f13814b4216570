// Open and the section refresh on big INF files, against what the platform
// itself needs for the same work, under Wine. Prints medians in milliseconds,
// a table per run and one line per text and size to compare runs with.
//   files_bench [brackets|realistic|both] [MB ...]
// Without sizes: brackets at 1, 10 and 50 MB, realistic at 1, 10, 50 and 300.
// `open` is Open's load into its new document: the file, its sections, status
// line and tabs. `limit` is the same file read, handed to the component and
// listed in a fresh plain list. `document` is the window Open makes first,
// whatever the file: the whole Open takes `document` + `open`.
#include "benchframe.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "files.h"
#include "inftext.h"
#include "resource.h"
#include "sections.h"
#include "sectionscan.h"

namespace {

struct Row {
    const char* text;
    size_t mb;
    size_t entries;
    double open, limit, listfill, enterEnd, enterMid, keyEnd, keyMid, document;
};

const char* Build() { return sizeof(void*) == 4 ? "win32" : "win64"; }

}  // namespace

int main(int argc, char** argv) {
    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) return 1;
    std::vector<vpbench::InfText> kinds = {vpbench::InfText::kBrackets, vpbench::InfText::kRealistic};
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "brackets") == 0) kinds = {vpbench::InfText::kBrackets}, first = 2;
    else if (argc > 1 && std::strcmp(argv[1], "realistic") == 0) kinds = {vpbench::InfText::kRealistic}, first = 2;
    else if (argc > 1 && std::strcmp(argv[1], "both") == 0) first = 2;
    std::vector<size_t> sizes;
    for (int i = first; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    // Brackets at 300 MB are 7.8 million entries, and Wine's list fill grows with
    // the square of that: hours for its runs. Asked for by name, it runs.
    const bool chosenSizes = !sizes.empty();

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The limit's list: a fresh, plain ListBox of the document list's styles.
    HWND plain = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 800, nullptr, nullptr,
                                 nullptr, nullptr);
    const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
                            LBS_HASSTRINGS | LBS_NOTIFY;
    std::vector<Row> rows;
    // The limit's editor: the first document's, which Open leaves alone.
    HWND limitEditor = GetDlgItem(vp::g_hwndCurrentDocument, IDC_EDITOR);
    // Closes an opened document without its question: the benchmark typed into it.
    const auto discard = [](HWND document) {
        SendMessageA(vp::MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(document), 0);
        vpbench::Pump();
    };
    const auto newWindow = [frame] {
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEWWINDOW, 0), 0);
        return vp::g_hwndCurrentDocument;
    };
    std::printf("%-9s %6s %9s %9s %9s %10s %9s %10s %10s %9s %9s %9s\n", "text", "size", "entries", "open", "limit",
                "open/limit", "listfill", "enter@end", "enter@mid", "key@end", "key@mid", "document");
    for (vpbench::InfText kind : kinds) {
        if (!chosenSizes)
            sizes = kind == vpbench::InfText::kBrackets ? std::vector<size_t>{1, 10, 50}
                                                         : std::vector<size_t>{1, 10, 50, 300};
        for (size_t mb : sizes) {
            const int runs = mb >= 300 ? 3 : 5;
            const std::string path = std::string(temp) + "vp-bench-" + std::to_string(mb) + ".inf";
            vpbench::WriteInfFile(kind, path, static_cast<uint64_t>(mb) * 1000 * 1000, static_cast<unsigned>(mb));
            std::vector<vp::SectionSpan> spans;
            {
                std::string bytes;
                vp::ReadWholeFile(path, bytes);
                vp::ScanSectionSpans(bytes.data(), bytes.size(), spans);
            }
            Row row{vpbench::InfTextName(kind), mb, spans.size(), 0, 0, 0, 0, 0, 0, 0, 0};

            // Open's load: the file into a new document, its sections, status and tabs.
            // The window itself is made untimed before each run; it is the `document` column.
            HWND opened = nullptr;
            vp::OpenedFile file;
            const auto newDocument = [&] {
                if (opened != nullptr) discard(opened);
                opened = newWindow();
                vpbench::Pump();
            };
            const auto load = [&] {
                vp::OpenForLoading(path, file);
                vp::LoadFileIntoDocument(opened, path, file);
                vp::CloseFile(file);
            };

            // The limit: read the file, hand it to the component, fill a fresh list with the same entries.
            HWND list = nullptr;
            const auto freshList = [&] {
                if (list != nullptr) DestroyWindow(list);
                list = CreateWindowExA(WS_EX_CLIENTEDGE, "ListBox", "", listStyle, 0, 0, 250, 700, plain, nullptr,
                                       nullptr, nullptr);
            };
            std::string bytes;
            const auto fill = [&](const char* text) {
                SendMessageA(list, WM_SETREDRAW, FALSE, 0);
                char entry[vp::kSectionEntryCapacity + 1];
                for (const vp::SectionSpan& s : spans) {
                    std::memcpy(entry, text + s.position, static_cast<size_t>(s.length));
                    entry[s.length] = '\0';
                    const LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
                    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), s.position);
                }
                SendMessageA(list, WM_SETREDRAW, TRUE, 0);
            };
            const auto limit = [&] {
                bytes = std::string();  // a read makes its buffer, as Open's does
                vp::ReadWholeFile(path, bytes);
                SendMessageA(limitEditor, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
                fill(bytes.data());
            };
            // Wine's list fill grows faster than the entries and its times drift by
            // a fifth from run to run: Open and its limit are timed in turns.
            const vpbench::TwoMedians openAndLimit = vpbench::MedianMsInTurns(runs, newDocument, load, freshList, limit);
            row.open = openAndLimit.first;
            row.limit = openAndLimit.second;
            HWND editor = GetDlgItem(opened, IDC_EDITOR);

            // What Open spends before the load, whatever the file: a new, empty document window and its panes.
            HWND empty = nullptr;
            row.document = vpbench::MedianMs(
                runs,
                [&] {
                    if (empty != nullptr) discard(empty);
                    empty = nullptr;
                },
                [&] { empty = newWindow(); });
            discard(empty);

            row.listfill = vpbench::MedianMs(runs, freshList, [&] { fill(bytes.data()); });
            SendMessageA(limitEditor, SCI_SETSAVEPOINT, 0, 0);
            DestroyWindow(list);
            bytes = std::string();

            // The refresh after an Enter alone (the line end inserted, the editor's
            // notifications handled, then the refresh timed), and the whole typed
            // Enter: the component's own work, the status line and the refresh.
            const auto refreshAfterEnterAt = [&](LRESULT position) {
                return vpbench::MedianMs(
                    runs,
                    [&] {
                        SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(position), 0);
                        SendMessageA(editor, SCI_INSERTTEXT, static_cast<WPARAM>(position),
                                     reinterpret_cast<LPARAM>("\r\n"));
                    },
                    [&] { vp::RefreshSectionIndex(); });
            };
            const auto keyAt = [&](LRESULT position) {
                return vpbench::MedianMs(runs, [&] {
                    SendMessageA(editor, SCI_GOTOPOS, static_cast<WPARAM>(position), 0);
                    SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 1);  // the editor notifies its document
                });
            };
            const LRESULT end = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
            row.enterEnd = refreshAfterEnterAt(end);
            row.enterMid = refreshAfterEnterAt(end / 2);
            row.keyEnd = keyAt(SendMessageA(editor, SCI_GETLENGTH, 0, 0));
            row.keyMid = keyAt(end / 2);
            discard(opened);
            SendMessageA(limitEditor, SCI_CLEARALL, 0, 0);
            SendMessageA(limitEditor, SCI_EMPTYUNDOBUFFER, 0, 0);
            SendMessageA(limitEditor, SCI_SETSAVEPOINT, 0, 0);
            DeleteFileA(path.c_str());

            std::printf("%-9s %3zu MB %9zu %9.1f %9.1f %10.2f %9.1f %10.2f %9.2f %10.2f %9.2f %9.1f\n", row.text,
                        row.mb, row.entries, row.open, row.limit, row.open / row.limit, row.listfill, row.enterEnd,
                        row.enterMid, row.keyEnd, row.keyMid, row.document);
            std::fflush(stdout);
            rows.push_back(row);
        }
    }
    for (const Row& r : rows)
        std::printf("text=%s size=%zuMB entries=%zu open=%.1f limit=%.1f open/limit=%.2f listfill=%.1f "
                    "enter@end=%.2f enter@mid=%.2f key@end=%.2f key@mid=%.2f document=%.1f build=%s\n",
                    r.text, r.mb, r.entries, r.open, r.limit, r.open / r.limit, r.listfill, r.enterEnd, r.enterMid,
                    r.keyEnd, r.keyMid, r.document, Build());
    DestroyWindow(plain);
    DestroyWindow(frame);
    return 0;
}
