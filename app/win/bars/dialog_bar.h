// A bar of controls from a dialog template, docked by the frame at its top or bottom edge or floating in
// a small window of its own; commands of its controls go to the frame as its own.
#pragma once

#include "app/win/bars/dockable_bar.h"
#include "app/win/base/window_base.h"

class CDialogBar : public CDialog, public CDockableBar
{
public:
    CDialogBar(int nTemplate, int nBarId) : CDialog(nTemplate), m_nBarId(nBarId) {}

    // Creates the bar as a child of the frame with its bar id as control id, hidden or visible.
    bool CreateBar(HWND hFrame, bool bVisible);
    int BarId() const { return m_nBarId; }

    bool IsVisible() const { return m_hWnd && IsWindowVisible(m_hWnd); }

    // --- CDockableBar ---
    HWND BarWindow() const override { return m_hWnd; }
    // Docked it is as long as its edge and as high as its template; floating, its template's size.
    SIZE BarSize(BarShape shape) const override;

protected:
    INT_PTR DlgProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    SIZE m_sizeTemplate = {};

private:
    int m_nBarId;
    HWND m_hFrame = nullptr;
};
