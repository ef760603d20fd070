// Ids of the options sheet: its caption string, the three page templates and their controls. Shared by
// options_sheet.rc and the pages; the numbers are the pages' own (each page is a dialog of its own, so
// page 2's 1041 and page 3's 1041 do not meet).
#pragma once

#define IDS_OPTIONS_CAPTION 102
#define IDD_OPTIONS_MEMORY 103
#define IDD_OPTIONS_KEYER 104
#define IDD_OPTIONS_OTHER 105

// "CWメッセージメモリ": the twelve memory edits 1012 ... 1023 are F1 ... F12 of the shown bank.
#define IDC_OPT1_MEMORY_F1 1012
#define IDC_OPT1_BANK_A 1024
#define IDC_OPT1_BANK_B 1025
#define IDC_OPT1_MYCALL 1026
#define IDC_OPT1_SUBST1 1027
#define IDC_OPT1_SUBST9 1028
#define IDC_OPT1_CQ_INTERVAL 1029
#define IDC_OPT1_SUBST0 1030
#define IDC_OPT1_NUMBER 1049

// "キーヤ設定"
#define IDC_OPT2_PTT_BEFORE 1031
#define IDC_OPT2_PTT_AFTER 1032
#define IDC_OPT2_WEIGHT_DOT 1033
#define IDC_OPT2_WEIGHT_DASH 1034
#define IDC_OPT2_PTT 1037
#define IDC_OPT2_PADDLE_REVERSE 1038
#define IDC_OPT2_SIDE_TONE 1039
#define IDC_OPT2_PITCH 1040
#define IDC_OPT2_PADDLE_DECODE 1041
#define IDC_OPT2_PTT_CQ_MACHINE 1042
#define IDC_OPT2_WPM 1044

// "その他"
#define IDC_OPT3_LOG_TIME 1041
#define IDC_OPT3_TOPMOST 1042
#define IDC_OPT3_FN8 1043
#define IDC_OPT3_FN12 1045
#define IDC_OPT3_ZLOG_KEY 1048
#define IDC_OPT3_CLOSE_ANYWAY 1050
#define IDC_OPT3_CW_ALWAYS 1051
#define IDC_OPT3_HOOK_ANYWAY 1052
#define IDC_OPT3_END_GM 1054
#define IDC_OPT3_END_GA 1055
#define IDC_OPT3_END_GE 1057
#define IDC_OPT3_SPY_HL_KEY 1058
