// The frame's window rules: its least height, the message pane, the speed pop-up and a log handed
// over by a second start.
#include "app/win/frame/main_frame.h"

#include "app/keyer_pane.h"

#include "app/win/base/text_win32.h"
#include "app/win/dialogs/wpm_dlg.h"
#include "app/win/resource.h"

#include <algorithm>
#include <vector>

int CMainFrame::MinHeight() const
{
    RECT rcWindow = {}, rcClient = {}, rcView = {}, rcViewClient = {};
    GetWindowRect(m_hWnd, &rcWindow);
    GetClientRect(m_hWnd, &rcClient);
    HWND hView = m_view.GetSafeHwnd();
    GetWindowRect(hView, &rcView);
    GetClientRect(hView, &rcViewClient);
    int nAround = (rcWindow.bottom - rcWindow.top) - (rcClient.bottom - rcClient.top) +
                  m_docking.LyingRowsHeight() + (rcView.bottom - rcView.top) - rcViewClient.bottom;
    HWND hStatus = m_wndStatusBar.GetSafeHwnd();
    if (IsWindowVisible(hStatus))
        nAround += m_wndStatusBar.Height();
    // The lines start below the edit's own margin at the top (a pixel under Wine, which EM_GETRECT
    // does not tell); as much is kept free at the bottom.
    RECT rcFormat = {};
    SendMessageW(hView, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rcFormat));
    nAround += 2 * std::max<int>(1, std::min<int>(rcFormat.top, 8));

    int nLine = 0;
    if (HDC hdc = GetDC(hView))
    {
        HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hView, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm = {};
        if (GetTextMetricsW(hdc, &tm))
            nLine = tm.tmHeight;
        SelectObject(hdc, hOld);
        ReleaseDC(hView, hdc);
    }
    return MinFrameHeight(nAround, nLine);
}

void CMainFrame::KeepLogVisible()
{
    // Minimized, the window has no height of its own to keep; growing runs the layout again once.
    if (m_bGrowing || !m_view.GetSafeHwnd() || IsIconic(m_hWnd))
        return;
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    const int nMin = MinHeight();
    if (rc.bottom - rc.top >= nMin)
        return;
    m_bGrowing = true;
    SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, nMin, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bGrowing = false;
}

void CMainFrame::PostKeepOwnedAbove()
{
    // After the change that asked for it has run to its end (the system shows owned windows again
    // after the frame when it is restored).
    if (m_bOwnedAbovePosted || !m_hWnd)
        return;
    m_bOwnedAbovePosted = true;
    PostMessageW(m_hWnd, kMsgKeepOwnedAbove, 0, 0);
}

void CMainFrame::KeepOwnedAbove()
{
    if (!m_hWnd || !IsWindowVisible(m_hWnd) || IsIconic(m_hWnd))
        return;
    // From the top down; then placed from the lowest up, so they keep their order among themselves.
    std::vector<HWND> owned;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != m_hWnd && GetWindow(h, GW_OWNER) == m_hWnd && IsWindowVisible(h))
            owned.push_back(h);
    const bool bTopmost = IsTopmost();
    // Right above the frame: under another program's window that lies above it. HWND_NOTOPMOST does
    // nothing to a window that is not topmost, so it only takes the topmost state away.
    HWND hAfter = HWND_TOPMOST;
    if (!bTopmost)
    {
        HWND hAbove = GetWindow(m_hWnd, GW_HWNDPREV);
        while (hAbove && std::find(owned.begin(), owned.end(), hAbove) != owned.end())
            hAbove = GetWindow(hAbove, GW_HWNDPREV);
        const bool bTopmostAbove = hAbove && (GetWindowLongPtrW(hAbove, GWL_EXSTYLE) & WS_EX_TOPMOST);
        hAfter = !hAbove || bTopmostAbove ? HWND_TOP : hAbove;
    }
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    {
        if (!bTopmost && (GetWindowLongPtrW(*it, GWL_EXSTYLE) & WS_EX_TOPMOST))
            SetWindowPos(*it, HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
        SetWindowPos(*it, hAfter, 0, 0, 0, 0, kFlags);
    }
}

std::wstring CMainFrame::MessagePaneNow()
{
    const bool bPointed = m_nPromptButton != 0 && m_wndToolBar.IsButtonPointed(m_nPromptButton);
    switch (MessagePaneShows(m_bInMenu, !m_strPrompt.empty(), bPointed))
    {
    case MessagePaneText::Prompt:
        return m_strPrompt;
    case MessagePaneText::Blank:
        return std::wstring();
    case MessagePaneText::KeyerVersion:
    default:
        // The button is no longer under the pointer: its prompt is over.
        m_strPrompt.clear();
        m_nPromptButton = 0;
        // The keyer pane: a memory kept back by the mode, the keyer library, the keyer itself.
        return WideFromCp932(KeyerPaneChoice(m_keyerLib.State(), m_core.UnkeyedMode(),
                                             KeyerPaneText(m_strKeyerVersion, m_state.m_bKeyerLost != 0)));
    }
}

void CMainFrame::OnSpeedPane()
{
    CWpmDlg dlg([this] { return GetWpm(); }, [this](int nWpm) { SetWpm(nWpm); });
    dlg.DoModal(m_hWnd);
}

bool CMainFrame::OnOpenRequest(const COPYDATASTRUCT& data)
{
    std::u16string path;
    if (!ParseOpenRequest(static_cast<std::uintptr_t>(data.dwData), data.lpData, data.cbData, path))
        return false;
    // Opened from a posted message: the second start is not kept waiting on the save question.
    m_strPendingOpen.assign(path.begin(), path.end());
    PostMessageW(m_hWnd, kMsgOpenPendingLog, 0, 0);
    return true;
}

void CMainFrame::OpenPendingLog()
{
    if (m_strPendingOpen.empty())
        return;
    // A dialog of the program is open: it comes forward, and the log is opened once it has closed.
    if (BringOpenDialogForward() || m_bInMenu)
        return;
    const std::wstring path = std::move(m_strPendingOpen);
    m_strPendingOpen.clear();
    if (m_doc.SaveModified())
        m_doc.OnOpenDocument(path);
}

LRESULT CMainFrame::OnOrderMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case kMsgKeepOwnedAbove:
        m_bOwnedAbovePosted = false;
        KeepOwnedAbove();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            PostKeepOwnedAbove();
        CFloatingBarWnd::ShowCaptionsActive(m_hWnd, LOWORD(wParam) != WA_INACTIVE);
        break;
    case WM_WINDOWPOSCHANGED:
    {
        const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        if (!(flags & SWP_NOZORDER) || (flags & SWP_SHOWWINDOW))
            PostKeepOwnedAbove();
        break;
    }
    default: // WM_MOUSEACTIVATE, WM_SHOWWINDOW
        PostKeepOwnedAbove();
        break;
    }
    return WndProcDefault(msg, wParam, lParam);
}
