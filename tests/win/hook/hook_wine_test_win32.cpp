// The hook across processes: this program is the main window that receives records; it installs the
// hook with CHlHook::Start and drives a Logger32 stand-in in another process (logger32_fixture.exe)
// key by key, checking the records that arrive and what reached the stand-in's boxes.
#include "hook/hl_hook_win32.h"
#include "hook/logger_field_record.h"
#include "tests/win/hook/logger32_fixture_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kCallBox = 0, kModeBox = 3, kRstBox = 14, kField4Box = 16, kCodeBox = 17, kField5Box = 20,
              kBox22 = 22, kNoBox = -1;

HWND g_receiver = nullptr;
std::vector<std::string> g_records;
std::vector<ULONG_PTR> g_recordData;
std::string g_ready;
std::string g_seen;
bool g_seenArrived = false;
std::string g_ownKeys; // key messages this program's own window got, "kind:key;" in hexadecimal
bool g_ownDone = false;
constexpr UINT kOwnDone = WM_APP + 7;

LRESULT CALLBACK ReceiverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA)
    {
        const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text(static_cast<const char*>(cds->lpData), cds->cbData);
        if (cds->dwData == kReportReady)
            g_ready = text;
        else if (cds->dwData == kReportSeen)
        {
            g_seen = text;
            g_seenArrived = true;
        }
        else
        {
            g_records.push_back(text);
            g_recordData.push_back(cds->dwData);
        }
        return TRUE;
    }
    if (msg == WM_KEYDOWN || (msg == WM_NULL && wParam != 0))
    {
        char item[32];
        std::snprintf(item, sizeof item, "%X:%X;", msg, static_cast<unsigned>(wParam));
        g_ownKeys += item;
        return 0;
    }
    if (msg == kOwnDone)
    {
        g_ownDone = true;
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Handles this thread's messages (the records arrive as sent messages) until done() or the time-out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000)
{
    DWORD start = GetTickCount();
    while (!done())
    {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT | QS_SENDMESSAGE);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    return true;
}

class HookAcrossProcesses : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZelkHookReceiver";
        RegisterClassA(&wc);
        g_receiver = CreateWindowExA(0, wc.lpszClassName, "receiver", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                     nullptr, wc.hInstance, nullptr);
        s_hook = new CHlHook;
        StartHook();

        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string dir(path);
        dir.erase(dir.find_last_of("\\/") + 1);
        char command[MAX_PATH + 64];
        std::snprintf(command, sizeof command, "\"%slogger32_fixture.exe\" %llx", dir.c_str(),
                      static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(g_receiver)));
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        s_started = CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si,
                                   &s_process);
        if (s_started)
            PumpUntil([] { return !g_ready.empty(); });
        s_fixture = FindWindowExA(nullptr, nullptr, "ThunderRT6MDIForm", "Logger32");
    }

    static void TearDownTestSuite()
    {
        if (s_fixture)
        {
            COPYDATASTRUCT cds = {kCmdQuit, 0, nullptr};
            SendMessageTimeoutA(s_fixture, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                                5000, nullptr);
        }
        if (s_started)
        {
            if (WaitForSingleObject(s_process.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(s_process.hProcess, 1);
            CloseHandle(s_process.hProcess);
            CloseHandle(s_process.hThread);
        }
        delete s_hook; // removes the hook
        DestroyWindow(g_receiver);
    }

protected:
    static void StartHook()
    {
        s_hook->SetDisplayWindow(g_receiver);
        s_hook->SetAction(0);
        s_hook->SetHookAnyway(0);
        s_hookInstalled = s_hook->Start() != nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << "logger32_fixture.exe did not start";
        ASSERT_EQ("ok", g_ready);
        ASSERT_NE(nullptr, s_fixture);
        ASSERT_TRUE(s_hookInstalled);
        s_hook->SetAction(0);
        s_hook->SetHookAnyway(0);
        ASSERT_TRUE(Front(0)) << "the stand-in cannot be made the foreground window";
        SetText(kCallBox, "JA1ABC");
        SetText(kModeBox, "CW 599");
        SetText(kRstBox, "579");
        SetText(kField4Box, "25");
        SetText(kField5Box, "TARO");
        // A first message after the window moved reports the change: let it pass before each test.
        Send(WM_MOUSEMOVE, 0, kNoBox);
        g_records.clear();
        g_recordData.clear();
    }

    static LRESULT Command(ULONG_PTR kind, const void* data, DWORD size)
    {
        COPYDATASTRUCT cds = {kind, size, const_cast<void*>(data)};
        DWORD_PTR result = 0;
        SendMessageTimeoutA(s_fixture, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                            10000, &result);
        return static_cast<LRESULT>(result);
    }

    static void SetText(int box, const char* text)
    {
        FixtureText t = {};
        t.box = box;
        std::strncpy(t.text, text, sizeof t.text - 1);
        Command(kCmdSetText, &t, sizeof t);
    }

    static bool Front(int which) { return Command(kCmdFront, &which, sizeof which) == 1; }

    // Puts one message through the stand-in's queue; returns what its window finally got.
    static std::string Send(UINT kind, UINT key, int box, int modifiers = 0)
    {
        g_records.clear();
        g_recordData.clear();
        g_seenArrived = false;
        FixtureKey k = {kind, key, box, modifiers};
        Command(kCmdKey, &k, sizeof k);
        EXPECT_TRUE(PumpUntil([] { return g_seenArrived; })) << "no answer from the stand-in";
        return g_seen;
    }

    static std::string Seen(UINT kind, UINT key)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%X:%X;", kind, key);
        return text;
    }

    static LoggerFieldRecord Record(std::size_t i = 0)
    {
        if (i >= g_records.size())
            return LoggerFieldRecord();
        return ParseLoggerFieldRecord(g_records[i].data(), g_records[i].size());
    }

    static CHlHook* s_hook;
    static bool s_hookInstalled;
    static bool s_started;
    static PROCESS_INFORMATION s_process;
    static HWND s_fixture;
};

