// The bars: Fn button layout for eight and twelve buttons, the view commands and keys, the memory
// editor opened with Shift, the CW bar's up-down control and the speed pop-up of the status bar.
#include "tests/win/program/program_test_support_win32.h"

#include <commctrl.h>

using namespace drive;

namespace
{

struct Layout
{
    int nCommand; // the view command that chooses it
    int nSlot;    // (729 - 10) / buttons
    int x[12];    // left edges in the bar's client coordinates
};

// 729 pixels wide: slots of (729 - 10) / n pixels, a 5-pixel margin and a 5-pixel gap after every
// fourth button; buttons 2 pixels narrower than their slot, 19 high, 4 from the top.
const Layout kLayouts[] = {
    {kCmdFn8, 89, {5, 94, 183, 272, 366, 455, 544, 633, 727, 816, 905, 994}},
    {kCmdFn12, 59, {5, 64, 123, 182, 246, 305, 364, 423, 487, 546, 605, 664}},
};

class Bars : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The pointer rests at one place from before the program starts: under Wine every pointer event
        // of the program's windows then carries that place, and none handled late can bring back another
        // (the speed pop-up opens at the pointer).
        SetCursorPos(kPointer.x, kPointer.y);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                POINT now = {};
                return GetCursorPos(&now) && now.x == kPointer.x && now.y == kPointer.y;
            }));
        ASSERT_TRUE(StartEmulated(m_program));
        ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    }

    void ExpectLayout(const Layout& layout)
    {
        const HWND bar = m_program.FnBar();
        EXPECT_EQ(Width(WindowRect(m_program.Main())), Width(WindowRect(bar)))
            << "the Fn bar spans the window";
        for (int i = 0; i < 12; ++i)
        {
            const RECT r = RectIn(m_program.FnButton(i), bar);
            EXPECT_EQ(layout.x[i], r.left) << "button " << i + 1;
            EXPECT_EQ(4, r.top) << "button " << i + 1;
            EXPECT_EQ(layout.nSlot - 2, Width(r)) << "button " << i + 1;
            EXPECT_EQ(19, Height(r)) << "button " << i + 1;
        }
    }

    static constexpr POINT kPointer = {400, 400};

    int ButtonWidth() const { return Width(WindowRect(m_program.FnButton(0))); }

    // Waits for the speed pane's text while the mouse moves over the status bar (a move to a new place
    // is what makes the program look at its bars again).
    bool PaneAfterMouseMoves(const std::wstring& text)
    {
        const RECT bar = WindowRect(m_program.StatusBar());
        int n = 0;
        return WaitFor(
            [&]
            {
                ++n;
                const POINT pt = {bar.left + 5 + n % 7, bar.top + 5};
                SetCursorPos(pt.x, pt.y);
                PostMessageW(m_program.StatusBar(), WM_MOUSEMOVE, 0, MAKELPARAM(5 + n % 7, 5));
                return m_program.StatusPane(1) == text;
            },
            5000);
    }
};

TEST_F(Bars, FnButtonsAreLaidOutForEightAndTwelveAt729Pixels)
{
    ASSERT_EQ(729, Width(WindowRect(m_program.Main())));
    ExpectLayout(kLayouts[0]); // a first start shows eight
    for (const Layout& layout : {kLayouts[1], kLayouts[0], kLayouts[1]})
    {
        SCOPED_TRACE(layout.nCommand);
        m_program.SendCommand(layout.nCommand);
        ExpectLayout(layout);
        if (layout.nCommand == kCmdFn12)
            Shot(L"twelve");
    }
    // Choosing the count in force changes nothing.
    m_program.SendCommand(kCmdFn12);
    ExpectLayout(kLayouts[1]);
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("1", IniText(Ini(), "Window", "Fn12"));
}

TEST_F(Bars, ButtonsFollowTheWindowWidth)
{
    SetWindowPos(m_program.Main(), nullptr, 0, 0, 900, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return Width(WindowRect(m_program.FnBar())) == 900; }, 3000))
        << Width(WindowRect(m_program.FnBar()));
    // (900 - 10) / 8 = 111.
    const RECT r = RectIn(m_program.FnButton(5), m_program.FnBar());
    EXPECT_EQ(5 + 5 * 111 + 5, r.left);
    EXPECT_EQ(109, Width(r));
    ASSERT_TRUE(CloseQuietly(m_program));
}

