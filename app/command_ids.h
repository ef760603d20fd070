// The ids of the commands that reach the frame: from its menu, accelerators, tool bar, status bar and
// the CW bar's options button. Plain definitions without a Windows header, so that the portable rules
// of the shell and the resource script share them.
#pragma once

// Commands of the frame
#define ID_VIEW_FNBAR 32771
#define ID_INDICATOR_WPM 32772
#define ID_VIEW_TOPMOST 32773
#define ID_VIEW_FN8 32774
#define ID_VIEW_FN12 32775
#define ID_TOOL_OPTIONS 32776
#define ID_EDIT_KANA 32777
#define ID_BANK_SWITCH 32778
#define ID_HELP_MANUAL 32779
#define ID_VIEW_CWBAR 32780

// The platform's standard commands
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PRINT 57607
#define ID_FILE_MRU_FILE1 57616
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_UNDO 57643
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681

// The show/hide commands of the tool bar and status bar (also the bars' window ids)
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

// The CW bar's options and send buttons, commands of the frame
#define IDC_CW_OPTIONS 1059
#define IDC_CW_SEND 1061
