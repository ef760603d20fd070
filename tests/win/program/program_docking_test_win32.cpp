// Docking, with the mouse as the operator moves it: the tool bar dragged by its gripper to each of the
// four sides, the Fn and CW bars to the top and bottom only, each bar floating in a small window with
// its title, a double-click floating a bar and docking it back, Esc cancelling a drag, and the layout
// coming back at the next start.
#include "tests/win/program/program_test_support_win32.h"

#include <commctrl.h>

using namespace drive;

namespace
{

constexpr int kGripper = 8; // the strip at the start of a docked bar with a gripper

class Docking : public ProgramTest
{
protected:
    // Started and placed where there is room around it, 729 x 400.
    void Start(Program& program)
    {
        ASSERT_TRUE(StartEmulated(program));
        ASSERT_TRUE(Settled(program, L"MORVIK Ver.2.3"));
        SetWindowPos(program.Main(), nullptr, 60, 60, 729, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitFor([&] { return Height(WindowRect(program.Main())) == 400; }, 3000));
        Idle(program);
    }

    // Returns once the program has finished what it was doing (a drop and the layout after it): a sent
    // message is handled only between two of its messages.
    static void Idle(const Program& p)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(p.Main(), WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result);
    }

    // Rectangles in the main window's client area.
    static RECT In(const Program& p, HWND hWnd) { return RectIn(hWnd, p.Main()); }
    static RECT Client(const Program& p)
    {
        RECT r = {};
        GetClientRect(p.Main(), &r);
        return r;
    }
    // The main window's client area on the screen, less the status bar.
    static RECT DockArea(const Program& p)
    {
        RECT r = Client(p);
        MapWindowPoints(p.Main(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        r.bottom -= Height(WindowRect(p.StatusBar()));
        return r;
    }
    // Where the gripper of the tool bar is, on the screen.
    static POINT Gripper(HWND toolBar, bool bUpright)
    {
        const RECT w = WindowRect(toolBar);
        return bUpright ? POINT{(w.left + w.right) / 2, w.top + 3}
                        : POINT{w.left + 3, (w.top + w.bottom) / 2};
    }
    // A point of a dialog bar's background, right of its controls.
    static POINT Background(HWND bar, int x)
    {
        const RECT w = WindowRect(bar);
        return {w.left + x, w.top + 2};
    }
    // The caption of a floating bar's window.
    static POINT Caption(HWND floating)
    {
        const RECT w = WindowRect(floating);
        return {w.left + 60,
                w.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSMCAPTION) / 2};
    }
    static HWND FloatOf(HWND bar)
    {
        const HWND parent = GetParent(bar);
        return ClassOf(parent) == kFloatingClass ? parent : nullptr;
    }

    // The gripper takes the first 8 pixels along the bar; the rest is the buttons' client area.
    static void ExpectGripper(HWND toolBar, bool bUpright)
    {
        const RECT w = WindowRect(toolBar);
        POINT client = {0, 0};
        ClientToScreen(toolBar, &client);
        EXPECT_EQ(bUpright ? 0 : kGripper, client.x - w.left);
        EXPECT_EQ(bUpright ? kGripper : 0, client.y - w.top);
        const POINT grip = Gripper(toolBar, bUpright);
        EXPECT_EQ(HTCAPTION, SendMessageW(toolBar, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)));
        EXPECT_EQ(HTCLIENT, SendMessageW(toolBar, WM_NCHITTEST, 0, MAKELPARAM(client.x + 10, client.y + 10)));
    }
};

