// The keyer's notifications as the program meets them on a busy machine: the keyer pulled out in the
// middle of a memory, and the window's thread held inside KeyerNotify while the operator keys with
// the paddle. A hook library of the test, set on the program's window thread, holds that thread and
// works the emulated keyer inside the program's process.
#include "tests/win/program/keyer_hold_hook_win32.h"
#include "tests/win/program/program_test_support_win32.h"

using namespace drive;

namespace
{

const wchar_t kKeyerLost[] = L"MORVIK の接続が切れました（再起動で再接続）";

// The hook library set on the program's window thread for the life of the object.
class HoldHook
{
public:
    explicit HoldHook(HWND hMain)
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring dll(path);
        dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"keyer_hold_hook.dll";
        m_hDll = LoadLibraryW(dll.c_str());
        const DWORD nThread = GetWindowThreadProcessId(hMain, nullptr);
        if (!m_hDll || !nThread)
            return;
        auto call =
            reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(m_hDll, "KeyerHoldCallProc")));
        auto ret = reinterpret_cast<HOOKPROC>(
            reinterpret_cast<void*>(GetProcAddress(m_hDll, "KeyerHoldReturnProc")));
        m_hCall = SetWindowsHookExW(WH_CALLWNDPROC, call, m_hDll, nThread);
        m_hReturn = SetWindowsHookExW(WH_CALLWNDPROCRET, ret, m_hDll, nThread);
        m_held =
            reinterpret_cast<LONG (*)()>(reinterpret_cast<void*>(GetProcAddress(m_hDll, "KeyerHeldCount")));
        m_last =
            reinterpret_cast<LONG (*)()>(reinterpret_cast<void*>(GetProcAddress(m_hDll, "KeyerLastControl")));
        m_hMain = hMain;
        m_uControl = RegisterWindowMessageA(kKeyerControlMessage);
    }
    ~HoldHook()
    {
        if (m_hCall)
            UnhookWindowsHookEx(m_hCall);
        if (m_hReturn)
            UnhookWindowsHookEx(m_hReturn);
        if (m_hDll)
            FreeLibrary(m_hDll);
    }
    HoldHook(const HoldHook&) = delete;
    HoldHook& operator=(const HoldHook&) = delete;

    bool Set() const { return m_hCall && m_hReturn && m_held && m_last; }
    // Runs a control on the program's window thread; true when it was done there.
    bool Control(WPARAM what, LPARAM arg) const
    {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(m_hMain, m_uControl, what, arg, SMTO_ABORTIFHUNG, 10000, &result))
            return false;
        return m_last() == 0;
    }
    LONG Held() const { return m_held(); }
    // The status reports the program's keyer library has taken so far; -1 when that cannot be told.
    LONG ReportsTaken() const { return Read(kControlReportsTaken, 0); }
    // The check mark of a command as its menu shows it on opening: 1 or 0; -1 when that cannot be told.
    LONG MenuChecked(int nId) const { return Read(kControlMenuChecked, nId); }
    // The result of a control that reads something on the program's window thread; -1 on failure.
    LONG Read(WPARAM what, LPARAM arg) const
    {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(m_hMain, m_uControl, what, arg, SMTO_ABORTIFHUNG, 10000, &result))
            return -1;
        return m_last();
    }

private:
    HMODULE m_hDll = nullptr;
    HHOOK m_hCall = nullptr;
    HHOOK m_hReturn = nullptr;
    LONG (*m_held)() = nullptr;
    LONG (*m_last)() = nullptr;
    HWND m_hMain = nullptr;
    UINT m_uControl = 0;
};

using Notify = ProgramTest;

