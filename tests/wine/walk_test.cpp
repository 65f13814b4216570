// Long random walks through what a user does, what other programs do to the
// files, and how the program's questions are answered (clicks, and the keys a
// user typing on may press as a question appears), checked after every step
// against a small model of what each document and each file must hold.
//
// A failure prints its seed and the steps that led to it; VP_WALK_SEED replays
// that walk, VP_WALK_STEPS makes it longer (scripts/walk.sh runs long ones),
// VP_WALK_TRAIL prints the steps with their times even when all is well.
#include <gtest/gtest.h>

#include <ole2.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "app.h"
#include "doccontrols.h"
#include "filebytes.h"
#include "filedrag.h"
#include "files.h"
#include "programwindows.h"
#include "pump.h"
#include "resource.h"
#include "saving.h"

namespace {

using vptest::Pump;
using vptest::TempFolder;
using vptest::WidePath;

// ---------------------------------------------------------------- answers

enum class Key { kClickYes, kClickNo, kClickCancel, kEnter, kSpace, kLetterY, kLetterN, kEscape };
const char* const kKeyNames[] = {"click Yes", "click No", "click Cancel", "Enter", "Space", "y", "n", "Esc"};
bool IsClick(Key key) { return key <= Key::kClickCancel; }

enum class Question { kReload, kReloadLosing, kSaveOver, kSaveChanges, kGone, kReplaceOther, kOther };

struct Asked {
    Question question;
    std::string text;
    std::string path;  // the file it names ("" for an untitled document)
    Key key;
    int answer;
    size_t openBelow;  // boxes and dialogs of the program open under it
};

std::string Utf8(const wchar_t* text) {
    char bytes[8192] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes - 1, nullptr, nullptr);
    return bytes;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// What a question is, from its words.
Asked Classify(const std::string& text, const std::string& lastSaveName) {
    Asked asked{Question::kOther, text, "", Key::kClickYes, 0, 0};
    const size_t lineEnd = text.find("\r\n");
    const std::string first = lineEnd == std::string::npos ? text : text.substr(0, lineEnd);
    if (EndsWith(text, "\r\nwas changed by another program.\r\nReload it?")) {
        asked.question = Question::kReload;
        asked.path = first;
    } else if (EndsWith(text, "\r\nwas changed by another program.\r\nReload it and lose the changes made here?")) {
        asked.question = Question::kReloadLosing;
        asked.path = first;
    } else if (EndsWith(text, "Save over the other program's changes?")) {
        asked.question = Question::kSaveOver;
        asked.path = first;
    } else if (text == "Want to save changes ?" || text == "Do you want to save ?") {
        asked.question = Question::kSaveChanges;
    } else if (text.rfind("Do you want to save \r\n", 0) == 0) {
        asked.question = Question::kSaveChanges;
        asked.path = text.substr(22);
    } else if (text.find("no longer exists") != std::string::npos) {
        asked.question = Question::kGone;
        asked.path = first;
    } else if (text.find("already exists") != std::string::npos) {
        asked.question = Question::kReplaceOther;  // the save dialog's own question
        asked.path = lastSaveName;
    }
    return asked;
}

int ButtonFor(HWND box, Key key) {
    const auto has = [&](int id) { return GetDlgItem(box, id) != nullptr ? id : 0; };
    switch (key) {
    case Key::kClickYes: return has(IDYES);
    case Key::kClickNo: return has(IDNO);
    case Key::kClickCancel: return has(IDCANCEL);
    case Key::kEnter:
    case Key::kSpace: {
        // The default button has the focus as the box appears: Enter and Space both press it.
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return GetDlgCtrlID(child);
        const LRESULT id = SendMessageW(box, DM_GETDEFID, 0, 0);
        return HIWORD(id) == DC_HASDEFID ? LOWORD(id) : IDOK;
    }
    case Key::kLetterY:
    case Key::kLetterN: {
        // A letter presses the button whose access key it is, if any.
        const wchar_t letter = key == Key::kLetterY ? L'y' : L'n';
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t text[64] = {};
            GetWindowTextW(child, text, 64);
            for (const wchar_t* c = text; *c != 0; ++c)
                if (c[0] == L'&' && (c[1] | 0x20) == letter) return GetDlgCtrlID(child);
        }
        return 0;
    }
    case Key::kEscape:
        if (has(IDCANCEL)) return IDCANCEL;
        return has(IDOK) && !has(IDYES) && !has(IDNO) ? IDOK : 0;
    }
    return 0;
}

// ---------------------------------------------------------------- model