// Each side in turn, dragged by the gripper: left, right, bottom and back to the top.
TEST_F(Docking, TheToolBarDocksOnEachSideByItsGripper)
{
    Start(m_program);
    m_program.SendCommand(kCmdViewToolBar);
    const HWND toolBar = m_program.ToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar && IsWindowVisible(toolBar); }, 3000));
    Idle(m_program);
    const HWND fnBar = m_program.FnBar();
    const HWND log = m_program.LogView();

    // At the top, above the Fn bar, lying, with its gripper.
    EXPECT_EQ(0, In(m_program, toolBar).top);
    EXPECT_EQ(In(m_program, toolBar).bottom, In(m_program, fnBar).top);
    ExpectGripper(toolBar, false);
    Sleep(300);
    Shot(L"top");

    const RECT area = DockArea(m_program);
    const int midY = (area.top + area.bottom) / 2;
    const int midX = (area.left + area.right) / 2;

    // The left edge: upright, between the Fn bar and the status bar, the log beside it.
    MouseDrag(Gripper(toolBar, false), {area.left + 2, midY}, [&] { Shot(L"dragging-left"); });
    ASSERT_TRUE(WaitFor([&] { return Height(WindowRect(toolBar)) > Width(WindowRect(toolBar)); }, 3000))
        << "not upright";
    Idle(m_program);
    {
        const RECT t = In(m_program, toolBar);
        EXPECT_EQ(0, t.left);
        EXPECT_EQ(In(m_program, fnBar).bottom, t.top) << "the Fn bar keeps the whole top";
        EXPECT_EQ(In(m_program, m_program.StatusBar()).top, t.bottom);
        EXPECT_EQ(t.right, In(m_program, log).left);
        ExpectGripper(toolBar, true);
        Sleep(300);
        Shot(L"left");
    }

    // The right edge.
    MouseDrag(Gripper(toolBar, true), {area.right - 5, midY});
    ASSERT_TRUE(WaitFor([&] { return In(m_program, toolBar).right == Client(m_program).right; }, 3000));
    Idle(m_program);
    EXPECT_GT(Height(WindowRect(toolBar)), Width(WindowRect(toolBar)));
    EXPECT_EQ(In(m_program, toolBar).left, In(m_program, log).right);
    EXPECT_EQ(0, In(m_program, log).left);
    Sleep(300);
    Shot(L"right");

    // The bottom, above the status bar.
    MouseDrag(Gripper(toolBar, true), {midX, area.bottom - 4});
    ASSERT_TRUE(WaitFor([&] { return Width(WindowRect(toolBar)) > Height(WindowRect(toolBar)); }, 3000));
    Idle(m_program);
    {
        const RECT t = In(m_program, toolBar);
        EXPECT_EQ(In(m_program, m_program.StatusBar()).top, t.bottom);
        EXPECT_EQ(t.top, In(m_program, log).bottom);
        EXPECT_EQ(Width(Client(m_program)), Width(t)) << "as long as the edge";
        ExpectGripper(toolBar, false);
        Sleep(300);
        Shot(L"bottom");
    }

    // Back to the top, let go over the upper part of the Fn bar: above it again.
    const RECT fnOnScreen = WindowRect(fnBar);
    MouseDrag(Gripper(toolBar, false), {midX, fnOnScreen.top + 3});
    ASSERT_TRUE(WaitFor([&] { return In(m_program, toolBar).top == 0; }, 3000));
    Idle(m_program);
    EXPECT_EQ(In(m_program, toolBar).bottom, In(m_program, fnBar).top);
    EXPECT_TRUE(m_program.FloatingWindows(true).empty());
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("0", IniText(Ini(), "ToolBar-Bar0", "Dock"));
    EXPECT_EQ("0", IniText(Ini(), "ToolBar-Bar0", "Order"));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar1", "Order"));
}

