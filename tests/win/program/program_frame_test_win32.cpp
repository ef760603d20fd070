// The frame as an operator meets it: floating bars restored above it, the topmost box of the options
// applied at once, a log handed over by a second start, the message pane back to the keyer's version
// once a tool bar button is left, the least height that keeps the log in sight, the floating Fn bar
// and the caption symbols.
#include "tests/win/program/program_test_support_win32.h"

#include <commctrl.h>

using namespace drive;

namespace
{

const wchar_t kOptionsTitle[] = L"MORVIK 連携 for Logger32のオプション";
constexpr int kTopmostBox = 1042;    // page 3: 常に手前へ表示する
constexpr int kApplyButton = 0x3021; // the sheet's 適用

class Frame : public ProgramTest
{
protected:
    // Returns once the program has handled what was posted before.
    static void Idle(const Program& p)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(p.Main(), WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result);
    }
    static bool IsTopmost(HWND hWnd) { return (GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
    // True when a lies above b in the order of the top-level windows.
    static bool IsAbove(HWND a, HWND b)
    {
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        {
            if (h == a)
                return true;
            if (h == b)
                return false;
        }
        return false;
    }
    // The top-level window the pointer would hit at the middle of hWnd.
    static HWND HitAtMiddleOf(HWND hWnd)
    {
        const RECT r = WindowRect(hWnd);
        const HWND hit = WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return hit ? GetAncestor(hit, GA_ROOT) : nullptr;
    }
    static HWND FloatOf(HWND bar)
    {
        const HWND parent = GetParent(bar);
        return ClassOf(parent) == kFloatingClass ? parent : nullptr;
    }
    static HWND PageControl(HWND sheet, int nPage, int id)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0, SMTO_NORMAL, 5000, &result);
        const HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        return page ? GetDlgItem(page, id) : nullptr;
    }
    static bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    static void Click(HWND box)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(box, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
    }
};

// The caption buttons, menu check marks and scroll arrows are Wine's Marlett symbols: the font must be
// there, or "0 1 r" shows in every caption.
TEST_F(Frame, TheCaptionSymbolFontIsThere)
{
    HDC hdc = GetDC(nullptr);
    HFONT hFont =
        CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0, 0, 0, 0, L"Marlett");
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(hdc, LF_FACESIZE, face);
    SelectObject(hdc, hOld);
    DeleteObject(hFont);
    ReleaseDC(nullptr, hdc);
    EXPECT_EQ(L"Marlett", std::wstring(face));
}

// Bars floating over the frame come back above it, owned by it, at the next start and after the frame
// was minimized and restored; a click on them reaches them, and the View menu's check tells they show.
TEST_F(Frame, FloatingBarsComeBackAboveTheFrame)
{
    WriteIni("[ToolBar-Summary]\r\nBars=2\r\n"
             "[ToolBar-Bar0]\r\nBarID=130\r\nVisible=1\r\nDock=0\r\nOrder=1\r\nFloating=1\r\nFloatX=120\r\n"
             "FloatY=150\r\n"
             "[ToolBar-Bar1]\r\nBarID=132\r\nVisible=1\r\nDock=0\r\nOrder=2\r\nFloating=1\r\nFloatX=200\r\n"
             "FloatY=250\r\n");
    {
        Program first;
        ASSERT_TRUE(StartEmulated(first));
        ASSERT_TRUE(Settled(first, L"MORVIK Ver.2.3"));
        SetWindowPos(first.Main(), nullptr, 60, 60, 729, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitFor([&] { return Height(WindowRect(first.Main())) == 400; }, 3000));
        ASSERT_TRUE(CloseQuietly(first));
    }
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND main = m_program.Main();
    const HWND fnFloat = FloatOf(m_program.FnBar());
    const HWND cwFloat = FloatOf(m_program.CwBar());
    ASSERT_NE(nullptr, fnFloat);
    ASSERT_NE(nullptr, cwFloat);
    auto expectAbove = [&](const char* when)
    {
        SCOPED_TRACE(when);
        for (HWND hFloat : {fnFloat, cwFloat})
        {
            EXPECT_EQ(main, GetWindow(hFloat, GW_OWNER));
            EXPECT_TRUE(IsWindowVisible(hFloat));
            EXPECT_TRUE(IsAbove(hFloat, main)) << "a floating bar lies under the frame";
            EXPECT_EQ(hFloat, HitAtMiddleOf(hFloat)) << "the frame takes the click meant for the bar";
        }
    };
    Sleep(300);
    Shot(L"restored");
    expectAbove("at start");

    // The frame brought forward by a click on its own caption keeps them above it.
    const RECT rcMain = WindowRect(main);
    MouseTo({rcMain.right - 80, rcMain.top + GetSystemMetrics(SM_CYFRAME) + 5});
    LeftDown();
    LeftUp();
    Idle(m_program);
    expectAbove("after a click on the frame");

    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(main) != 0; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(cwFloat); }, 5000)) << "hidden with the frame";
    PostMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsIconic(main) && IsWindowVisible(cwFloat); }, 5000));
    Idle(m_program);
    Sleep(300);
    Shot(L"after-restore");
    expectAbove("after minimize and restore");

    // The View menu's first click hides what shows.
    m_program.SendCommand(kCmdViewCwBar);
    EXPECT_FALSE(IsWindowVisible(cwFloat));
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("1", IniText(Ini(), "ToolBar-Bar1", "Visible")) << "the Fn bar";
    EXPECT_EQ("0", IniText(Ini(), "ToolBar-Bar2", "Visible")) << "the CW bar";
}

