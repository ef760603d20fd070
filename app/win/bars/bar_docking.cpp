/*
 * Docks bars along the frame's client edges or floats them in their own windows. Each bar has a
 * heap Bar entry whose address is the ref data of the BarProc subclass, so the bar's window
 * messages reach OnBarMessage, which draws the gripper and starts drags and toggles. Drag runs
 * TrackBarDrag, asks DropAt what each cursor point means, then calls PutFloating or DockAt. These
 * change the entry's placement and call the frame's relayout callback, which comes back into
 * LayOut. LayOut keeps m_layout, whose rows later drops are judged against.
 */
#include "app/win/bars/bar_docking.h"

#include "app/win/bars/bar_tracker.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

// Each entry lives in its own unique_ptr, so its address stays fixed while m_bars grows: the
// subclass ref data and the floating window's callbacks hold it.
struct CBarDocking::Bar
{
    // Lets the static BarProc reach the owning CBarDocking.
    CBarDocking* pDocking = nullptr;
    CDockableBar* pBar = nullptr;
    BarPlacement place;
    // Bit mask of the allowed sides, tested with DockSideBit.
    unsigned nSides = 0;
    bool bGripper = false;
    // Made on the first float and kept, hidden, after the bar docks again, so later floats reuse
    // it.
    std::unique_ptr<CFloatingBarWnd> pFloat;
    // Whether the floating window is meant to be shown: the system also hides it while the frame that
    // owns it is minimized.
    bool bFloatShown = false;
    LayoutRect rcDocked; // in the frame's client area, while docked and shown

    HWND Window() const { return pBar->BarWindow(); }
    // The gripper is drawn while the bar is docked; floating, its caption takes its place.
    bool ShowsGripper() const { return bGripper && !place.bFloating; }
};

namespace
{

// Identifies this subclass, together with BarProc, to SetWindowSubclass and RemoveWindowSubclass.
constexpr UINT_PTR kSubclassId = 0x444F434B; // "DOCK"
// The strip at the start of a docked bar that has a gripper, with one raised line in it.
constexpr int kGripper = 8;

BarShape ShapeAlong(int nSide)
{
    return IsUprightSide(nSide) ? BarShape::Upright : BarShape::Lying;
}

// Reads only the window's own WS_VISIBLE flag, unlike IsWindowVisible, which also needs every
// parent visible, so a bar still counts as shown while the frame is hidden.
bool HasVisibleStyle(HWND hWnd)
{
    return hWnd && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

LayoutRect ToLayout(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

RECT ToRect(const LayoutRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

LayoutRect Offset(const LayoutRect& r, LayoutPoint by)
{
    return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// The work area of the monitor nearest to r.
LayoutRect WorkAreaNear(const LayoutRect& r)
{
    const RECT rc = ToRect(r);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi))
        return ToLayout(mi.rcWork);
    // When the monitor's information cannot be read, the system work area stands in.
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return ToLayout(work);
}

// The gripper's part of the window, in window coordinates.
RECT GripperRect(HWND hWnd, bool bUpright)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // Upright bars get the strip across their top, lying bars a strip down their left side,
    // matching what WM_NCCALCSIZE takes from the client area.
    return bUpright ? RECT{0, 0, w, kGripper} : RECT{0, 0, kGripper, h};
}

void DrawGripper(HWND hWnd, bool bUpright)
{
    // A window DC reaches the nonclient area, where the gripper lies.
    HDC hdc = GetWindowDC(hWnd);
    if (!hdc)
        return;
    RECT grip = GripperRect(hWnd, bUpright);
    FillRect(hdc, &grip, GetSysColorBrush(COLOR_BTNFACE));
    RECT line = bUpright ? RECT{2, 2, grip.right - 2, 5} : RECT{2, 2, 5, grip.bottom - 2};
    DrawEdge(hdc, &line, BDR_RAISEDINNER, BF_RECT);
    ReleaseDC(hWnd, hdc);
}

bool InGripper(HWND hWnd, bool bUpright, POINT ptScreen)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    RECT grip = GripperRect(hWnd, bUpright);
    // WM_NCHITTEST gives screen coordinates, so the window-relative strip is moved by the window's
    // top-left corner.
    OffsetRect(&grip, rc.left, rc.top);
    return PtInRect(&grip, ptScreen) != FALSE;
}

POINT ClientPointOnScreen(HWND hWnd, LPARAM lParam)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hWnd, &pt);
    return pt;
}

} // namespace

