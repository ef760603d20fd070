/*
 * Creates a dialog bar as a frame child, passes its controls' commands and notifications on to the
 * frame, and turns a drag of its background into a posted drop point.
 */
#include "app/win/dialog_bar.h"

#include <windowsx.h>

bool CDialogBar::CreateBar(HWND hFrame, bool bVisible)
{
    if (!Create(hFrame))
        return false;
    // The dialog gets the bar id as its control id, so the frame can tell its bars apart by id.
    SetWindowLongPtrW(m_hWnd, GWLP_ID, m_nBarId);
    Show(bVisible);
    return true;
}

int CDialogBar::Height() const
{
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    return rc.bottom - rc.top;
}

void CDialogBar::Show(bool bShow)
{
    ShowWindow(m_hWnd, bShow ? SW_SHOWNA : SW_HIDE);
}

INT_PTR CDialogBar::DlgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_COMMAND:
    case WM_NOTIFY:
    {
        // The controls of a bar are the frame's commands.
        const LRESULT result = SendMessageW(GetParent(m_hWnd), msg, wParam, lParam);
        // A dialog procedure returns only whether a message was handled, so the frame's own result
        // travels back through DWLP_MSGRESULT.
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        m_bDragging = true;
        SetCapture(m_hWnd);
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEALL)));
        return TRUE;
    case WM_LBUTTONUP:
        if (m_bDragging)
        {
            m_bDragging = false;
            ReleaseCapture();
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The drop point is sent in screen coordinates, not the bar's own coordinates.
            ClientToScreen(m_hWnd, &pt);
            PostMessageW(GetParent(m_hWnd), WM_ZELK_BAR_DROPPED, static_cast<WPARAM>(m_nBarId),
                         MAKELPARAM(pt.x, pt.y));
        }
        return TRUE;
    // Capture taken away by another window cancels the drag, so no drop gets posted.
    case WM_CAPTURECHANGED:
        m_bDragging = false;
        return TRUE;
    default:
        return FALSE;
    }
}
