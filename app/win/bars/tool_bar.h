// The standard tool bar: file, edit, print and about buttons from the 16 × 15 image strip, with tool
// tips from the second line of each command's prompt string. It lies in a row along the top or bottom,
// stands in a column along the left or right, or floats in one row.
#pragma once

#include "app/win/bars/dockable_bar.h"

#include <windows.h>

class CToolBar : public CDockableBar
{
public:
    CToolBar() = default;
    ~CToolBar() override;
    CToolBar(const CToolBar&) = delete;
    CToolBar& operator=(const CToolBar&) = delete;

    bool Create(HWND hFrame, int nId);
    HWND GetSafeHwnd() const { return m_hWnd; }
    bool IsVisible() const { return m_hWnd && IsWindowVisible(m_hWnd); }
    // Enables a button (changed only when it differs).
    void EnableButton(int nCommand, bool bEnable);
    // True while the mouse pointer is on the button of this command, with no other window over it.
    bool IsButtonPointed(int nCommand) const;

    // --- CDockableBar ---
    HWND BarWindow() const override { return m_hWnd; }
    SIZE BarSize(BarShape shape) const override;
    // A column wraps after every button; a row does not wrap.
    void SetShape(BarShape shape) override;

private:
    void AddButtons(bool bColumn);

    HWND m_hWnd = nullptr;
    HBITMAP m_hImages = nullptr;
    bool m_bColumn = false;
    int m_nRowWidth = 0;
};
