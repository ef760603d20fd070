/*
 * Runs the speed pop-up. The slider position is 50 minus the speed, so 20 WPM sits at position 30
 * and 50 WPM at the top. Every scroll applies the new speed through the frame's setter right away.
 * OK, or a click on the pop-up itself, stores the final position in m_nPos.
 */
#include "app/win/dialogs/wpm_dlg.h"

#include "app/shell_rules.h"
#include "app/win/resource.h"

#include <commctrl.h>
#include <windowsx.h>

CWpmDlg::CWpmDlg(std::function<int()> getWpm, std::function<void(int)> setWpm)
    : CDialog(IDD_WPM), m_getWpm(std::move(getWpm)), m_setWpm(std::move(setWpm))
{
}

BOOL CWpmDlg::OnInitDialog()
{
    HWND hSlider = GetDlgItem(m_hWnd, IDC_WPM_SLIDER);
    SendMessageW(hSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderMaxPos));
    // The speed is mirrored so the top of the slider is the fast end.
    SendMessageW(hSlider, TBM_SETPOS, TRUE, 50 - m_getWpm());
    SendMessageW(hSlider, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(hSlider, TBM_SETLINESIZE, 0, 1);
    // The slider keeps its position within its range: a speed outside 5..50 shows at the end.
    m_nPos = static_cast<int>(SendMessageW(hSlider, TBM_GETPOS, 0, 0));
    ShowWpm(WpmFromSliderPos(m_nPos));

    POINT pt = {};
    GetCursorPos(&pt);
    // The pop-up's top-left corner goes 50 pixels left of and 100 above the pointer, so the
    // pointer lands over the pop-up.
    SetWindowPos(m_hWnd, HWND_TOP, pt.x - 50, pt.y - 100, 0, 0, SWP_NOSIZE);
    return TRUE;
}

void CWpmDlg::ShowWpm(int nWpm)
{
    m_strWpm = std::to_wstring(nWpm);
    SetDlgItemTextW(m_hWnd, IDC_WPM_TEXT, m_strWpm.c_str());
}

void CWpmDlg::OnVScroll()
{
    m_nPos = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_WPM_SLIDER, TBM_GETPOS, 0, 0));
    const int nWpm = WpmFromSliderPos(m_nPos);
    ShowWpm(nWpm);
    // Applied at each move, not on OK, so the speed is heard while the slider moves.
    m_setWpm(nWpm);
}

void CWpmDlg::OnOk()
{
    // Read again so the caller sees the final position after DoModal returns.
    m_nPos = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_WPM_SLIDER, TBM_GETPOS, 0, 0));
    EndDialog(IDOK);
}

INT_PTR CWpmDlg::DlgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hWnd, IDC_WPM_SLIDER))
            OnVScroll();
        return TRUE;
    case WM_LBUTTONDOWN:
    {
        // The slider takes its own clicks; one anywhere else on the pop-up closes it.
        RECT rc = {};
        GetClientRect(m_hWnd, &rc);
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The slider is a child window that takes its own clicks, so only clicks on the pop-up's
        // own client area reach this point.
        if (PtInRect(&rc, pt))
            OnOk();
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
        {
            OnOk();
            return TRUE;
        }
        return CDialog::DlgProc(msg, wParam, lParam);
    default:
        return FALSE;
    }
}