// 常に手前へ表示する with OK makes the window topmost at once, the page shows it when opened again, and
// 適用 takes it away again, also when the sheet is then cancelled.
TEST_F(Frame, TheTopmostBoxAppliesAtOnceOnOkAndApply)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND main = m_program.Main();
    ASSERT_FALSE(IsTopmost(main));

    m_program.PostCommand(kCmdOptions);
    HWND sheet = m_program.WaitDialog(kOptionsTitle);
    ASSERT_NE(nullptr, sheet);
    HWND box = PageControl(sheet, 2, kTopmostBox);
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(Checked(box));
    Click(box);
    Program::Answer(sheet, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(sheet); }, 5000));
    Idle(m_program);
    EXPECT_TRUE(WaitFor([&] { return IsTopmost(main); }, 3000)) << "OK did not make the window topmost";

    m_program.PostCommand(kCmdOptions);
    sheet = m_program.WaitDialog(kOptionsTitle);
    ASSERT_NE(nullptr, sheet);
    box = PageControl(sheet, 2, kTopmostBox);
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(Checked(box)) << "the page does not show what is in force";
    Click(box);
    // Wine makes no window topmost or not while a dialog it owns is open: 適用 shows once the sheet
    // has closed, whichever way it is closed.
    Program::Answer(sheet, kApplyButton);
    Idle(m_program);
    EXPECT_TRUE(IsWindow(sheet));
    Program::Answer(sheet, IDCANCEL);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(sheet); }, 5000));
    Idle(m_program);
    EXPECT_FALSE(IsTopmost(main)) << "Cancel after 適用 keeps what was applied";
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("0", IniText(Ini(), "Window", "ViewTop"));
}

// A log opened while the program runs (a second start with its name) is opened by the running
// instance, as the Open command would: with a changed log, the save question first.
TEST_F(Frame, ASecondStartHandsItsLogToTheRunningInstance)
{
    const std::wstring first = InDir(L"first.txt");
    const std::wstring second = InDir(L"\u30ED\u30B0 2.txt"); // ログ 2.txt
    ASSERT_TRUE(WriteBytes(first, "CQ FIRST "));
    ASSERT_TRUE(WriteBytes(second, "QSO \x83\x8D\x83\x4F "));

    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const std::wstring exe = Join(EmulatedProgramDir(), L"ZelkL32.exe");
    {
        Program again;
        ASSERT_TRUE(again.Launch(exe, Dir(), L"first.txt"));
        DWORD code = 1;
        EXPECT_TRUE(again.WaitExit(20000, &code)) << "the second start stays";
        EXPECT_EQ(0u, code);
    }
    ASSERT_TRUE(WaitFor([&] { return m_program.LogText() == L"CQ FIRST "; }, 10000))
        << "the log was not opened: " << Utf8(m_program.LogText());

    // Changed, then another log handed over: the save question comes first; No opens it.
    SendMessageW(m_program.LogView(), EM_SETSEL, 9, 9);
    SendMessageW(m_program.LogView(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"DE "));
    {
        Program again;
        ASSERT_TRUE(again.Launch(exe, Dir(), L"\"" + second + L"\""));
        EXPECT_TRUE(again.WaitExit(20000)) << "the second start waits for the question";
    }
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask) << "no save question";
    EXPECT_EQ(L"CQ FIRST ", m_program.LogText().substr(0, 9));
    Program::Answer(ask, IDNO);
    ASSERT_TRUE(WaitFor([&] { return m_program.LogText() == L"QSO \u30ED\u30B0 "; }, 10000))
        << Utf8(m_program.LogText());
    std::string bytes;
    ASSERT_TRUE(ReadBytes(first, bytes));
    EXPECT_EQ("CQ FIRST ", bytes) << "No saves nothing";
    ASSERT_TRUE(CloseQuietly(m_program));
}