struct Doc {
    std::string text;                    // what its editor must hold
    std::string file;                    // "" while it has none
    std::optional<std::string> known;    // the file's bytes at its last load or save
    std::string savePoint;               // its text at that moment
    std::optional<std::string> declined; // the file's bytes when a reload was declined
    bool edited = false;                 // typed into since
    bool onlyCopy = false;               // told its file is gone: its text is the only copy
};

constexpr int kFiles = 4;
const char* const kNames[kFiles] = {"a.ini", "b.ini", "c.ini", "d.ini"};

struct Walk {
    std::mt19937 rng;
    TempFolder folder;
    std::map<HWND, Doc> docs;
    std::map<std::string, std::optional<std::string>> disk;  // by path
    std::map<std::string, HANDLE> locks;
    std::vector<Asked> asked;  // this step's
    std::vector<std::string> steps;
    std::set<HWND> boxes;
    std::set<HWND> answered;
    std::string lastSaveName;
    // Names given to the save dialog in this step. Exit can save two untitled
    // documents in turn, the first closing before the second asks for a name:
    // the second then finds that name free and, with a Yes to replacing it,
    // writes over the text the first just saved there. That is the user's own
    // choice, but the model judges a close by what the files hold after the
    // step, so a name is given once a step.
    std::set<std::string> namedThisStep;
    int written = 0;
    // Where in this step's questions another program wrote a file while a
    // save was writing: a Yes to writing over a change given before it was
    // not a Yes to this one.
    std::map<std::string, size_t> changedMidStep;
    std::string midSavePath;  // the file another program writes as the next save writes
    std::string midSaveBytes;

    explicit Walk(unsigned seed) : rng(seed) {
        for (const char* name : kNames) disk[folder.File(name)] = std::nullopt;
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::string PathOf(int i) const { return folder.File(kNames[i]); }
    HWND DocOf(const std::string& path) const {
        for (const auto& [hwnd, doc] : docs)
            if (doc.file == path) return hwnd;
        return nullptr;
    }
};
Walk* g_walk = nullptr;
HHOOK g_hook = nullptr;

bool IsDialogBox(HWND w) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    return std::string(cls) == "#32770";
}

