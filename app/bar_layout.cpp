#include "app/bar_layout.h"

#include "settings/profile_text.h"

#include <algorithm>

// --- Saved layout ---

namespace
{

// More bars than the program could ever have: a damaged count must not make the reader loop long.
constexpr int kMaxSavedBars = 64;

std::string SummarySection(const std::string& prefix)
{
    return prefix + "-Summary";
}

std::string BarSection(const std::string& prefix, int nIndex)
{
    return prefix + "-Bar" + std::to_string(nIndex);
}

// "<prefix>-Bar" followed by digits only, the prefix compared as the file compares names.
bool IsBarSectionOf(const std::string& name, const std::string& prefix)
{
    const std::string head = ProfileName(prefix) + "-Bar";
    if (name.size() <= head.size() || !ProfileNamesEqual(name.substr(0, head.size()), head))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(head.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int KnownSide(int nSide)
{
    return nSide >= 0 && nSide < kDockSideCount ? nSide : kDockTop;
}

} // namespace

std::vector<BarPlacement> ReadBarLayout(const IniDocument& doc, const std::string& prefix)
{
    std::vector<BarPlacement> bars;
    const int nBars = std::min(doc.ReadInt(SummarySection(prefix), "Bars", 0), kMaxSavedBars);
    for (int k = 0; k < nBars; ++k)
    {
        const std::string section = BarSection(prefix, k);
        if (!doc.Find(section, "BarID"))
            continue;
        BarPlacement bar;
        bar.nBarId = doc.ReadInt(section, "BarID", 0);
        bar.bVisible = doc.ReadInt(section, "Visible", 1) != 0;
        bar.nDock = KnownSide(doc.ReadInt(section, "Dock", kDockTop));
        bar.nOrder = doc.ReadInt(section, "Order", 0);
        bar.bFloating = doc.ReadInt(section, "Floating", 0) != 0;
        bar.bFloatPos = doc.Find(section, "FloatX") && doc.Find(section, "FloatY");
        if (bar.bFloatPos)
        {
            bar.nFloatX =
                std::clamp(doc.ReadInt(section, "FloatX", 0), -kMaxScreenCoordinate, kMaxScreenCoordinate);
            bar.nFloatY =
                std::clamp(doc.ReadInt(section, "FloatY", 0), -kMaxScreenCoordinate, kMaxScreenCoordinate);
        }
        bars.push_back(bar);
    }
    return bars;
}

void WriteBarLayout(IniDocument& doc, const std::string& prefix, const std::vector<BarPlacement>& bars)
{
    while (doc.RemoveSection(SummarySection(prefix)))
    {
    }
    for (const std::string& name : doc.SectionNames())
    {
        if (IsBarSectionOf(name, prefix))
        {
            while (doc.RemoveSection(name))
            {
            }
        }
    }
    doc.WriteInt(SummarySection(prefix), "Bars", static_cast<int>(bars.size()));
    for (std::size_t k = 0; k < bars.size(); ++k)
    {
        const BarPlacement& bar = bars[k];
        const std::string section = BarSection(prefix, static_cast<int>(k));
        doc.WriteInt(section, "BarID", bar.nBarId);
        doc.WriteInt(section, "Visible", bar.bVisible ? 1 : 0);
        doc.WriteInt(section, "Dock", KnownSide(bar.nDock));
        doc.WriteInt(section, "Order", bar.nOrder);
        // Bars that never floated are written as earlier versions wrote them.
        if (bar.bFloating)
            doc.WriteInt(section, "Floating", 1);
        if (bar.bFloatPos)
        {
            doc.WriteInt(section, "FloatX", bar.nFloatX);
            doc.WriteInt(section, "FloatY", bar.nFloatY);
        }
    }
}

// --- Docked bars ---

namespace
{

// Indices of the bars on one side, nearest the edge first.
std::vector<std::size_t> SideOrder(const std::vector<DockedBar>& bars, int nSide)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (KnownSide(bars[i].nSide) == nSide)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return bars[a].nOrder < bars[b].nOrder; });
    return order;
}

