// The current document and the shared control handles every editing feature uses.
#include "doccontrols.h"

namespace vp {

HWND g_hwndCurrentDocument = nullptr;
HWND g_hwndEditor = nullptr;
HWND g_hwndStatus = nullptr;
HWND g_hwndConsole = nullptr;
HWND g_hwndSections = nullptr;
bool g_statusLineHold = false;
std::string g_fileName;

void LookUpControls(HWND document) {
    g_hwndEditor = GetDlgItem(document, IDC_EDITOR);
    g_hwndStatus = GetDlgItem(document, IDC_STATUS);
    g_hwndConsole = GetDlgItem(document, IDC_CONSOLE);
    g_hwndSections = GetDlgItem(document, IDC_SECTIONS);
}

void LookUpCurrentControls() { LookUpControls(g_hwndCurrentDocument); }

const char* DocumentFile(HWND document) { return static_cast<const char*>(GetPropA(document, kFileProp)); }

}  // namespace vp
