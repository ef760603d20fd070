/*
 * Creates a bar from a dialog template as the frame's child and answers size queries from the size
 * the template gave it; its controls' commands and notifications go on to the frame.
 */
#include "app/win/bars/dialog_bar.h"

bool CDialogBar::CreateBar(HWND hFrame, bool bVisible)
{
    if (!Create(hFrame))
        return false;
    m_hFrame = hFrame;
    SetWindowLongPtrW(m_hWnd, GWLP_ID, m_nBarId);
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    // Taken right after creation, before the docking resizes the window.
    m_sizeTemplate = {rc.right - rc.left, rc.bottom - rc.top};
    ShowWindow(m_hWnd, bVisible ? SW_SHOWNA : SW_HIDE);
    return true;
}

SIZE CDialogBar::BarSize(BarShape shape) const
{
    if (shape == BarShape::Floating)
        return m_sizeTemplate;
    return {0, m_sizeTemplate.cy};
}

INT_PTR CDialogBar::DlgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_COMMAND:
    case WM_NOTIFY:
    {
        // The controls of a bar are the frame's commands, also while the bar floats.
        const LRESULT result = SendMessageW(m_hFrame, msg, wParam, lParam);
        // A dialog procedure returns its message result through this slot, so the frame's answer
        // reaches the control.
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