int LengthAlong(const DockedBar& bar, int nEdge)
{
    return bar.nLength > 0 ? bar.nLength : std::max(0, nEdge);
}

} // namespace

DockLayout LayOutDockedBars(const LayoutRect& client, const std::vector<DockedBar>& bars)
{
    DockLayout out;
    out.bars.resize(bars.size());
    LayoutRect rc = client;
    // Bars keep their thickness even where the area is too small; only the view is held at no size.
    for (std::size_t i : SideOrder(bars, kDockTop))
    {
        const DockedBar& bar = bars[i];
        out.bars[i] = {client.left, rc.top, client.left + LengthAlong(bar, client.Width()),
                       rc.top + bar.nThickness};
        rc.top += bar.nThickness;
    }
    out.rows[kDockTop] = {client.left, client.top, client.right, rc.top};
    for (std::size_t i : SideOrder(bars, kDockBottom))
    {
        const DockedBar& bar = bars[i];
        out.bars[i] = {client.left, rc.bottom - bar.nThickness,
                       client.left + LengthAlong(bar, client.Width()), rc.bottom};
        rc.bottom -= bar.nThickness;
    }
    out.rows[kDockBottom] = {client.left, rc.bottom, client.right, client.bottom};
    // The columns stand between the rows of the top and the bottom.
    const int nColumn = rc.bottom - rc.top;
    for (std::size_t i : SideOrder(bars, kDockLeft))
    {
        const DockedBar& bar = bars[i];
        out.bars[i] = {rc.left, rc.top, rc.left + bar.nThickness, rc.top + LengthAlong(bar, nColumn)};
        rc.left += bar.nThickness;
    }
    out.rows[kDockLeft] = {client.left, rc.top, rc.left, rc.bottom};
    for (std::size_t i : SideOrder(bars, kDockRight))
    {
        const DockedBar& bar = bars[i];
        out.bars[i] = {rc.right - bar.nThickness, rc.top, rc.right, rc.top + LengthAlong(bar, nColumn)};
        rc.right -= bar.nThickness;
    }
    out.rows[kDockRight] = {rc.right, rc.top, client.right, rc.bottom};
    out.view = {rc.left, rc.top, std::max(rc.left, rc.right), std::max(rc.top, rc.bottom)};
    return out;
}

// --- Dropping ---

