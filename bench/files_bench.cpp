// Open and the section refresh on big INF files, against what the platform
// itself needs for the same work, under Wine; Open and Save of Unicode files
// against the same characters in an ANSI file; and Open and Save with their
// progress shown against the same without it. Prints medians in
// milliseconds, a table per run and one line per text and size to compare
// runs with.
//   files_bench [brackets|realistic|both|utf16le|utf8|unicode|progress|move] [MB ...]
// Without sizes: brackets at 1, 10 and 50 MB, realistic at 1, 10, 50 and 300,
// the Unicode texts at 10 and 50, progress at 300. Without a text: all of
// them but progress, whose rows are long; it runs only when named.
// `open` is Open's load into its new document: the file, its sections, status
// line and tabs. `limit` is the same file read, handed to the component and
// listed in a fresh plain list. `document` is the window Open makes first,
// whatever the file: the whole Open takes `document` + `open`.
// The Unicode texts (utf16le with its byte order mark, utf8 without one) are
// the realistic text with accented [Strings] values; their size is the
// text's size in UTF-8, which is what the editor holds. `ansi` and `ansisave`
// are Open's load and the save of the same characters as an ANSI file (code
// page 1252, a little smaller), timed in turns with the Unicode ones. `exact`
// says whether a save without edits wrote both files back byte for byte.
// `decode`, `encode` and `write` take the Unicode open and save apart (see
// MeasureUnicode); `save/write` is what the save costs beyond writing its bytes.
// `progress-open` and `progress-save` are Open's load of the realistic text and
// the save of it to its own file with the progress bar shown from the start;
// `plain-open` and `plain-save` the same with it never shown, timed in turns
// with them, each up to the window painted again. Both run the work's pump
// between its 4 MB runs (`workruns` of them): the ratios are what showing the
// progress costs, not what pumping does. `shown` says the bar was up in every
// run that showed it and in none of the others. The `where` lines take one of
// each work apart (see WorkCosts).
// `move` rows (realistic text at 1, 50 and 300 MB by default; named to run)
// time, each on a file opened afresh and shown at its top, a move far into
// text not coloured yet, up to its first paint: `jump` a section-list jump to
// the middle entry, `end` Ctrl+End, `home` Ctrl+Home after Ctrl+End, `pgdn`
// PageDown from the middle, `find` a Find Next from the top that lands on the
// last line (`search` the same Find Next with the last line already shown:
// the search alone), `goto` Go To Line to the middle line, `selall` Select
// All, `copy` its copy to the clipboard. `coloured` says
// every non-blank line each paint showed had its colours. `key` and `keymax`
// are the median and longest time from a key posted while the rest of the
// file is being coloured to its letter painted; `bg s/5MB` the processor time
// the background colouring takes per 5 MB of text, `bg wall` how long it runs
// to the end, `closed` the processor milliseconds spent in the second after
// closing a document whose colouring had only begun. `open` is the Open of
// the same run, for the realistic rows' open/limit beside it.
#include "benchframe.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "doccontrols.h"
#include "files.h"
#include "findreplace.h"
#include "inftext.h"
#include "longwork.h"
#include "resource.h"
#include "saving.h"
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

struct UnicodeText {
    const char* name;
    vp::TextEncoding encoding;
};
const UnicodeText kUtf16Le{"utf16le", vp::TextEncoding::kUtf16LeBom};
const UnicodeText kUtf8{"utf8", vp::TextEncoding::kUtf8};

struct UnicodeRow {
    const char* text;
    size_t mb;
    double fileMb, ansiMb;
    double open, ansiOpen, save, ansiSave;
    double decode, encode, write;  // where the time goes: the conversions alone, the save's writes alone
    std::string loadedAs;  // the document's encoding after the load, as the status line names it
    bool exact;
};

// "UTF-16 LE BOM" as one word, for the key=value line.
std::string Word(const char* name) {
    std::string word = name;
    for (char& c : word)
        if (c == ' ') c = '-';
    return word;
}

// Fewer runs for the biggest files: each takes seconds.
int RunsFor(size_t mb) { return mb >= 300 ? 3 : 5; }

// Open's load: the file at `path` into `document`, bound to it, its sections,
// status and tabs refreshed.
bool LoadInto(HWND document, const std::string& path) {
    vp::OpenedFile file;
    const bool loaded = vp::OpenForLoading(path, file) && vp::LoadFileIntoDocument(document, path, file);
    vp::CloseFile(file);
    return loaded;
}