void AnswerSaveDialog(HWND box) {
    constexpr int kFileNameField = 1148;
    // A name that no other document holds, or a cancel. The document being
    // saved is not always the current one: Exit asks each in turn, and an
    // earlier save of the same step may have bound a document that the model
    // learns of only after the step, so the program is asked which files are held.
    const auto held = [](const std::string& path) {
        for (const auto& [hwnd, doc] : g_walk->docs) {
            const char* bound = IsWindow(hwnd) ? vp::DocumentFile(hwnd) : nullptr;
            if (doc.file == path || (bound != nullptr && path == bound)) return true;
        }
        return g_walk->namedThisStep.count(path) != 0;
    };
    std::vector<std::string> free;
    for (int i = 0; i < kFiles; ++i)
        if (!held(g_walk->PathOf(i))) free.push_back(g_walk->PathOf(i));
    if (free.empty() || g_walk->Pick(4) == 0) {
        g_walk->steps.push_back("  save dialog: Cancel");
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    g_walk->lastSaveName = free[static_cast<size_t>(g_walk->Pick(static_cast<int>(free.size())))];
    g_walk->namedThisStep.insert(g_walk->lastSaveName);
    g_walk->steps.push_back("  save dialog: " + g_walk->lastSaveName.substr(g_walk->lastSaveName.rfind('\\') + 1));
    SetDlgItemTextW(box, kFileNameField, WidePath(g_walk->lastSaveName).c_str());
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

void AnswerQuestion(HWND box) {
    wchar_t text[4096] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 4096);
    Asked asked = Classify(Utf8(text), g_walk->lastSaveName);
    asked.openBelow = g_walk->boxes.size() - 1;
    // The save dialog's own question is not the program's: it is clicked.
    asked.key = asked.question == Question::kReplaceOther ? static_cast<Key>(g_walk->Pick(2))
                                                          : static_cast<Key>(g_walk->Pick(8));
    asked.answer = ButtonFor(box, asked.key);
    if (asked.answer == 0) {
        // The key did nothing; the user then clicks one of the buttons.
        std::vector<int> buttons;
        for (int id : {IDYES, IDNO, IDCANCEL, IDOK})
            if (GetDlgItem(box, id) != nullptr) buttons.push_back(id);
        asked.answer = buttons[static_cast<size_t>(g_walk->Pick(static_cast<int>(buttons.size())))];
        asked.key = asked.answer == IDNO ? Key::kClickNo : asked.answer == IDCANCEL ? Key::kClickCancel : Key::kClickYes;
    }
    g_walk->steps.push_back(std::string("  asked \"") + (asked.path.empty() ? asked.text : asked.path + " ...") +
                            "\": " + kKeyNames[static_cast<int>(asked.key)] + " gave " +
                            std::to_string(asked.answer));
    g_walk->asked.push_back(asked);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(asked.answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, asked.answer)));
    // Not replacing the other file leaves the save dialog up: the user then cancels it.
    if (asked.question == Question::kReplaceOther && asked.answer != IDYES) {
        HWND dialog = GetWindow(box, GW_OWNER);
        g_walk->steps.push_back("  save dialog: Cancel");
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

// A message box is activated while it is being set up, before its default
// button is chosen: it is answered once its loop runs, as a user would.
std::vector<HWND> g_pending;
void CALLBACK AnswerPending(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    while (!g_pending.empty()) {
        HWND box = g_pending.back();
        g_pending.pop_back();
        if (IsWindow(box)) AnswerQuestion(box);
    }
}

LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
    HWND w = reinterpret_cast<HWND>(wParam);
    if (g_walk != nullptr) {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
            if ((cs->style & WS_CHILD) == 0 && IsDialogBox(w)) g_walk->boxes.insert(w);
        } else if (code == HCBT_DESTROYWND) {
            g_walk->boxes.erase(w);
            g_walk->answered.erase(w);
        } else if (code == HCBT_ACTIVATE && g_walk->boxes.count(w) != 0 && g_walk->answered.count(w) == 0) {
            g_walk->answered.insert(w);
            if (GetDlgItem(w, 1148) != nullptr) {
                AnswerSaveDialog(w);
            } else {
                g_pending.push_back(w);
                SetTimer(nullptr, 0, 1, AnswerPending);
            }
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// ---------------------------------------------------------------- the walk

std::string ReadDisk(Walk& walk, const std::string& path) {
    const auto lock = walk.locks.find(path);
    if (lock == walk.locks.end()) return vptest::ReadFileBytes(path);
    std::string bytes;
    SetFilePointer(lock->second, 0, nullptr, FILE_BEGIN);
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(lock->second, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    return bytes;
}
std::optional<std::string> OnDisk(Walk& walk, const std::string& path) {
    if (GetFileAttributesW(WidePath(path).c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return ReadDisk(walk, path);
}

HWND Editor(HWND doc) { return GetDlgItem(doc, IDC_EDITOR); }
std::string TextOf(HWND doc) {
    HWND editor = Editor(doc);
    const LRESULT n = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(editor, SCI_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(n));
    return text;
}

class Walker : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        OleInitialize(nullptr);
        ASSERT_TRUE(vptest::PrepareProgramWindows());
        g_hook = SetWindowsHookExA(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
    }
    static void TearDownTestSuite() { UnhookWindowsHookEx(g_hook); }

    void TearDown() override {
        if (IsWindow(frame_)) {
            // Whatever is left goes without a question.
            vp::ListDocuments();
            for (HWND doc : vp::g_documents) {
                SendMessageA(Editor(doc), SCI_SETSAVEPOINT, 0, 0);
                SetPropA(doc, vp::kSavedProp, reinterpret_cast<HANDLE>(vp::kTrue));
                vp::FormatOf(doc).converted = false;
            }
            DestroyWindow(frame_);
        }
        Pump();
        if (walk_ != nullptr) {
            for (auto& [path, handle] : walk_->locks) CloseHandle(handle);
            walk_->locks.clear();
        }
        g_walk = nullptr;
    }

    void MakeFrame() {
        frame_ = CreateWindowExA(0, vp::kFrameClass, vp::kProductTitle, WS_OVERLAPPEDWINDOW, 0, 0, 900, 650,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame_, nullptr);
        ShowWindow(frame_, SW_SHOWMAXIMIZED);
        Pump();
        walk_->docs.clear();
        walk_->docs[vp::g_hwndCurrentDocument] = Doc{};
    }

    void Run(unsigned seed, int steps);

    // One step: the user's, or another program's.
    void Step();
    void Type();
    void Open();
    void NewWindow();
    void New();
    void Save(bool as);
    void Close();
    void Exit();
    void Switch();
    void ComeBack();
    void Outside();
    void DeleteThenNew();
    void SaveWhileAnotherProgramWrites();
    void Drop();

    // After every step: what the answers allowed is what happened.
    void Check(const std::map<HWND, Doc>& before, const std::map<std::string, std::optional<std::string>>& diskBefore);

    bool Answered(Question q, const std::string& path, int answer, bool byClick) const {
        const auto changed = walk_->changedMidStep.find(path);
        const size_t from = q == Question::kSaveOver && changed != walk_->changedMidStep.end() ? changed->second : 0;
        for (size_t i = from; i < walk_->asked.size(); ++i) {
            const Asked& a = walk_->asked[i];
            if (a.question == q && a.path == path && a.answer == answer && (!byClick || IsClick(a.key))) return true;
        }
        return false;
    }

    HWND frame_ = nullptr;
    std::unique_ptr<Walk> walk_;
    HWND clearing_ = nullptr;  // the document New may clear in this step
    bool closing_ = false;     // documents may go in this step
    int deleteThenNew_ = 0;    // steps left of a delete, come back, New
};

void Walker::Type() {
    HWND doc = vp::g_hwndCurrentDocument;
    if (doc == nullptr) return;
    const char c = static_cast<char>('a' + walk_->Pick(26));
    walk_->steps.push_back(std::string("type '") + c + "'");
    SendMessageA(Editor(doc), SCI_DOCUMENTEND, 0, 0);
    SendMessageA(Editor(doc), WM_CHAR, static_cast<WPARAM>(c), 1);
    Pump();
    Doc& model = walk_->docs[doc];
    model.text += c;
    model.edited = true;
}

void Walker::Open() {
    if (walk_->docs.size() >= 5) return;
    std::vector<int> closed;
    for (int i = 0; i < kFiles; ++i)
        if (walk_->DocOf(walk_->PathOf(i)) == nullptr) closed.push_back(i);
    if (closed.empty()) return;
    const std::string path = walk_->PathOf(closed[static_cast<size_t>(walk_->Pick(static_cast<int>(closed.size())))]);
    walk_->steps.push_back("open " + path.substr(path.rfind('\\') + 1));
    const std::optional<std::string> was = OnDisk(*walk_, path);
    const bool locked = walk_->locks.count(path) != 0;
    const bool opened = vp::OpenFileInNewDocument(path);
    Pump();
    ASSERT_EQ(opened, !locked);
    if (!opened) return;
    // Open takes a name that is not there as a new, empty file.
    const std::string bytes = was.value_or("");
    if (!was) walk_->disk[path] = bytes;
    walk_->docs[vp::g_hwndCurrentDocument] = Doc{bytes, path, bytes, bytes, std::nullopt, false};
}

void Walker::NewWindow() {
    if (walk_->docs.size() >= 5) return;
    walk_->steps.push_back("new window");
    SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEWWINDOW, 0), 0);
    Pump();
    walk_->docs[vp::g_hwndCurrentDocument] = Doc{};
}

void Walker::New() {
    walk_->steps.push_back("new (Ctrl+N)");
    clearing_ = vp::g_hwndCurrentDocument;
    SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_NEW, 0), 0);
    Pump();
}