// Ctrl+F8 and Ctrl+F12 typed in the program's own window choose the button count; they send nothing.
TEST_F(Bars, CtrlF12AndCtrlF8InTheWindowChooseTheButtonCount)
{
    ASSERT_TRUE(m_program.Front());
    // Each count shown proves the keys typed before it handled, their releases included (input comes
    // in order); the pair is typed twice, so the releases of the first Ctrl+F12 and Ctrl+F8 are proven.
    for (const int nWidth : {57, 87, 57, 87})
    {
        {
            HeldKey ctrl(VK_CONTROL);
            KeyPress(nWidth == 57 ? VK_F12 : VK_F8);
        }
        ASSERT_TRUE(WaitFor([&] { return ButtonWidth() == nWidth; }, 3000)) << ButtonWidth();
        EXPECT_EQ(L"", m_program.LogText()) << "a Ctrl key sent a memory";
        EXPECT_TRUE(m_program.Dialogs().empty());
    }
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("0", IniText(Ini(), "Window", "Fn12"));
}

TEST_F(Bars, ViewCommandsShowHideAndSwitch)
{
    const HWND main = m_program.Main();
    m_program.SendCommand(kCmdViewFnBar);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(m_program.FnBar()); }, 3000));
    m_program.SendCommand(kCmdViewFnBar);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(m_program.FnBar()) != 0; }, 3000));

    m_program.SendCommand(kCmdTopmost);
    EXPECT_TRUE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
    m_program.SendCommand(kCmdTopmost);
    EXPECT_FALSE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The bank switch shows Bank-A, and back.
    m_program.SendCommand(kCmdBankSwitch);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(kDefaultBankA[i], Text(m_program.FnButton(i))) << i;
    m_program.SendCommand(kCmdBankSwitch);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(kDefaultBankB[i], Text(m_program.FnButton(i))) << i;
    ASSERT_TRUE(CloseQuietly(m_program));
}

// Shift held while an Fn command arrives opens the editor instead of sending.
TEST_F(Bars, ShiftWithAnFnCommandEditsTheMemory)
{
    ASSERT_TRUE(m_program.Front());
    HWND editor = nullptr;
    {
        HeldKey shift(VK_SHIFT);
        Sleep(100);
        m_program.PostCommand(kFnFirstButton + 1);
        editor = m_program.WaitDialog(L"F2 編集 UR $R [KN]");
    }
    ASSERT_NE(nullptr, editor) << "no editor; dialogs: " << m_program.Dialogs().size();
    Shot(L"editor");
    const HWND edit = GetDlgItem(editor, kEditorText);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(L"UR $R [KN]", Text(edit));
    const std::wstring edited = L"ﾃｽﾄ 5nn $R";
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(edited.c_str()));
    Program::Answer(editor, IDOK);
    ASSERT_TRUE(m_program.WaitNoDialog());
    EXPECT_EQ(edited, Text(m_program.FnButton(1))) << "kept as typed";
    EXPECT_EQ(L"", m_program.LogText()) << "nothing was sent";

    // Escape leaves text and memory alone.
    ASSERT_TRUE(m_program.Front());
    {
        HeldKey shift(VK_SHIFT);
        Sleep(100);
        m_program.PostCommand(kFnFirstButton + 1);
        editor = m_program.WaitDialog(L"F2 編集 " + edited);
    }
    ASSERT_NE(nullptr, editor);
    SendMessageW(GetDlgItem(editor, kEditorText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"DROPPED"));
    Program::Answer(editor, IDCANCEL);
    ASSERT_TRUE(m_program.WaitNoDialog());
    EXPECT_EQ(edited, Text(m_program.FnButton(1)));

    // Without Shift the same command sends the edited memory.
    Sleep(200);
    m_program.SendCommand(kFnFirstButton + 1);
    EXPECT_EQ(0u, m_program.Dialogs().size());
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"ﾃｽﾄ 5NN 599 "; }, 5000))
        << Utf8(m_program.LogText());

    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    Program::Answer(ask, IDNO);
    ASSERT_TRUE(m_program.WaitExit(15000));
    EXPECT_EQ(Cp932(edited), IniText(Ini(), "Bank-B", "Fn02"));
    EXPECT_EQ("$C UR $R [KN]", IniText(Ini(), "Bank-A", "Fn02")) << "the editor writes the shown bank only";
}