// Open's load and the save of one Unicode text at one size, each timed in
// turns with the same for the ANSI file of the same characters.
UnicodeRow MeasureUnicode(HWND frame, const UnicodeText& text, size_t mb, const std::string& temp,
                          const std::function<HWND()>& newWindow, const std::function<void(HWND)>& discard) {
    const int runs = RunsFor(mb);
    const std::string path = temp + "vp-bench-" + text.name + "-" + std::to_string(mb) + ".inf";
    const std::string ansiPath = temp + "vp-bench-ansi-" + std::to_string(mb) + ".inf";
    const vpbench::LatinFiles files = vpbench::WriteLatinInfFiles(text.encoding, path, ansiPath,
                                                                  static_cast<uint64_t>(mb) * 1000 * 1000,
                                                                  static_cast<unsigned>(mb));
    UnicodeRow row{text.name, mb, files.unicodeBytes / 1e6, files.ansiBytes / 1e6, 0, 0, 0, 0, 0, 0, 0, std::string(),
                   false};

    HWND unicode = nullptr, ansi = nullptr;
    const auto fresh = [&](HWND& document) {
        if (document != nullptr) discard(document);
        document = newWindow();
        vpbench::Pump();
    };
    const vpbench::TwoMedians opens = vpbench::MedianMsInTurns(
        runs, [&] { fresh(unicode); }, [&] { LoadInto(unicode, path); }, [&] { fresh(ansi); },
        [&] { LoadInto(ansi, ansiPath); });
    row.open = opens.first;
    row.ansiOpen = opens.second;
    row.loadedAs = Word(vp::EncodingName(vp::FormatOf(unicode).encoding));
    const bool loadedRight = vp::FormatOf(unicode).encoding == text.encoding &&
                             vp::FormatOf(ansi).encoding == vp::TextEncoding::kAnsi &&
                             static_cast<uint64_t>(SendMessageA(GetDlgItem(unicode, IDC_EDITOR), SCI_GETLENGTH, 0,
                                                                0)) == files.utf8Bytes;

    // Where the time goes. `decode`: the load's conversion alone, over the file
    // in memory, in the load's runs, into a buffer already grown. `encode`: the
    // save's, the same way, over the editor's text. `write`: the save's way with
    // the file's own bytes, already converted: what writing them costs, the
    // floor of a save. What a save takes beyond `encode` + `write` is its own
    // buffers (fresh memory is dear under Wine) and the disk. A conversion that
    // fails, or makes another size than the files hold, shows as nan.
    constexpr size_t kRun = 4 << 20;
    std::string fileBytes, out;
    vp::ReadWholeFile(path, fileBytes);
    vp::TextView asWritten;
    asWritten.first = fileBytes.data();
    asWritten.firstLength = fileBytes.size();

    // Save as the File menu's Save does it, without edits: the document's own
    // encoding, to its own file. The disk's speed drifts more than anything
    // here, so the saves and `write` take turns. `write` has a file of its own:
    // replacing a file just replaced costs more than replacing an older one,
    // and every save here replaces its own file of the turn before.
    const std::string writePath = path + ".written";
    vp::WriteWholeFile(writePath, asWritten, vp::TextEncoding::kAnsi);
    bool saved = true;
    const auto save = [&](HWND document, const std::string& file) {
        saved = vp::SaveOperation(frame, document, file) == vp::SaveResult::kSaved && saved;
    };
    const std::vector<double> saves = vpbench::MediansInTurns(
        runs, {[&] { vp::WriteWholeFile(writePath, asWritten, vp::TextEncoding::kAnsi); },
               [&] { save(unicode, path); }, [&] { save(ansi, ansiPath); }});
    DeleteFileA(writePath.c_str());
    row.write = saves[0];
    row.save = saves[1];
    row.ansiSave = saves[2];
    row.exact = loadedRight && saved && vpbench::HashFile(path) == files.unicodeHash &&
                vpbench::HashFile(ansiPath) == files.ansiHash;

    bool converted = true;
    row.decode = vpbench::MedianMs(runs, [&] {
        vp::TextDecoder decoder(vp::GuessEncoding(fileBytes.data(), std::min(fileBytes.size(), vp::kEncodingSniffBytes),
                                                  static_cast<int64_t>(fileBytes.size())));
        uint64_t made = 0;
        for (size_t at = 0; at < fileBytes.size(); at += kRun) {
            out.clear();
            converted = decoder.Feed(fileBytes.data() + at, std::min(kRun, fileBytes.size() - at), out) && converted;
            made += out.size();
        }
        converted = decoder.Finish() && made == files.utf8Bytes && converted;
    });
    if (!converted) row.decode = std::nan("");
    const vp::TextView editorText = vp::EditorText(GetDlgItem(unicode, IDC_EDITOR));
    converted = true;
    row.encode = vpbench::MedianMs(runs, [&] {
        vp::TextEncoder encoder(text.encoding);
        uint64_t made = 0;
        const auto feed = [&](const char* run, size_t length) {
            for (size_t at = 0; at < length; at += kRun) {
                out.clear();
                converted = encoder.Feed(run + at, std::min(kRun, length - at), out) && converted;
                made += out.size();
            }
        };
        feed(editorText.first, editorText.firstLength);
        feed(editorText.second, editorText.secondLength);
        out.clear();
        converted = encoder.Finish(out) && made + out.size() == files.unicodeBytes && converted;
    });
    if (!converted) row.encode = std::nan("");

    discard(unicode);
    discard(ansi);
    DeleteFileA(path.c_str());
    DeleteFileA(ansiPath.c_str());
    return row;
}

