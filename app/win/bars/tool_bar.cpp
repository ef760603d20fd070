/*
 * Creates a flat tool bar as the frame's child, fills it from the command table with images from
 * one bitmap strip, and rebuilds its buttons when the docking switches it between row and column.
 * Create must run first, as every other method sends to its window; the row width measured in the
 * row layout serves the floating size.
 */
#include "app/win/bars/tool_bar.h"

#include "app/win/resource.h"

#include <commctrl.h>

namespace
{

// The buttons in order; 0 is a separator.
const int kCommands[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_FILE_PRINT,
    0,           ID_APP_ABOUT};
// Separators included: 11 entries, 8 of them buttons, matching the 8 images TB_ADDBITMAP adds in
// Create.
constexpr int kButtonCount = sizeof kCommands / sizeof kCommands[0];
// Space around the buttons, in pixels.
constexpr int kMargin = 4;

} // namespace

CToolBar::~CToolBar()
{
    // The window may already have gone with the frame; the image strip is deleted only after the
    // window that shows it.
    if (m_hWnd && IsWindow(m_hWnd))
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
    // Must precede adding buttons so the control knows the TBBUTTON layout.
    SendMessageW(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 15));
    // Its commands and tool tips go to the frame also while it floats in a window of its own.
    SendMessageW(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(hFrame), 0);
    // Light grey in the strip becomes the button face of the operator's colour scheme.
    m_hImages = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                                IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    if (!m_hImages)
        return false;
    TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(m_hImages)};
    SendMessageW(m_hWnd, TB_ADDBITMAP, 8, reinterpret_cast<LPARAM>(&add));
    AddButtons(false);
    return true;
}

// Images are numbered for buttons only, so separators take none: the about button, eighth of the
// buttons, gets image 7.
void CToolBar::AddButtons(bool bColumn)
{
    // The enabled states come back at the next idle update.
    while (SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0) > 0)
        SendMessageW(m_hWnd, TB_DELETEBUTTON, 0, 0);
    TBBUTTON buttons[kButtonCount] = {};
    int nImage = 0;
    for (int i = 0; i < kButtonCount; ++i)
    {
        buttons[i].idCommand = kCommands[i];
        // In a column every entry, separators too, wraps so each takes its own line.
        buttons[i].fsState = bColumn ? TBSTATE_WRAP : 0;
        if (kCommands[i] == 0)
        {
            buttons[i].fsStyle = BTNS_SEP;
            continue;
        }
        buttons[i].iBitmap = nImage++;
        buttons[i].fsState |= TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    SendMessageW(m_hWnd, TB_ADDBUTTONSW, kButtonCount, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(m_hWnd, TB_AUTOSIZE, 0, 0);
    m_bColumn = bColumn;
    if (!bColumn)
    {
        // A floating tool bar is one row as long as its buttons.
        RECT last = {};
        // The last entry's right edge in client pixels is the row's length.
        SendMessageW(m_hWnd, TB_GETITEMRECT, kButtonCount - 1, reinterpret_cast<LPARAM>(&last));
        m_nRowWidth = last.right;
    }
}

// Lying gives only its height and a 0 length to stretch along the edge, upright only its width;
// floating, a 180-pixel row of 22-high buttons gives 184 × 26.
SIZE CToolBar::BarSize(BarShape shape) const
{
    const DWORD button = static_cast<DWORD>(SendMessageW(m_hWnd, TB_GETBUTTONSIZE, 0, 0));
    switch (shape)
    {
    case BarShape::Lying:
        return {0, HIWORD(button) + kMargin};
    case BarShape::Upright:
        return {LOWORD(button) + kMargin, 0};
    default:
        return {m_nRowWidth + kMargin, HIWORD(button) + kMargin};
    }
}

void CToolBar::SetShape(BarShape shape)
{
    const bool bColumn = shape == BarShape::Upright;
    // Only a change between row and column rebuilds; lying and floating share the row.
    if (bColumn != m_bColumn)
        AddButtons(bColumn);
}

void CToolBar::EnableButton(int nCommand, bool bEnable)
{
    const bool bEnabled = SendMessageW(m_hWnd, TB_ISBUTTONENABLED, static_cast<WPARAM>(nCommand), 0) != 0;
    if (bEnabled != bEnable)
        SendMessageW(m_hWnd, TB_ENABLEBUTTON, static_cast<WPARAM>(nCommand), bEnable ? TRUE : FALSE);
}

bool CToolBar::IsButtonPointed(int nCommand) const
{
    POINT pt = {};
    if (!m_hWnd || !IsWindowVisible(m_hWnd) || !GetCursorPos(&pt) || WindowFromPoint(pt) != m_hWnd)
        return false;
    ScreenToClient(m_hWnd, &pt);
    // A negative result means the point is on a separator or on no button, so only a button's
    // index is looked up.
    const LRESULT nIndex = SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt));
    TBBUTTON button = {};
    return nIndex >= 0 &&
           SendMessageW(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex),
                        reinterpret_cast<LPARAM>(&button)) &&
           button.idCommand == nCommand;
}