// A tool bar button's prompt stays only while the pointer is on it: the bar hidden under the pointer
// brings the keyer's version back at the next idle update.
TEST_F(Frame, AToolBarPromptEndsWhenItsButtonIsNoLongerPointedAt)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    SetWindowPos(m_program.Main(), nullptr, 60, 60, 729, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    m_program.SendCommand(kCmdViewToolBar);
    const HWND toolBar = m_program.ToolBar();
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(toolBar) != 0; }, 3000));
    ASSERT_TRUE(m_program.Front());
    Idle(m_program);

    // The paste button (the sixth).
    RECT button = {};
    {
        RemoteBuffer buffer(toolBar, sizeof button);
        SendMessageW(toolBar, TB_GETITEMRECT, 6, buffer.Address());
        buffer.Read(&button, sizeof button);
    }
    MapWindowPoints(toolBar, nullptr, reinterpret_cast<POINT*>(&button), 2);
    const POINT onButton = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    MouseTo({onButton.x, onButton.y - 30});
    MouseTo(onButton);
    ASSERT_TRUE(WaitFor([&] { return m_program.StatusPane(0) != L"MORVIK Ver.2.3"; }, 5000))
        << "no prompt for the pointed button";
    const std::wstring prompt = m_program.StatusPane(0);
    EXPECT_FALSE(prompt.empty());

    m_program.SendCommand(kCmdViewToolBar);
    ASSERT_FALSE(IsWindowVisible(toolBar));
    // A key typed, as the operator goes on working: the pane shows the keyer again.
    PostMessageW(m_program.Main(), WM_NULL, 0, 0);
    EXPECT_TRUE(m_program.WaitPane(0, L"MORVIK Ver.2.3", 5000))
        << "still \"" << Utf8(m_program.StatusPane(0)) << "\"";
    MouseTo({onButton.x, onButton.y + 200});
    ASSERT_TRUE(CloseQuietly(m_program));
}

// The log keeps two lines in sight below the bars: with the tool bar and the CW bar shown the window
// grows to make room, and it cannot be made lower; never lower than 120 pixels.
TEST_F(Frame, TheLeastHeightKeepsTwoLinesOfTheLogBelowTheBars)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND main = m_program.Main();
    const HWND view = m_program.LogView();
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"CQ\r\nDE\r\nK"));
    auto twoLinesShow = [&]
    {
        const LRESULT first = SendMessageW(view, EM_POSFROMCHAR, 0, 0);
        const LRESULT second = SendMessageW(view, EM_POSFROMCHAR, 4, 0);
        const int nLine = static_cast<short>(HIWORD(second)) - static_cast<short>(HIWORD(first));
        RECT rc = {};
        GetClientRect(view, &rc);
        return nLine > 0 && rc.bottom >= static_cast<short>(HIWORD(second)) + nLine;
    };
    SetWindowPos(main, nullptr, 0, 0, 729, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Idle(m_program);
    const int nFnOnly = Height(WindowRect(main));
    EXPECT_GE(nFnOnly, 120);
    EXPECT_TRUE(twoLinesShow());

    SetWindowPos(main, nullptr, 0, 0, 729, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_program.SendCommand(kCmdViewToolBar);
    m_program.SendCommand(kCmdViewCwBar);
    Idle(m_program);
    EXPECT_TRUE(twoLinesShow()) << "the bars shown leave the log " << Height(WindowRect(view)) << " pixels";
    const int nGrown = Height(WindowRect(main));
    EXPECT_GT(nGrown, 150);

    SetWindowPos(main, nullptr, 0, 0, 729, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Idle(m_program);
    EXPECT_EQ(nGrown, Height(WindowRect(main)));
    EXPECT_TRUE(twoLinesShow());
    ASSERT_TRUE(CloseQuietly(m_program));
}

// Floating with eight buttons, the Fn bar shows eight and nothing of the ninth.
TEST_F(Frame, AFloatingFnBarShowsOnlyItsButtons)
{
    WriteIni("[Window]\r\nFn12=0\r\n[ToolBar-Summary]\r\nBars=1\r\n"
             "[ToolBar-Bar0]\r\nBarID=130\r\nVisible=1\r\nDock=0\r\nOrder=1\r\nFloating=1\r\nFloatX=40\r\n"
             "FloatY=300\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND fnBar = m_program.FnBar();
    ASSERT_NE(nullptr, FloatOf(fnBar));
    RECT client = {};
    GetClientRect(fnBar, &client);
    MapWindowPoints(fnBar, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i + 1);
        const HWND button = m_program.FnButton(i);
        RECT r = WindowRect(button);
        RECT seen = {};
        const bool bSeen = IsWindowVisible(button) && IntersectRect(&seen, &r, &client);
        EXPECT_EQ(i < 8, bSeen);
    }
    Sleep(300);
    Shot(L"floating-fn");
    ASSERT_TRUE(CloseQuietly(m_program));
}

} // namespace
