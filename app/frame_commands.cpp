#include "app/frame_commands.h"

#include "app/command_ids.h"
#include "app/shell_rules.h"
#include "cw/frame_host.h"

namespace
{
using F = FrameCommands;

// One command with its handler.
constexpr FrameCommand Run(int nId, void (F::*pRun)(), bool bOpensDialog = false,
                           bool (F::*pChecked)() = nullptr)
{
    return {nId, 1, pRun, nullptr, bOpensDialog, false, pChecked};
}

// The F6 pane keys of the accelerators reach the frame too, and do nothing: the frame has one pane.
const FrameCommand kCommands[] = {
    {kFirstFnButton, kFnButtonCount, nullptr, &F::OnFnButton, false, true, nullptr},
    {ID_FILE_MRU_FILE1, RecentFileList::kSize, nullptr, &F::OnRecentFile, true, false, nullptr},
    Run(IDC_CW_SEND, &F::OnSendText),
    Run(ID_INDICATOR_WPM, &F::OnSpeedPane, true),
    Run(IDC_CW_OPTIONS, &F::OnOptions, true),
    Run(ID_TOOL_OPTIONS, &F::OnOptions, true),
    Run(ID_FILE_NEW, &F::OnFileNew, true),
    Run(ID_FILE_OPEN, &F::OnFileOpen, true),
    Run(ID_FILE_SAVE, &F::OnFileSave, true),
    Run(ID_FILE_SAVE_AS, &F::OnFileSaveAs, true),
    Run(ID_FILE_PRINT, &F::OnFilePrint, true),
    Run(ID_APP_EXIT, &F::OnAppExit, true),
    Run(ID_APP_ABOUT, &F::OnAbout, true),
    Run(ID_EDIT_UNDO, &F::OnEditUndo),
    Run(ID_EDIT_CUT, &F::OnEditCut),
    Run(ID_EDIT_COPY, &F::OnEditCopy),
    Run(ID_EDIT_PASTE, &F::OnEditPaste),
    Run(ID_EDIT_KANA, &F::OnKanaKey, false, &F::IsKanaLockOn),
    Run(ID_VIEW_TOOLBAR, &F::OnToggleToolBar, false, &F::IsToolBarShown),
    Run(ID_VIEW_STATUS_BAR, &F::OnToggleStatusBar, false, &F::IsStatusBarShown),
    Run(ID_VIEW_FNBAR, &F::OnToggleFnBar, false, &F::IsFnBarShown),
    Run(ID_VIEW_CWBAR, &F::OnToggleCwBar, false, &F::IsCwBarShown),
    Run(ID_VIEW_TOPMOST, &F::OnAlwaysOnTop, false, &F::IsTopmost),
    Run(ID_VIEW_FN8, &F::OnFnBar8, false, &F::IsFn8),
    Run(ID_VIEW_FN12, &F::OnFnBar12, false, &F::IsFn12),
    Run(ID_BANK_SWITCH, &F::OnBankSwitch),
    Run(ID_HELP_MANUAL, &F::OnShowManual),
};
} // namespace

const FrameCommand* FindFrameCommand(int nId)
{
    for (const FrameCommand& c : kCommands)
    {
        if (nId >= c.nId && nId < c.nId + c.nCount)
            return &c;
    }
    return nullptr;
}

bool CommandOpensDialog(int nId)
{
    const FrameCommand* pCommand = FindFrameCommand(nId);
    return pCommand && pCommand->bOpensDialog;
}

bool RunFrameCommand(FrameCommands& frame, int nId, bool bClick)
{
    const FrameCommand* pCommand = FindFrameCommand(nId);
    if (!pCommand || (pCommand->bClicksOnly && !bClick))
        return false;
    if (pCommand->pRunAt)
        (frame.*pCommand->pRunAt)(nId - pCommand->nId);
    else
        (frame.*pCommand->pRun)();
    return true;
}

std::vector<MenuCheck> MenuChecks(FrameCommands& frame)
{
    std::vector<MenuCheck> checks;
    for (const FrameCommand& c : kCommands)
    {
        if (c.pChecked)
            checks.push_back({c.nId, (frame.*c.pChecked)()});
    }
    return checks;
}