CHlHook* HookAcrossProcesses::s_hook = nullptr;
bool HookAcrossProcesses::s_hookInstalled = false;
bool HookAcrossProcesses::s_started = false;
PROCESS_INFORMATION HookAcrossProcesses::s_process = {};
HWND HookAcrossProcesses::s_fixture = nullptr;

struct KeyRow
{
    const char* name;
    UINT action;
    int hookAnyway;
    UINT kind;
    UINT key;
    int box;
    int modifiers;
    bool takenAway;
    const char* keyCode; // nullptr: no record
    const char* focusCode;
};

// The settings change between rows without a new Start: each must hold from the next key on.
const KeyRow kRows[] = {
    {"F1 in the call box", 0, 0, WM_KEYDOWN, VK_F1, kCallBox, 0, true, "70", "1"},
    {"F1 released in the call box", 0, 0, WM_KEYUP, VK_F1, kCallBox, 0, true, "0", "1"},
    {"F5 in box 16", 0, 0, WM_KEYDOWN, VK_F5, kField4Box, 0, true, "74", "5"},
    {"F5 in the CODE box", 0, 0, WM_KEYDOWN, VK_F5, kCodeBox, 0, false, nullptr, nullptr},
    {"F5 in the CODE box, hook anyway", 0, 1, WM_KEYDOWN, VK_F5, kCodeBox, 0, true, "74", "4"},
    {"F1 with action 2", 2, 0, WM_KEYDOWN, VK_F1, kCallBox, 0, false, nullptr, nullptr},
    {"Esc with action 2", 2, 0, WM_KEYDOWN, VK_ESCAPE, kCallBox, 0, true, "1B", "1"},
    {"F1 with action 0 again", 0, 0, WM_KEYDOWN, VK_F1, kCallBox, 0, true, "70", "1"},
    {"Esc in the report box", 0, 0, WM_KEYDOWN, VK_ESCAPE, kRstBox, 0, false, "1B", "8"},
    {"TAB in the call box, action 1", 1, 0, WM_KEYDOWN, VK_TAB, kCallBox, 0, true, "9", "1"},
    {"TAB in the call box, action 0", 0, 0, WM_KEYDOWN, VK_TAB, kCallBox, 0, false, nullptr, nullptr},
    {"Ctrl+Z", 0, 0, WM_KEYDOWN, 'Z', kCallBox, kModCtrl, true, "5A", "1"},
    {"Ctrl+Page Up", 0, 0, WM_KEYDOWN, VK_PRIOR, kCallBox, kModCtrl, false, "21", "1"},
    {"Ctrl+Page Up released", 0, 0, WM_KEYUP, VK_PRIOR, kCallBox, kModCtrl, true, "0", "1"},
    {"Shift+Ctrl+F", 0, 0, WM_KEYDOWN, 'F', kCallBox, kModShift | kModCtrl, true, "46", "1"},
    {"Q", 0, 0, WM_KEYDOWN, 'Q', kNoBox, 0, false, "51", "0"},
    {"Alt+F4 stays with the logger", 0, 0, WM_SYSKEYDOWN, VK_F4, kCallBox, kModAlt, false, "73", "1"},
    {"; in box 20", 0, 0, WM_CHAR, ';', kField5Box, 0, false, "3B", "6"},
    {"; in the call box", 0, 0, WM_CHAR, ';', kCallBox, 0, false, nullptr, nullptr},
    {"help request from F1", 0, 0, 0x4D, VK_F1, kCallBox, 0, true, nullptr, nullptr},
    {"letter released in box 22", 0, 0, WM_KEYUP, 'A', kBox22, 0, false, "0", "10"},
    {"letter released without a watched box", 0, 0, WM_KEYUP, 'A', kNoBox, 0, false, nullptr, nullptr},
};

