// Where the bars lie: the layout saved under "ToolBar", the rows of docked bars along the four edges,
// where a dragged bar lands and in which row, and floating windows kept on the screen.
#include "app/bar_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// --- Bar layout ---

TEST(BarLayout, RoundTrip)
{
    const std::vector<BarPlacement> bars = {{59419, false, kDockTop, 0},
                                            {130, true, kDockTop, 1},
                                            {132, false, kDockBottom, 0},
                                            {59393, true, 0, 2}};
    IniDocument doc = IniDocument::Parse("[Window]\r\nViewTop=0\r\n");
    WriteBarLayout(doc, "ToolBar", bars);
    EXPECT_EQ(4, doc.ReadInt("ToolBar-Summary", "Bars", 0));
    EXPECT_EQ(132, doc.ReadInt("ToolBar-Bar2", "BarID", 0));
    EXPECT_EQ(1, doc.ReadInt("ToolBar-Bar2", "Dock", 0));
    const std::vector<BarPlacement> read = ReadBarLayout(IniDocument::Parse(doc.Bytes()), "ToolBar");
    EXPECT_EQ(bars, read);
    EXPECT_EQ(0, doc.ReadInt("Window", "ViewTop", 1));
    // Another prefix sees nothing.
    EXPECT_TRUE(ReadBarLayout(doc, "Other").empty());
}

TEST(BarLayout, RewritingRemovesStaleSections)
{
    IniDocument doc = IniDocument::Parse("[Keyer]\r\nWPM=20\r\n[toolbar-bar7]\r\nBarID=9\r\n"
                                         "[ToolBar-Bar12]\r\nBarID=1\r\n[ToolBar-Barx]\r\nBarID=2\r\n"
                                         "[Other-Bar0]\r\nBarID=3\r\n");
    WriteBarLayout(doc, "ToolBar", {{1, true, 0, 0}, {2, true, 0, 1}, {3, true, 1, 0}});
    WriteBarLayout(doc, "ToolBar", {{5, false, 1, 0}});
    EXPECT_EQ("[Keyer]\r\nWPM=20\r\n[ToolBar-Barx]\r\nBarID=2\r\n[Other-Bar0]\r\nBarID=3\r\n"
              "[ToolBar-Summary]\r\nBars=1\r\n"
              "[ToolBar-Bar0]\r\nBarID=5\r\nVisible=0\r\nDock=1\r\nOrder=0\r\n",
              doc.Bytes());
    EXPECT_EQ(std::vector<BarPlacement>({{5, false, 1, 0}}), ReadBarLayout(doc, "ToolBar"));
    WriteBarLayout(doc, "ToolBar", {});
    EXPECT_EQ(0, doc.ReadInt("ToolBar-Summary", "Bars", -1));
    EXPECT_FALSE(doc.Find("ToolBar-Bar0", "BarID"));
}

TEST(BarLayout, MalformedEntriesAreSkipped)
{
    const std::string file = "[ToolBar-Summary]\r\nBars=5\r\n"
                             "[ToolBar-Bar0]\r\nBarID=130\r\nDock=7\r\n" // unknown dock: top
                             "[ToolBar-Bar1]\r\nVisible=1\r\n"           // no BarID: skipped
                             "[ToolBar-Bar2]\r\nBarID=132\r\nVisible=0\r\nDock=1\r\nOrder=3\r\n"
                             "[ToolBar-Bar3]\r\nBarID=5\r\nDock=-1\r\n"; // Bar4 missing
    const std::vector<BarPlacement> expected = {{130, true, 0, 0}, {132, false, 1, 3}, {5, true, 0, 0}};
    EXPECT_EQ(expected, ReadBarLayout(IniDocument::Parse(file), "ToolBar"));

    for (const char* summary : {"[ToolBar-Summary]\r\nBars=-2\r\n", "[ToolBar-Summary]\r\nBars=x\r\n",
                                "[ToolBar-Summary]\r\n", "", "[ToolBar-Summary]\r\nBars=2000000000\r\n"})
    {
        SCOPED_TRACE(summary);
        EXPECT_TRUE(ReadBarLayout(IniDocument::Parse(std::string(summary) + "[ToolBar-Bar70]\r\nBarID=1\r\n"),
                                  "ToolBar")
                        .empty());
    }
}

