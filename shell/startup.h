// Files the system hands over: the command line, a second start's hand-over
// to the running frame, the recent files, and Go To Line.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vp {

// Posted to the frame to open the paths a hand-over brought, once no question is up.
constexpr UINT kOpenHandedFilesMessage = WM_APP + 2;
// What the frame answers to a hand-over it took.
constexpr LRESULT kHandOverTaken = 0x564F4B31;  // "VOK1"

// The words of the program's command line after its own name (UTF-8), split
// as Windows splits them (quotes, backslashes before quotes).
std::vector<std::string> CommandLineWords();
std::vector<std::string> CommandLineWordsOf(const wchar_t* commandLine);
// `name` as a full path, a relative name taken from `folder`.
std::string FullPathFrom(const std::string& folder, const std::string& name);
// A start's turn to look for a running frame and, finding none, to make its
// own: held from before the look until its frame exists (End), so that starts
// made at once (three files opened together) make one frame between them.
class StartTurn {
public:
    explicit StartTurn(bool take = true);
    ~StartTurn();
    void End();
    StartTurn(const StartTurn&) = delete;
    StartTurn& operator=(const StartTurn&) = delete;

private:
    HANDLE turn_ = nullptr;
};

// Hands the full paths to a frame that runs for this user on this desktop;
// true when it took them. A frame that does not answer within `waitMs` (busy
// or hung) is given up on, and the files are then never the frame's, however
// late the message reaches it.
bool HandOverToRunningFrame(const std::vector<std::string>& paths, DWORD waitMs = 5000);
// The name of the count a waiting sender keeps for its block; the frame takes
// it as it takes the files, the sender takes it back as it stops waiting.
std::wstring HandOverClaimName(uint32_t sender, uint32_t sentAt);
// The frame's side: takes a well-formed block and answers kHandOverTaken, or
// 0 (not taken) for a block whose sender stopped waiting, while the frame is
// closing, or when too many files wait already.
LRESULT TakeHandOver(HWND frame, const COPYDATASTRUCT* data);
// How many handed files may wait for a question to be answered.
constexpr size_t kMostWaitingPaths = 256;
// Opens what the hand-overs brought (kOpenHandedFilesMessage).
void OpenHandedFiles();
bool AnyHandedFilesWaiting();
// Opens each file of a start in its own document, as Open does, the last one
// in front; a name that is not there is said, not made. The empty first
// document goes when at least one file opened.
void OpenStartFiles(const std::vector<std::string>& paths);

constexpr char kRecentFilesName[] = "VostraPellam.ini";
// Where the recent files are kept: beside the program where it may write,
// else in the user's application data.
std::string RecentFilesPlace(const std::string& programFolder, const std::string& appData);
// Reads the list and shows it in the File menu, and whether the checks run as you type.
void LoadRecentFiles();
// Writes the settings file anew: the recent files and the checks' choice.
void KeepSettings();
// A file just opened or saved goes to the top of the list, which is written.
void NoteRecentFile(const std::string& path);
// The recent file of a menu command; false when the command is none.
bool OpenRecentFile(int command);
// The File menu shows the list (called as the menu opens).
void ShowRecentFiles(HMENU fileMenu);
// The list as it is now, for tests.
std::vector<std::string> RecentFilePaths();
// Where the list is written, replaceable for tests (empty: the usual place).
extern std::string g_recentFilesPlace;

// Go To Line: asks for a line of `document` and puts the caret at its start.
void GoToLine(HWND document);

}  // namespace vp