TEST_F(HookAcrossProcesses, RecordsAndTakenKeysFollowTheTables)
{
    for (const KeyRow& row : kRows)
    {
        SCOPED_TRACE(row.name);
        s_hook->SetAction(row.action);
        s_hook->SetHookAnyway(row.hookAnyway);
        std::string seen = Send(row.kind, row.key, row.box, row.modifiers);
        EXPECT_EQ(Seen(row.takenAway ? WM_NULL : row.kind, row.key), seen);
        if (row.keyCode == nullptr)
        {
            EXPECT_TRUE(g_records.empty()) << (g_records.empty() ? "" : g_records[0]);
            continue;
        }
        ASSERT_EQ(1u, g_records.size());
        EXPECT_EQ(0u, g_recordData[0]);
        LoggerFieldRecord r = Record();
        EXPECT_EQ(row.keyCode, r[KeyCode]);
        EXPECT_EQ(row.focusCode, r[FocusCode]);
        EXPECT_EQ("JA1ABC", r[Call]);
        EXPECT_EQ("579", r[Rst]);
        EXPECT_EQ("CW", r[Mode]);
        EXPECT_EQ("25", r[Field4]);
        EXPECT_EQ("TARO", r[Field5]);
        EXPECT_EQ("0", r[CheckState]);
        EXPECT_EQ(row.modifiers & kModShift ? 8u : 1u, r[ShiftState].size());
        EXPECT_EQ(row.modifiers & kModCtrl ? 8u : 1u, r[CtrlState].size());
        EXPECT_EQ(row.modifiers & kModAlt ? 8u : 1u, r[AltState].size());
    }
}

TEST_F(HookAcrossProcesses, ShiftF5IsReportedWithAPressedShiftAndStays)
{
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_F5), Send(WM_KEYDOWN, VK_F5, kCallBox, kModShift));
    ASSERT_EQ(1u, g_records.size());
    EXPECT_EQ("74", Record()[KeyCode]);
    EXPECT_EQ("FFFFFF80", Record()[ShiftState]);
}

TEST_F(HookAcrossProcesses, EmptyCallReportAndModeSendNothing)
{
    SetText(kCallBox, "");
    SetText(kRstBox, "");
    SetText(kModeBox, "");
    EXPECT_EQ(Seen(WM_NULL, VK_F1), Send(WM_KEYDOWN, VK_F1, kCallBox));
    EXPECT_TRUE(g_records.empty());
}

TEST_F(HookAcrossProcesses, LongCallSignIsCutTo31Bytes)
{
    SetText(kCallBox, "JA1ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    Send(WM_KEYDOWN, 'Q', kCallBox);
    ASSERT_EQ(1u, g_records.size());
    EXPECT_EQ("JA1ABCDEFGHIJKLMNOPQRSTUVWXYZ01", Record()[Call]);
}

TEST_F(HookAcrossProcesses, DoubleByteTextIsNeverSplitAtTheBufferEnd)
{
    // "JA1" and 14 double-byte characters: the 31st byte would be the lead byte of the 15th.
    std::string call = "JA1";
    for (int i = 0; i < 14; ++i)
        call += "\x93\xfa";                         // 日
    SetText(kCallBox, (call + "\x96\x7b").c_str()); // 本
    SetText(kRstBox, "55555555555555\x8c\xea");     // 14 bytes and 語
    SetText(kField4Box, "\xb1\xb2\xb3");            // half-width katakana, one byte each
    Send(WM_KEYDOWN, 'Q', kCallBox);
    ASSERT_EQ(1u, g_records.size());
    EXPECT_EQ(call, Record()[Call]);
    EXPECT_EQ("55555555555555", Record()[Rst]);
    EXPECT_EQ("\xb1\xb2\xb3", Record()[Field4]);
}

TEST_F(HookAcrossProcesses, AnotherForegroundWindowMeansNoRecordsAndNoTakenKeys)
{
    ASSERT_TRUE(Front(1));
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_F1), Send(WM_KEYDOWN, VK_F1, kCallBox));
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_ESCAPE), Send(WM_KEYDOWN, VK_ESCAPE, kCallBox));
    EXPECT_TRUE(g_records.empty());
    ASSERT_TRUE(Front(0));
    EXPECT_EQ(Seen(WM_NULL, VK_F1), Send(WM_KEYDOWN, VK_F1, kCallBox));
    EXPECT_EQ(1u, g_records.size());
}