// Where the time of one long work went, from its windows' own procedures.
// `pump`: the paints let through between runs, whoever's; `editor`: the
// editor's paints; `bar`: the progress bar's moves and paints; `paints`: every
// other window's; `append`: the component taking the runs, which costs more in
// an editor that may draw. `cpu` is the process's own time: what `total` has
// beyond it went waiting, on the display and the disk.
struct WorkCosts {
    double total = 0, cpu = 0, pump = 0, editor = 0, bar = 0, paints = 0, append = 0;
    int editorPaints = 0, barMoves = 0;
};

struct ProgressRow {
    size_t mb;
    double open, plainOpen, save, plainSave;
    int workRuns;  // the runs of one open, between which the work pumps and its bar may move
    bool shown;    // every timed work with the bar had it up by its second run, and none without it had
    bool unseen;   // some work had one run only, too short to look for the bar in
    bool exact;    // every load and save went through, and the file holds after them what was written first
    WorkCosts openCosts, plainOpenCosts, saveCosts, plainSaveCosts;
};

// Where the costs of the metered work go; none while nothing is metered.
WorkCosts* g_costs = nullptr;

// The work's pump between runs, the same one, timed: done just before the
// work's, which then finds the paints done and only asks again.
void MeterPump() {
    const auto t0 = std::chrono::steady_clock::now();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
    }
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
    g_costs->pump += vpbench::MsSince(t0);
}

// What the long work in hand has done, seen from its between-runs hook: its
// runs, and whether its bar was up at the second (the first is where it comes).
HWND g_watchedDocument = nullptr;
int g_workRuns = 0;
bool g_barUp = false;

void WatchWorkRun() {
    if (g_costs != nullptr) MeterPump();
    if (++g_workRuns != 2) return;
    HWND status = GetDlgItem(g_watchedDocument, IDC_STATUS);
    g_barUp = status != nullptr && FindWindowExW(status, nullptr, PROGRESS_CLASSW, nullptr) != nullptr;
}

// The metering: the frame's windows subclassed, and the progress bar's class,
// since a bar is made inside the work. Idle (no costs to add to) it only
// passes messages on; the timed runs are over before it is put in.
HWND g_meteredEditor = nullptr;
std::map<HWND, WNDPROC> g_meteredProcs;
WNDPROC g_barClassProc = nullptr;
HWND g_barOfClass = nullptr;  // a bar kept to put the class's procedure back through
int g_inPaint = 0;

LRESULT CALLBACK MeteredProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto own = g_meteredProcs.find(hwnd);
    const bool bar = own == g_meteredProcs.end();
    const WNDPROC proc = bar ? g_barClassProc : own->second;
    const bool paint = message == WM_PAINT || message == WM_NCPAINT || message == WM_ERASEBKGND;
    const bool append = message == SCI_APPENDTEXT;
    const bool move = bar && message == PBM_SETPOS;
    if (message == WM_NCDESTROY && !bar) {
        g_meteredProcs.erase(own);  // its handle may come back as a window never metered
        return CallWindowProcW(proc, hwnd, message, wParam, lParam);
    }
    // A paint inside a paint (a window's background, its frame) is the outer one's.
    if (g_costs == nullptr || !(append || move || (paint && g_inPaint == 0)))
        return CallWindowProcW(proc, hwnd, message, wParam, lParam);
    if (paint) ++g_inPaint;
    const auto t0 = std::chrono::steady_clock::now();
    const LRESULT result = CallWindowProcW(proc, hwnd, message, wParam, lParam);
    const double ms = vpbench::MsSince(t0);
    if (paint) --g_inPaint;
    if (append) {
        g_costs->append += ms;
    } else if (bar) {
        g_costs->bar += ms;
        if (move) ++g_costs->barMoves;
    } else if (hwnd == g_meteredEditor) {
        g_costs->editor += ms;
        if (message == WM_PAINT) ++g_costs->editorPaints;
    } else {
        g_costs->paints += ms;
    }
    return result;
}