TEST(BarLayout, FloatingBarsAndTheFourSidesRoundTrip)
{
    BarPlacement tool{59392, true, kDockRight, 0};
    BarPlacement fn{130, true, kDockBottom, 1};
    fn.bFloating = true;
    fn.bFloatPos = true;
    fn.nFloatX = -40; // on a monitor left of the main one
    fn.nFloatY = 300;
    BarPlacement cw{132, false, kDockTop, 2};
    cw.bFloatPos = true; // floated once, docked again: the position is kept for the next time
    cw.nFloatX = 10;
    cw.nFloatY = 20;
    BarPlacement left{7, true, kDockLeft, 3};
    IniDocument doc;
    WriteBarLayout(doc, "ToolBar", {tool, fn, cw, left});
    EXPECT_EQ(3, doc.ReadInt("ToolBar-Bar0", "Dock", -1));
    EXPECT_FALSE(doc.Find("ToolBar-Bar0", "Floating"));
    EXPECT_FALSE(doc.Find("ToolBar-Bar0", "FloatX"));
    EXPECT_EQ(1, doc.ReadInt("ToolBar-Bar1", "Floating", 0));
    EXPECT_EQ(-40, doc.ReadInt("ToolBar-Bar1", "FloatX", 0));
    EXPECT_FALSE(doc.Find("ToolBar-Bar2", "Floating"));
    EXPECT_EQ(20, doc.ReadInt("ToolBar-Bar2", "FloatY", 0));
    EXPECT_EQ(std::vector<BarPlacement>({tool, fn, cw, left}),
              ReadBarLayout(IniDocument::Parse(doc.Bytes()), "ToolBar"));
}

TEST(BarLayout, OlderFilesReadAsDockedAndAHalfFloatPositionIsNone)
{
    const std::string file = "[ToolBar-Summary]\r\nBars=4\r\n"
                             "[ToolBar-Bar0]\r\nBarID=59392\r\nVisible=0\r\nDock=0\r\nOrder=0\r\n"
                             "[ToolBar-Bar1]\r\nBarID=130\r\nVisible=1\r\nDock=1\r\nOrder=3\r\n"
                             "[ToolBar-Bar2]\r\nBarID=132\r\nFloating=1\r\nFloatX=5\r\nDock=4\r\n"
                             "[ToolBar-Bar3]\r\nBarID=59393\r\nFloatY=5\r\nDock=2\r\n";
    const std::vector<BarPlacement> bars = ReadBarLayout(IniDocument::Parse(file), "ToolBar");
    ASSERT_EQ(4u, bars.size());
    EXPECT_EQ(BarPlacement({59392, false, kDockTop, 0}), bars[0]);
    EXPECT_EQ(BarPlacement({130, true, kDockBottom, 3}), bars[1]);
    EXPECT_TRUE(bars[2].bFloating);
    EXPECT_FALSE(bars[2].bFloatPos) << "FloatX without FloatY";
    EXPECT_EQ(kDockTop, bars[2].nDock) << "an unknown side";
    EXPECT_FALSE(bars[3].bFloating);
    EXPECT_FALSE(bars[3].bFloatPos);
    EXPECT_EQ(kDockLeft, bars[3].nDock);
}

TEST(BarLayout, FloatPositionsBeyondAnyScreenAreClampedWhenRead)
{
    // A hand-edited file: a window built at such a place would overflow every sum of its edges.
    const std::string file =
        "[ToolBar-Summary]\r\nBars=2\r\n"
        "[ToolBar-Bar0]\r\nBarID=130\r\nFloating=1\r\nFloatX=2147483000\r\nFloatY=-2147483648\r\n"
        "[ToolBar-Bar1]\r\nBarID=132\r\nFloating=1\r\nFloatX=-1600\r\nFloatY=900\r\n";
    const std::vector<BarPlacement> bars = ReadBarLayout(IniDocument::Parse(file), "ToolBar");
    ASSERT_EQ(2u, bars.size());
    EXPECT_EQ(kMaxScreenCoordinate, bars[0].nFloatX);
    EXPECT_EQ(-kMaxScreenCoordinate, bars[0].nFloatY);
    EXPECT_EQ(-1600, bars[1].nFloatX) << "a monitor left of the main one is kept";
    EXPECT_EQ(900, bars[1].nFloatY);
    const LayoutRect r = {bars[0].nFloatX, bars[0].nFloatY, bars[0].nFloatX + 300, bars[0].nFloatY + 50};
    EXPECT_EQ(LayoutRect({724, 0, 1024, 50}), KeepInside(r, {0, 0, 1024, 740}));
}

// --- Docked rows ---

constexpr int kTool = 0, kFn = 1, kCw = 2;

struct LayoutCase
{
    const char* name;
    LayoutRect client;
    std::vector<DockedBar> bars;
    std::vector<LayoutRect> expected;
    LayoutRect view;
};

