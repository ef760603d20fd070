/*
 * Sets the CW bar's speed text, skipping the window call when the value shown is unchanged.
 */
#include "app/win/cw_bar.h"

#include "app/win/resource.h"

#include <string>

CCwBar::CCwBar() : CDialogBar(IDD_CWBAR, IDD_CWBAR) {}

void CCwBar::ShowWpm(int nWpm)
{
    if (nWpm == m_nShownWpm)
        return;
    m_nShownWpm = nWpm;
    SetDlgItemTextW(m_hWnd, IDC_CW_WPM, std::to_wstring(nWpm).c_str());
}
