// The frame's commands: what each does on the frame's windows, the check marks of its menu and the
// notifications of its bars. Which command is which is app/frame_commands.h's table.
#include "app/win/frame/main_frame.h"

#include "app/frame_commands.h"
#include "app/win/base/text_win32.h"
#include "app/win/dialogs/about_dlg.h"
#include "app/win/log/log_print.h"
#include "app/win/options/options_sheet.h"
#include "app/win/resource.h"

#include <commctrl.h>
#include <shellapi.h>

void CMainFrame::OnCommand(int nId, int nCode, HWND hControl)
{
    if (nId == IDW_LOG_VIEW)
    {
        // Typing, cutting, pasting and inserted text mark the log; the program's own rewrites do not.
        if (nCode == EN_CHANGE && !m_view.IsQuietChange())
            m_doc.SetModifiedFlag(true);
        return;
    }
    // Commands posted by other programs arrive while a dialog is open too: never a second one over it.
    if (CommandOpensDialog(nId) && BringOpenDialogForward())
        return;
    RunFrameCommand(*this, nId, nCode == BN_CLICKED || !hControl);
}

LRESULT CMainFrame::OnNotify(NMHDR* pHeader)
{
    if (!pHeader)
        return 0;
    if (pHeader->idFrom == IDC_CW_SPIN && pHeader->code == UDN_DELTAPOS)
    {
        OnSpinDelta(reinterpret_cast<NMUPDOWN*>(pHeader)->iDelta);
        return 0; // the control may move
    }
    if (pHeader->code == TTN_GETDISPINFOW)
    {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHeader);
        static std::wstring tip;
        tip = PromptLine(static_cast<UINT>(pHeader->idFrom), 1);
        pInfo->lpszText = tip.data();
        return 0;
    }
    if (pHeader->hwndFrom == m_wndToolBar.GetSafeHwnd() && pHeader->code == TBN_HOTITEMCHANGE)
    {
        // Fly-by prompts: the pointed button's prompt in the message pane.
        const auto* pHot = reinterpret_cast<NMTBHOTITEM*>(pHeader);
        m_nPromptButton = (pHot->dwFlags & HICF_LEAVING) ? 0 : pHot->idNew;
        m_strPrompt = m_nPromptButton ? PromptLine(static_cast<UINT>(m_nPromptButton), 0) : std::wstring();
        OnIdle();
        return 0;
    }
    return 0;
}

void CMainFrame::OnSpinDelta(int nDelta)
{
    const int nWpm = SpeedAfterSpinDelta(m_state.m_nWpm, nDelta);
    if (nWpm != m_state.m_nWpm)
        SetWpm(nWpm);
}

void CMainFrame::OnFnButton(int nIndex)
{
    m_core.OnFnCommand(kFirstFnButton + nIndex);
}

void CMainFrame::OnRecentFile(int nIndex)
{
    m_doc.OnFileMru(nIndex);
}

void CMainFrame::OnSendText()
{
    m_core.OnSendText();
}

void CMainFrame::OnFileNew()
{
    m_doc.OnFileNew();
}

void CMainFrame::OnFileOpen()
{
    m_doc.OnFileOpen();
}

void CMainFrame::OnFileSave()
{
    m_doc.OnFileSave();
}

void CMainFrame::OnFileSaveAs()
{
    m_doc.OnFileSaveAs();
}

void CMainFrame::OnFilePrint()
{
    PrintLog(m_hWnd, m_view.GetText(), m_doc.Title());
}

