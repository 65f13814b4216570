// Resource ids shared by the resource script and the code.
#pragma once

#define IDI_APP 100
#define IDR_ACCEL 2000
#define IDR_MENU 10000

#define IDC_EDITOR 1001
#define IDC_STATUS 1002
#define IDC_CONSOLE 1003
#define IDC_SECTIONS 1004
#define IDC_MDICLIENT 3244
