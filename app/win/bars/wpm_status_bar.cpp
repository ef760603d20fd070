/*
 * Wraps a subclassed status-bar control with six panes whose edges are recomputed from text widths
 * in the bar's font, right to left from the size grip, the message pane taking what is left. Texts
 * are cached so unchanged text is not resent, and each relayout resends them all; a left click on
 * the speed pane posts the pane's command to the parent.
 */
#include "app/win/bars/wpm_status_bar.h"

#include "app/win/base/text_win32.h"
#include "app/win/resource.h"

#include <commctrl.h>
#include <windowsx.h>

namespace
{
// Room for the border and the text's margins on either side.
constexpr int kPanePadding = 12;
} // namespace

bool CWpmStatusBar::Create(HWND hFrame, int nId)
{
    HWND hWnd = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                hFrame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)),
                                GetModuleHandleW(nullptr), nullptr);
    if (!hWnd)
        return false;
    Attach(hWnd);
    // Set before the first relayout, since TextWidth measures with the font the bar reports.
    SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    Relayout();
    return true;
}

int CWpmStatusBar::Height() const
{
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    return rc.bottom - rc.top;
}

int CWpmStatusBar::TextWidth(const std::wstring& text) const
{
    HDC hdc = GetDC(m_hWnd);
    // The bar's own font is selected so widths match what the panes draw; the old object goes back
    // before the DC is released.
    HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(hdc, hOld);
    ReleaseDC(m_hWnd, hdc);
    return size.cx;
}

void CWpmStatusBar::Relayout()
{
    // The indicators keep the width of their longest text, so the bar does not jump when one goes off.
    static const UINT kIndicators[] = {ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                       ID_INDICATOR_SCRL};
    RECT rc = {};
    GetClientRect(m_hWnd, &rc);
    int widths[kPaneCount] = {};
    widths[kPaneWpm] = m_nWpmWidth + kPanePadding;
    for (int i = 0; i < 4; ++i)
        widths[kPaneKana + i] = TextWidth(LoadResourceString(kIndicators[i])) + kPanePadding;
    const int nGrip = GetSystemMetrics(SM_CXVSCROLL);
    int edges[kPaneCount] = {};
    int right = rc.right - nGrip;
    // From the scroll pane leftward to the speed pane, each gets its right edge and its width is
    // taken off. E.g. client 800, grip 17, indicators 40 each, speed 72: edges 783, 743, 703, 663,
    // 623, and the message pane ends at 551.
    for (int i = kPaneCount - 1; i > kPaneMessage; --i)
    {
        edges[i] = right;
        right -= widths[i];
    }
    edges[kPaneScroll] = -1; // the last pane reaches the grip
    // A bar too narrow for the fixed panes leaves the message pane zero wide rather than a
    // negative edge.
    edges[kPaneMessage] = right > 0 ? right : 0;
    SendMessageW(m_hWnd, SB_SETPARTS, kPaneCount, reinterpret_cast<LPARAM>(edges));
    for (int i = 0; i < kPaneCount; ++i)
        SendMessageW(m_hWnd, SB_SETTEXTW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(m_texts[i].c_str()));
}

void CWpmStatusBar::SetPaneText(int nPane, const std::wstring& text)
{
    if (nPane < 0 || nPane >= kPaneCount || m_texts[nPane] == text)
        return;
    m_texts[nPane] = text;
    SendMessageW(m_hWnd, SB_SETTEXTW, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(text.c_str()));
}

void CWpmStatusBar::SetWpmPane(const std::wstring& text)
{
    if (m_texts[kPaneWpm] == text)
        return;
    m_texts[kPaneWpm] = text;
    // The speed pane's width follows its text, so a new text moves the message pane's edge and
    // needs a full relayout.
    m_nWpmWidth = TextWidth(text);
    Relayout();
}

LRESULT CWpmStatusBar::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN)
    {
        // Posted: the pop-up's modal loop starts once this click has been handled.
        RECT rc = {};
        SendMessageW(m_hWnd, SB_GETRECT, kPaneWpm, reinterpret_cast<LPARAM>(&rc));
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (PtInRect(&rc, pt) && m_nPaneId != 0)
            PostMessageW(GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(m_nPaneId, 0),
                         reinterpret_cast<LPARAM>(m_hWnd));
    }
    else if (msg == WM_SIZE)
    {
        // The control sizes itself first; the parts are then recomputed from its new client width.
        const LRESULT result = WndProcDefault(msg, wParam, lParam);
        Relayout();
        return result;
    }
    return WndProcDefault(msg, wParam, lParam);
}