struct SpinCase
{
    int nStartWpm;
    bool bUp;
    int nExpectedWpm;
};

// The up-down control: its up arrow raises the speed by one, the down arrow lowers it, within 5 to 50.
const SpinCase kSpinCases[] = {
    {20, true, 21}, {20, false, 19}, {50, true, 50}, {5, false, 5}, {49, true, 50}};

class SpinArrows : public ProgramTest, public testing::WithParamInterface<SpinCase>
{
};

TEST_P(SpinArrows, ChangeTheSpeedByOneWithinItsRange)
{
    const SpinCase c = GetParam();
    WriteIni("[Keyer]\r\nWPM=" + std::to_string(c.nStartWpm) + "\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", c.nStartWpm));
    m_program.SendCommand(kCmdViewCwBar);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_program.CwBar()) != 0; }, 3000));
    const HWND spin = m_program.CwControl(kCwSpin);
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ(L"msctls_updown32", ClassOf(spin));
    ASSERT_TRUE(
        WaitFor([&] { return Text(m_program.CwControl(kCwWpm)) == std::to_wstring(c.nStartWpm); }, 5000));

    // A click on the upper or lower half of the control.
    RECT r = {};
    GetClientRect(spin, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, c.bUp ? r.bottom / 4 : r.bottom * 3 / 4);
    PostMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(spin, WM_LBUTTONUP, 0, at);

    const std::wstring expected = std::to_wstring(c.nExpectedWpm);
    EXPECT_TRUE(m_program.WaitPane(1, L"WPM: " + expected, 5000)) << Utf8(m_program.StatusPane(1));
    EXPECT_TRUE(WaitFor([&] { return Text(m_program.CwControl(kCwWpm)) == expected; }, 5000))
        << Utf8(Text(m_program.CwControl(kCwWpm)));
    // The button's release has been handled after its press: nothing is left to repeat the step.
    ASSERT_TRUE(WorkedOff(m_program));
    EXPECT_EQ(expected, Text(m_program.CwControl(kCwWpm))) << "one click, one step";
    EXPECT_EQ(L"WPM: " + expected, m_program.StatusPane(1)) << "one click, one step";

    // The keyer took the speed: a character sent now is keyed at it.
    SendMessageW(m_program.CwControl(kCwText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"E"));
    m_program.Click(m_program.CwControl(kCwSend));
    const std::vector<KeyedLine> keyed = WaitKeyed(1, 10000);
    ASSERT_EQ(1u, keyed.size());
    EXPECT_EQ(0x40u, keyed[0].nCode);
    // E with its gap: 4 units of twice the speed byte in ms.
    EXPECT_NEAR(4 * 2 * SpeedByte(c.nExpectedWpm), keyed[0].nEndMs - keyed[0].nStartMs, 2);
    EXPECT_EQ(L"E", m_program.LogText());
    ASSERT_TRUE(CloseAnsweringNo(m_program));
    EXPECT_EQ(std::to_string(c.nExpectedWpm), IniText(Ini(), "Keyer", "WPM"));
}

INSTANTIATE_TEST_SUITE_P(Speed, SpinArrows, testing::ValuesIn(kSpinCases));

