#include "app/win/tool_bar.h"

#include "app/win/resource.h"

#include <commctrl.h>

CToolBar::~CToolBar()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    if (m_hImages)
        DeleteObject(m_hImages);
}

bool CToolBar::Create(HWND hFrame, int nId)
{
    m_hWnd = CreateWindowExW(
        0, TOOLBARCLASSNAMEW, L"",
        WS_CHILD | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0, 0,
        0, 0, hFrame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), GetModuleHandleW(nullptr), nullptr);
    if (!m_hWnd)
        return false;
    SendMessageW(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 15));
    // Light grey in the strip becomes the button face of the operator's colour scheme.
    m_hImages = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                                IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    if (!m_hImages)
        return false;
    TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(m_hImages)};
    SendMessageW(m_hWnd, TB_ADDBITMAP, 8, reinterpret_cast<LPARAM>(&add));

    const int kCommands[] = {ID_FILE_NEW,   ID_FILE_OPEN,
                             ID_FILE_SAVE,  0,
                             ID_EDIT_CUT,   ID_EDIT_COPY,
                             ID_EDIT_PASTE, 0,
                             ID_FILE_PRINT, 0,
                             ID_APP_ABOUT};
    TBBUTTON buttons[sizeof kCommands / sizeof kCommands[0]] = {};
    int nImage = 0;
    for (size_t i = 0; i < sizeof kCommands / sizeof kCommands[0]; ++i)
    {
        buttons[i].idCommand = kCommands[i];
        if (kCommands[i] == 0)
        {
            buttons[i].fsStyle = BTNS_SEP;
            continue;
        }
        buttons[i].iBitmap = nImage++;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageW(m_hWnd, TB_ADDBUTTONSW, sizeof buttons / sizeof buttons[0],
                 reinterpret_cast<LPARAM>(buttons));
    SendMessageW(m_hWnd, TB_AUTOSIZE, 0, 0);
    return true;
}

int CToolBar::Height() const
{
    const DWORD size = static_cast<DWORD>(SendMessageW(m_hWnd, TB_GETBUTTONSIZE, 0, 0));
    return HIWORD(size) + 4;
}

void CToolBar::Show(bool bShow)
{
    ShowWindow(m_hWnd, bShow ? SW_SHOWNA : SW_HIDE);
}

void CToolBar::EnableButton(int nCommand, bool bEnable)
{
    const bool bEnabled = SendMessageW(m_hWnd, TB_ISBUTTONENABLED, static_cast<WPARAM>(nCommand), 0) != 0;
    if (bEnabled != bEnable)
        SendMessageW(m_hWnd, TB_ENABLEBUTTON, static_cast<WPARAM>(nCommand), bEnable ? TRUE : FALSE);
}