CBarDocking::CBarDocking() = default;

CBarDocking::~CBarDocking()
{
    // Windows still alive are unsubclassed so BarProc never reaches a freed entry; destroyed ones
    // were unsubclassed at WM_NCDESTROY.
    for (const auto& bar : m_bars)
    {
        HWND hWnd = bar->Window();
        if (hWnd && IsWindow(hWnd))
            RemoveWindowSubclass(hWnd, BarProc, kSubclassId);
    }
}

void CBarDocking::SetFrame(HWND hFrame, std::function<void()> relayout)
{
    m_hFrame = hFrame;
    m_relayout = std::move(relayout);
}

void CBarDocking::AddBar(CDockableBar& bar, int nBarId, unsigned nSides, bool bGripper, int nSide, int nOrder)
{
    auto entry = std::make_unique<Bar>();
    entry->pDocking = this;
    entry->pBar = &bar;
    entry->nSides = nSides;
    entry->bGripper = bGripper;
    entry->place.nBarId = nBarId;
    entry->place.nDock = nSide;
    entry->place.nOrder = nOrder;
    HWND hWnd = bar.BarWindow();
    // The subclass goes in before the frame change below, so the WM_NCCALCSIZE that change sends
    // already reserves the gripper.
    SetWindowSubclass(hWnd, BarProc, kSubclassId, reinterpret_cast<DWORD_PTR>(entry.get()));
    bar.SetShape(ShapeAlong(nSide));
    // The gripper takes its part of the window from here.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_bars.push_back(std::move(entry));
}

CBarDocking::Bar* CBarDocking::Find(const CDockableBar& bar) const
{
    for (const auto& entry : m_bars)
        if (entry->pBar == &bar)
            return entry.get();
    return nullptr;
}

bool CBarDocking::IsShown(const Bar& bar) const
{
    if (bar.place.bFloating)
        return bar.pFloat && bar.bFloatShown;
    return HasVisibleStyle(bar.Window());
}

void CBarDocking::Relayout()
{
    if (m_relayout)
        m_relayout();
}

void CBarDocking::ShowBar(CDockableBar& bar, bool bShow)
{
    // A bar that was never added is ignored.
    Bar* pBar = Find(bar);
    if (!pBar)
        return;
    if (pBar->place.bFloating && pBar->pFloat)
    {
        // Only the floating window is shown or hidden; the docked layout does not change, so there
        // is no relayout.
        pBar->bFloatShown = bShow;
        ShowWindow(pBar->pFloat->GetSafeHwnd(), bShow ? SW_SHOWNA : SW_HIDE);
        return;
    }
    ShowWindow(pBar->Window(), bShow ? SW_SHOWNA : SW_HIDE);
    Relayout();
}

// --- Layout ---

DockedBar CBarDocking::DockedShape(const Bar& bar) const
{
    const BarShape shape = ShapeAlong(bar.place.nDock);
    const SIZE size = bar.pBar->BarSize(shape);
    const int nGripper = bar.bGripper ? kGripper : 0;
    // The size across the edge comes first, the one along it second. Example: a lying bar of 300
    // by 24 with a gripper gives 24 and 308; a length of 0, a bar stretched over its edge, stays 0
    // without the gripper.
    if (shape == BarShape::Upright)
        return {bar.place.nDock, bar.place.nOrder, size.cx, size.cy > 0 ? size.cy + nGripper : 0};
    return {bar.place.nDock, bar.place.nOrder, size.cy, size.cx > 0 ? size.cx + nGripper : 0};
}