void Walker::Save(bool as) {
    walk_->steps.push_back(as ? "save as" : "save (Ctrl+S)");
    SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(as ? IDM_FILE_SAVEAS : IDM_FILE_SAVE, 0), 0);
    Pump();
}

void Walker::Close() {
    walk_->steps.push_back("close (Ctrl+F4)");
    closing_ = true;
    HWND doc = vp::g_hwndCurrentDocument;
    if (walk_->docs.size() == 1) clearing_ = doc;  // the last one is cleared, not closed
    SendMessageA(doc, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
}

void Walker::Exit() {
    walk_->steps.push_back("exit (Alt+F4)");
    closing_ = true;
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    Pump();
}

void Walker::Switch() {
    if (walk_->docs.size() < 2) return;
    std::vector<HWND> others;
    for (const auto& [hwnd, doc] : walk_->docs)
        if (hwnd != vp::g_hwndCurrentDocument) others.push_back(hwnd);
    HWND to = others[static_cast<size_t>(walk_->Pick(static_cast<int>(others.size())))];
    walk_->steps.push_back("switch to " + (walk_->docs[to].file.empty() ? std::string("an untitled document")
                                                                         : walk_->docs[to].file));
    SendMessageA(vp::MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(to), 0);
    Pump();
}

void Walker::ComeBack() {
    walk_->steps.push_back("come back to the program");
    SendMessageA(frame_, WM_ACTIVATEAPP, TRUE, 0);
    Pump();
}

void Walker::Outside() {
    const std::string path = walk_->PathOf(walk_->Pick(kFiles));
    const std::string name = path.substr(path.rfind('\\') + 1);
    const std::wstring wide = WidePath(path);
    const auto lock = walk_->locks.find(path);
    if (lock != walk_->locks.end()) {
        walk_->steps.push_back("another program lets go of " + name);
        CloseHandle(lock->second);
        walk_->locks.erase(lock);
        return;
    }
    const bool exists = walk_->disk[path].has_value();
    switch (walk_->Pick(exists ? 6 : 1)) {
    case 0:
    case 1: {
        // Unique bytes; most of them of one length, so the same size at a new time is common.
        const std::string bytes = "outside " + std::to_string(10 + walk_->written++ % 90) + "\r\n";
        walk_->steps.push_back("another program writes " + name);
        vptest::WriteFileBytes(path, bytes + std::string(static_cast<size_t>(walk_->written / 90), '+'));
        walk_->disk[path] = vptest::ReadFileBytes(path);
        break;
    }
    case 2:
        walk_->steps.push_back("another program truncates " + name);
        vptest::WriteFileBytes(path, "");
        walk_->disk[path] = std::string();
        break;
    case 3:
        walk_->steps.push_back("another program deletes " + name);
        DeleteFileW(wide.c_str());
        walk_->disk[path] = std::nullopt;
        break;
    case 4: {
        for (int i = 0; i < kFiles; ++i) {
            const std::string to = walk_->PathOf(i);
            if (walk_->disk[to] || walk_->locks.count(to) != 0) continue;
            walk_->steps.push_back("another program renames " + name + " to " + to.substr(to.rfind('\\') + 1));
            MoveFileW(wide.c_str(), WidePath(to).c_str());
            walk_->disk[to] = walk_->disk[path];
            walk_->disk[path] = std::nullopt;
            break;
        }
        break;
    }
    case 5: {
        walk_->steps.push_back("another program holds " + name + " without sharing it");
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) walk_->locks[path] = h;
        break;
    }
    default:
        break;
    }
}