BOOL CALLBACK MeterWindow(HWND hwnd, LPARAM) {
    if (g_meteredProcs.count(hwnd) == 0)
        g_meteredProcs[hwnd] =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MeteredProc)));
    return TRUE;
}

void StartMetering(HWND frame) {
    MeterWindow(frame, 0);
    EnumChildWindows(frame, MeterWindow, 0);
    g_barOfClass = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_barClassProc = reinterpret_cast<WNDPROC>(
        SetClassLongPtrW(g_barOfClass, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(MeteredProc)));
}

void StopMetering() {
    SetClassLongPtrW(g_barOfClass, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_barClassProc));
    DestroyWindow(g_barOfClass);
    // Windows made while metering have no procedure of their own here: they keep the metered one.
    for (const auto& metered : g_meteredProcs)
        if (GetWindowLongPtrW(metered.first, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(MeteredProc))
            SetWindowLongPtrW(metered.first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(metered.second));
    g_meteredProcs.clear();
}

// One work, metered.
WorkCosts Metered(const std::function<void()>& work) {
    const auto cpuMs = [] {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        const auto ms = [](const FILETIME& t) {
            return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4;
        };
        return ms(kernel) + ms(user);
    };
    WorkCosts costs;
    g_costs = &costs;
    const double cpu0 = cpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    costs.total = vpbench::MsSince(t0);
    costs.cpu = cpuMs() - cpu0;
    g_costs = nullptr;
    return costs;
}

// Open's load and Save of the realistic text, with the progress shown from
// the start and with it never shown, in turns. Both run the work's pump
// between runs; only the bar, and the painting that showing it lets through,
// differ. Each timed work ends once the paints it left are done: a load
// without the bar holds the frame's painting and leaves it all for after,
// one with the bar paints as it goes, and both owe the user a painted window.
ProgressRow MeasureProgress(HWND frame, size_t mb, const std::string& temp, const std::function<HWND()>& newWindow,
                            const std::function<void(HWND)>& discard) {
    const int runs = RunsFor(mb);
    const std::string path = temp + "vp-bench-progress-" + std::to_string(mb) + ".inf";
    const uint64_t hash = vpbench::WriteInfFile(vpbench::InfText::kRealistic, path,
                                                static_cast<uint64_t>(mb) * 1000 * 1000, static_cast<unsigned>(mb));
    ProgressRow row{mb, 0, 0, 0, 0, 0, true, false, true, {}, {}, {}, {}};
    const DWORD delayBefore = vp::g_progressDelayMs;
    vp::g_betweenWorkRuns = WatchWorkRun;
    const auto withBar = [](bool shown) {
        vp::g_progressDelayMs = shown ? 0 : 0xFFFFFFFF;
        g_workRuns = 0;
        g_barUp = false;
    };
    const auto seen = [&](bool shown) {
        row.unseen = row.unseen || g_workRuns < 2;
        row.shown = row.shown && (g_barUp == shown || g_workRuns < 2);
    };

    HWND document = nullptr;
    const auto fresh = [&](bool shown) {
        if (document != nullptr) discard(document);
        document = newWindow();
        vpbench::Pump();
        g_watchedDocument = document;
        withBar(shown);
    };
    bool loaded = true;
    const auto load = [&](bool shown) {
        loaded = LoadInto(document, path) && loaded;
        vpbench::Pump();
        seen(shown);
    };
    // The first load pays more, whichever it is (the heap grows for it): it goes untimed.
    fresh(false);
    load(false);
    const vpbench::TwoMedians opens = vpbench::MedianMsInTurns(
        runs, [&] { fresh(true); }, [&] { load(true); }, [&] { fresh(false); }, [&] { load(false); });
    row.open = opens.first;
    row.plainOpen = opens.second;
    row.workRuns = g_workRuns;

    // Save as the File menu's Save does it, without edits: the document to its
    // own file. With both saves in turns to the one file, each replaces the
    // file the other wrote just before, so neither meets an older file, nor a
    // file of its own. The first two saves wait on the disk for the file's
    // making, and a second file would only add to that: they go untimed.
    bool saved = true;
    const auto save = [&](bool shown) {
        saved = vp::SaveOperation(frame, document, path) == vp::SaveResult::kSaved && saved;
        vpbench::Pump();
        seen(shown);
    };
    withBar(false);
    save(false);
    save(false);
    const vpbench::TwoMedians saves = vpbench::MedianMsInTurns(
        runs, [&] { withBar(true); }, [&] { save(true); }, [&] { withBar(false); }, [&] { save(false); });
    row.save = saves.first;
    row.plainSave = saves.second;

    // Then one of each work again, metered, to say where the difference goes:
    // the saves first, as the timed ones, each after a save.
    const auto metered = [&](bool shown, const std::function<void(bool)>& work) {
        StartMetering(frame);
        g_meteredEditor = GetDlgItem(document, IDC_EDITOR);
        const WorkCosts costs = Metered([&] { work(shown); });
        StopMetering();
        return costs;
    };
    withBar(true);
    row.saveCosts = metered(true, save);
    withBar(false);
    row.plainSaveCosts = metered(false, save);
    row.exact = loaded && saved && vpbench::HashFile(path) == hash;
    fresh(true);
    row.openCosts = metered(true, load);
    fresh(false);
    row.plainOpenCosts = metered(false, load);
    row.exact = row.exact && loaded;

    vp::g_betweenWorkRuns = nullptr;
    vp::g_progressDelayMs = delayBefore;
    g_watchedDocument = nullptr;
    g_meteredEditor = nullptr;
    discard(document);
    DeleteFileA(path.c_str());
    return row;
}

