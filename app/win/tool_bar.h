// The standard tool bar: file, edit, print and about buttons from the 16 × 15 image strip, with tool
// tips from the second line of each command's prompt string.
#pragma once

#include <windows.h>

class CToolBar
{
public:
    CToolBar() = default;
    ~CToolBar();
    CToolBar(const CToolBar&) = delete;
    CToolBar& operator=(const CToolBar&) = delete;

    bool Create(HWND hFrame, int nId);
    HWND GetSafeHwnd() const { return m_hWnd; }
    int Height() const;
    bool IsVisible() const { return m_hWnd && IsWindowVisible(m_hWnd); }
    void Show(bool bShow);
    // Enables a button (changed only when it differs).
    void EnableButton(int nCommand, bool bEnable);

    int m_nDock = 0;
    int m_nOrder = 0;

private:
    HWND m_hWnd = nullptr;
    HBITMAP m_hImages = nullptr;
};
