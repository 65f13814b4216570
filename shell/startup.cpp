// Files the system hands over: the command line, a second start's hand-over to
// the running frame, the recent files, and Go To Line.
#include "startup.h"

#include <shellapi.h>
#include <shlobj.h>

#include "Scintilla.h"
#include "app.h"
#include "checks.h"
#include "console.h"
#include "doccontrols.h"
#include "files.h"
#include "longwork.h"
#include "paths.h"
#include "problemtext.h"
#include "resource.h"
#include "startfiles.h"
#include "status.h"
#include "widetext.h"

namespace vp {

std::string g_recentFilesPlace;

namespace {

std::vector<std::string> g_handed;  // paths handed over, waiting to be opened
RecentFiles g_recent;
std::string g_recentPlace;  // where g_recent was read from and is written to

constexpr int kRecentMenuFirst = IDM_FILE_RECENT_FIRST;

std::wstring WideFrom16(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U16From(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// A document that holds nothing and never did: the first, empty "Untitled1".
bool IsUntouched(HWND document) {
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    return DocumentFile(document) == nullptr && SendMessageA(editor, SCI_GETLENGTH, 0, 0) == 0 &&
           SendMessageA(editor, SCI_CANUNDO, 0, 0) == 0 && !FormatOf(document).converted &&
           SendMessageA(GetDlgItem(document, IDC_CONSOLE), SCI_GETLENGTH, 0, 0) == 0;
}

bool MayWriteIn(const std::string& folder) {
    const std::wstring probe = WideFromUtf8(folder) + L"\\vp-write-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::string AppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return std::string();
    return Utf8FromWide(folder);
}

// Written beside and then moved into place: a crash half-way leaves the old list whole.
void WriteRecentFiles() {
    if (g_recentPlace.empty()) return;
    const std::wstring place = WideFromUtf8(g_recentPlace);
    const size_t slash = place.find_last_of(L'\\');
    if (slash != std::wstring::npos) CreateDirectoryW(place.substr(0, slash).c_str(), nullptr);
    const std::wstring temp = place + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    const std::string text = g_recent.Text() + ChecksSettingText(ChecksOn());
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD put = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size() &&
                    FlushFileBuffers(h);
    CloseHandle(h);
    if (!ok || !MoveFileExW(temp.c_str(), place.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileW(temp.c_str());
}

HMENU MenuWith(HMENU menu, UINT command) {
    return menu != nullptr && GetMenuState(menu, command, MF_BYCOMMAND) != static_cast<UINT>(-1) ? menu : nullptr;
}

struct GoToState {
    int64_t lines = 0;
    int64_t line = 0;
};

INT_PTR CALLBACK GoToProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<GoToState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<GoToState*>(lParam);
        const std::wstring label = L"&Line number (1 - " + std::to_wstring(state->lines) + L"):";
        SetDlgItemTextW(dialog, IDC_GOTOLABEL, label.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            wchar_t typed[64] = {};
            GetDlgItemTextW(dialog, IDC_GOTOLINE, typed, 64);
            std::string message;
            if (!ReadLineNumber(Utf8FromWide(typed), state->lines, state->line, message)) {
                // Said in the dialog, which stays for the next try.
                SetDlgItemTextW(dialog, IDC_GOTOMESSAGE, WideFromUtf8(message).c_str());
                SendDlgItemMessageW(dialog, IDC_GOTOLINE, EM_SETSEL, 0, -1);
                SetFocus(GetDlgItem(dialog, IDC_GOTOLINE));
                return TRUE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

std::vector<std::string> CommandLineWords() { return CommandLineWordsOf(GetCommandLineW()); }

std::vector<std::string> CommandLineWordsOf(const wchar_t* commandLine) {
    std::vector<std::string> words;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &count);
    if (argv == nullptr) return words;
    for (int i = 1; i < count; ++i) words.push_back(Utf8FromWide(argv[i]));
    LocalFree(argv);
    return words;
}

std::string FullPathFrom(const std::string& folder, const std::string& name) {
    const std::wstring wide = WideFrom16(JoinStartName(U16From(WideFromUtf8(folder)), U16From(WideFromUtf8(name))));
    const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0) return Utf8FromWide(wide);
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), need, &full[0], nullptr);
    if (got == 0 || got >= need) return Utf8FromWide(wide);
    full.resize(got);
    return Utf8FromWide(full);
}

StartTurn::StartTurn(bool take) {
    if (!take) return;
    // In the session's own namespace: starts of another user's session are no rivals.
    turn_ = CreateMutexW(nullptr, FALSE, L"Local\\VostraPellam_0_4.Start");
    if (turn_ == nullptr) return;
    // A start that holds its turn for long is stuck (or its user is slow to answer
    // an error): this one goes on without its turn rather than never.
    const DWORD waited = WaitForSingleObject(turn_, 30000);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(turn_);
        turn_ = nullptr;
    }
}

StartTurn::~StartTurn() { End(); }

void StartTurn::End() {
    if (turn_ == nullptr) return;
    ReleaseMutex(turn_);
    CloseHandle(turn_);
    turn_ = nullptr;
}

std::wstring HandOverClaimName(uint32_t sender, uint32_t sentAt) {
    return L"Local\\VostraPellam_0_4.HandOver." + std::to_wstring(sender) + L"." + std::to_wstring(sentAt);
}

bool HandOverToRunningFrame(const std::vector<std::string>& paths, DWORD waitMs) {
    HWND frame = FindWindowA(kFrameClass, nullptr);
    if (frame == nullptr) return false;
    HandOver handOver;
    handOver.sender = GetCurrentProcessId();
    handOver.sentAt = GetTickCount();
    handOver.waitMs = waitMs;
    for (const std::string& p : paths) handOver.paths.push_back(U16From(WideFromUtf8(p)));
    std::u16string block = MakeHandOver(handOver);
    if (block.size() * sizeof(char16_t) > kHandOverMostBytes) return false;
    // Whoever takes the one count first has the files: the frame as it takes
    // them, or this start once it stops waiting. A frame that answers late (the
    // system may deliver the message after the wait is over) then finds it gone
    // and drops the files this start opens itself.
    HANDLE claim = CreateSemaphoreW(nullptr, 1, 1, HandOverClaimName(handOver.sender, handOver.sentAt).c_str());
    if (claim == nullptr) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(claim);
        return false;
    }
    COPYDATASTRUCT data{};
    data.dwData = kHandOverKind;
    data.cbData = static_cast<DWORD>(block.size() * sizeof(char16_t));
    data.lpData = &block[0];
    // The running frame may come to the front: this start is the one the user just made.
    DWORD process = 0;
    GetWindowThreadProcessId(frame, &process);
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    const bool answered = SendMessageTimeoutW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                              SMTO_ABORTIFHUNG | SMTO_BLOCK, waitMs, &answer) != 0;
    bool taken = answered && static_cast<LRESULT>(answer) == kHandOverTaken;
    // Taken back, unless the frame took it: then the files are the frame's, whatever the answer said.
    if (!taken) taken = WaitForSingleObject(claim, 0) != WAIT_OBJECT_0;
    CloseHandle(claim);
    return taken;
}

namespace {

// Whether the sender still waits for this block, and if so, takes it from the sender.
bool ClaimHandOver(const HandOver& handOver) {
    if (!SenderStillWaits(handOver, GetTickCount())) return false;
    HANDLE claim = OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE,
                                  HandOverClaimName(handOver.sender, handOver.sentAt).c_str());
    // Gone: the sender has ended, or took it back and let it go.
    if (claim == nullptr) return false;
    const bool claimed = WaitForSingleObject(claim, 0) == WAIT_OBJECT_0;
    CloseHandle(claim);
    return claimed;
}

BOOL CALLBACK FindQuestion(HWND window, LPARAM lParam) {
    auto* found = reinterpret_cast<HWND*>(lParam);
    if (IsWindowVisible(window) && IsWindowEnabled(window) && window != found[0] &&
        GetAncestor(window, GA_ROOTOWNER) == found[0]) {
        found[1] = window;
        return FALSE;
    }
    return TRUE;
}

// The window the user must answer: a question over the frame, else the frame.
HWND WindowToAnswer(HWND frame) {
    if (IsWindowEnabled(frame)) return frame;
    HWND popup = GetLastActivePopup(frame);
    if (popup != nullptr && popup != frame && IsWindowVisible(popup) && IsWindowEnabled(popup)) return popup;
    HWND found[2] = {frame, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(frame, nullptr), FindQuestion, reinterpret_cast<LPARAM>(found));
    return found[1] != nullptr ? found[1] : frame;
}

}  // namespace