TEST(DockLayout, RowsFromEachEdgeAndTheViewInBetween)
{
    const LayoutCase cases[] = {
        {"first start: the Fn bar alone, as wide as the window",
         {0, 0, 713, 60},
         {{kDockTop, 1, 27, 729}},
         {{0, 0, 729, 27}},
         {0, 27, 713, 60}},
        {"tool bar above the Fn bar, the CW bar at the bottom",
         {0, 0, 713, 200},
         {{kDockTop, 0, 26, 0}, {kDockTop, 1, 27, 729}, {kDockBottom, 2, 27, 0}},
         {{0, 0, 713, 26}, {0, 26, 729, 53}, {0, 173, 713, 200}},
         {0, 53, 713, 173}},
        {"two at the bottom: order 0 at the edge",
         {0, 0, 500, 200},
         {{kDockBottom, 1, 27, 0}, {kDockBottom, 0, 20, 0}},
         {{0, 153, 500, 180}, {0, 180, 500, 200}},
         {0, 0, 500, 153}},
        {"equal orders keep the given order",
         {0, 0, 500, 200},
         {{kDockTop, 0, 10, 0}, {kDockTop, 0, 20, 0}},
         {{0, 0, 500, 10}, {0, 10, 500, 30}},
         {0, 30, 500, 200}},
        {"tool bar at the left between the rows of the top and bottom",
         {0, 0, 713, 200},
         {{kDockLeft, 0, 30, 0}, {kDockTop, 1, 27, 729}, {kDockBottom, 0, 27, 0}},
         {{0, 27, 30, 173}, {0, 0, 729, 27}, {0, 173, 713, 200}},
         {30, 27, 713, 173}},
        {"tool bar at the right",
         {0, 0, 713, 200},
         {{kDockRight, 0, 30, 0}, {kDockTop, 1, 27, 729}},
         {{683, 27, 713, 200}, {0, 0, 729, 27}},
         {0, 27, 683, 200}},
        {"too small: bars keep their size, the view gets none",
         {0, 0, 300, 40},
         {{kDockTop, 0, 27, 0}, {kDockBottom, 0, 27, 0}, {kDockLeft, 0, 30, 0}},
         {{0, 0, 300, 27}, {0, 13, 300, 40}, {0, 27, 30, 27}},
         {30, 27, 300, 27}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DockLayout layout = LayOutDockedBars(c.client, c.bars);
        ASSERT_EQ(c.expected.size(), layout.bars.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], layout.bars[i]) << "bar " << i;
        EXPECT_EQ(c.view, layout.view);
    }
}

TEST(DockLayout, EachSideReportsWhatItsRowsTake)
{
    const DockLayout layout =
        LayOutDockedBars({10, 20, 510, 220}, {{kDockTop, 0, 26, 0}, {kDockLeft, 0, 30, 0}});
    EXPECT_EQ(LayoutRect({10, 20, 510, 46}), layout.rows[kDockTop]);
    EXPECT_EQ(LayoutRect({10, 220, 510, 220}), layout.rows[kDockBottom])
        << "no bar: no thickness, on the edge";
    EXPECT_EQ(LayoutRect({10, 46, 40, 220}), layout.rows[kDockLeft]);
    EXPECT_EQ(LayoutRect({510, 46, 510, 220}), layout.rows[kDockRight]);
}

// --- Dropping ---

// A frame whose client area is 100,140 - 813,300 on the screen with the Fn bar at the top (27 high).
DropQuery Frame(unsigned nSides)
{
    DropQuery q;
    q.rows[kDockTop] = {100, 140, 813, 167};
    q.rows[kDockBottom] = {100, 300, 813, 300};
    q.rows[kDockLeft] = {100, 167, 100, 300};
    q.rows[kDockRight] = {813, 167, 813, 300};
    q.nSides = nSides;
    return q;
}

struct DropCase
{
    const char* name;
    unsigned nSides;
    LayoutRect lying;
    LayoutRect upright;
    bool bNoDock;
    int nExpected;
};

