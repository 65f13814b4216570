// The one tab strip and the list of document windows behind it.
#include "app.h"

#include <commctrl.h>

#include "doccontrols.h"
#include "resource.h"
#include "widetext.h"

namespace vp {

std::vector<HWND> g_documents;

namespace {

BOOL CALLBACK AddDocument(HWND hwnd, LPARAM) {
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (lstrcmpiA(name, kDocumentClass) == 0) g_documents.push_back(hwnd);
    return TRUE;
}

}  // namespace

HWND MdiClient() { return GetDlgItem(g_hwndFrame, IDC_MDICLIENT); }

void ListDocuments() {
    g_documents.clear();
    EnumChildWindows(MdiClient(), AddDocument, 0);
}

void RefreshTabs() {
    ListDocuments();
    SendMessageA(g_hwndTabs, TCM_DELETEALLITEMS, 0, 0);
    for (HWND document : g_documents) {
        wchar_t title[kFileNameCapacity + 1] = {};
        GetWindowTextW(document, title, kFileNameCapacity + 1);
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = title;
        item.lParam = reinterpret_cast<LPARAM>(document);
        SendMessageW(g_hwndTabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

}  // namespace vp
