/*
 * Builds the CW bar from its template, whose id is also its bar id, and writes the speed into its
 * edit.
 */
#include "app/win/bars/cw_bar.h"

#include "app/win/base/text_win32.h"
#include "app/win/resource.h"

#include <string>

CCwBar::CCwBar() : CDialogBar(IDD_CWBAR, IDD_CWBAR) {}

void CCwBar::ShowWpm(int nWpm)
{
    HWND hBox = GetDlgItem(m_hWnd, IDC_CW_WPM);
    const std::wstring text = std::to_wstring(nWpm);
    if (hBox && GetWindowTextWide(hBox) != text)
        SetWindowTextW(hBox, text.c_str());
}