// Dropped away from the edges a bar floats in a small tool window with its title; its buttons still
// work; a double-click on the caption docks it back and one on its background floats it again, where it
// floated before; the next start shows it floating there; its close box hides it.
TEST_F(Docking, TheFnBarFloatsWithItsTitleAndADoubleClickDocksItBack)
{
    Start(m_program);
    const HWND fnBar = m_program.FnBar();
    const POINT from = Background(fnBar, 400);
    const POINT to = {from.x, from.y + 180};
    MouseDrag(from, to, [&] { Shot(L"dragging"); });
    ASSERT_TRUE(WaitFor([&] { return FloatOf(fnBar) != nullptr; }, 3000)) << "it did not float";
    Idle(m_program);
    const HWND floating = FloatOf(fnBar);
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_EQ(L"Fnメッセージ", Text(floating));
    EXPECT_TRUE(GetWindowLongW(floating, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(m_program.Main(), GetWindow(floating, GW_OWNER));
    RECT client = {};
    GetClientRect(floating, &client);
    EXPECT_EQ(Width(WindowRect(fnBar)), client.right) << "the window holds the bar";
    EXPECT_EQ(Height(WindowRect(fnBar)), client.bottom);
    // As wide as the main window up to where the ninth button starts (5 + 8 × 89 + 10): with eight
    // buttons nothing of it shows.
    EXPECT_EQ(727, Width(WindowRect(fnBar))) << "as wide as the main window, without the ninth button";
    RECT where = WindowRect(floating);
    EXPECT_TRUE(PtInRect(&where, to)) << "it floats under the cursor";
    EXPECT_EQ(0, In(m_program, m_program.LogView()).top) << "the log takes the bar's place";
    Sleep(300);
    Shot(L"floating");

    // Its buttons send as before.
    m_program.Click(m_program.FnButton(2));
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"73 TU E E "; }, 5000))
        << Utf8(m_program.LogText());

    DoubleClick(Caption(floating));
    ASSERT_TRUE(WaitFor([&] { return GetParent(fnBar) == m_program.Main(); }, 3000)) << "not docked back";
    Idle(m_program);
    EXPECT_FALSE(IsWindowVisible(floating));
    EXPECT_EQ(0, In(m_program, fnBar).top);
    EXPECT_EQ(In(m_program, fnBar).bottom, In(m_program, m_program.LogView()).top);
    Sleep(300);
    Shot(L"docked-back");

    DoubleClick(Background(fnBar, 400));
    ASSERT_TRUE(WaitFor([&] { return FloatOf(fnBar) == floating && IsWindowVisible(floating); }, 3000));
    Idle(m_program);
    const RECT again = WindowRect(floating);
    EXPECT_TRUE(EqualRect(&where, &again)) << "where it floated before";
    ASSERT_TRUE(CloseAnsweringNo(m_program));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar1", "Floating"));
    EXPECT_EQ(std::to_string(where.left), IniText(Ini(), "ToolBar-Bar1", "FloatX"));
    EXPECT_EQ(std::to_string(where.top), IniText(Ini(), "ToolBar-Bar1", "FloatY"));

    Program next;
    ASSERT_TRUE(StartEmulated(next));
    ASSERT_TRUE(Settled(next, L"MORVIK Ver.2.3"));
    const HWND nextFloating = FloatOf(next.FnBar());
    ASSERT_NE(nullptr, nextFloating) << "not floating at the next start";
    EXPECT_TRUE(IsWindowVisible(nextFloating));
    EXPECT_EQ(L"Fnメッセージ", Text(nextFloating));
    const RECT restored = WindowRect(nextFloating);
    EXPECT_TRUE(EqualRect(&where, &restored));
    EXPECT_EQ(kDefaultBankB[0], Text(next.FnButton(0)));
    Sleep(300);
    Shot(L"restored");

    // The close box hides the bar; the view command shows it again, still floating.
    PostMessageW(nextFloating, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(nextFloating); }, 3000));
    Idle(next);
    EXPECT_FALSE(IsWindowVisible(next.FnBar()));
    next.SendCommand(kCmdViewFnBar);
    EXPECT_TRUE(
        WaitFor([&] { return IsWindowVisible(nextFloating) && IsWindowVisible(next.FnBar()); }, 3000));
    EXPECT_EQ(nextFloating, FloatOf(next.FnBar()));
    ASSERT_TRUE(CloseQuietly(next));
}

// The CW bar docks at the bottom and the top but not at the sides: there it floats, its template's size,
// titled "CWメニュー", and keys what is typed into it; dragged by its caption it docks again.
TEST_F(Docking, TheCwBarDocksAtTheTopAndBottomOnlyAndFloatsElsewhere)
{
    Start(m_program);
    m_program.SendCommand(kCmdViewCwBar);
    const HWND cwBar = m_program.CwBar();
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(cwBar) != 0; }, 3000));
    Idle(m_program);
    const HWND fnBar = m_program.FnBar();
    EXPECT_EQ(In(m_program, fnBar).bottom, In(m_program, cwBar).top);
    const RECT area = DockArea(m_program);
    const int midY = (area.top + area.bottom) / 2;

    MouseDrag(Background(cwBar, 600), {area.left + 600, area.bottom - 4});
    ASSERT_TRUE(WaitFor(
        [&] { return In(m_program, cwBar).bottom == In(m_program, m_program.StatusBar()).top; }, 3000));
    Idle(m_program);
    EXPECT_EQ(In(m_program, cwBar).top, In(m_program, m_program.LogView()).bottom);
    Sleep(300);
    Shot(L"bottom");

    // The left edge does not take it.
    MouseDrag(Background(cwBar, 600), {area.left + 1, midY});
    ASSERT_TRUE(WaitFor([&] { return FloatOf(cwBar) != nullptr; }, 3000)) << "it did not float";
    Idle(m_program);
    const HWND floating = FloatOf(cwBar);
    EXPECT_EQ(L"CWメニュー", Text(floating));
    RECT client = {};
    GetClientRect(floating, &client);
    EXPECT_LT(client.right, Width(Client(m_program))) << "the template's width, not the edge's";
    EXPECT_EQ(In(m_program, m_program.StatusBar()).top, In(m_program, m_program.LogView()).bottom);
    Sleep(300);
    Shot(L"floating");

    // Typed and sent from the floating bar.
    SendMessageW(m_program.CwControl(kCwText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"E"));
    m_program.Click(m_program.CwControl(kCwSend));
    EXPECT_EQ(1u, WaitKeyed(1, 10000).size());
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"E"; }, 3000)) << Utf8(m_program.LogText());

    // Its caption dragged over the top edge docks it there, below the Fn bar.
    const POINT overTop = {area.left + 300, WindowRect(fnBar).bottom + 2};
    MouseDrag(Caption(floating), overTop);
    ASSERT_TRUE(WaitFor([&] { return GetParent(cwBar) == m_program.Main(); }, 3000)) << "it did not dock";
    Idle(m_program);
    EXPECT_FALSE(IsWindowVisible(floating));
    EXPECT_EQ(In(m_program, fnBar).bottom, In(m_program, cwBar).top);
    EXPECT_EQ(Width(Client(m_program)), Width(In(m_program, cwBar)));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// Esc while dragging leaves the bar where it was; so does a press without a move.