void CMainFrame::OnAppExit()
{
    PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CMainFrame::OnBankSwitch()
{
    m_core.OnBankSwitch();
}

void CMainFrame::OnToggleFnBar()
{
    m_docking.ShowBar(m_wndFnBar, !m_wndFnBar.IsVisible());
}

void CMainFrame::OnToggleCwBar()
{
    m_docking.ShowBar(m_wndCwBar, !m_wndCwBar.IsVisible());
}

void CMainFrame::OnToggleToolBar()
{
    m_docking.ShowBar(m_wndToolBar, !m_wndToolBar.IsVisible());
}

void CMainFrame::OnToggleStatusBar()
{
    HWND hStatus = m_wndStatusBar.GetSafeHwnd();
    ShowWindow(hStatus, IsWindowVisible(hStatus) ? SW_HIDE : SW_SHOWNA);
    RecalcLayout();
}

void CMainFrame::OnAlwaysOnTop()
{
    // Decided from the window as it is, not from the flag.
    SetTopmost(!IsTopmost());
}

bool CMainFrame::IsTopmost()
{
    return (GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void CMainFrame::SetTopmost(bool bTopmost)
{
    // The frame alone, then its owned windows after it: Wine does not make a window topmost when it
    // places its owned windows (an open options sheet, floating bars) first.
    SetWindowPos(m_hWnd, bTopmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    KeepOwnedAbove();
    m_state.m_bViewTop = bTopmost ? 1 : 0;
}

void CMainFrame::OnFnBar8()
{
    if (m_state.m_bFn12 == 1)
    {
        m_state.m_bFn12 = 0;
        ShowBank(m_state.ShownBank(), 8);
    }
}

void CMainFrame::OnFnBar12()
{
    if (m_state.m_bFn12 == 0)
    {
        m_state.m_bFn12 = 1;
        ShowBank(m_state.ShownBank(), 12);
    }
}

void CMainFrame::SetFn12(int bOn)
{
    if (bOn)
        OnFnBar12();
    else
        OnFnBar8();
}

void CMainFrame::OnKanaKey()
{
    PressKanaKey();
}

void CMainFrame::OnShowManual()
{
    // The system's own notepad, by its full path, with the manual of the working folder at start-up by
    // its full path: nothing named like them in the working folder is ever run.
    wchar_t system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || m_strStartFolder.empty())
        return;
    const std::wstring notepad = std::wstring(system) + L"\\notepad.exe";
    std::wstring manual = m_strStartFolder;
    if (!manual.empty() && manual.back() != L'\\')
        manual += L'\\';
    manual = L"\"" + manual + L"ZelkHL.txt\"";
    ShellExecuteW(m_hWnd, L"open", notepad.c_str(), manual.c_str(), nullptr, SW_SHOWNORMAL);
}

void CMainFrame::OnOptions()
{
    RunOptionsSheet(*this);
    // Wine does not make a window topmost while a dialog it owns is open: what OK or 適用 chose is put
    // in force again once the sheet has closed.
    if (IsTopmost() != (m_state.m_bViewTop == 1))
        SetTopmost(m_state.m_bViewTop == 1);
}

void CMainFrame::OnAbout()
{
    CAboutDlg dlg;
    dlg.DoModal(m_hWnd);
}

void CMainFrame::SendToEditTarget(UINT msg)
{
    // The log view is the frame's view; an edit box of the CW bar with the focus takes its own.
    HWND hTarget = m_view.GetSafeHwnd();
    HWND hFocus = GetFocus();
    if (hFocus && hFocus != hTarget && IsChild(m_wndCwBar.GetSafeHwnd(), hFocus))
        hTarget = hFocus;
    SendMessageW(hTarget, msg, 0, 0);
}

void CMainFrame::OnEditUndo()
{
    SendToEditTarget(WM_UNDO);
}

void CMainFrame::OnEditCut()
{
    SendToEditTarget(WM_CUT);
}

void CMainFrame::OnEditCopy()
{
    SendToEditTarget(WM_COPY);
}

void CMainFrame::OnEditPaste()
{
    SendToEditTarget(WM_PASTE);
}

bool CMainFrame::IsToolBarShown()
{
    return m_wndToolBar.IsVisible();
}

bool CMainFrame::IsStatusBarShown()
{
    return IsWindowVisible(m_wndStatusBar.GetSafeHwnd()) != FALSE;
}

bool CMainFrame::IsFnBarShown()
{
    return m_wndFnBar.IsVisible();
}

bool CMainFrame::IsCwBarShown()
{
    return m_wndCwBar.IsVisible();
}

bool CMainFrame::IsFn8()
{
    return m_state.m_bFn12 == 0;
}

bool CMainFrame::IsFn12()
{
    return m_state.m_bFn12 == 1;
}

void CMainFrame::OnInitMenuPopup(HMENU hMenu)
{
    for (const MenuCheck& check : MenuChecks(*this))
        CheckMenuItem(hMenu, static_cast<UINT>(check.nId),
                      MF_BYCOMMAND | (check.bChecked ? MF_CHECKED : MF_UNCHECKED));
    UpdateRecentFileMenu(hMenu);
}

void CMainFrame::UpdateRecentFileMenu(HMENU hMenu)
{
    // Only the file menu holds the list's entries (or its grey placeholder).
    int nFirst = -1;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        const UINT nId = GetMenuItemID(hMenu, i);
        if (nId >= ID_FILE_MRU_FILE1 && nId < ID_FILE_MRU_FILE1 + RecentFileList::kSize)
        {
            if (nFirst < 0)
                nFirst = i;
            DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            --i;
        }
    }
    if (nFirst < 0)
        return;
    const auto& paths = m_recent.Paths();
    if (paths.empty())
    {
        // "最近使ったファイル"
        InsertMenuW(hMenu, static_cast<UINT>(nFirst), MF_BYPOSITION | MF_STRING | MF_GRAYED,
                    ID_FILE_MRU_FILE1, L"\x6700\x8FD1\x4F7F\x3063\x305F\x30D5\x30A1\x30A4\x30EB");
        return;
    }
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const std::wstring text = L"&" + std::to_wstring(i + 1) + L" " + WideFromAnsi(paths[i]);
        InsertMenuW(hMenu, static_cast<UINT>(nFirst) + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                    ID_FILE_MRU_FILE1 + i, text.c_str());
    }
}

void CMainFrame::OnMenuSelect(UINT nId, UINT nFlags, HMENU hMenu)
{
    if (nFlags == 0xFFFF && !hMenu)
    {
        m_bInMenu = false;
        m_strPrompt.clear();
    }
    else
    {
        m_bInMenu = true;
        m_nPromptButton = 0;
        m_strPrompt = (nFlags & (MF_POPUP | MF_SEPARATOR)) ? std::wstring() : PromptLine(nId, 0);
    }
    OnIdle();
}
