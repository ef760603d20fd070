#include "app/win/dialogs/about_dlg.h"

#include "app/win/base/text_win32.h"
#include "app/win/resource.h"
#include "app/win/version.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog()
{
    // "ZelkL32 - MORVIK 連携 for Logger32\n    Ver.1.00a (Aug. 22, 2013)", the version from one place.
    const std::string text = "ZelkL32 - MORVIK \x98\x41\x8C\x67 for Logger32\n    Ver." ZELKL32_VERSION
                             " (" ZELKL32_VERSION_DATE ")";
    SetWindowTextCp932(GetDlgItem(m_hWnd, IDC_ABOUT_VERSION), text);
    SetDlgItemTextW(m_hWnd, IDC_ABOUT_NOTICE, LoadResourceString(IDS_ABOUT_NOTICE).c_str());
    return TRUE;
}
