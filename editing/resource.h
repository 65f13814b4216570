// Every resource, control and command id: the one list that the resource
// script and the code both include. Plain defines, so the resource compiler reads it too.
#pragma once

#define IDI_APP 100

#define IDR_MENU 10000
#define IDM_FILE_NEWWINDOW 10099
#define IDM_FILE_NEW 10004
#define IDM_FILE_OPEN 10002
#define IDM_FILE_SAVE 10003
#define IDM_FILE_SAVEAS 10033
#define IDM_FILE_EXIT 10001
#define IDM_ENCODING_ANSI 10041
#define IDM_ENCODING_UTF8 10042
#define IDM_ENCODING_UTF8BOM 10043
#define IDM_ENCODING_UTF16LEBOM 10044
#define IDM_EDIT_CUT 10030
#define IDM_EDIT_COPY 10029
#define IDM_EDIT_PASTE 10031
#define IDM_EDIT_FIND 10021
#define IDM_EDIT_FINDNEXT 10022
#define IDM_EDIT_REFRESHSECTIONS 10006
#define IDM_EDIT_NEXTPANE 10051
#define IDM_EDIT_PREVIOUSPANE 10052
#define IDM_TOOLS_EXPLOREFILE 10009
#define IDM_TOOLS_EXPLOREAPP 10012
#define IDM_HELP_ABOUT 10101

#define IDR_ACCEL 2000

#define IDC_EDITOR 1001
#define IDC_STATUS 1002
#define IDC_CONSOLE 1003
#define IDC_SECTIONS 1004
#define IDC_MDICLIENT 3244

#define IDD_FIND 2500
#define IDC_FINDTEXT 2001
#define IDC_REPLACETEXT 2002
#define IDC_MATCHCASE 2003
#define IDC_REPLACEALL 2008
#define IDC_REPLACELABEL 2009
#define IDC_REPLACE 2010
#define IDC_NEXT 2501
#define IDC_HELPFIND 2502
#define IDC_HELPNEXT 2503
#define IDC_HELPREPLACE 2504
#define IDC_HELPREPLACEALL 2505

// The product's home page, opened by About.
#define VP_HOME_PAGE "https://vostrapellam.example.org/"
