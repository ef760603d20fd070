// The status bar: the message pane, the speed pane (a click on it is the frame's command of the pane's
// id, which opens the speed pop-up) and the Kana, Caps, Num and Scroll lock indicators.
#pragma once

#include "app/win/base/window_base.h"

#include <string>

class CWpmStatusBar : public CSubclassedWnd
{
public:
    // Pane indexes, left to right.
    enum
    {
        kPaneMessage,
        kPaneWpm,
        kPaneKana,
        kPaneCaps,
        kPaneNum,
        kPaneScroll,
        kPaneCount
    };

    bool Create(HWND hFrame, int nId);
    int Height() const;
    // Each changes the window only when the text differs, so that an idle update draws nothing.
    void SetPaneText(int nPane, const std::wstring& text);
    // The speed pane as wide as its text in the bar's font; the others after it keep their widths.
    void SetWpmPane(const std::wstring& text);
    void Relayout();

    int m_nPaneId = 0; // command id of the clickable pane (the speed)

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    int TextWidth(const std::wstring& text) const;

    std::wstring m_texts[kPaneCount];
    int m_nWpmWidth = 60;
};
