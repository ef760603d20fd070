#include "app/win/dialogs/fn_edit_dlg.h"

#include "app/win/base/text_win32.h"
#include "app/win/resource.h"

#include <cstdio>

CFnEditDlg::CFnEditDlg() : CDialog(IDD_FNEDIT) {}

BOOL CFnEditDlg::OnInitDialog()
{
    // "F%d 編集 %s": the number and the text as it was when the editor opened.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "F%d \x95\xD2\x8F\x57 ", m_nFn);
    SetWindowTextCp932(m_hWnd, prefix + m_strText);
    SetWindowTextCp932(GetDlgItem(m_hWnd, IDC_FNEDIT_TEXT), m_strText);
    return TRUE;
}

INT_PTR CFnEditDlg::DlgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK)
    {
        m_strText = GetWindowTextCp932(GetDlgItem(m_hWnd, IDC_FNEDIT_TEXT));
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::DlgProc(msg, wParam, lParam);
}
