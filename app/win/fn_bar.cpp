/*
 * Lays out the Fn bar to the frame's width and shows one memory bank on its buttons. Each button
 * gets its text from the bank and its place from FnButtonLayout.
 */
#include "app/win/fn_bar.h"

#include "app/shell_rules.h"
#include "app/win/resource.h"
#include "app/win/text_win32.h"
#include "cw/frame_host.h"

CFnBar::CFnBar() : CDialogBar(IDD_FNBAR, IDD_FNBAR) {}

SIZE CFnBar::BarSize(BarShape) const
{
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    // The width comes from the current window and the height from the template, whatever shape is
    // asked for.
    return {rc.right - rc.left, m_sizeTemplate.cy};
}

void CFnBar::ShowBank(const MemoryBank& bank, int nButtons, int nWindowWidth)
{
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    // Only the width changes; the bar keeps its height and its position.
    SetWindowPos(m_hWnd, nullptr, 0, 0, nWindowWidth, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const auto places = FnButtonLayout(nWindowWidth, nButtons);
    for (int i = 0; i < kFnButtonCount; ++i)
    {
        HWND hButton = Button(kFirstFnButton + i);
        // The bank holds CP932 text, converted here for the button.
        SetWindowTextCp932(hButton, bank[static_cast<size_t>(i)]);
        const ButtonPlace& p = places[static_cast<size_t>(i)];
        SetWindowPos(hButton, nullptr, p.x, p.y, p.cx, p.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hButton, nullptr, TRUE);
    }
    // Where a button stood before, the bar's own background shows again.
    InvalidateRect(m_hWnd, nullptr, TRUE);
}
