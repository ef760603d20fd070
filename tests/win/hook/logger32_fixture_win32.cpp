// A stand-in for Logger32 in its own process: the main window, the MDI client, the entry form, the
// untitled container and its 23 text boxes, with Logger32's class names. The receiver test sends it
// keys; it posts them to itself, so they come out of its own message queue through the hook, and
// reports what its windows finally got. Usage: logger32_fixture.exe <receiver window, hexadecimal>
#include "tests/win/hook/logger32_fixture_protocol.h"
#include "tests/win/hook/logger32_windows_win32.h"
#include "tests/win/hook/stand_in_fixture_win32.h"

#include <string>

namespace
{

constexpr UINT kKeyDone = WM_APP + 1;

HWND g_main = nullptr;
HWND g_other = nullptr;
HWND g_boxes[kFixtureBoxCount] = {};
std::string g_seen;

// The key kinds the hook watches, and a few it must leave alone: neighbours of those numbers, other
// input and messages of applications.
bool IsReportedKind(UINT msg)
{
    switch (msg)
    {
    case WM_NULL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case 0x4D:
    case 0x4C:
    case 0x4F:
    case WM_DEADCHAR:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN:
    case WM_USER:
    case WM_APP + 0x100:
        return true;
    }
    return false;
}

void HoldModifiers(int modifiers)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    auto set = [&keys](int vk, int left, bool down) { keys[vk] = keys[left] = down ? 0x80 : 0; };
    set(VK_SHIFT, VK_LSHIFT, modifiers & kModShift);
    set(VK_CONTROL, VK_LCONTROL, modifiers & kModCtrl);
    set(VK_MENU, VK_LMENU, modifiers & kModAlt);
    SetKeyboardState(keys);
}

void PostKey(const FixtureKey& k)
{
    g_seen.clear();
    HoldModifiers(k.modifiers);
    HWND target = g_main;
    if (k.box >= 0 && k.box < kFixtureBoxCount)
        target = g_boxes[k.box];
    // Giving a box the focus would bring Logger32 back in front: only while it is there already.
    if (GetForegroundWindow() == g_main)
        SetFocus(target == g_main ? nullptr : target);
    bool up = k.kind == WM_KEYUP || k.kind == WM_SYSKEYUP;
    LPARAM lParam = 1 | (up ? 0xC0000000 : 0);
    PostMessageA(target, k.kind, k.key, lParam);
    PostMessageA(g_main, kKeyDone, 0, 0);
}

LRESULT OnCommand(const COPYDATASTRUCT* cds)
{
    switch (cds->dwData)
    {
    case kCmdSetText:
        return standin::SetBoxText(cds, g_boxes, kFixtureBoxCount);
    case kCmdKey:
        PostKey(*static_cast<const FixtureKey*>(cds->lpData));
        return 1;
    case kCmdFront:
        return standin::BringToFront(*static_cast<const int*>(cds->lpData) ? g_other : g_main);
    case kCmdMove:
    {
        POINT p = *static_cast<const POINT*>(cds->lpData);
        SetWindowPos(g_main, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 1;
    }
    case kCmdQuit:
        PostQuitMessage(0);
        return 1;
    }
    return 0;
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsReportedKind(msg) && !(msg == WM_NULL && wParam == 0))
    {
        // Whatever reaches a window here was not taken away; a key taken away arrives as WM_NULL.
        g_seen += standin::SeenItem(msg, wParam);
        return 0; // no system key handling: Alt+F4 must not close the fixture
    }
    if (hWnd == g_main && msg == WM_COPYDATA)
        return OnCommand(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (hWnd == g_main && msg == kKeyDone)
    {
        standin::Report(kReportSeen, g_seen);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

std::string BuildLogger32()
{
    Logger32Windows windows;
    const std::string state =
        BuildLogger32Windows(WndProc, "ZelkFixtureOther", true, 0, g_boxes, kFixtureBoxCount, windows);
    g_main = windows.hMain;
    g_other = windows.hOther;
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    if (!standin::ConnectDriver(argc, argv))
        return 2;
    const std::string state = BuildLogger32();
    standin::Report(kReportReady, state);
    if (state != "ok")
        return 1;
    // Look at each message before taking it, as many programs' loops do: the hook then sees every
    // message twice, once left in the queue and once taken.
    MSG msg;
    for (;;)
    {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            WaitMessage();
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        DispatchMessageA(&msg);
    }
    return 0;
}
