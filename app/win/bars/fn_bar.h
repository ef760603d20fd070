// The Fn message bar: twelve buttons whose captions are the shown bank's memories.
#pragma once

#include "app/win/bars/dialog_bar.h"
#include "cw/frame_state.h"

class CFnBar : public CDialogBar
{
public:
    CFnBar();

    // Captions from the bank and the buttons laid out for nButtons visible in a bar nWindowWidth wide.
    void ShowBank(const MemoryBank& bank, int nButtons, int nWindowWidth);
    HWND Button(int nId) const { return GetDlgItem(m_hWnd, nId); }

    // As wide as ShowBank made it: the main window's width; floating, without the buttons not counted.
    SIZE BarSize(BarShape shape) const override;
    void SetShape(BarShape shape) override;

private:
    void FitWidth();

    bool m_bFloating = false;
    int m_nButtons = 0;
    int m_nWindowWidth = 0;
};
