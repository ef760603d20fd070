#include "app/win/bars/floating_bar.h"

#include <windowsx.h>

#include <cwchar>

namespace
{
const wchar_t kFloatingBarClass[] = L"ZelkHLFloatingBar";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
} // namespace

CFloatingBarWnd::~CFloatingBarWnd()
{
    // The bar outlives its window: it goes back to the frame before the window is destroyed.
    Release();
}

bool CFloatingBarWnd::Create(HWND hFrame, const std::wstring& title)
{
    if (!RegisterWindowClass(kFloatingBarClass, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                             CS_DBLCLKS))
        return false;
    m_hFrame = hFrame;
    // Above a frame that stays on top of other windows, as its own windows are.
    const DWORD dwExStyle =
        kExStyle | (GetWindowLongPtrW(hFrame, GWL_EXSTYLE) & WS_EX_TOPMOST ? WS_EX_TOPMOST : 0);
    return CreateWnd(dwExStyle, kFloatingBarClass, title.c_str(), kStyle, 0, 0, 0, 0, hFrame, nullptr);
}

bool CFloatingBarWnd::IsOfFrame(HWND hWnd) const
{
    return hWnd && (hWnd == m_hFrame || GetWindow(hWnd, GW_OWNER) == m_hFrame);
}

void CFloatingBarWnd::ShowCaptionsActive(HWND hFrame, bool bActive)
{
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    {
        wchar_t name[64] = {};
        if (GetWindow(h, GW_OWNER) == hFrame && GetClassNameW(h, name, 64) &&
            wcscmp(name, kFloatingBarClass) == 0)
            DefWindowProcW(h, WM_NCACTIVATE, bActive ? TRUE : FALSE, 0);
    }
}

SIZE CFloatingBarWnd::OuterSize(SIZE sizeBar)
{
    RECT rc = {0, 0, sizeBar.cx, sizeBar.cy};
    AdjustWindowRectEx(&rc, kStyle, FALSE, kExStyle);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

void CFloatingBarWnd::Hold(HWND hBar, SIZE sizeBar)
{
    m_hBar = hBar;
    if (GetParent(hBar) != m_hWnd)
        SetParent(hBar, m_hWnd);
    SetWindowPos(hBar, nullptr, 0, 0, sizeBar.cx, sizeBar.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const SIZE outer = OuterSize(sizeBar);
    SetWindowPos(m_hWnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFloatingBarWnd::Release()
{
    if (!m_hBar || !m_hWnd || !IsWindow(m_hBar) || GetParent(m_hBar) != m_hWnd)
    {
        m_hBar = nullptr;
        return;
    }
    ShowWindow(m_hBar, SW_HIDE);
    SetParent(m_hBar, m_hFrame);
    m_hBar = nullptr;
}

LRESULT CFloatingBarWnd::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_NCLBUTTONDOWN:
        // The caption is dragged as the bar: it may dock where it is let go.
        if (wParam == HTCAPTION && m_onCaptionDrag)
        {
            m_onCaptionDrag({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && m_onCaptionDoubleClick)
        {
            m_onCaptionDoubleClick();
            return 0;
        }
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
        // What the bar tells the window it lives in is the frame's, as when it is docked.
        return SendMessageW(m_hFrame, msg, wParam, lParam);
    case WM_NCACTIVATE:
    {
        // A floating bar is a part of the frame: its caption looks active while the frame is.
        const HWND hActive = GetActiveWindow();
        return WndProcDefault(msg, wParam || (hActive && hActive == m_hFrame) ? TRUE : FALSE, lParam);
    }
    case WM_ACTIVATE:
        // Left for another program: the frame's other floating bars look inactive too.
        if (LOWORD(wParam) == WA_INACTIVE && !IsOfFrame(reinterpret_cast<HWND>(lParam)))
            ShowCaptionsActive(m_hFrame, false);
        return WndProcDefault(msg, wParam, lParam);
    case WM_CLOSE:
        if (m_onClose)
            m_onClose();
        return 0;
    case WM_DESTROY:
        // Destroyed with the frame that owns it: the bar goes back to be destroyed with the frame.
        Release();
        return 0;
    default:
        break;
    }
    return WndProcDefault(msg, wParam, lParam);
}