TEST_F(Bars, TheSpeedPaneOpensThePopUpWhoseSliderSetsTheSpeed)
{
    const HWND status = m_program.StatusBar();
    const RECT pane = StatusRect(status, 1);
    ASSERT_GT(Width(pane), 0);
    // Under Wine the cursor's place also comes from each program's own pointer events; the program has
    // seen none with another place than ours (see SetUp), and has handled what it had pending.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            SendMessageTimeoutW(m_program.Main(), WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
            POINT now = {};
            return GetCursorPos(&now) && now.x == kPointer.x && now.y == kPointer.y;
        }));
    const LPARAM at = MAKELPARAM((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2);
    PostMessageW(status, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(status, WM_LBUTTONUP, 0, at);
    const HWND popup = m_program.WaitDialog(L"WPM速度");
    ASSERT_NE(nullptr, popup);
    const RECT where = WindowRect(popup);
    EXPECT_EQ(kPointer.x - 50, where.left);
    EXPECT_EQ(kPointer.y - 100, where.top);

    const HWND slider = GetDlgItem(popup, kPopupSlider);
    ASSERT_NE(nullptr, slider);
    EXPECT_EQ(L"msctls_trackbar32", ClassOf(slider));
    EXPECT_TRUE(GetWindowLongW(slider, GWL_STYLE) & TBS_VERT);
    EXPECT_EQ(0, SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
    EXPECT_EQ(45, SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
    EXPECT_EQ(30, SendMessageW(slider, TBM_GETPOS, 0, 0)) << "50 - 20 WPM";
    EXPECT_EQ(1, SendMessageW(slider, TBM_GETLINESIZE, 0, 0));
    EXPECT_EQ(1, SendMessageW(slider, TBM_GETPAGESIZE, 0, 0));
    EXPECT_EQ(L"20", Text(GetDlgItem(popup, kPopupWpm)));
    Shot(L"popup");

    // One arrow key up on the slider: one WPM faster, at once.
    PostMessageW(slider, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(slider, WM_KEYUP, VK_UP, 0);
    EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(popup, kPopupWpm)) == L"21"; }, 3000));
    EXPECT_EQ(29, SendMessageW(slider, TBM_GETPOS, 0, 0));
    // Page down twice: two slower.
    for (int i = 0; i < 2; ++i)
    {
        PostMessageW(slider, WM_KEYDOWN, VK_NEXT, 0);
        PostMessageW(slider, WM_KEYUP, VK_NEXT, 0);
    }
    EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(popup, kPopupWpm)) == L"19"; }, 3000));

    // A click on the pop-up beside the slider closes it.
    const RECT sliderRect = RectIn(slider, popup);
    RECT client = {};
    GetClientRect(popup, &client);
    POINT off = {2, client.bottom - 3};
    ASSERT_FALSE(PtInRect(&sliderRect, off));
    PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(off.x, off.y));
    PostMessageW(popup, WM_LBUTTONUP, 0, MAKELPARAM(off.x, off.y));
    ASSERT_TRUE(m_program.WaitNoDialog(5000)) << "the pop-up stays";
    // The pane shows the new speed at the next idle update: the mouse moving over the window brings one.
    EXPECT_TRUE(PaneAfterMouseMoves(L"WPM: 19")) << Utf8(m_program.StatusPane(1));
    // It opens once per click: whatever the click posted has been handled, and no pop-up exists.
    ASSERT_TRUE(WorkedOff(m_program));
    EXPECT_TRUE(AllDialogs(m_program).empty()) << DescribeDialogs(m_program);

    // Escape keeps a speed set with the slider.
    PostMessageW(status, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(status, WM_LBUTTONUP, 0, at);
    const HWND again = m_program.WaitDialog(L"WPM速度");
    ASSERT_NE(nullptr, again);
    const HWND slider2 = GetDlgItem(again, kPopupSlider);
    EXPECT_EQ(31, SendMessageW(slider2, TBM_GETPOS, 0, 0));
    PostMessageW(slider2, WM_KEYDOWN, VK_HOME, 0);
    PostMessageW(slider2, WM_KEYUP, VK_HOME, 0);
    EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(again, kPopupWpm)) == L"50"; }, 3000));
    Program::Answer(again, IDCANCEL);
    ASSERT_TRUE(m_program.WaitNoDialog(5000));
    EXPECT_TRUE(PaneAfterMouseMoves(L"WPM: 50")) << Utf8(m_program.StatusPane(1));
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("50", IniText(Ini(), "Keyer", "WPM"));
}

} // namespace
