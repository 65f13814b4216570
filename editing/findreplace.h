// Find and replace in the current document: the search state and the "Find ..." dialog.
#pragma once

#include <windows.h>

#include <string>

namespace vp {

// The dialog's control ids, shared with the resource script.
constexpr int kIdFindText = 2001;
constexpr int kIdReplaceText = 2002;
constexpr int kIdMatchCase = 2003;
constexpr int kIdReplaceAll = 2008;
constexpr int kIdReplace = 2010;
constexpr int kIdNext = 2501;
constexpr int kIdFindDialog = 2500;

// Process-wide, kept across documents and dialog openings.
struct SearchState {
    std::string findText;
    std::string replaceText;
    int flags = 0;  // SCFIND_MATCHCASE or 0
    long matchStart = -1;
    long resume = 0;
    bool matchHeld = false;
};

extern SearchState g_search;
extern bool g_findDialogOpen;

// Each works on the current document's editor; the controls are looked up first.
void FindFromStart();
bool FindNext();
void ReplaceSelection();
void ReplaceAll();

INT_PTR CALLBACK FindDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally, without an owner, unless one is open already.
void RunFindDialog();

}  // namespace vp