TEST_F(Docking, EscCancelsADrag)
{
    Start(m_program);
    const HWND fnBar = m_program.FnBar();
    const RECT area = DockArea(m_program);
    const RECT before = In(m_program, fnBar);
    MouseDrag(Background(fnBar, 400), {area.left + 400, area.bottom - 4}, [] { KeyPress(VK_ESCAPE); });
    Sleep(500);
    EXPECT_EQ(m_program.Main(), GetParent(fnBar));
    const RECT after = In(m_program, fnBar);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(m_program.FloatingWindows(false).empty());
    MouseTo(Background(fnBar, 400));
    LeftDown();
    LeftUp();
    Sleep(300);
    const RECT clicked = In(m_program, fnBar);
    EXPECT_TRUE(EqualRect(&before, &clicked));
    ASSERT_TRUE(CloseQuietly(m_program));
}

// Ctrl held when the bar is let go floats it even over its own edge; without Ctrl the same drop keeps it
// docked. The drag as its window receives it, with the keys' state in each mouse message. Closed while
// minimized, the floating bar is remembered as shown.
TEST_F(Docking, CtrlHeldFloatsABarOverAnEdge)
{
    Start(m_program);
    const HWND fnBar = m_program.FnBar();
    auto dragWithin = [&](WPARAM keys)
    {
        PostMessageW(fnBar, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(400, 2));
        PostMessageW(fnBar, WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(400, 8));
        PostMessageW(fnBar, WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(400, 14));
        PostMessageW(fnBar, WM_LBUTTONUP, keys, MAKELPARAM(400, 14));
    };
    dragWithin(0);
    Sleep(300);
    Idle(m_program);
    EXPECT_EQ(m_program.Main(), GetParent(fnBar)) << "let go over its own row it stays";
    EXPECT_EQ(0, In(m_program, fnBar).top);

    dragWithin(MK_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return FloatOf(fnBar) != nullptr; }, 3000)) << "Ctrl held: it did not float";
    Idle(m_program);
    EXPECT_EQ(0, In(m_program, m_program.LogView()).top);

    // Closed while minimized (the system hides the floating window with the frame), it still comes
    // back shown.
    PostMessageW(m_program.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(m_program.Main()) != 0; }, 5000));
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar1", "Floating"));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar1", "Visible"));
}