RECT CBarDocking::LayOut(const RECT& rcClient)
{
    std::vector<DockedBar> docked;
    std::vector<Bar*> placed;
    for (const auto& bar : m_bars)
    {
        // Floating and hidden bars take no room and keep their last rcDocked.
        if (bar->place.bFloating || !HasVisibleStyle(bar->Window()))
            continue;
        docked.push_back(DockedShape(*bar));
        placed.push_back(bar.get());
    }
    // docked and placed are filled in step, so each bar's rectangle is read back at the same
    // index.
    m_layout = LayOutDockedBars(ToLayout(rcClient), docked);
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        const LayoutRect& r = m_layout.bars[i];
        placed[i]->rcDocked = r;
        // SWP_NOCOPYBITS makes each moved bar repaint whole instead of keeping its old pixels.
        SetWindowPos(placed[i]->Window(), nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    return ToRect(m_layout.view);
}

// --- Saved layout ---

std::vector<BarPlacement> CBarDocking::Placements() const
{
    std::vector<BarPlacement> places;
    for (const auto& bar : m_bars)
    {
        BarPlacement place = bar->place;
        // Visibility is worked out now, and a floating position is read from the window, so moves
        // the user makes by the floating caption are saved too.
        place.bVisible = IsShown(*bar);
        if (place.bFloating && bar->pFloat)
        {
            RECT rc = {};
            GetWindowRect(bar->pFloat->GetSafeHwnd(), &rc);
            place.bFloatPos = true;
            place.nFloatX = rc.left;
            place.nFloatY = rc.top;
        }
        places.push_back(place);
    }
    return places;
}

void CBarDocking::Restore(const BarPlacement& saved)
{
    Bar* pBar = nullptr;
    for (const auto& bar : m_bars)
        if (bar->place.nBarId == saved.nBarId)
            pBar = bar.get();
    if (!pBar)
        return;
    Bar& bar = *pBar;
    // A side this bar cannot take (a file edited by hand) is its first allowed one.
    int nSide = saved.nDock;
    if (!(bar.nSides & DockSideBit(nSide)))
        nSide = (bar.nSides & DockSideBit(kDockTop)) ? kDockTop : kDockBottom;
    bar.place.nDock = nSide;
    bar.place.nOrder = saved.nOrder;
    // A saved position replaces the remembered one only when the entry has one.
    if (saved.bFloatPos)
    {
        bar.place.bFloatPos = true;
        bar.place.nFloatX = saved.nFloatX;
        bar.place.nFloatY = saved.nFloatY;
    }
    if (!saved.bFloating)
    {
        PutDocked(bar, saved.bVisible);
        return;
    }
    POINT pt = {bar.place.nFloatX, bar.place.nFloatY};
    if (!bar.place.bFloatPos)
    {
        // Never placed: near the frame's top left corner.
        const LayoutPoint origin = FrameOrigin();
        // PutFloating then keeps this point within the nearest monitor's work area.
        pt = {origin.x + 40, origin.y + 40};
    }
    PutFloating(bar, pt, saved.bVisible);
}

bool CBarDocking::IsFloatingWindow(HWND hWnd) const
{
    if (!hWnd)
        return false;
    for (const auto& bar : m_bars)
    {
        HWND hFloat = bar->pFloat ? bar->pFloat->GetSafeHwnd() : nullptr;
        // A child window counts too, so anything inside a floating bar is recognized.
        if (hFloat && (hWnd == hFloat || IsChild(hFloat, hWnd)))
            return true;
    }
    return false;
}

// --- Docking and floating ---

void CBarDocking::PutDocked(Bar& bar, bool bShow)
{
    HWND hWnd = bar.Window();
    // Cleared before the frame change below, so ShowsGripper is true again when WM_NCCALCSIZE
    // arrives and the gripper's strip is reserved.
    bar.place.bFloating = false;
    if (bar.pFloat)
    {
        bar.pFloat->Release();
        ShowWindow(bar.pFloat->GetSafeHwnd(), SW_HIDE);
    }
    bar.pBar->SetShape(ShapeAlong(bar.place.nDock));
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ShowWindow(hWnd, bShow ? SW_SHOWNA : SW_HIDE);
    // LayOut now finds the bar visible and places it by its side and row in place.
    Relayout();
}

void CBarDocking::PutFloating(Bar& bar, POINT ptWindow, bool bShow)
{
    HWND hWnd = bar.Window();
    // If Create fails, nothing has changed yet, so the bar stays where it was.
    if (!bar.pFloat)
    {
        auto pFloat = std::make_unique<CFloatingBarWnd>();
        wchar_t title[128] = {};
        GetWindowTextW(hWnd, title, static_cast<int>(sizeof title / sizeof title[0]));
        if (!pFloat->Create(m_hFrame, title))
            return;
        Bar* pBar = &bar;
        HWND hFloat = pFloat->GetSafeHwnd();
        // The callbacks hold this and the entry, which owns the floating window.
        pFloat->m_onCaptionDrag = [this, pBar, hFloat](POINT pt) { Drag(*pBar, hFloat, pt); };
        pFloat->m_onCaptionDoubleClick = [this, pBar] { ToggleFloating(*pBar); };
        pFloat->m_onClose = [this, pBar] { ShowBar(*pBar->pBar, false); };
        bar.pFloat = std::move(pFloat);
    }
    const bool bWasDocked = !bar.place.bFloating;
    // Set before the frame change so that WM_NCCALCSIZE reserves no gripper.
    bar.place.bFloating = true;
    bar.pBar->SetShape(BarShape::Floating);
    // No gripper while it floats.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    const SIZE size = bar.pBar->BarSize(BarShape::Floating);
    bar.pFloat->Hold(hWnd, size);

    const SIZE outer = CFloatingBarWnd::OuterSize(size);
    const LayoutRect wanted = {ptWindow.x, ptWindow.y, ptWindow.x + outer.cx, ptWindow.y + outer.cy};
    // The corner kept inside the work area is the one place remembers.
    const LayoutRect rc = KeepInside(wanted, WorkAreaNear(wanted));
    HWND hFloat = bar.pFloat->GetSafeHwnd();
    SetWindowPos(hFloat, nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    bar.place.bFloatPos = true;
    bar.place.nFloatX = rc.left;
    bar.place.nFloatY = rc.top;
    bar.bFloatShown = bShow;
    ShowWindow(hFloat, bShow ? SW_SHOWNA : SW_HIDE);
    // Only leaving the docked layout changes the view's room; moving a floating bar again does
    // not.
    if (bWasDocked)
        Relayout();
}

void CBarDocking::FitFloatingWindow(Bar& bar)
{
    RECT rcBar = {}, rcFloat = {};
    GetWindowRect(bar.Window(), &rcBar);
    HWND hFloat = bar.pFloat->GetSafeHwnd();
    GetWindowRect(hFloat, &rcFloat);
    const SIZE outer = CFloatingBarWnd::OuterSize({rcBar.right - rcBar.left, rcBar.bottom - rcBar.top});
    // Resized only when the size differs, so a match leads to no further SetWindowPos.
    if (outer.cx != rcFloat.right - rcFloat.left || outer.cy != rcFloat.bottom - rcFloat.top)
        SetWindowPos(hFloat, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBarDocking::ToggleFloating(Bar& bar)
{
    if (bar.place.bFloating)
    {
        // Back to the side and row it left.
        PutDocked(bar, true);
        return;
    }
    POINT pt = {bar.place.nFloatX, bar.place.nFloatY};
    if (!bar.place.bFloatPos)
    {
        // Never floated: it floats where it lies.
        RECT rc = {};
        GetWindowRect(bar.Window(), &rc);
        pt = {rc.left, rc.top};
    }
    PutFloating(bar, pt, true);
}

void CBarDocking::DockAt(Bar& bar, int nSide, POINT pt)
{
    // The other shown bars of that side, from the edge.
    std::vector<const Bar*> row;
    for (const auto& other : m_bars)
        if (other.get() != &bar && !other->place.bFloating && other->place.nDock == nSide &&
            HasVisibleStyle(other->Window()))
            row.push_back(other.get());
    // stable_sort keeps the m_bars order for bars of equal nOrder.
    std::stable_sort(row.begin(), row.end(),
                     [](const Bar* a, const Bar* b) { return a->place.nOrder < b->place.nOrder; });
    std::vector<LayoutRect> rects;
    std::vector<int> ids;
    const LayoutPoint origin = FrameOrigin();
    for (const Bar* other : row)
    {
        // rcDocked is in client coordinates; adding the frame's origin puts it on the screen,
        // where pt is.
        rects.push_back(Offset(other->rcDocked, origin));
        ids.push_back(other->place.nBarId);
    }
    const int nIndex = DropRowIndex(nSide, rects, {pt.x, pt.y});

    std::vector<BarPlacement> places;
    // places is built in m_bars order, so after PlaceInRow the side and order copy back by index;
    // nothing else is taken from it.
    for (const auto& each : m_bars)
        places.push_back(each->place);
    PlaceInRow(places, bar.place.nBarId, nSide, ids, nIndex);
    for (std::size_t i = 0; i < m_bars.size(); ++i)
    {
        m_bars[i]->place.nDock = places[i].nDock;
        m_bars[i]->place.nOrder = places[i].nOrder;
    }
    PutDocked(bar, true);
}

// --- Dragging ---

LayoutPoint CBarDocking::FrameOrigin() const
{
    POINT pt = {0, 0};
    // The client's top-left corner on the screen: added to client rectangles, it gives screen
    // ones.
    ClientToScreen(m_hFrame, &pt);
    return {pt.x, pt.y};
}

LayoutSize CBarDocking::ShapeSize(const Bar& bar, BarShape shape) const
{
    const SIZE size = bar.pBar->BarSize(shape);
    if (shape == BarShape::Floating)
    {
        const SIZE outer = CFloatingBarWnd::OuterSize(size);
        return {outer.cx, outer.cy};
    }
    // The gripper adds to the length along the edge, as in DockedShape. A length of 0 becomes the
    // last layout's left row height for upright shapes or top row width for lying ones.
    const int nGripper = bar.bGripper ? kGripper : 0;
    // A bar stretched over its edge is as long as the edge is now.
    if (shape == BarShape::Upright)
        return {size.cx, size.cy > 0 ? size.cy + nGripper : m_layout.rows[kDockLeft].Height()};
    return {size.cx > 0 ? size.cx + nGripper : m_layout.rows[kDockTop].Width(), size.cy};
}

CBarDocking::Drop CBarDocking::DropAt(const Bar& bar, POINT pt, bool bCtrl, LayoutPoint grab,
                                      LayoutSize from) const
{
    const LayoutPoint cursor = {pt.x, pt.y};
    const LayoutPoint origin = FrameOrigin();
    DropQuery query;
    for (int nSide = 0; nSide < kDockSideCount; ++nSide)
        query.rows[nSide] = Offset(m_layout.rows[nSide], origin);
    query.nSides = bar.nSides;
    // With Ctrl held, DropSide is asked not to dock.
    query.bNoDock = bCtrl;
    // Both shapes are measured, because the side that wins decides which outline is used.
    query.lying = RectAroundCursor(cursor, grab, from, ShapeSize(bar, BarShape::Lying));
    query.upright = RectAroundCursor(cursor, grab, from, ShapeSize(bar, BarShape::Upright));
    const int nSide = DropSide(query);
    if (nSide >= 0)
        return {nSide,
                DockOutline(IsUprightSide(nSide) ? query.upright : query.lying, query.rows[nSide], nSide)};
    // No side: the outline has the floating window's outer size, and Drag uses its top-left corner
    // as that window's place.
    return {-1, RectAroundCursor(cursor, grab, from, ShapeSize(bar, BarShape::Floating))};
}

void CBarDocking::Drag(Bar& bar, HWND hCapture, POINT ptStart)
{
    HWND hMoved = bar.place.bFloating && bar.pFloat ? bar.pFloat->GetSafeHwnd() : bar.Window();
    RECT rc = {};
    GetWindowRect(hMoved, &rc);
    // Example: a press at (510, 305) on a window at (500, 300) keeps the cursor (10, 5) from the
    // outline's corner.
    const LayoutPoint grab = {ptStart.x - rc.left, ptStart.y - rc.top};
    const LayoutSize from = {rc.right - rc.left, rc.bottom - rc.top};
    auto outlineAt = [&](POINT pt, bool bCtrl)
    {
        const Drop drop = DropAt(bar, pt, bCtrl, grab, from);
        return DragOutline{ToRect(drop.rc), drop.nSide < 0};
    };
    DragEnd end;
    // A cancelled drag, or a click without movement, changes nothing.
    if (!TrackBarDrag(hCapture, ptStart, outlineAt, end))
        return;
    // Judged again from the release point and the Ctrl state at release, the same way the last
    // outline was.
    const Drop drop = DropAt(bar, end.pt, end.bCtrl, grab, from);
    if (drop.nSide < 0)
        PutFloating(bar, {drop.rc.left, drop.rc.top}, true);
    else
        DockAt(bar, drop.nSide, end.pt);
}

// --- The bars' messages ---

LRESULT CALLBACK CBarDocking::BarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR dwRef)
{
    if (msg == WM_NCDESTROY)
    {
        // Removed on the window's last message, before the entry is touched, so no later message
        // reaches BarProc.
        RemoveWindowSubclass(hWnd, BarProc, kSubclassId);
        return DefSubclassProc(hWnd, msg, wParam, lParam);
    }
    Bar& bar = *reinterpret_cast<Bar*>(dwRef);
    return bar.pDocking->OnBarMessage(bar, msg, wParam, lParam);
}

LRESULT CBarDocking::OnBarMessage(Bar& bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = bar.Window();
    const bool bUpright = IsUprightSide(bar.place.nDock);
    switch (msg)
    {
    case WM_NCCALCSIZE:
    {
        // Default processing sets the border first; the gripper is then taken from what is left.
        const LRESULT result = DefSubclassProc(hWnd, msg, wParam, lParam);
        if (bar.ShowsGripper())
        {
            // The first rectangle of NCCALCSIZE_PARAMS is the client area, as the lone RECT is.
            RECT* pClient = reinterpret_cast<RECT*>(lParam);
            // std::min keeps the client rectangle from turning inside out when the window is
            // smaller than the gripper.
            if (bUpright)
                pClient->top = std::min(pClient->top + kGripper, pClient->bottom);
            else
                pClient->left = std::min(pClient->left + kGripper, pClient->right);
        }
        return result;
    }
    case WM_NCPAINT:
        // The default border is drawn first, then the gripper over it.
        DefSubclassProc(hWnd, msg, wParam, lParam);
        if (bar.ShowsGripper())
            DrawGripper(hWnd, bUpright);
        return 0;
    case WM_NCHITTEST:
        // The gripper answers as a caption does: it moves the bar.
        if (bar.ShowsGripper() && InGripper(hWnd, bUpright, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            return HTCAPTION;
        break;
    case WM_SETCURSOR:
        // LOWORD of lParam is the hit-test code that WM_NCHITTEST gave.
        if (bar.ShowsGripper() && LOWORD(lParam) == HTCAPTION)
        {
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEALL)));
            return TRUE;
        }
        break;
    case WM_NCLBUTTONDOWN:
        if (bar.ShowsGripper() && wParam == HTCAPTION)
        {
            // Returning 0 keeps DefSubclassProc from starting the system's own caption move; the
            // drag holds the capture on the bar's window.
            Drag(bar, hWnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (bar.ShowsGripper() && wParam == HTCAPTION)
        {
            ToggleFloating(bar);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        // A bar without a gripper is moved by its background, docked or floating.
        if (!bar.bGripper)
        {
            // With a gripper, clicks in the client area go on to the bar as usual.
            Drag(bar, hWnd, ClientPointOnScreen(hWnd, lParam));
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (!bar.bGripper)
        {
            ToggleFloating(bar);
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED:
    {
        const LRESULT result = DefSubclassProc(hWnd, msg, wParam, lParam);
        // Only a size change is followed; the floating window then takes the bar's new outer size.
        const auto* pPos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // The Fn bar follows the main window's width also while it floats: its window follows it.
        if (bar.place.bFloating && bar.pFloat && !(pPos->flags & SWP_NOSIZE))
            FitFloatingWindow(bar);
        return result;
    }
    default:
        break;
    }
    return DefSubclassProc(hWnd, msg, wParam, lParam);
}