TEST_F(HookAcrossProcesses, KeysOfAnotherProgramStayWithItWhileLogger32IsInFront)
{
    // This program retrieves a key of its own while the stand-in is in front: the hook runs here
    // too, but only Logger32's own process is watched.
    g_ownKeys.clear();
    g_ownDone = false;
    PostMessageA(g_receiver, WM_KEYDOWN, VK_F1, 1);
    PostMessageA(g_receiver, kOwnDone, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return g_ownDone; }));
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_F1), g_ownKeys);
    EXPECT_TRUE(g_records.empty()) << (g_records.empty() ? "" : g_records[0]);
}

TEST_F(HookAcrossProcesses, MovingTheLoggerThenTheMouseReportsOnce)
{
    POINT to = {60, 44};
    Command(kCmdMove, &to, sizeof to);
    Send(WM_MOUSEMOVE, 0, kNoBox);
    ASSERT_EQ(1u, g_records.size());
    EXPECT_EQ("0", Record()[KeyCode]);
    EXPECT_EQ("60", Record()[WindowLeft]);
    Send(WM_MOUSEMOVE, 0, kNoBox);
    EXPECT_TRUE(g_records.empty());
    to = POINT{20, 20};
    Command(kCmdMove, &to, sizeof to);
}

TEST_F(HookAcrossProcesses, KindsTheWatcherIgnoresReachLogger32UntouchedAndReportNothing)
{
    // Once the window has moved, the next message the watcher acts on reports it: none of these may
    // use that up, take anything away or send a record.
    POINT to = {64, 48};
    Command(kCmdMove, &to, sizeof to);
    const UINT kinds[] = {0x4C, 0x4F, WM_DEADCHAR, WM_SYSCHAR, WM_LBUTTONDOWN, WM_USER, WM_APP + 0x100};
    for (UINT kind : kinds)
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Seen(kind, VK_F1), Send(kind, VK_F1, kCallBox));
        EXPECT_TRUE(g_records.empty()) << (g_records.empty() ? "" : g_records[0]);
    }
    Send(WM_MOUSEMOVE, 0, kNoBox);
    ASSERT_EQ(1u, g_records.size());
    EXPECT_EQ("64", Record()[WindowLeft]);
    to = POINT{20, 20};
    Command(kCmdMove, &to, sizeof to);
}

// The hook of a program that ended without removing it (Wine keeps it) takes nothing from the logger
// once the program's window is gone, whatever its action says.
TEST_F(HookAcrossProcesses, WithTheMainWindowGoneTheHookTakesNothing)
{
    HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, gone);
    DestroyWindow(gone);
    for (HWND display : {gone, static_cast<HWND>(nullptr)})
    {
        s_hook->SetDisplayWindow(display);
        EXPECT_EQ(Seen(WM_KEYDOWN, VK_F2), Send(WM_KEYDOWN, VK_F2, kCallBox));
        EXPECT_EQ(Seen(WM_KEYDOWN, VK_ESCAPE), Send(WM_KEYDOWN, VK_ESCAPE, kCallBox));
    }
    s_hook->SetDisplayWindow(g_receiver);
    EXPECT_EQ(Seen(WM_NULL, VK_F2), Send(WM_KEYDOWN, VK_F2, kCallBox));
    EXPECT_EQ(1u, g_records.size());
}

TEST_F(HookAcrossProcesses, StopTwiceThenStartAgain)
{
    EXPECT_TRUE(s_hook->Stop());
    EXPECT_FALSE(s_hook->Stop());
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_F1), Send(WM_KEYDOWN, VK_F1, kCallBox));
    EXPECT_TRUE(g_records.empty());
    StartHook();
    ASSERT_TRUE(s_hookInstalled);
    EXPECT_EQ(Seen(WM_NULL, VK_F1), Send(WM_KEYDOWN, VK_F1, kCallBox));
    EXPECT_EQ(1u, g_records.size());
}