TEST(DropSide, TheRowsOfASideAndAFewPixelsBeyondCatchTheBar)
{
    const LayoutRect far = {2000, 2000, 2030, 2200}; // an upright shape away from the frame
    const DropCase cases[] = {
        {"over its own row", kDockTopOrBottom, {90, 150, 819, 177}, far, false, kDockTop},
        {"just below the row, within the catch", kDockTopOrBottom, {90, 174, 819, 201}, far, false, kDockTop},
        {"beyond the catch", kDockTopOrBottom, {90, 175, 819, 202}, far, false, -1},
        {"in the middle of the view", kDockTopOrBottom, {90, 220, 819, 247}, far, false, -1},
        {"over the bottom edge", kDockTopOrBottom, {90, 290, 819, 317}, far, false, kDockBottom},
        {"within the catch above the bottom edge",
         kDockTopOrBottom,
         {90, 266, 819, 293},
         far,
         false,
         kDockBottom},
        {"Ctrl held", kDockTopOrBottom, {90, 150, 819, 177}, far, true, -1},
        {"outside the window", kDockTopOrBottom, {900, 150, 1629, 177}, far, false, -1},
        {"left edge, but only top and bottom allowed",
         kDockTopOrBottom,
         {0, 200, 729, 227},
         {90, 180, 120, 290},
         false,
         -1},
        {"left edge", kDockAnySide, {0, 200, 500, 227}, {90, 180, 120, 290}, false, kDockLeft},
        {"right edge", kDockAnySide, {600, 200, 1100, 227}, {800, 180, 830, 290}, false, kDockRight},
        {"a corner: top before left",
         kDockAnySide,
         {90, 150, 590, 177},
         {90, 150, 120, 260},
         false,
         kDockTop},
        {"only the left allowed",
         DockSideBit(kDockLeft),
         {90, 150, 590, 177},
         {90, 150, 120, 260},
         false,
         kDockLeft},
        {"no side allowed", 0, {90, 150, 590, 177}, {90, 150, 120, 260}, false, -1},
    };
    for (const DropCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DropQuery q = Frame(c.nSides);
        q.lying = c.lying;
        q.upright = c.upright;
        q.bNoDock = c.bNoDock;
        EXPECT_EQ(c.nExpected, DropSide(q));
    }
}

TEST(DropRowIndex, CountsTheRowsWhoseMiddleIsNearerTheEdge)
{
    // Two rows at the top (0-26, 26-53) and two at the bottom (173-200 nearest the edge, 146-173).
    const std::vector<LayoutRect> top = {{0, 0, 700, 26}, {0, 26, 700, 53}};
    const std::vector<LayoutRect> bottom = {{0, 173, 700, 200}, {0, 146, 700, 173}};
    const std::vector<LayoutRect> left = {{0, 50, 30, 150}};
    const std::vector<LayoutRect> right = {{670, 50, 700, 150}};
    const struct
    {
        int nSide;
        const std::vector<LayoutRect>* rows;
        LayoutPoint at;
        int nExpected;
    } cases[] = {
        {kDockTop, &top, {300, 5}, 0},         {kDockTop, &top, {300, 20}, 1},
        {kDockTop, &top, {300, 60}, 2},        {kDockBottom, &bottom, {300, 195}, 0},
        {kDockBottom, &bottom, {300, 180}, 1}, {kDockBottom, &bottom, {300, 100}, 2},
        {kDockLeft, &left, {10, 90}, 0},       {kDockLeft, &left, {40, 90}, 1},
        {kDockRight, &right, {690, 90}, 0},    {kDockRight, &right, {600, 90}, 1},
        {kDockTop, nullptr, {0, 0}, 0},
    };
    const std::vector<LayoutRect> none;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nSide) + " at " + std::to_string(c.at.x) + "," +
                     std::to_string(c.at.y));
        EXPECT_EQ(c.nExpected, DropRowIndex(c.nSide, c.rows ? *c.rows : none, c.at));
    }
}

// The bars of a first start: the hidden tool bar and CW bar and the Fn bar between them, all at the top.
std::vector<BarPlacement> FirstStart()
{
    return {{59392, false, kDockTop, 0}, {130, true, kDockTop, 1}, {132, false, kDockTop, 2}};
}

TEST(PlaceInRow, PutsTheBarBeforeTheShownBarAtTheIndexAndNumbersTheSide)
{
    std::vector<BarPlacement> bars = FirstStart();
    // The Fn bar to the empty bottom.
    PlaceInRow(bars, 130, kDockBottom, {}, 0);
    EXPECT_EQ(BarPlacement({130, true, kDockBottom, 0}), bars[1]);
    EXPECT_EQ(0, bars[0].nOrder);
    EXPECT_EQ(2, bars[2].nOrder) << "the side it left keeps its numbers";

    // The CW bar floats, then docks at the bottom before the Fn bar.
    bars[2].bFloating = true;
    PlaceInRow(bars, 132, kDockBottom, {130}, 0);
    EXPECT_FALSE(bars[2].bFloating);
    EXPECT_EQ(kDockBottom, bars[2].nDock);
    EXPECT_EQ(0, bars[2].nOrder);
    EXPECT_EQ(1, bars[1].nOrder);

    // The tool bar after the last shown bar of the bottom.
    PlaceInRow(bars, 59392, kDockBottom, {132, 130}, 2);
    EXPECT_EQ(2, bars[0].nOrder);
    EXPECT_EQ(kDockBottom, bars[0].nDock);
}

