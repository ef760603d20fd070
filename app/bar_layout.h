// Where the frame's bars lie: docked along the edges of the frame's client area or floating in small
// windows of their own. The window-free decisions of docking (the rows along each edge, where a dragged
// bar lands, the order within an edge, a floating window kept on the screen) and the layout saved under
// a prefix ("ToolBar"). The docking of app/win/ calls these, so what they decide is covered by native
// tests.
#pragma once

#include "settings/ini_document.h"

#include <string>
#include <vector>

// --- Sides, saved as the value of "Dock" ---
constexpr int kDockTop = 0, kDockBottom = 1, kDockLeft = 2, kDockRight = 3;
constexpr int kDockSideCount = 4;
constexpr unsigned DockSideBit(int nSide)
{
    return 1u << nSide;
}
constexpr unsigned kDockTopOrBottom = DockSideBit(kDockTop) | DockSideBit(kDockBottom);
constexpr unsigned kDockAnySide = kDockTopOrBottom | DockSideBit(kDockLeft) | DockSideBit(kDockRight);
// Left and right hold bars standing upright.
constexpr bool IsUprightSide(int nSide)
{
    return nSide == kDockLeft || nSide == kDockRight;
}

struct LayoutPoint
{
    int x = 0, y = 0;
};
struct LayoutSize
{
    int cx = 0, cy = 0;
};
struct LayoutRect
{
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const LayoutRect& a, const LayoutRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// --- Saved layout ---
// Section "<prefix>-Summary" with "Bars=<n>"; for bar k (0 ... n-1) a section "<prefix>-Bar<k>" with
// "BarID", "Visible", "Dock" (the side it lies along, or docks back to while floating) and "Order" (its
// row along that side, 0 at the edge), and for a bar that has floated "Floating" (1 while it floats)
// and "FloatX", "FloatY" (the screen position of its floating window).
struct BarPlacement
{
    int nBarId = 0;
    bool bVisible = true;
    int nDock = kDockTop;
    int nOrder = 0;
    bool bFloating = false;
    bool bFloatPos = false; // FloatX and FloatY hold a position
    int nFloatX = 0, nFloatY = 0;

    friend bool operator==(const BarPlacement& a, const BarPlacement& b)
    {
        return a.nBarId == b.nBarId && a.bVisible == b.bVisible && a.nDock == b.nDock &&
               a.nOrder == b.nOrder && a.bFloating == b.bFloating && a.bFloatPos == b.bFloatPos &&
               (!a.bFloatPos || (a.nFloatX == b.nFloatX && a.nFloatY == b.nFloatY));
    }
    friend bool operator!=(const BarPlacement& a, const BarPlacement& b) { return !(a == b); }
};

// Window positions read from the file are held within this distance of the origin, beyond any
// desktop, so that no sum of a floating window's edges can overflow.
constexpr int kMaxScreenCoordinate = 32767;

// Entries of the saved layout in their saved order. A bar section that is missing or has no BarID is
// skipped; an unknown dock value reads as top; a missing or negative count gives no entries; a float
// position counts only when both of its keys are there.
std::vector<BarPlacement> ReadBarLayout(const IniDocument& doc, const std::string& prefix);
// Replaces every section of a previous layout under this prefix (stale "<prefix>-BarN" sections and the
// summary are removed first), then writes the summary and one section per bar.
void WriteBarLayout(IniDocument& doc, const std::string& prefix, const std::vector<BarPlacement>& bars);

// --- Docked bars in the frame's client area ---
struct DockedBar
{
    int nSide = kDockTop;
    int nOrder = 0;
    int nThickness = 0; // across its edge: the height of a bar at the top or bottom, the width at the sides
    int nLength = 0;    // along its edge; 0 stretches it over the whole edge
};
struct DockLayout
{
    std::vector<LayoutRect> bars; // one per DockedBar, in the same order
    // What each side's rows take (index kDockTop ... kDockRight); a side without bars gets a rectangle of
    // no thickness on its edge.
    LayoutRect rows[kDockSideCount];
    LayoutRect view; // what is left for the view
};
// Rows along the top from the top edge down and along the bottom from the bottom edge up, each bar on a
// row of its own in the order of nOrder (0 at the edge; equal orders keep the given order); then the
// columns of the left and right sides between them, the same way. A bar's length is nLength from the
// start of its edge, or the whole edge. Nothing gets a negative size when the client area is too small.
DockLayout LayOutDockedBars(const LayoutRect& client, const std::vector<DockedBar>& bars);

// --- Dropping a dragged bar ---
// How far a bar dragged towards the view still docks: the rows of a side catch it this many pixels beyond
// them.
constexpr int kDockCatch = 8;
struct DropQuery
{
    LayoutRect rows[kDockSideCount]; // DockLayout::rows in screen coordinates
    unsigned nSides = 0;             // the sides the bar may dock at (DockSideBit)
    LayoutRect lying;                // the dragged rectangle in the shape of a bar along the top or bottom
    LayoutRect upright;              // the same in the shape of a bar along the left or right
    bool bNoDock = false;            // the operator holds Ctrl: the bar floats wherever it is dropped
};
// The side whose rows (with kDockCatch) the rectangle of that side's shape overlaps, tried top, bottom,
// left, right; -1 when the bar floats.
int DropSide(const DropQuery& query);
// The row a bar dropped at `at` takes along nSide, among `rows`, the rows of the other bars on that side
// in order from the edge: the number of rows whose middle lies nearer the edge than the point.
int DropRowIndex(int nSide, const std::vector<LayoutRect>& rows, LayoutPoint at);
// Puts bar nBarId on side nSide so that it comes before the bar rowIds[nIndex] (the shown bars of that
// side in order from the edge), or after the last of them when nIndex is past the end; then numbers that
// side's bars 0, 1, ... in their new order (bars hidden or floating keep their place among them).
// Nothing changes when nBarId is not among the bars.
void PlaceInRow(std::vector<BarPlacement>& bars, int nBarId, int nSide, const std::vector<int>& rowIds,
                int nIndex);

// --- Dragging and floating ---
// A rectangle of size `to` around the cursor, holding it at the same proportion of its width and height as
// `grab` held in a rectangle of size `from` (grab is the cursor's offset from that rectangle's corner).
LayoutRect RectAroundCursor(LayoutPoint cursor, LayoutPoint grab, LayoutSize from, LayoutSize to);
// The rectangle moved (not resized) as little as needed to lie inside `area`; a rectangle larger than the
// area keeps its left or top edge on the area's.
LayoutRect KeepInside(const LayoutRect& r, const LayoutRect& area);
// Where a bar dropped on nSide is shown while it is dragged: the rectangle of that side's shape moved
// along the edge into the side's rows `row` (the span between the other edges' rows), and cut to that
// span when it is longer, so that no outline reaches past the frame.
LayoutRect DockOutline(const LayoutRect& shape, const LayoutRect& row, int nSide);