LRESULT TakeHandOver(HWND frame, const COPYDATASTRUCT* data) {
    if (data == nullptr || data->dwData != kHandOverKind) return 0;
    HandOver handOver;
    if (!ReadHandOver(data->lpData, data->cbData, handOver)) return 0;
    // A frame that is closing would close them with it, and what waits for a
    // question is capped: the start then opens its own window.
    if (g_frameClosing || g_handed.size() + handOver.paths.size() > kMostWaitingPaths) return 0;
    if (!ClaimHandOver(handOver)) return 0;
    for (const std::u16string& p : handOver.paths) g_handed.push_back(Utf8FromWide(WideFrom16(p)));
    if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
    // Never the frame over its own question: the question is what waits for the user.
    SetForegroundWindow(WindowToAnswer(frame));
    // Opened once this message is answered: the new start must not wait for the loads.
    PostMessageA(frame, kOpenHandedFilesMessage, 0, 0);
    return kHandOverTaken;
}

bool AnyHandedFilesWaiting() { return !g_handed.empty(); }

void OpenHandedFiles() {
    // Not under a question or a long work: opened once they are done.
    if (AnyQuestionUp()) {
        AfterQuestions(g_hwndFrame, kOpenHandedFilesMessage, 0);
        return;
    }
    std::vector<std::string> paths;
    paths.swap(g_handed);
    if (!paths.empty()) OpenStartFiles(paths);
}

