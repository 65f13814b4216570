// Checks as you type: each document's text is checked in idle time, away from
// the typing, and its problems are marked in the editor, counted in the status
// bar, stepped through with F8 and listed in the console.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "files.h"
#include "problemtext.h"

namespace vp {

// Posted to a document window when the check of its text has ended.
constexpr UINT kCheckEndedMessage = WM_APP + 10;
// The document window's timer that waits for a pause in the changes.
constexpr UINT_PTR kCheckTimer = 29;
// How long the text must rest before it is checked.
constexpr UINT kCheckPauseMs = 400;
// While a check runs the document's timer looks in this often: an ended check
// whose message was lost is taken then, and a stopped one waited for.
constexpr UINT kCheckWatchMs = 500;
constexpr UINT kStoppedCheckWatchMs = 50;
// The editor marks at most this many problems; the status bar says when there are more.
constexpr size_t kMostMarks = 10000;
// A longer text is checked only when a command asks: its copy would cost as much memory again.
constexpr size_t kMostBytesCheckedAsYouType = 128u << 20;
// The editor's indicators for errors and warnings.
constexpr int kErrorMark = 8;    // INDICATOR_CONTAINER
constexpr int kWarningMark = 9;

// Whether the checks run as you type (the Tools menu's choice, kept in the settings).
bool ChecksOn();
// Sets the choice only; ApplyChecksChoice brings each document in line.
void SetChecksOn(bool on);
// A document after the choice changed: checked soon, or its marks and count gone.
void ApplyChecksChoice(HWND document);

// All the kept choices: as you type, the rules, the ignored numbers.
ChecksSettings CurrentChecksSettings();
void SetChecksSettings(const ChecksSettings& settings);

// Tools > Rules, Tools > Ignore This Problem's Number: changes the kept
// choices; true when they changed (each document then wants RecheckDocument).
bool ChangeChecksSetting(int command, HWND document);
// The rules or the ignored numbers changed: the document is checked again at once.
void RecheckDocument(HWND document);
// Tools > Check as INI, the document's own choice (for the session): a file
// whose name makes it no INI file is checked by the INI rules all the same.
// Not offered for an INI name, nor for a document without a name (INI already).
void ToggleCheckAsIni(HWND document);
// The Tools menu as it opens: the rules checked, what the document allows enabled.
void ShowChecksMenu(HMENU menu, HWND document);

// F8 and Check File wait for a check that takes long through this: it runs
// `wait` as long work (progress, paints, Esc), which stops the check when the
// progress answers false. Null: the wait holds the thread until the check ends.
using CheckWaitRunner = void (*)(HWND document, const std::function<void(const WorkProgress&)>& wait);
extern CheckWaitRunner g_runCheckWait;
// How long F8 and Check File wait for a check before the wait becomes long
// work: most checks end within it, and no progress bar blinks for them.
// Tests set 0, so that a check's speed does not decide which way it goes.
extern unsigned g_checkQuietWaitMs;

// The document's text, file name or encoding changed: it is checked again once the changes pause.
void NoteCheckedChange(HWND document);
// The document's check timer: starts the check once the text has rested.
void OnCheckTimer(HWND document);
// kCheckEndedMessage: takes the check's problems if the text is still the one checked.
void TakeCheckResult(HWND document);
void ForgetDocumentChecks(HWND document);

// The indicators' look (the system's colours in high contrast) and the hover time of `editor`.
void StyleProblemMarks(HWND editor, bool highContrast);
// SCN_DWELLSTART: the message of the mark under the mouse as a tip; SCN_DWELLEND takes it away.
void ShowProblemTip(HWND document, HWND editor, intptr_t position);
void HideProblemTip(HWND editor);

// The status bar's third part: "2 errors, 1 warning", "Not checked" for a file
// that is neither INF nor INI, or empty.
std::string ProblemCountStatus(HWND document);
// The message of the problem F8 went to, while the caret is still at `caret`; empty otherwise.
std::string ProblemAtCaret(HWND document, intptr_t caret);

// F8 and Shift+F8: the caret to the next or previous problem of `document`.
void GoToProblem(HWND document, bool forward);
// Tools > Check File: every problem of `document` as a line in its console.
void WriteProblemsToConsole(HWND document);

}  // namespace vp