const char* ShownText(const ProgressRow& r) { return !r.shown ? "no" : r.unseen ? "-" : "yes"; }

// "total=4495.6,cpu=4070.0,pump=604.4,editor=562.3/73,bar=38.4/27,paints=81.8,append=973.5": milliseconds,
// and after the editor's paints and the bar's moves, how many.
std::string CostsText(const WorkCosts& c) {
    char text[200];
    std::snprintf(text, sizeof text, "total=%.1f,cpu=%.1f,pump=%.1f,editor=%.1f/%d,bar=%.1f/%d,paints=%.1f,append=%.1f",
                  c.total, c.cpu, c.pump, c.editor, c.editorPaints, c.bar, c.barMoves, c.paints, c.append);
    return text;
}

}  // namespace


struct MoveRow {
    size_t mb;
    double open, jump, end, home, pageDown, find, search, go, selectAll, copy;
    bool coloured;
    double key, keyMax, backgroundPer5Mb, backgroundWall, afterClose;
};

UINT UncolouredMessage() {
    static const UINT message = RegisterWindowMessageA("VostraPellam.UncolouredBytes");
    return message;
}

// Whether every non-blank line the editor shows carries colours: an
// uncoloured line is all the default style.
bool ShownLinesColoured(HWND editor) {
    const LRESULT top = SendMessageA(editor, SCI_DOCLINEFROMVISIBLE, SendMessageA(editor, SCI_GETFIRSTVISIBLELINE, 0, 0), 0);
    const LRESULT last = std::min(top + SendMessageA(editor, SCI_LINESONSCREEN, 0, 0),
                                  SendMessageA(editor, SCI_GETLINECOUNT, 0, 0) - 1);
    for (LRESULT line = top; line <= last; ++line) {
        const LRESULT from = SendMessageA(editor, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line), 0);
        const LRESULT to = SendMessageA(editor, SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line), 0);
        std::string cells(static_cast<size_t>(to - from) * 2 + 2, '\0');
        Sci_TextRange range{{static_cast<Sci_PositionCR>(from), static_cast<Sci_PositionCR>(to)}, &cells[0]};
        SendMessageA(editor, SCI_GETSTYLEDTEXT, 0, reinterpret_cast<LPARAM>(&range));
        bool text = false, styled = false;
        for (size_t i = 0; i + 1 < cells.size() - 2; i += 2) {
            text = text || (cells[i] != ' ' && cells[i] != '\t');
            styled = styled || cells[i + 1] != 0;
        }
        if (text && !styled) return false;
    }
    return true;
}

double ProcessorMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 1e4;
}

// Runs the program's message loop for `ms`, or until `done` says so.
void PumpFor(double ms, const std::function<bool()>& done = [] { return false; }) {
    const auto t0 = std::chrono::steady_clock::now();
    while (!done() && vpbench::MsSince(t0) < ms) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        vpbench::Pump();
    }
}

