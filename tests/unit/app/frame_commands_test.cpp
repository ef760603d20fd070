#include "app/frame_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records every command it is asked to run; its check-mark states are set by the test.
class RecordingFrame : public FrameCommands
{
public:
    std::vector<std::string> calls;
    bool bToolBar = true, bStatusBar = true, bFnBar = true, bCwBar = false;
    bool bTopmost = false, bFn12 = true, bKana = false;

    void OnFnButton(int nIndex) override { calls.push_back("FnButton " + std::to_string(nIndex)); }
    void OnRecentFile(int nIndex) override { calls.push_back("RecentFile " + std::to_string(nIndex)); }
    void OnSendText() override { calls.push_back("SendText"); }
    void OnSpeedPane() override { calls.push_back("SpeedPane"); }
    void OnOptions() override { calls.push_back("Options"); }
    void OnFileNew() override { calls.push_back("FileNew"); }
    void OnFileOpen() override { calls.push_back("FileOpen"); }
    void OnFileSave() override { calls.push_back("FileSave"); }
    void OnFileSaveAs() override { calls.push_back("FileSaveAs"); }
    void OnFilePrint() override { calls.push_back("FilePrint"); }
    void OnAppExit() override { calls.push_back("AppExit"); }
    void OnAbout() override { calls.push_back("About"); }
    void OnEditUndo() override { calls.push_back("EditUndo"); }
    void OnEditCut() override { calls.push_back("EditCut"); }
    void OnEditCopy() override { calls.push_back("EditCopy"); }
    void OnEditPaste() override { calls.push_back("EditPaste"); }
    void OnKanaKey() override { calls.push_back("KanaKey"); }
    void OnToggleToolBar() override { calls.push_back("ToggleToolBar"); }
    void OnToggleStatusBar() override { calls.push_back("ToggleStatusBar"); }
    void OnToggleFnBar() override { calls.push_back("ToggleFnBar"); }
    void OnToggleCwBar() override { calls.push_back("ToggleCwBar"); }
    void OnAlwaysOnTop() override { calls.push_back("AlwaysOnTop"); }
    void OnFnBar8() override { calls.push_back("FnBar8"); }
    void OnFnBar12() override { calls.push_back("FnBar12"); }
    void OnBankSwitch() override { calls.push_back("BankSwitch"); }
    void OnShowManual() override { calls.push_back("ShowManual"); }

    bool IsToolBarShown() override { return bToolBar; }
    bool IsStatusBarShown() override { return bStatusBar; }
    bool IsFnBarShown() override { return bFnBar; }
    bool IsCwBarShown() override { return bCwBar; }
    bool IsTopmost() override { return bTopmost; }
    bool IsFn8() override { return !bFn12; }
    bool IsFn12() override { return bFn12; }
    bool IsKanaLockOn() override { return bKana; }
};
} // namespace

// The ids as the resource script, the bars and other programs' posted commands carry them.
TEST(FrameCommands, EachIdRunsItsCommandAndKnowsWhetherItOpensADialog)
{
    const struct
    {
        int nId;
        const char* call;
        bool bOpens;
    } cases[] = {
        {1000, "FnButton 0", false}, // Fn buttons send; with Shift the editor guards itself
        {1011, "FnButton 11", false},
        {57616, "RecentFile 0", true}, // a recent file: may ask to save the changed log first
        {57619, "RecentFile 3", true},
        {1061, "SendText", false},
        {32772, "SpeedPane", true}, // the speed pane's click: the speed pop-up
        {32776, "Options", true},   // menu
        {1059, "Options", true},    // the CW bar's button
        {57600, "FileNew", true},   // may ask to save
        {57601, "FileOpen", true},
        {57603, "FileSave", true}, // Save As when untitled
        {57604, "FileSaveAs", true},
        {57607, "FilePrint", true},
        {57665, "AppExit", true}, // may ask to save
        {57664, "About", true},
        {57643, "EditUndo", false},
        {57635, "EditCut", false},
        {57634, "EditCopy", false},
        {57637, "EditPaste", false},
        {32777, "KanaKey", false},
        {59392, "ToggleToolBar", false},
        {59393, "ToggleStatusBar", false},
        {32771, "ToggleFnBar", false},
        {32780, "ToggleCwBar", false},
        {32773, "AlwaysOnTop", false},
        {32774, "FnBar8", false},
        {32775, "FnBar12", false},
        {32778, "BankSwitch", false},
        {32779, "ShowManual", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nId);
        RecordingFrame frame;
        EXPECT_TRUE(RunFrameCommand(frame, c.nId, true));
        EXPECT_EQ(frame.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(c.bOpens, CommandOpensDialog(c.nId));
    }
}

TEST(FrameCommands, IdsOutsideTheTableRunNothing)
{
    // 999 and 1012 next to the Fn buttons, 57615 and 57620 next to the recent files, the F6 pane keys,
    // the log view's own notifications, the speed spin control.
    for (int nId : {0, 999, 1012, 57615, 57620, 57680, 57681, 59648, 1060})
    {
        SCOPED_TRACE(nId);
        RecordingFrame frame;
        EXPECT_FALSE(RunFrameCommand(frame, nId, true));
        EXPECT_TRUE(frame.calls.empty());
        EXPECT_FALSE(CommandOpensDialog(nId));
    }
}

TEST(FrameCommands, AButtonsOtherNotificationsAreNotItsCommand)
{
    RecordingFrame frame;
    // An Fn button's focus notification sends nothing; the CW bar's buttons keep their commands.
    EXPECT_FALSE(RunFrameCommand(frame, 1003, false));
    EXPECT_TRUE(RunFrameCommand(frame, 1061, false));
    EXPECT_TRUE(RunFrameCommand(frame, 1059, false));
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"SendText", "Options"}));
}

TEST(FrameCommands, MenuCheckMarksFollowTheFramesState)
{
    RecordingFrame frame;
    frame.bCwBar = false;
    frame.bTopmost = true;
    frame.bFn12 = true;
    frame.bKana = true;
    std::vector<std::pair<int, bool>> marks;
    for (const MenuCheck& check : MenuChecks(frame))
        marks.emplace_back(check.nId, check.bChecked);
    const std::vector<std::pair<int, bool>> expected = {
        {32777, true},  // Kana lock
        {59392, true},  // tool bar
        {59393, true},  // status bar
        {32771, true},  // Fn bar
        {32780, false}, // CW bar
        {32773, true},  // always on top
        {32774, false}, // 8 Fn buttons
        {32775, true},  // 12 Fn buttons
    };
    EXPECT_EQ(marks, expected);

    frame.bFn12 = false;
    frame.bTopmost = false;
    marks.clear();
    for (const MenuCheck& check : MenuChecks(frame))
        marks.emplace_back(check.nId, check.bChecked);
    EXPECT_EQ(marks[5], std::make_pair(32773, false));
    EXPECT_EQ(marks[6], std::make_pair(32774, true));
    EXPECT_EQ(marks[7], std::make_pair(32775, false));
    EXPECT_TRUE(frame.calls.empty()); // reading the marks runs no command
}