namespace
{

bool Overlap(const LayoutRect& a, const LayoutRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A side's rows with the catch towards the view.
LayoutRect CatchZone(const LayoutRect& rows, int nSide)
{
    LayoutRect zone = rows;
    switch (nSide)
    {
    case kDockTop:
        zone.bottom += kDockCatch;
        break;
    case kDockBottom:
        zone.top -= kDockCatch;
        break;
    case kDockLeft:
        zone.right += kDockCatch;
        break;
    default:
        zone.left -= kDockCatch;
        break;
    }
    return zone;
}

// How far a point lies from the edge of nSide, growing towards the view.
long long FromEdge(int nSide, LayoutPoint at)
{
    switch (nSide)
    {
    case kDockTop:
        return at.y;
    case kDockBottom:
        return -static_cast<long long>(at.y);
    case kDockLeft:
        return at.x;
    default:
        return -static_cast<long long>(at.x);
    }
}

LayoutPoint Middle(const LayoutRect& r)
{
    return {static_cast<int>((static_cast<long long>(r.left) + r.right) / 2),
            static_cast<int>((static_cast<long long>(r.top) + r.bottom) / 2)};
}

} // namespace

int DropSide(const DropQuery& query)
{
    if (query.bNoDock)
        return -1;
    for (int nSide : {kDockTop, kDockBottom, kDockLeft, kDockRight})
    {
        if (!(query.nSides & DockSideBit(nSide)))
            continue;
        const LayoutRect& shape = IsUprightSide(nSide) ? query.upright : query.lying;
        if (Overlap(shape, CatchZone(query.rows[nSide], nSide)))
            return nSide;
    }
    return -1;
}

int DropRowIndex(int nSide, const std::vector<LayoutRect>& rows, LayoutPoint at)
{
    const long long nAt = FromEdge(nSide, at);
    return static_cast<int>(std::count_if(
        rows.begin(), rows.end(), [&](const LayoutRect& r) { return FromEdge(nSide, Middle(r)) < nAt; }));
}

void PlaceInRow(std::vector<BarPlacement>& bars, int nBarId, int nSide, const std::vector<int>& rowIds,
                int nIndex)
{
    auto byId = [&bars](int nId) {
        return std::find_if(bars.begin(), bars.end(),
                            [nId](const BarPlacement& b) { return b.nBarId == nId; });
    };
    const auto moved = byId(nBarId);
    if (moved == bars.end())
        return;
    nSide = KnownSide(nSide);

    // The other bars of that side in their present order.
    std::vector<const BarPlacement*> side;
    for (const BarPlacement& bar : bars)
        if (bar.nBarId != nBarId && KnownSide(bar.nDock) == nSide)
            side.push_back(&bar);
    std::stable_sort(side.begin(), side.end(),
                     [](const BarPlacement* a, const BarPlacement* b) { return a->nOrder < b->nOrder; });
    std::vector<int> ids;
    for (const BarPlacement* bar : side)
        ids.push_back(bar->nBarId);

    auto at = ids.end();
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < rowIds.size())
        at = std::find(ids.begin(), ids.end(), rowIds[static_cast<std::size_t>(nIndex)]);
    else if (!rowIds.empty())
    {
        at = std::find(ids.begin(), ids.end(), rowIds.back());
        if (at != ids.end())
            ++at;
    }
    ids.insert(at, nBarId);

    moved->nDock = nSide;
    moved->bFloating = false;
    for (std::size_t k = 0; k < ids.size(); ++k)
        byId(ids[k])->nOrder = static_cast<int>(k);
}

// --- Dragging and floating ---

namespace
{

int Scaled(int nOffset, int nFrom, int nTo)
{
    if (nFrom <= 0 || nTo <= 0)
        return 0;
    const long long n = static_cast<long long>(nOffset) * nTo / nFrom;
    return static_cast<int>(std::clamp<long long>(n, 0, nTo - 1));
}

// The start of a span of length n moved into [lo, hi); a span longer than that starts at lo.
int InsideSpan(int nStart, int n, int lo, int hi)
{
    if (n >= hi - lo || nStart < lo)
        return lo;
    return nStart + n > hi ? hi - n : nStart;
}

} // namespace

LayoutRect RectAroundCursor(LayoutPoint cursor, LayoutPoint grab, LayoutSize from, LayoutSize to)
{
    const int left = cursor.x - Scaled(grab.x, from.cx, to.cx);
    const int top = cursor.y - Scaled(grab.y, from.cy, to.cy);
    return {left, top, left + to.cx, top + to.cy};
}

LayoutRect KeepInside(const LayoutRect& r, const LayoutRect& area)
{
    const int left = InsideSpan(r.left, r.Width(), area.left, area.right);
    const int top = InsideSpan(r.top, r.Height(), area.top, area.bottom);
    return {left, top, left + r.Width(), top + r.Height()};
}

LayoutRect DockOutline(const LayoutRect& shape, const LayoutRect& row, int nSide)
{
    LayoutRect r = shape;
    if (IsUprightSide(nSide))
    {
        r.top = InsideSpan(shape.top, shape.Height(), row.top, row.bottom);
        r.bottom = std::min(r.top + shape.Height(), row.bottom);
    }
    else
    {
        r.left = InsideSpan(shape.left, shape.Width(), row.left, row.right);
        r.right = std::min(r.left + shape.Width(), row.right);
    }
    return r;
}
