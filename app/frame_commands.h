// The commands of the main frame in one table: every id that reaches the frame as a command (menu,
// accelerators, tool bar, status bar, the bars' buttons, WM_COMMAND posted by other programs), what it
// does, whether it may open a modal dialog and which menu check mark shows its state. The Win32 frame
// implements FrameCommands; running a command, the rule for open dialogs and the check marks all read
// the same table, so a command added in one place is added everywhere.
#pragma once

#include <vector>

// What the frame does for a command, and the states its menu shows with check marks.
class FrameCommands
{
public:
    virtual ~FrameCommands() = default;

    virtual void OnFnButton(int nIndex) = 0;   // 0..11: the memory of the shown bank
    virtual void OnRecentFile(int nIndex) = 0; // 0..3: an entry of the recent-file list
    virtual void OnSendText() = 0;             // the CW bar's send button
    virtual void OnSpeedPane() = 0;            // a click on the status bar's speed pane
    virtual void OnOptions() = 0;
    virtual void OnFileNew() = 0;
    virtual void OnFileOpen() = 0;
    virtual void OnFileSave() = 0;
    virtual void OnFileSaveAs() = 0;
    virtual void OnFilePrint() = 0;
    virtual void OnAppExit() = 0;
    virtual void OnAbout() = 0;
    virtual void OnEditUndo() = 0;
    virtual void OnEditCut() = 0;
    virtual void OnEditCopy() = 0;
    virtual void OnEditPaste() = 0;
    virtual void OnKanaKey() = 0;
    virtual void OnToggleToolBar() = 0;
    virtual void OnToggleStatusBar() = 0;
    virtual void OnToggleFnBar() = 0;
    virtual void OnToggleCwBar() = 0;
    virtual void OnAlwaysOnTop() = 0;
    virtual void OnFnBar8() = 0;
    virtual void OnFnBar12() = 0;
    virtual void OnBankSwitch() = 0;
    virtual void OnShowManual() = 0;

    virtual bool IsToolBarShown() = 0;
    virtual bool IsStatusBarShown() = 0;
    virtual bool IsFnBarShown() = 0;
    virtual bool IsCwBarShown() = 0;
    virtual bool IsTopmost() = 0;
    virtual bool IsFn8() = 0;
    virtual bool IsFn12() = 0;
    virtual bool IsKanaLockOn() = 0;
};

struct FrameCommand
{
    int nId;
    // 1, or the ids nId .. nId + nCount - 1 of a row of buttons or list entries; pRunAt gets the index.
    int nCount;
    void (FrameCommands::*pRun)();
    void (FrameCommands::*pRunAt)(int nIndex);
    // It opens a modal dialog, or may (New, Exit and a recent file ask to save a changed log first).
    bool bOpensDialog;
    // A button's other notifications (focus, double click) are not this command: only a click, a menu
    // or accelerator, or a command posted without a control runs it.
    bool bClicksOnly;
    bool (FrameCommands::*pChecked)(); // nullptr: no check mark
};

// The entry for a command id; nullptr for an id the frame does not handle.
const FrameCommand* FindFrameCommand(int nId);

// While a dialog of the program is open, a command that opens one brings that dialog forward instead.
bool CommandOpensDialog(int nId);

// Runs the command nId on frame. bClick: it came from a click, a menu, an accelerator or without a
// control. False when nothing ran (an id the frame does not handle, or a button's other notification).
bool RunFrameCommand(FrameCommands& frame, int nId, bool bClick);

struct MenuCheck
{
    int nId;
    bool bChecked;
};
// The check mark of every command that has one, as the frame's state is now.
std::vector<MenuCheck> MenuChecks(FrameCommands& frame);