TEST(PlaceInRow, HiddenAndFloatingBarsKeepTheirPlaceAmongTheOthers)
{
    std::vector<BarPlacement> bars = FirstStart();
    bars[2].bFloating = true; // the CW bar floats, to dock back at the top as row 2
    // The tool bar dropped before the Fn bar: the hidden and floating bars stay where they were.
    PlaceInRow(bars, 59392, kDockTop, {130}, 0);
    EXPECT_EQ(0, bars[0].nOrder);
    EXPECT_EQ(1, bars[1].nOrder);
    EXPECT_EQ(2, bars[2].nOrder);
    EXPECT_TRUE(bars[2].bFloating);
    // Dropped after the Fn bar it goes between the Fn bar and the floating CW bar.
    PlaceInRow(bars, 59392, kDockTop, {130}, 1);
    EXPECT_EQ(1, bars[0].nOrder);
    EXPECT_EQ(0, bars[1].nOrder);
    EXPECT_EQ(2, bars[2].nOrder);
    // No shown bars on the side: after all of them.
    PlaceInRow(bars, 130, kDockTop, {}, 0);
    EXPECT_EQ(2, bars[1].nOrder);
    EXPECT_EQ(0, bars[0].nOrder);
    EXPECT_EQ(1, bars[2].nOrder);
}

TEST(PlaceInRow, AnUnknownBarChangesNothing)
{
    std::vector<BarPlacement> bars = FirstStart();
    PlaceInRow(bars, 999, kDockBottom, {130}, 0);
    EXPECT_EQ(FirstStart(), bars);
}

// --- Dragging and floating ---

TEST(RectAroundCursor, HoldsTheCursorAtTheSameProportion)
{
    const struct
    {
        const char* name;
        LayoutPoint grab;
        LayoutSize from, to;
        LayoutRect expected;
    } cases[] = {
        {"same size: same offset", {400, 2}, {729, 27}, {729, 27}, {600, 498, 1329, 525}},
        {"the Fn bar's 729 x 27 to a 500 x 40 window", {400, 2}, {729, 27}, {500, 40}, {726, 498, 1226, 538}},
        {"lying tool bar to upright", {100, 10}, {700, 26}, {30, 300}, {996, 385, 1026, 685}},
        {"no size to come from", {50, 50}, {0, 0}, {100, 20}, {1000, 500, 1100, 520}},
        {"a grab outside the rectangle stays inside", {900, -5}, {729, 27}, {729, 27}, {272, 500, 1001, 527}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, RectAroundCursor({1000, 500}, c.grab, c.from, c.to));
    }
}

TEST(KeepInside, MovesAsLittleAsNeeded)
{
    const LayoutRect area = {0, 0, 1024, 740};
    const struct
    {
        LayoutRect r, expected;
    } cases[] = {
        {{100, 100, 400, 150}, {100, 100, 400, 150}},   {{900, 100, 1200, 150}, {724, 100, 1024, 150}},
        {{-50, -20, 250, 30}, {0, 0, 300, 50}},         {{100, 730, 400, 780}, {100, 690, 400, 740}},
        {{-3000, 100, -2700, 150}, {0, 100, 300, 150}}, {{500, 100, 1700, 150}, {0, 100, 1200, 150}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, KeepInside(c.r, area)) << c.r.left << "," << c.r.top;
}

TEST(DockOutline, StaysWithinTheSpanOfItsSide)
{
    // Left and right rows run between the top rows (to y 60) and the bottom rows (from y 300).
    const LayoutRect left = {0, 60, 0, 300}, top = {0, 0, 700, 60};
    const struct
    {
        const char* name;
        LayoutRect shape, row;
        int nSide;
        LayoutRect expected;
    } cases[] = {
        {"an upright bar inside its side stays", {-10, 100, 20, 250}, left, kDockLeft, {-10, 100, 20, 250}},
        {"an upright bar below the frame moves up",
         {-10, 250, 20, 350},
         left,
         kDockLeft,
         {-10, 200, 20, 300}},
        {"an upright bar longer than its side is cut",
         {-10, 40, 20, 400},
         left,
         kDockLeft,
         {-10, 60, 20, 300}},
        {"a lying bar past the right edge moves left", {650, -5, 850, 20}, top, kDockTop, {500, -5, 700, 20}},
        {"a lying bar longer than its side is cut", {-100, -5, 900, 20}, top, kDockTop, {0, -5, 700, 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, DockOutline(c.shape, c.row, c.nSide));
    }
}

} // namespace
