// The small window a floating bar lives in: a tool window owned by the frame, with the bar's title in
// its caption and a close box that hides the bar. Dragging or double-clicking the caption and closing
// the window go to the docking, which decides.
#pragma once

#include "app/win/base/window_base.h"

#include <functional>
#include <string>

class CFloatingBarWnd : public CWnd
{
public:
    CFloatingBarWnd() = default;
    ~CFloatingBarWnd() override;

    // Creates the window, hidden, owned by the frame.
    bool Create(HWND hFrame, const std::wstring& title);
    // Takes the bar in as its child at the client's corner, the window sized around it.
    void Hold(HWND hBar, SIZE sizeBar);
    // Gives the bar back to the frame, hidden.
    void Release();
    // The window's outer size around a bar of this size.
    static SIZE OuterSize(SIZE sizeBar);
    // The captions of the frame's floating bars drawn active or not, as the frame is.
    static void ShowCaptionsActive(HWND hFrame, bool bActive);

    // The caption pressed (the point on the screen), double-clicked, or the close box clicked.
    std::function<void(POINT)> m_onCaptionDrag;
    std::function<void()> m_onCaptionDoubleClick;
    std::function<void()> m_onClose;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The frame or one of the windows it owns.
    bool IsOfFrame(HWND hWnd) const;

    HWND m_hBar = nullptr;
    HWND m_hFrame = nullptr;
};