MoveRow MeasureMoves(size_t mb, const std::string& temp, const std::function<HWND()>& newWindow,
                     const std::function<void(HWND)>& discard) {
    const int runs = RunsFor(mb);
    const std::string path = temp + "vp-bench-move-" + std::to_string(mb) + ".inf";
    vpbench::WriteInfFile(vpbench::InfText::kRealistic, path, static_cast<uint64_t>(mb) * 1000 * 1000,
                          static_cast<unsigned>(mb));
    static const char kMarker[] = "; the last line of the bench's file";
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fprintf(f, "%s\r\n", kMarker);
        std::fclose(f);
    }
    MoveRow row{mb, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, 0, 0, 0, 0, 0};

    HWND opened = nullptr;
    std::vector<double> opens;
    // A file opened afresh, shown at its top as Open leaves it.
    const auto open = [&] {
        if (opened != nullptr) discard(opened);
        opened = newWindow();
        vpbench::Pump();
        const auto t0 = std::chrono::steady_clock::now();
        LoadInto(opened, path);
        opens.push_back(vpbench::MsSince(t0));
        UpdateWindow(GetDlgItem(opened, IDC_EDITOR));
    };
    const auto editor = [&] { return GetDlgItem(opened, IDC_EDITOR); };
    const auto lines = [&] { return SendMessageA(editor(), SCI_GETLINECOUNT, 0, 0); };
    const auto timeMove = [&](const std::function<void()>& before, const std::function<void()>& move) {
        std::vector<double> ms;
        for (int run = 0; run < runs; ++run) {
            open();
            before();
            const auto t0 = std::chrono::steady_clock::now();
            move();
            UpdateWindow(editor());
            ms.push_back(vpbench::MsSince(t0));
            row.coloured = ShownLinesColoured(editor()) && row.coloured;
        }
        return vpbench::Median(ms);
    };
    const auto none = [] {};
    const auto send = [&](UINT msg, WPARAM w) { SendMessageA(editor(), msg, w, 0); };
    const auto shown = [&](UINT msg, WPARAM w) {
        send(msg, w);
        UpdateWindow(editor());
    };
    const auto findFromTop = [&] {
        vp::g_search.findText = kMarker;
        vp::g_search.codePage = CP_ACP;
        vp::g_search.flags = 0;
        vp::g_search.matchHeld = true;
        vp::g_search.resume = 0;
    };

    // The list's own selection is the user's click, before the jump.
    row.jump = timeMove(
        [&] {
            HWND list = GetDlgItem(opened, IDC_SECTIONS);
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(SendMessageA(list, LB_GETCOUNT, 0, 0) / 2), 0);
        },
        [&] { vp::JumpToSection(); });
    row.end = timeMove(none, [&] { send(SCI_DOCUMENTEND, 0); });
    row.home = timeMove([&] { shown(SCI_DOCUMENTEND, 0); }, [&] { send(SCI_DOCUMENTSTART, 0); });
    row.pageDown = timeMove([&] { shown(SCI_GOTOLINE, static_cast<WPARAM>(lines() / 2)); },
                            [&] { send(SCI_PAGEDOWN, 0); });
    row.find = timeMove(findFromTop, [&] { vp::FindNext(); });
    row.go = timeMove(none, [&] { send(SCI_GOTOLINE, static_cast<WPARAM>(lines() / 2 - 1)); });
    // The same Find Next with its landing already shown and coloured: what
    // the search itself takes.
    row.search = timeMove(
        [&] {
            shown(SCI_DOCUMENTEND, 0);
            findFromTop();
        },
        [&] { vp::FindNext(); });
    // Select All, and its copy: the whole text, converted for the clipboard.
    row.selectAll = timeMove(none, [&] { send(SCI_SELECTALL, 0); });
    row.copy = timeMove([&] { shown(SCI_SELECTALL, 0); }, [&] { send(SCI_COPY, 0); });
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    row.open = vpbench::Median(opens);

    // Keys while the rest is coloured: each lands while a slice runs, or
    // between two.
    open();
    shown(SCI_GOTOLINE, static_cast<WPARAM>(lines() / 2));
    std::vector<double> keys;
    for (int i = 0; i < 15; ++i) {
        PumpFor(150);  // the background takes up again after a pause in the typing
        if (SendMessageA(editor(), UncolouredMessage(), 0, 0) == 0) break;
        const LRESULT before = SendMessageA(editor(), SCI_GETLENGTH, 0, 0);
        const auto t0 = std::chrono::steady_clock::now();
        PostMessageA(editor(), WM_CHAR, 'x', 1);
        PumpFor(2000, [&] { return SendMessageA(editor(), SCI_GETLENGTH, 0, 0) != before; });
        UpdateWindow(editor());
        keys.push_back(vpbench::MsSince(t0));
    }
    row.key = keys.empty() ? std::nan("") : vpbench::Median(keys);
    row.keyMax = keys.empty() ? std::nan("") : *std::max_element(keys.begin(), keys.end());

    // The background's whole cost, from a file just opened to its last slice.
    open();
    const double cpu0 = ProcessorMs();
    const auto wall0 = std::chrono::steady_clock::now();
    PumpFor(1e6, [&] { return SendMessageA(editor(), UncolouredMessage(), 0, 0) == 0; });
    row.backgroundWall = vpbench::MsSince(wall0) / 1000;
    row.backgroundPer5Mb = (ProcessorMs() - cpu0) / 1000 / (static_cast<double>(mb) / 5);

    // Closing the document stops its colouring.
    open();
    PumpFor(300);
    discard(opened);
    opened = nullptr;
    const double cpu1 = ProcessorMs();
    PumpFor(1000);
    row.afterClose = ProcessorMs() - cpu1;
    DeleteFileA(path.c_str());
    return row;
}

