// Resource and command ids, shared by the resource script and the code. The numbers of the
// platform's standard commands, bars and strings are kept, so menus, accelerators and the tool bar
// use the values operators' tools and macros know.
#pragma once

#include "app/command_ids.h"

// Frame resources: menu, accelerators, tool bar, icon and document string.
#define IDR_MAINFRAME 127

// Dialogs
#define IDD_ABOUTBOX 100
#define IDD_FNBAR 130
#define IDD_WPM 131
#define IDD_CWBAR 132
#define IDD_FNEDIT 134

// Fn bar: buttons 1000..1011
#define IDC_FN01 1000
// CW bar (its send and options buttons, commands, are in app/command_ids.h)
#define IDC_CW_WPM 1044
#define IDC_CW_TEXT 1046
#define IDC_CW_SPIN 1060
// Memory editor
#define IDC_FNEDIT_TEXT 1053
// Speed pop-up
#define IDC_WPM_SLIDER 1046
#define IDC_WPM_TEXT 1047
// About box
#define IDC_ABOUT_VERSION 1070
#define IDC_ABOUT_NOTICE 1071

// Window ids of the standard bars and the view
#define IDW_TOOLBAR 59392
#define IDW_STATUS_BAR 59393
#define IDW_LOG_VIEW 59648

// Status bar indicators
#define ID_INDICATOR_KANA 59142
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_SCRL 59139

// Strings
#define IDS_APP_TITLE 57344
#define IDS_IDLE_MESSAGE 57345
#define IDS_UNTITLED 61441
#define IDS_SAVE_CHANGES 61442
#define IDS_FILE_TOO_LARGE 61443
#define IDS_OPEN_FAILED 61444
#define IDS_SAVE_FAILED 61445
#define IDS_CREATE_FAILED 61447
#define IDS_ALL_FILES 61448
#define IDS_ABOUT_NOTICE 61449
#define IDS_PRINT_FAILED 61450
#define IDS_SETTINGS_NOT_WRITTEN 61451
#define IDS_SETTINGS_NOT_READ 61481
#define IDS_SETTINGS_UNICODE 61482
#define IDS_ODD_BYTES 61461
#define IDS_ODD_BYTES_LOST 61462
#define IDS_RECOVERY_OFFER 61463
#define IDS_RECOVERY_TOO_LARGE 61464