TEST_F(HookAcrossProcesses, DestroyingTheControllerRemovesTheHook)
{
    ASSERT_TRUE(s_hook->Stop());
    {
        CHlHook local;
        local.SetDisplayWindow(g_receiver);
        ASSERT_NE(nullptr, local.Start());
        EXPECT_EQ(Seen(WM_NULL, VK_F2), Send(WM_KEYDOWN, VK_F2, kCallBox));
        EXPECT_EQ(1u, g_records.size());
    }
    EXPECT_FALSE(s_hook->Stop()); // nothing left to remove
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_F2), Send(WM_KEYDOWN, VK_F2, kCallBox));
    EXPECT_TRUE(g_records.empty());
    StartHook();
    ASSERT_TRUE(s_hookInstalled);
}

TEST(HookController, WatchersCalledDirectlyIgnoreNoMessageAndLeaveForeignWindowsAlone)
{
    CHlHook hook;
    hook.RequestMsg();
    EXPECT_FALSE(hook.DispatchL32(PM_REMOVE, 0));
    EXPECT_FALSE(hook.DispatchHL(PM_REMOVE, 0));
    EXPECT_FALSE(hook.DispatchN1MM(PM_REMOVE, 0));
    MSG msg = {};
    msg.message = WM_CHAR;
    msg.wParam = ';';
    EXPECT_FALSE(hook.DispatchN1MM(PM_REMOVE, reinterpret_cast<LPARAM>(&msg)));
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), msg.message);
    EXPECT_FALSE(hook.Stop()); // never started
}

// The window the pointer is over, for the mouse hook: it notes the system commands it gets.
std::vector<WPARAM> g_sysCommands;

LRESULT CALLBACK PointedProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOMMAND)
    {
        g_sysCommands.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void HoldCtrl(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST(HookController, MouseHookNamesThePointedWindowAndSendsItTheModeOnCtrlRightClick)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PointedProc;
    wc.hInstance = instance;
    wc.lpszClassName = "ZelkPointedProgram";
    RegisterClassA(&wc);
    HWND display =
        CreateWindowExA(0, "STATIC", "ZelkL32", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    HWND top = CreateWindowExA(0, wc.lpszClassName, "Other program", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                               nullptr, nullptr, instance, nullptr);
    HWND panel =
        CreateWindowExA(0, "STATIC", "panel", WS_CHILD, 0, 0, 50, 50, top, nullptr, instance, nullptr);
    HWND inner =
        CreateWindowExA(0, "STATIC", "inner", WS_CHILD, 0, 0, 20, 20, panel, nullptr, instance, nullptr);
    ASSERT_TRUE(display && top && panel && inner);

    CHlHook hook;
    hook.SetDisplayWindow(display);
    hook.SetAction(0x1234);
    MOUSEHOOKSTRUCT mouse = {};
    mouse.hwnd = inner;
    auto title = [display]
    {
        char text[100] = {};
        GetWindowTextA(display, text, sizeof text);
        return std::string(text);
    };

    // The pointer over a child: its top-level window's title becomes the main window's caption.
    HoldCtrl(false);
    EXPECT_EQ(0, MouseHookProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse)));
    EXPECT_EQ("Other program", title());
    // Only a change of the pointed window renames.
    SetWindowTextA(display, "ZelkL32");
    MouseHookProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse));
    EXPECT_EQ("ZelkL32", title());

    // A right click passes on without Ctrl; with Ctrl it is kept and the mode goes to the window.
    EXPECT_EQ(0, MouseHookProc(HC_ACTION, WM_RBUTTONDOWN, reinterpret_cast<LPARAM>(&mouse)));
    HoldCtrl(true);
    EXPECT_EQ(1, MouseHookProc(HC_ACTION, WM_NCRBUTTONDOWN, reinterpret_cast<LPARAM>(&mouse)));
    EXPECT_EQ(0, MouseHookProc(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&mouse)));
    HoldCtrl(false);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(std::vector<WPARAM>{0x1234}, g_sysCommands);

    hook.SetDisplayWindow(nullptr);
    hook.SetAction(0);
    DestroyWindow(top);
    DestroyWindow(display);
}

} // namespace