int main(int argc, char** argv) {
    HWND frame = vpbench::OpenFrame();
    if (frame == nullptr) return 1;
    std::vector<vpbench::InfText> kinds = {vpbench::InfText::kBrackets, vpbench::InfText::kRealistic};
    std::vector<UnicodeText> unicodeTexts = {kUtf16Le, kUtf8};
    const std::string chosen = argc > 1 ? argv[1] : "";
    int first = 2;
    bool progress = false, moves = false;
    if (chosen == "progress") kinds = {}, unicodeTexts = {}, progress = true;
    else if (chosen == "move") kinds = {}, unicodeTexts = {}, moves = true;
    else if (chosen == "brackets") kinds = {vpbench::InfText::kBrackets}, unicodeTexts = {};
    else if (chosen == "realistic") kinds = {vpbench::InfText::kRealistic}, unicodeTexts = {};
    else if (chosen == "both") unicodeTexts = {};
    else if (chosen == "utf16le") kinds = {}, unicodeTexts = {kUtf16Le};
    else if (chosen == "utf8") kinds = {}, unicodeTexts = {kUtf8};
    else if (chosen == "unicode") kinds = {};
    else first = 1;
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
    if (!kinds.empty())
        std::printf("%-9s %6s %9s %9s %9s %10s %9s %10s %10s %9s %9s %9s\n", "text", "size", "entries", "open", "limit",
                    "open/limit", "listfill", "enter@end", "enter@mid", "key@end", "key@mid", "document");
    for (vpbench::InfText kind : kinds) {
        if (!chosenSizes)
            sizes = kind == vpbench::InfText::kBrackets ? std::vector<size_t>{1, 10, 50}
                                                         : std::vector<size_t>{1, 10, 50, 300};
        for (size_t mb : sizes) {
            const int runs = RunsFor(mb);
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
            const auto newDocument = [&] {
                if (opened != nullptr) discard(opened);
                opened = newWindow();
                vpbench::Pump();
            };
            const auto load = [&] { LoadInto(opened, path); };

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
    std::vector<UnicodeRow> unicodeRows;
    if (!unicodeTexts.empty())
        std::printf("%-9s %6s %7s %7s %8s %8s %9s %8s %8s %9s %7s %7s %7s %10s %-14s %5s\n", "text", "size",
                    "file MB", "ansi MB", "open", "ansi", "open/ansi", "save", "ansisave", "save/ansi", "decode",
                    "encode", "write", "save/write", "loaded as", "exact");
    for (const UnicodeText& text : unicodeTexts) {
        for (size_t mb : chosenSizes ? sizes : std::vector<size_t>{10, 50}) {
            const UnicodeRow r = MeasureUnicode(frame, text, mb, temp, newWindow, discard);
            std::printf("%-9s %3zu MB %7.1f %7.1f %8.1f %8.1f %9.2f %8.1f %8.1f %9.2f %7.1f %7.1f %7.1f %10.2f "
                        "%-14s %5s\n",
                        r.text, r.mb, r.fileMb, r.ansiMb, r.open, r.ansiOpen, r.open / r.ansiOpen, r.save, r.ansiSave,
                        r.save / r.ansiSave, r.decode, r.encode, r.write, r.save / r.write, r.loadedAs.c_str(),
                        r.exact ? "yes" : "no");
            std::fflush(stdout);
            unicodeRows.push_back(r);
        }
    }
    if (moves)
        std::printf("%-9s %6s %8s %7s %7s %7s %7s %8s %8s %7s %7s %8s %8s %6s %7s %8s %7s %8s\n", "text", "size",
                    "open", "jump", "end", "home", "pgdn", "find", "search", "goto", "selall", "copy", "coloured",
                    "key", "keymax", "bg s/5MB", "bg wall", "closed");
    for (size_t mb : moves ? (chosenSizes ? sizes : std::vector<size_t>{1, 50, 300}) : std::vector<size_t>{}) {
        const MoveRow r = MeasureMoves(mb, temp, newWindow, discard);
        std::printf("%-9s %3zu MB %8.1f %7.1f %7.1f %7.1f %7.1f %8.1f %8.1f %7.1f %7.1f %8.1f %8s %6.1f %7.1f %8.2f "
                    "%7.1f %8.1f\n",
                    "realistic", r.mb, r.open, r.jump, r.end, r.home, r.pageDown, r.find, r.search, r.go, r.selectAll,
                    r.copy, r.coloured ? "yes" : "no", r.key, r.keyMax, r.backgroundPer5Mb, r.backgroundWall,
                    r.afterClose);
        std::printf("text=realistic size=%zuMB move=jump:%.1f move=end:%.1f move=home:%.1f move=pgdn:%.1f "
                    "move=find:%.1f search=%.1f move=goto:%.1f selectall=%.1f copy=%.1f coloured=%s key=%.1f keymax=%.1f "
                    "background=%.2fs/5MB backgroundwall=%.1fs closed=%.1fms open=%.1f build=%s\n",
                    r.mb, r.jump, r.end, r.home, r.pageDown, r.find, r.search, r.go, r.selectAll, r.copy,
                    r.coloured ? "yes" : "no", r.key,
                    r.keyMax, r.backgroundPer5Mb, r.backgroundWall, r.afterClose, r.open, Build());
        std::fflush(stdout);
    }
    std::vector<ProgressRow> progressRows;
    if (progress)
        std::printf("%-9s %6s %9s %13s %10s %10s %13s %10s %10s %5s %5s\n", "text", "size", "work runs",
                    "progress-open", "plain-open", "open ratio", "progress-save", "plain-save", "save ratio", "shown",
                    "exact");
    for (size_t mb : progress ? (chosenSizes ? sizes : std::vector<size_t>{300}) : std::vector<size_t>{}) {
        const ProgressRow r = MeasureProgress(frame, mb, temp, newWindow, discard);
        std::printf("%-9s %3zu MB %9d %13.1f %10.1f %10.3f %13.1f %10.1f %10.3f %5s %5s\n", "realistic", r.mb,
                    r.workRuns, r.open, r.plainOpen, r.open / r.plainOpen, r.save, r.plainSave, r.save / r.plainSave,
                    ShownText(r), r.exact ? "yes" : "no");
        std::fflush(stdout);
        progressRows.push_back(r);
    }
    for (const Row& r : rows)
        std::printf("text=%s size=%zuMB entries=%zu open=%.1f limit=%.1f open/limit=%.2f listfill=%.1f "
                    "enter@end=%.2f enter@mid=%.2f key@end=%.2f key@mid=%.2f document=%.1f build=%s\n",
                    r.text, r.mb, r.entries, r.open, r.limit, r.open / r.limit, r.listfill, r.enterEnd, r.enterMid,
                    r.keyEnd, r.keyMid, r.document, Build());
    for (const UnicodeRow& r : unicodeRows)
        std::printf("text=%s size=%zuMB open=%.1f ansi=%.1f open/ansi=%.2f save=%.1f ansisave=%.1f save/ansi=%.2f "
                    "decode=%.1f encode=%.1f write=%.1f save/write=%.2f loaded=%s exact=%s build=%s\n",
                    r.text, r.mb, r.open, r.ansiOpen, r.open / r.ansiOpen, r.save, r.ansiSave, r.save / r.ansiSave,
                    r.decode, r.encode, r.write, r.save / r.write, r.loadedAs.c_str(), r.exact ? "yes" : "no",
                    Build());
    for (const ProgressRow& r : progressRows) {
        std::printf("text=realistic size=%zuMB progress-open=%.1f plain-open=%.1f progress=open:%.3f "
                    "progress-save=%.1f plain-save=%.1f progress=save:%.3f workruns=%d shown=%s exact=%s build=%s\n",
                    r.mb, r.open, r.plainOpen, r.open / r.plainOpen, r.save, r.plainSave, r.save / r.plainSave,
                    r.workRuns, ShownText(r), r.exact ? "yes" : "no", Build());
        std::printf("where=open text=realistic size=%zuMB progress:%s plain:%s build=%s\n", r.mb,
                    CostsText(r.openCosts).c_str(), CostsText(r.plainOpenCosts).c_str(), Build());
        std::printf("where=save text=realistic size=%zuMB progress:%s plain:%s build=%s\n", r.mb,
                    CostsText(r.saveCosts).c_str(), CostsText(r.plainSaveCosts).c_str(), Build());
    }
    DestroyWindow(plain);
    DestroyWindow(frame);
    return 0;
}
