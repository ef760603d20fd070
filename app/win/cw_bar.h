// The CW bar: the speed with its up-down control, a line of free text and its send button, and the
// button that opens the options.
#pragma once

#include "app/win/dialog_bar.h"

class CCwBar : public CDialogBar
{
public:
    CCwBar();

    // The speed edit shows nWpm (changed only when it differs, so idle updates cost nothing).
    void ShowWpm(int nWpm);
    HWND TextBox() const { return GetDlgItem(m_hWnd, 1046); }

private:
    int m_nShownWpm = -1;
};
