// The CW bar: the speed with its up-down control, a line of free text and its send button, and the
// button that opens the options.
#pragma once

#include "app/win/bars/dialog_bar.h"

class CCwBar : public CDialogBar
{
public:
    CCwBar();

    // The speed edit shows nWpm at every idle update, whatever was typed into it; its text is
    // rewritten only when it differs, so an idle update costs no redraw.
    void ShowWpm(int nWpm);
    HWND TextBox() const { return GetDlgItem(m_hWnd, 1046); }
};