void Walker::DeleteThenNew() {
    HWND doc = vp::g_hwndCurrentDocument;
    const std::string path = doc != nullptr && walk_->docs.count(doc) != 0 ? walk_->docs[doc].file : "";
    if (path.empty() || !walk_->disk[path] || walk_->locks.count(path) != 0) return;
    walk_->steps.push_back("another program deletes " + path.substr(path.rfind('\\') + 1) +
                           " (then come back, and Ctrl+N)");
    DeleteFileW(WidePath(path).c_str());
    walk_->disk[path] = std::nullopt;
    deleteThenNew_ = 2;
}

// Another program writes the file between the save's look at it and its swap.
BOOL WINAPI WriteWhileAnotherProgramWrites(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written,
                                           LPOVERLAPPED overlapped) {
    Walk& w = *g_walk;
    if (!w.midSavePath.empty()) {
        const std::string path = w.midSavePath;
        w.midSavePath.clear();
        HANDLE other = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (other == INVALID_HANDLE_VALUE) {
            w.steps.push_back("  (another program could not write " + path + ")");
        } else {
            DWORD put = 0;
            WriteFile(other, w.midSaveBytes.data(), static_cast<DWORD>(w.midSaveBytes.size()), &put, nullptr);
            CloseHandle(other);
            w.steps.push_back("  another program writes " + path + " as the save writes");
            w.disk[path] = vptest::ReadFileBytes(path);
            w.changedMidStep[path] = w.asked.size();
        }
    }
    return WriteFile(file, bytes, count, written, overlapped);
}

void Walker::SaveWhileAnotherProgramWrites() {
    HWND doc = vp::g_hwndCurrentDocument;
    const std::string path = doc != nullptr && walk_->docs.count(doc) != 0 ? walk_->docs[doc].file : "";
    if (path.empty() || walk_->locks.count(path) != 0) return;
    walk_->steps.push_back("save (Ctrl+S) while another program writes " + path.substr(path.rfind('\\') + 1));
    walk_->midSavePath = path;
    walk_->midSaveBytes = "outside " + std::to_string(10 + walk_->written++ % 90) + " mid-save\r\n";
    vp::g_writeFile = WriteWhileAnotherProgramWrites;
    SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(IDM_FILE_SAVE, 0), 0);
    Pump();
    vp::g_writeFile = WriteFile;
    if (!walk_->midSavePath.empty()) walk_->steps.push_back("  (the save wrote nothing)");
    walk_->midSavePath.clear();
}