// The tool bar floats with Ctrl held too, one row in a window titled "ツール　バー", and its buttons still
// give their commands to the main window: the about button opens the about box.
TEST_F(Docking, TheFloatingToolBarsButtonsStillWork)
{
    Start(m_program);
    m_program.SendCommand(kCmdViewToolBar);
    const HWND toolBar = m_program.ToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar && IsWindowVisible(toolBar); }, 3000));
    const POINT grip = Gripper(toolBar, false);
    PostMessageW(toolBar, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grip.x, grip.y));
    PostMessageW(toolBar, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(20, 60));
    PostMessageW(toolBar, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(20, 120));
    ASSERT_TRUE(WaitFor([&] { return FloatOf(toolBar) != nullptr; }, 3000)) << "it did not float";
    Idle(m_program);
    const HWND floating = FloatOf(toolBar);
    EXPECT_EQ(L"ツール　バー", Text(floating));
    EXPECT_GT(Width(WindowRect(toolBar)), 3 * Height(WindowRect(toolBar))) << "one row";
    POINT client = {0, 0};
    ClientToScreen(toolBar, &client);
    EXPECT_EQ(WindowRect(toolBar).left, client.x) << "no gripper while it floats";

    // The last button is the about box's.
    RECT button = {};
    {
        RemoteBuffer buffer(toolBar, sizeof button);
        const LRESULT nButtons = SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0);
        SendMessageW(toolBar, TB_GETITEMRECT, static_cast<WPARAM>(nButtons - 1), buffer.Address());
        buffer.Read(&button, sizeof button);
    }
    MapWindowPoints(toolBar, nullptr, reinterpret_cast<POINT*>(&button), 2);
    Sleep(300);
    Shot(L"floating");
    // Its window brought to the front by a click on its caption first.
    MouseTo(Caption(floating));
    LeftDown();
    LeftUp();
    Idle(m_program);
    MouseTo({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    LeftDown();
    LeftUp();
    const HWND about = m_program.WaitDialog(L"「MORVIK 連携 for Logger32」のバージョン情報", 5000);
    ASSERT_NE(nullptr, about) << "no about box";
    Program::Answer(about, IDOK);
    ASSERT_TRUE(m_program.WaitNoDialog());
    ASSERT_TRUE(CloseQuietly(m_program));
}

// Every bar somewhere else: the next start puts each back.
TEST_F(Docking, TheLayoutComesBackAtTheNextStart)
{
    Start(m_program);
    m_program.SendCommand(kCmdViewToolBar);
    m_program.SendCommand(kCmdViewCwBar);
    const HWND toolBar = m_program.ToolBar();
    const HWND cwBar = m_program.CwBar();
    const HWND fnBar = m_program.FnBar();
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(toolBar) && IsWindowVisible(cwBar); }, 3000));
    Idle(m_program);
    const RECT area = DockArea(m_program);
    const int midY = (area.top + area.bottom) / 2;

    MouseDrag(Gripper(toolBar, false), {area.right - 5, midY});
    ASSERT_TRUE(WaitFor([&] { return In(m_program, toolBar).right == Client(m_program).right; }, 3000));
    Idle(m_program);
    MouseDrag(Background(fnBar, 400), {area.left + 400, area.bottom - 4});
    ASSERT_TRUE(WaitFor(
        [&] { return In(m_program, fnBar).bottom == In(m_program, m_program.StatusBar()).top; }, 3000));
    MouseDrag(Background(cwBar, 600), {area.left + 200, area.bottom + 120});
    ASSERT_TRUE(WaitFor([&] { return FloatOf(cwBar) != nullptr; }, 3000));
    Idle(m_program);
    const RECT floated = WindowRect(FloatOf(cwBar));
    const RECT toolBefore = In(m_program, toolBar);
    const RECT fnBefore = In(m_program, fnBar);
    Sleep(300);
    Shot(L"left");
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("3", IniText(Ini(), "ToolBar-Bar0", "Dock"));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar1", "Dock"));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar2", "Floating"));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar2", "Visible"));

    Program next;
    ASSERT_TRUE(StartEmulated(next));
    ASSERT_TRUE(Settled(next, L"MORVIK Ver.2.3"));
    ASSERT_TRUE(IsWindowVisible(next.ToolBar()));
    const RECT toolAfter = In(next, next.ToolBar());
    const RECT fnAfter = In(next, next.FnBar());
    EXPECT_TRUE(EqualRect(&toolBefore, &toolAfter))
        << "tool bar at " << toolAfter.left << "," << toolAfter.top;
    EXPECT_TRUE(EqualRect(&fnBefore, &fnAfter)) << "Fn bar at " << fnAfter.left << "," << fnAfter.top;
    const HWND nextFloating = FloatOf(next.CwBar());
    ASSERT_NE(nullptr, nextFloating);
    EXPECT_TRUE(IsWindowVisible(nextFloating));
    const RECT floatedAfter = WindowRect(nextFloating);
    EXPECT_TRUE(EqualRect(&floated, &floatedAfter));
    ExpectGripper(next.ToolBar(), true);
    Sleep(300);
    Shot(L"restored");
    ASSERT_TRUE(CloseQuietly(next));
}

} // namespace
