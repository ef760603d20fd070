// The speed pop-up: a vertical slider from 50 WPM at the top to 5 WPM at the bottom, next to the mouse
// pointer. Every movement sets the speed at once; a click on the pop-up outside the slider closes it.
#pragma once

#include "app/win/base/window_base.h"

#include <functional>
#include <string>

class CWpmDlg : public CDialog
{
public:
    // getWpm and setWpm are the main frame's GetWpm and SetWpm.
    CWpmDlg(std::function<int()> getWpm, std::function<void(int)> setWpm);

    int m_nPos = 5;
    std::wstring m_strWpm;

protected:
    BOOL OnInitDialog() override;
    INT_PTR DlgProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowWpm(int nWpm);
    void OnVScroll();
    void OnOk();

    std::function<int()> m_getWpm;
    std::function<void(int)> m_setWpm;
};
