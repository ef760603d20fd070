// The frame's docking: its bars lie along the edges of its client area or float in small windows of their
// own, as the platform's frames do. A bar is dragged by its gripper (the tool bar) or by its background
// (the dialog bars) and let go on an edge to dock there or anywhere else to float (with Ctrl held it
// always floats); a double-click on the gripper or background floats a docked bar, and one on a floating
// bar's caption or background docks it back where it was. What is decided comes from app/bar_layout.h.
#pragma once

#include "app/bar_layout.h"
#include "app/win/bars/dockable_bar.h"
#include "app/win/bars/floating_bar.h"

#include <functional>
#include <memory>
#include <vector>

class CBarDocking
{
public:
    CBarDocking();
    ~CBarDocking();
    CBarDocking(const CBarDocking&) = delete;
    CBarDocking& operator=(const CBarDocking&) = delete;

    // The frame whose client area the bars dock in; relayout lays the frame out again, calling LayOut.
    void SetFrame(HWND hFrame, std::function<void()> relayout);
    // Takes a created bar in, docked along nSide in row nOrder: the sides it may dock at, and whether it
    // has a gripper. Its window text is the caption of its floating window.
    void AddBar(CDockableBar& bar, int nBarId, unsigned nSides, bool bGripper, int nSide, int nOrder);

    // Shows or hides a bar where it is, docked or floating.
    void ShowBar(CDockableBar& bar, bool bShow);
    // Places the shown docked bars in rcClient (the frame's client coordinates) and returns what is left
    // for the view.
    RECT LayOut(const RECT& rcClient);
    // What the rows of the last layout along the top and the bottom take of the client area's height.
    int LyingRowsHeight() const
    {
        return m_layout.rows[kDockTop].Height() + m_layout.rows[kDockBottom].Height();
    }

    // Where the bars are, one entry per bar in the order they were added: what is saved.
    std::vector<BarPlacement> Placements() const;
    // Puts a bar where a saved entry says; an entry of no bar of ours is ignored.
    void Restore(const BarPlacement& saved);

    // A floating bar's window or a window in it.
    bool IsFloatingWindow(HWND hWnd) const;

private:
    struct Bar;
    struct Drop
    {
        int nSide = -1; // -1: floats
        LayoutRect rc;  // screen: the bar's outline there
    };

    static LRESULT CALLBACK BarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR uId,
                                    DWORD_PTR dwRef);
    LRESULT OnBarMessage(Bar& bar, UINT msg, WPARAM wParam, LPARAM lParam);

    void Drag(Bar& bar, HWND hCapture, POINT ptStart);
    Drop DropAt(const Bar& bar, POINT pt, bool bCtrl, LayoutPoint grab, LayoutSize from) const;
    void ToggleFloating(Bar& bar);
    void DockAt(Bar& bar, int nSide, POINT pt);
    void PutDocked(Bar& bar, bool bShow);
    void PutFloating(Bar& bar, POINT ptWindow, bool bShow);
    void FitFloatingWindow(Bar& bar);

    DockedBar DockedShape(const Bar& bar) const;
    LayoutSize ShapeSize(const Bar& bar, BarShape shape) const;
    LayoutPoint FrameOrigin() const;
    bool IsShown(const Bar& bar) const;
    Bar* Find(const CDockableBar& bar) const;
    void Relayout();

    HWND m_hFrame = nullptr;
    std::function<void()> m_relayout;
    std::vector<std::unique_ptr<Bar>> m_bars;
    DockLayout m_layout; // the last layout, in the frame's client coordinates
};