void OpenStartFiles(const std::vector<std::string>& paths) {
    ListDocuments();
    HWND first = g_documents.size() == 1 && IsUntouched(g_documents[0]) ? g_documents[0] : nullptr;
    bool opened = false;
    for (const std::string& path : paths) {
        LookUpCurrentControls();
        // A pipe, a port or a volume is no file to edit: refused as a hand-over refuses it.
        if (!IsPlainFilePath(U16From(WideFromUtf8(path)))) {
            ConsoleMessage(g_hwndConsole, kCantReadMessage);
            continue;
        }
        if (OpenFileInNewDocument(path, IfMissing::kRefuse)) opened = true;
    }
    if (opened && first != nullptr && IsWindow(first) && IsUntouched(first)) {
        SendMessageA(MdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
        LookUpCurrentControls();
        RefreshTabs();
    }
}

std::string RecentFilesPlace(const std::string& programFolder, const std::string& appData) {
    if (MayWriteIn(programFolder)) return programFolder + "\\" + kRecentFilesName;
    // No folder of the user's to write in: nothing is kept, rather than a file at the root of a drive.
    if (!IsFullPath(U16From(WideFromUtf8(appData)))) return std::string();
    return appData + "\\Vostra Pellam\\" + kRecentFilesName;
}

void LoadRecentFiles() {
    g_recentPlace = !g_recentFilesPlace.empty() ? g_recentFilesPlace : RecentFilesPlace(ProgramFolder(), AppDataFolder());
    std::string text;
    HANDLE h = CreateFileW(WideFromUtf8(g_recentPlace).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        // A settings file is small; anything bigger is not ours.
        char buffer[64 << 10];
        DWORD got = 0;
        if (ReadFile(h, buffer, sizeof buffer, &got, nullptr)) text.assign(buffer, got);
        CloseHandle(h);
    }
    g_recent = RecentFiles::FromText(text);
    SetChecksOn(ChecksSettingFrom(text));
}

void KeepSettings() { WriteRecentFiles(); }

void NoteRecentFile(const std::string& path) {
    if (!g_recent.Paths().empty() && g_recent.Paths().front() == path) return;
    g_recent.Add(path);
    WriteRecentFiles();
}

std::vector<std::string> RecentFilePaths() { return g_recent.Paths(); }

bool OpenRecentFile(int command) {
    if (command < kRecentMenuFirst || command >= kRecentMenuFirst + static_cast<int>(RecentFiles::kMost)) return false;
    const size_t index = static_cast<size_t>(command - kRecentMenuFirst);
    if (index >= g_recent.Paths().size()) return true;
    const std::string path = g_recent.Paths()[index];
    // Gone or unreadable: Open's message, and it leaves the list.
    if (!OpenFileInNewDocument(path, IfMissing::kRefuse)) {
        g_recent.Remove(path);
        WriteRecentFiles();
    }
    return true;
}

void ShowRecentFiles(HMENU menu) {
    HMENU fileMenu = MenuWith(menu, IDM_FILE_OPEN);
    if (fileMenu == nullptr) return;
    for (int i = 0; i < static_cast<int>(RecentFiles::kMost); ++i)
        DeleteMenu(fileMenu, static_cast<UINT>(kRecentMenuFirst + i), MF_BYCOMMAND);
    DeleteMenu(fileMenu, IDM_FILE_RECENT_SEPARATOR, MF_BYCOMMAND);
    if (g_recent.Paths().empty()) return;
    // Just above the separator before Exit.
    int at = GetMenuItemCount(fileMenu) - 1;
    for (int i = 0; i < GetMenuItemCount(fileMenu); ++i)
        if (GetMenuItemID(fileMenu, i) == IDM_FILE_EXIT) at = i - 1;
    InsertMenuW(fileMenu, static_cast<UINT>(at++), MF_BYPOSITION | MF_SEPARATOR, IDM_FILE_RECENT_SEPARATOR, nullptr);
    for (size_t i = 0; i < g_recent.Paths().size(); ++i)
        InsertMenuW(fileMenu, static_cast<UINT>(at++), MF_BYPOSITION | MF_STRING, kRecentMenuFirst + i,
                    WideFromUtf8(RecentMenuLabel(i, g_recent.Paths()[i])).c_str());
}

void GoToLine(HWND document) {
    if (document == nullptr) return;
    GoToState state;
    state.lines = SendMessageA(GetDlgItem(document, IDC_EDITOR), SCI_GETLINECOUNT, 0, 0);
    INT_PTR chosen = 0;
    {
        QuestionUp up;
        chosen = DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_GOTO), g_hwndFrame, GoToProc,
                                 reinterpret_cast<LPARAM>(&state));
    }
    // The dialog's loop may have let anything run: the document is looked at again.
    LookUpCurrentControls();
    if (chosen != 1 || !IsWindow(document)) return;
    HWND editor = GetDlgItem(document, IDC_EDITOR);
    const LRESULT lines = SendMessageA(editor, SCI_GETLINECOUNT, 0, 0);
    const int64_t line = state.line < lines ? state.line : lines;
    SendMessageA(editor, SCI_GOTOLINE, static_cast<WPARAM>(line - 1), 0);
    SetFocus(editor);
    if (document == g_hwndCurrentDocument) RefreshStatusLine();
}

}  // namespace vp
