// The memory editor: one Fn memory's text, opened with Shift and a press of its button.
#pragma once

#include "app/win/base/window_base.h"

#include <string>

class CFnEditDlg : public CDialog
{
public:
    CFnEditDlg();

    std::string m_strText; // CP932, exchanged with edit 1053
    int m_nFn = 1;         // 1..12

protected:
    BOOL OnInitDialog() override;
    INT_PTR DlgProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};