TEST_F(Notify, AKeyerPulledOutMidMemoryIsShownAtOnceAndNothingWaitsForIt)
{
    WriteIni("[Bank-B]\r\nFn04=PARIS PARIS PARIS PARIS\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    HoldHook hook(m_program.Main());
    ASSERT_TRUE(hook.Set());
    m_program.SendCommand(kFnFirstButton + 3);
    ASSERT_GE(WaitKeyed(3, 10000).size(), 3u);
    ASSERT_TRUE(hook.Control(kControlUnplug, 0));
    const DWORD nStart = GetTickCount();
    // No key pressed: the keyer's own report of its loss brings the pane.
    EXPECT_TRUE(m_program.WaitPane(0, kKeyerLost, 1000)) << Utf8(m_program.StatusPane(0));
    std::printf("keyer pane showed the loss %lu ms after the pull-out\n", GetTickCount() - nStart);
    const std::size_t nKeyed = WaitKeyed(0, 3000, 1000).size();
    EXPECT_LT(nKeyed, 23u) << "the keyer went on after it was pulled out";
    Shot(L"keyer-gone");

    // The next memory still goes to the log; nothing is keyed, and nothing waits to be.
    m_program.SendCommand(kFnFirstButton + 2);
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText().find(L"73 TU E E ") != std::wstring::npos; }, 3000))
        << Utf8(m_program.LogText());
    ASSERT_TRUE(WaitIdleUpdate(m_program));
    EXPECT_EQ(nKeyed, Keyed().size());
    EXPECT_EQ(kKeyerLost, m_program.StatusPane(0));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(Notify, PaddleCqIsEchoedOnceWhileTheWindowIsHeldInsideKeyerNotify)
{
    WriteIni("[Keyer]\r\nPaddleKbd=1\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    HoldHook hook(m_program.Main());
    ASSERT_TRUE(hook.Set());
    ASSERT_TRUE(hook.Control(kControlHold, MAKELPARAM(12, 20)));
    // C and Q as the operator keys them, a character's time apart (20 WPM).
    ASSERT_TRUE(hook.Control(kControlPaddle, 0xA8));
    Sleep(700);
    ASSERT_TRUE(hook.Control(kControlPaddle, 0xD8));
    Sleep(700);
    ASSERT_TRUE(hook.Control(kControlPaddleRelease, 0));
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"CQ"; }, 5000)) << Utf8(m_program.LogText());
    // The keyer repeats its status fifteen times, each report through the library's reader (and told to
    // the held window when it has news), and the window has handled what that brought: none echoes a
    // letter again.
    const LONG nTaken = hook.ReportsTaken();
    ASSERT_GE(nTaken, 0);
    ASSERT_TRUE(WaitFor([&] { return hook.ReportsTaken() > nTaken + 15; }, 30000));
    ASSERT_TRUE(WorkedOff(m_program));
    EXPECT_EQ(L"CQ", m_program.LogText());
    EXPECT_GT(hook.Held(), 2) << "the window's thread was never held";
    ASSERT_TRUE(hook.Control(kControlHold, 0));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

} // namespace

// The menus' check marks show the frame as it is when a menu opens: each command that changes the
// frame turns its mark with it. (Read inside the program: Wine lets no other process read its menus.)
TEST_F(Notify, TheMenusCheckMarksFollowTheCommands)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND main = m_program.Main();
    HoldHook hook(main);
    ASSERT_TRUE(hook.Set());
    const struct
    {
        int id;
        std::function<bool()> shown;
    } toggles[] = {
        {kCmdViewToolBar, [&] { return IsWindowVisible(m_program.ToolBar()) != FALSE; }},
        {59393, [&] { return IsWindowVisible(m_program.StatusBar()) != FALSE; }}, // the status bar
        {kCmdViewFnBar, [&] { return IsWindowVisible(m_program.FnBar()) != FALSE; }},
        {kCmdViewCwBar, [&] { return IsWindowVisible(m_program.CwBar()) != FALSE; }},
        {kCmdTopmost, [&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }},
    };
    for (const auto& t : toggles)
    {
        SCOPED_TRACE(t.id);
        const bool bBefore = t.shown();
        EXPECT_EQ(bBefore ? 1 : 0, hook.MenuChecked(t.id));
        m_program.PostCommand(t.id);
        ASSERT_TRUE(WorkedOff(m_program));
        EXPECT_NE(bBefore, t.shown());
        EXPECT_EQ(bBefore ? 0 : 1, hook.MenuChecked(t.id));
    }
    m_program.PostCommand(kCmdFn8);
    ASSERT_TRUE(WorkedOff(m_program));
    EXPECT_EQ(1, hook.MenuChecked(kCmdFn8));
    EXPECT_EQ(0, hook.MenuChecked(kCmdFn12));
    m_program.PostCommand(kCmdFn12);
    ASSERT_TRUE(WorkedOff(m_program));
    EXPECT_EQ(0, hook.MenuChecked(kCmdFn8));
    EXPECT_EQ(1, hook.MenuChecked(kCmdFn12));
    ASSERT_TRUE(CloseQuietly(m_program));
}
