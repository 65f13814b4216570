// Find and replace in the current document: the search state and the "Find ..." dialog.
#pragma once

#include <windows.h>

#include <string>

#include "resource.h"

namespace vp {

// Process-wide, kept across documents and dialog openings.
struct SearchState {
    std::string findText;
    std::string replaceText;
    // The code page the two texts are in: the dialog gives them in the code page
    // of the document it was used on, and a search of another converts them.
    UINT codePage = CP_ACP;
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
