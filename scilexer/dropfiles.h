// Force-included into the component's window code only: the component
// registers its drop target through ours, which also takes dropped files
// (the component itself refuses them).
#pragma once

#include <windows.h>

#include <ole2.h>

HRESULT VpRegisterDragDrop(HWND hwnd, IDropTarget *target);
#define RegisterDragDrop VpRegisterDragDrop
