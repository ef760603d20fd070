// A bar of controls from a dialog template, laid out by the frame at its top or bottom edge. The
// operator moves it to the other edge by dragging its background; commands of its controls go to the
// frame as its own.
#pragma once

#include "app/win/window_base.h"

class CDialogBar : public CDialog
{
public:
    CDialogBar(int nTemplate, int nBarId) : CDialog(nTemplate), m_nBarId(nBarId) {}

    // Creates the bar as a child of the frame with its bar id as control id, hidden or visible.
    bool CreateBar(HWND hFrame, bool bVisible);
    int BarId() const { return m_nBarId; }
    int Height() const;

    bool IsVisible() const { return m_hWnd && IsWindowVisible(m_hWnd); }
    void Show(bool bShow);

    int m_nDock = 0;  // kDockTop or kDockBottom
    int m_nOrder = 0; // place in its edge's row, 0 nearest the menu (or the status bar)

protected:
    INT_PTR DlgProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    int m_nBarId;
    bool m_bDragging = false;
};

// Sent to the frame when a bar was dropped: wParam the bar id, lParam the screen point (POINTS).
constexpr UINT WM_ZELK_BAR_DROPPED = WM_APP + 1;