void Walker::Drop() {
    HWND doc = vp::g_hwndCurrentDocument;
    if (doc == nullptr) return;
    HWND editor = Editor(doc);
    // Now and then a line end too, and the drop lands wherever the pointer is.
    const std::string dropped = "dropped" + std::to_string(walk_->Pick(10)) + (walk_->Pick(3) == 0 ? "\r\n" : "");
    RECT r{};
    GetWindowRect(editor, &r);
    const POINT at{r.left + 1 + walk_->Pick(static_cast<int>(r.right - r.left - 2 > 0 ? r.right - r.left - 2 : 1)),
                   r.top + 1 + walk_->Pick(static_cast<int>(r.bottom - r.top - 2 > 0 ? r.bottom - r.top - 2 : 1))};
    SetCursorPos(at.x, at.y);
    if (WindowFromPoint(at) != editor) return;
    walk_->steps.push_back("drop \"" + dropped + "\" into the editor");
    const std::string before = TextOf(doc);
    // The component takes dropped text as UTF-16; the walk drops ASCII.
    vptest::BlockData data(vptest::MakeTextBlock(std::wstring(dropped.begin(), dropped.end())), CF_UNICODETEXT);
    vptest::DropSoon source;
    DWORD effect = DROPEFFECT_NONE;
    DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect);
    Pump();
    const std::string text = TextOf(doc);
    if (text == before) {
        walk_->steps.push_back("  (the editor took nothing)");
        return;
    }
    // The dropped text, put in whole at one place.
    bool whole = false;
    if (text.size() == before.size() + dropped.size())
        for (size_t at = 0; at <= before.size() && !whole; ++at)
            whole = text.compare(0, at, before, 0, at) == 0 && text.compare(at, dropped.size(), dropped) == 0 &&
                    text.compare(at + dropped.size(), std::string::npos, before, at, std::string::npos) == 0;
    ASSERT_TRUE(whole) << "a drop of \"" << dropped << "\" made \"" << text << "\" of \"" << before << "\"";
    Doc& model = walk_->docs[doc];
    model.text = text;
    model.edited = true;
    // The colouring the drop started comes to an end.
    static const UINT uncoloured = RegisterWindowMessageA("VostraPellam.UncolouredBytes");
    const DWORD until = GetTickCount() + 10000;
    while (SendMessageA(editor, uncoloured, 0, 0) != 0 && static_cast<LONG>(until - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    EXPECT_EQ(SendMessageA(editor, uncoloured, 0, 0), 0) << "the colouring after a drop never ends";
}

void Walker::Step() {
    clearing_ = nullptr;
    closing_ = false;
    walk_->changedMidStep.clear();
    // A file deleted under its document: the user comes back, is told, and presses Ctrl+N.
    if (deleteThenNew_ > 0) {
        if (deleteThenNew_-- == 2) ComeBack();
        else New();
        return;
    }
    // Weighted: typing and other programs' writes are the commonest; the save
    // dialog takes Wine seconds, so the steps that open it are rarer.
    const int roll = walk_->Pick(52);
    if (roll >= 48) {
        if (roll == 48) DeleteThenNew();
        else if (roll == 49) SaveWhileAnotherProgramWrites();
        else if (roll == 50) Drop();
        else Type();
        return;
    }
    if (roll < 10) Type();
    else if (roll < 14) Open();
    else if (roll < 15) NewWindow();
    else if (roll < 17) New();
    else if (roll < 21) Save(false);
    else if (roll < 22) Save(true);
    else if (roll < 24) Close();
    else if (roll < 28) Switch();
    else if (roll < 32) ComeBack();
    else if (roll < 46) Outside();
    else if (walk_->Pick(2) == 0) Exit();
}

void Walker::Check(const std::map<HWND, Doc>& before,
                   const std::map<std::string, std::optional<std::string>>& diskBefore) {
    Walk& w = *walk_;
    // The questions themselves.
    for (const Asked& a : w.asked) {
        ASSERT_NE(a.question, Question::kOther) << "a question the walk does not know: " << a.text;
        if (a.question == Question::kReload || a.question == Question::kReloadLosing || a.question == Question::kGone)
            EXPECT_EQ(a.openBelow, 0u) << "asked over another question: " << a.text;
        const bool discarded = ((a.question == Question::kReloadLosing || a.question == Question::kSaveOver) &&
                                a.answer == IDYES) ||
                               (a.question == Question::kSaveChanges && a.answer == IDNO);
        EXPECT_FALSE(discarded && !IsClick(a.key))
            << "a key typed as the question appeared threw text away: " << kKeyNames[static_cast<int>(a.key)]
            << " on " << a.text;
        if (a.question == Question::kReload || a.question == Question::kReloadLosing) {
            const HWND doc = w.DocOf(a.path);
            ASSERT_NE(doc, nullptr) << "asked about a file no document holds: " << a.path;
            // The file may have changed before the question or during the step (a save from another document).
            const auto& model = before.count(doc) != 0 ? before.at(doc) : w.docs.at(doc);
            const std::optional<std::string> now = OnDisk(w, a.path);
            EXPECT_TRUE(diskBefore.at(a.path) != model.known || now != model.known)
                << "asked about a file that did not change: " << a.path;
            EXPECT_FALSE(model.declined && diskBefore.at(a.path) == model.declined && now == model.declined)
                << "asked again about a change the user kept their text over: " << a.path;
        }
    }

    // The files: every change the program made was a save the answers allowed.
    for (auto& [path, modelBytes] : w.disk) {
        const std::optional<std::string> now = OnDisk(w, path);
        if (now == modelBytes) {
            // A save over a change that wrote the bytes the file already held
            // leaves the file as it was, but its document now knows them: its
            // next save writes without asking again.
            if (now && Answered(Question::kSaveOver, path, IDYES, true))
                for (auto& [hwnd, doc] : w.docs) {
                    const char* bound = IsWindow(hwnd) ? vp::DocumentFile(hwnd) : nullptr;
                    if (bound == nullptr || path != bound || doc.text != *now) continue;
                    doc.file = path;
                    doc.known = *now;
                    doc.declined.reset();
                    doc.savePoint = *now;
                    doc.edited = false;
                    doc.onlyCopy = false;
                }
            continue;
        }
        ASSERT_TRUE(now.has_value()) << path << " was removed by the program";
        // The writer: a document that held these bytes, bound to the file now if
        // one is (several untitled documents may hold the same text).
        bool allowed = false;
        HWND writer = nullptr;
        for (const auto& [hwnd, doc] : before) {
            if (doc.text != *now) continue;
            const bool own = doc.file == path;
            const bool seen = own && doc.known == modelBytes;
            if (!modelBytes || seen || (own && Answered(Question::kSaveOver, path, IDYES, true)) ||
                (!own && Answered(Question::kReplaceOther, path, IDYES, false))) {
                allowed = true;
                const char* bound = IsWindow(hwnd) ? vp::DocumentFile(hwnd) : nullptr;
                if (writer == nullptr || (bound != nullptr && path == bound)) writer = hwnd;
            }
        }
        ASSERT_TRUE(allowed) << path << " was written over without the user's leave: it held \""
                             << modelBytes.value_or("<none>") << "\" and now holds \"" << *now << "\"";
        modelBytes = now;
        if (writer != nullptr && IsWindow(writer)) {
            const char* bound = vp::DocumentFile(writer);
            if (bound != nullptr && path == bound) {
                Doc& doc = w.docs[writer];
                doc.file = path;
                doc.known = *now;
                doc.declined.reset();
                if (doc.text == *now) {
                    doc.savePoint = *now;
                    doc.edited = false;
                    doc.onlyCopy = false;
                }
            }
        }
    }

    // Which file each document is bound to is the program's to say (its File
    // property): a save that wrote the bytes a file already held changes no
    // bytes, so the files alone cannot tell that it bound its document.
    for (auto& [hwnd, doc] : w.docs) {
        if (!IsWindow(hwnd)) continue;
        const char* bound = vp::DocumentFile(hwnd);
        const std::string file = bound != nullptr ? bound : "";
        // The last document, closed, starts again without one: the checks
        // below still look for the question that named its old file.
        if (file == doc.file || (file.empty() && hwnd == clearing_ && closing_)) continue;
        w.steps.push_back("  (the document of " + (doc.file.empty() ? std::string("no file") : doc.file) +
                          " is now bound to " + (file.empty() ? std::string("no file") : file) + ")");
        if (file.empty()) {
            ADD_FAILURE() << "a document lost its file " << doc.file;
        } else {
            // Only a save binds a document to a file: the file holds its text.
            const std::optional<std::string> now = OnDisk(w, file);
            ASSERT_TRUE(now && *now == TextOf(hwnd))
                << "a document was bound to " << file << " which does not hold its text";
            ASSERT_EQ(w.DocOf(file), nullptr) << "two documents bound to " << file;
            doc.known = now;
            doc.declined.reset();
            doc.onlyCopy = false;
            doc.savePoint = *now;
            doc.edited = false;
        }
        doc.file = file;
    }

    // The documents: text goes only with an answer that said it would.
    const auto savedSomewhere = [&](const std::string& text) {
        for (const auto& [path, bytes] : w.disk)
            if (bytes == text) return true;
        return false;
    };
    vp::ListDocuments();
    const std::set<HWND> live(vp::g_documents.begin(), vp::g_documents.end());
    for (auto it = w.docs.begin(); it != w.docs.end();) {
        const HWND hwnd = it->first;
        Doc& doc = it->second;
        if (live.count(hwnd) == 0) {
            EXPECT_TRUE(closing_) << "a document went by itself";
            EXPECT_TRUE(!(doc.edited || doc.onlyCopy) || savedSomewhere(doc.text) ||
                        Answered(Question::kSaveChanges, doc.file, IDNO, true))
                << "a document with changes closed without its text saved or a No";
            it = w.docs.erase(it);
            continue;
        }
        const std::string text = TextOf(hwnd);
        const bool reloaded = Answered(Question::kReload, doc.file, IDYES, false) ||
                              Answered(Question::kReloadLosing, doc.file, IDYES, true);
        if (reloaded && w.disk[doc.file] && text == *w.disk[doc.file]) {
            doc.known = w.disk[doc.file];
            doc.savePoint = text;
            doc.edited = false;
            doc.onlyCopy = false;
            doc.declined.reset();
            doc.text = text;
        } else if (text != doc.text) {
            if (hwnd == clearing_ && text.empty()) {
                const bool changes = doc.edited || doc.onlyCopy;
                EXPECT_TRUE(!changes || savedSomewhere(doc.text) || Answered(Question::kSaveChanges, doc.file, IDNO, true) ||
                            Answered(Question::kSaveChanges, "", IDNO, true))
                    << "a document with changes was cleared without its text saved or a No";
                doc.savePoint.clear();
                doc.edited = false;
                doc.onlyCopy = false;
                if (closing_) {
                    // The last document, closed, starts again as a new one.
                    doc = Doc{};
                }
            } else {
                ADD_FAILURE() << "a document's text changed without an answer that allowed it: it held \""
                              << doc.text << "\" and holds \"" << text << "\"";
            }
            doc.text = text;
        }
        for (const Asked& a : w.asked) {
            if ((a.question == Question::kReload || a.question == Question::kReloadLosing) && a.path == doc.file &&
                a.answer == IDNO)
                doc.declined = diskBefore.at(doc.file);
            if (a.question == Question::kGone && a.path == doc.file && !doc.file.empty()) doc.onlyCopy = true;
        }
        // A document that says it has nothing to save holds what it last loaded or saved.
        if (!vp::HasUnsavedChanges(hwnd))
            EXPECT_EQ(text, doc.savePoint) << "a document says it is saved, but its text is not what was saved";
        ++it;
    }
    for (HWND hwnd : live) EXPECT_NE(w.docs.count(hwnd), 0u) << "a document came from nowhere";
    if (clearing_ != nullptr && closing_ && w.docs.count(clearing_) != 0 && IsWindow(clearing_) &&
        vp::DocumentFile(clearing_) == nullptr)
        w.docs[clearing_] = Doc{w.docs[clearing_].text};
}

void Walker::Run(unsigned seed, int steps) {
    walk_ = std::make_unique<Walk>(seed);
    g_walk = walk_.get();
    MakeFrame();
    for (int i = 0; i < steps && !HasFailure(); ++i) {
        const std::map<HWND, Doc> before = walk_->docs;
        const auto diskBefore = walk_->disk;
        walk_->asked.clear();
        walk_->namedThisStep.clear();
        const DWORD t0 = GetTickCount();
        Step();
        if (std::getenv("VP_WALK_TRAIL")) walk_->steps.back() += " [" + std::to_string(GetTickCount() - t0) + " ms]";
        if (!HasFailure()) Check(before, diskBefore);
        if (!IsWindow(frame_)) MakeFrame();  // Exit closed everything: the program is started again
    }
    if (HasFailure() || std::getenv("VP_WALK_TRAIL") != nullptr) {
        std::string trail;
        for (const std::string& s : walk_->steps) trail += s + "\n";
        ADD_FAILURE() << "seed " << seed << " (VP_WALK_SEED=" << seed << " replays it); the steps:\n" << trail;
    }
}

unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

TEST_F(Walker, RandomCommandsAnswersAndOtherProgramsNeverLoseText) {
    const int steps = static_cast<int>(EnvNumber("VP_WALK_STEPS", 150));
    const char* replay = std::getenv("VP_WALK_SEED");
    if (replay != nullptr && *replay != 0) {
        Run(EnvNumber("VP_WALK_SEED", 0), steps);
        return;
    }
    for (unsigned seed : {1u, 2u}) {
        Run(seed, steps);
        if (HasFailure()) return;
        TearDown();
    }
}

}  // namespace
