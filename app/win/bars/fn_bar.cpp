#include "app/win/bars/fn_bar.h"

#include "app/shell_rules.h"
#include "app/win/base/text_win32.h"
#include "app/win/resource.h"
#include "cw/frame_host.h"

#include <algorithm>

CFnBar::CFnBar() : CDialogBar(IDD_FNBAR, IDD_FNBAR) {}

SIZE CFnBar::BarSize(BarShape) const
{
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    return {rc.right - rc.left, m_sizeTemplate.cy};
}

void CFnBar::SetShape(BarShape shape)
{
    m_bFloating = shape == BarShape::Floating;
    FitWidth();
}

void CFnBar::FitWidth()
{
    if (!m_hWnd || m_nWindowWidth <= 0)
        return;
    // Floating, the bar ends where the first button not counted starts: its window would otherwise
    // show a sliver of it, which docked the frame's edge cuts off.
    int nWidth = m_nWindowWidth;
    if (m_bFloating && m_nButtons > 0 && m_nButtons < kFnButtonCount)
        nWidth =
            std::min(nWidth, FnButtonLayout(m_nWindowWidth, m_nButtons)[static_cast<size_t>(m_nButtons)].x);
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    if (rc.right - rc.left != nWidth)
        SetWindowPos(m_hWnd, nullptr, 0, 0, nWidth, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFnBar::ShowBank(const MemoryBank& bank, int nButtons, int nWindowWidth)
{
    m_nButtons = nButtons;
    m_nWindowWidth = nWindowWidth;
    FitWidth();

    const auto places = FnButtonLayout(nWindowWidth, nButtons);
    for (int i = 0; i < kFnButtonCount; ++i)
    {
        HWND hButton = Button(kFirstFnButton + i);
        SetWindowTextCp932(hButton, bank[static_cast<size_t>(i)]);
        const ButtonPlace& p = places[static_cast<size_t>(i)];
        SetWindowPos(hButton, nullptr, p.x, p.y, p.cx, p.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hButton, nullptr, TRUE);
    }
    // Where a button stood before, the bar's own background shows again.
    InvalidateRect(m_hWnd, nullptr, TRUE);
}
