// The hook controller, the hook procedures and the state shared between every process the library
// is mapped into. The hook procedures run inside foreign processes: nothing may escape them, and
// every window they touch may vanish at any moment.
#define ZELKTAP_BUILD
#include "hook/hl_hook_win32.h"

#include "hook/user32_window_system.h"
#include "hook/watcher_rules.h"

namespace
{

// One block per desktop, in a section the loader shares between all processes that map the library.
// The main program writes it through CHlHook; the hook procedures read it in the logger's process.
// Each field is one aligned machine word, read without locks: a stale value only means the old
// setting for one more message.
struct SharedHookState
{
    HWND hLastPointedWnd;
    HWND hDisplayWnd;
    UINT nAction;
    HHOOK hHook;
    HMODULE hModule;
    int bHookAnyway;
};

volatile SharedHookState g_shared __attribute__((section(".shared"), shared)) = {};

// Per process. The module handle is kept here too: the library may be mapped at a different address
// in each process, so the shared copy is only the last one written.
HMODULE g_hModule = nullptr;
CHlHook* pActiveHook = nullptr;
Logger32Memory g_logger32Memory;
HamlogMemory g_hamlogMemory;

WatcherSettings CurrentSettings()
{
    WatcherSettings s;
    s.displayWindow = reinterpret_cast<WindowHandle>(g_shared.hDisplayWnd);
    s.action = g_shared.nAction;
    s.hookAnyway = g_shared.bHookAnyway != 0;
    return s;
}

// Hands the retrieved message to a watcher and writes back what it rewrote.
template <typename Watch> bool RunWatcher(LPARAM lpMsg, Watch watch)
{
    try
    {
        MSG* msg = reinterpret_cast<MSG*>(lpMsg);
        User32WindowSystem ws;
        if (msg == nullptr)
            return watch(ws, CurrentSettings(), nullptr);
        WatchedMessage watched{msg->message, static_cast<std::uintptr_t>(msg->wParam)};
        bool consumed = watch(ws, CurrentSettings(), &watched);
        if (watched.kind != msg->message)
            msg->message = watched.kind;
        return consumed;
    }
    catch (...)
    {
        return false; // the logger keeps its message
    }
}

bool WatchLogger32Message(LPARAM lpMsg)
{
    return RunWatcher(lpMsg, [](WindowSystem& ws, const WatcherSettings& s, WatchedMessage* m)
                      { return WatchLogger32(ws, s, g_logger32Memory, m); });
}

bool WatchHamlogMessage(LPARAM lpMsg)
{
    return RunWatcher(lpMsg, [](WindowSystem& ws, const WatcherSettings& s, WatchedMessage* m)
                      { return WatchHamlog(ws, s, g_hamlogMemory, m); });
}

LRESULT PassOn(int nCode, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(g_shared.hHook, nCode, wParam, lParam);
}

// The top-level window under the pointer: the first window up the parent chain with a system menu.
HWND PointedWindow(HWND hWnd)
{
    for (int depth = 0; hWnd != nullptr && depth < 64; ++depth)
    {
        if (GetWindowLongA(hWnd, GWL_STYLE) & WS_SYSMENU)
            break;
        HWND parent = GetParent(hWnd);
        if (parent == nullptr)
            break;
        hWnd = parent;
    }
    return hWnd;
}

} // namespace

CHlHook::CHlHook() {}

CHlHook::~CHlHook()
{
    Stop();
    if (pActiveHook == this)
        pActiveHook = nullptr;
}

HHOOK CHlHook::Start()
{
    pActiveHook = this;
    HHOOK hHook = SetWindowsHookExA(WH_GETMESSAGE, HlHookProc, g_hModule, 0);
    g_shared.hHook = hHook;
    return hHook;
}

BOOL CHlHook::Stop()
{
    HHOOK hHook = g_shared.hHook;
    if (hHook == nullptr)
        return FALSE;
    if (!UnhookWindowsHookEx(hHook))
        return FALSE;
    g_shared.hLastPointedWnd = nullptr;
    g_shared.hDisplayWnd = nullptr;
    g_shared.nAction = 0;
    g_shared.hHook = nullptr;
    return TRUE;
}

void CHlHook::SetDisplayWindow(HWND hWnd)
{
    g_shared.hDisplayWnd = hWnd;
}

void CHlHook::SetAction(UINT nAction)
{
    g_shared.nAction = nAction;
}

void CHlHook::SetHookAnyway(int bHook)
{
    g_shared.bHookAnyway = bHook;
}

void CHlHook::RequestMsg()
{
    DispatchL32(0, 0);
}

bool CHlHook::DispatchL32(UINT, LPARAM lpMsg)
{
    return WatchLogger32Message(lpMsg);
}

bool CHlHook::DispatchHL(UINT, LPARAM lpMsg)
{
    return WatchHamlogMessage(lpMsg);
}

bool CHlHook::DispatchN1MM(UINT, LPARAM lpMsg)
{
    return RunWatcher(lpMsg, [](WindowSystem& ws, const WatcherSettings&, WatchedMessage* m)
                      { return WatchN1mm(ws, m); });
}

extern "C" LRESULT CALLBACK HlHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // A message only looked at stays in the queue and comes through here again when it is taken:
    // watching it both times would report its key twice.
    if (nCode < 0 || (wParam & PM_REMOVE) == 0)
        return PassOn(nCode, wParam, lParam);
    bool consumed = false;
    try
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        User32WindowSystem ws;
        // Nearly every message on the desktop is of a kind no watcher acts on: those are passed on
        // without a single window call in the process that retrieved them. The watchers keep no
        // state in the object, so the object they are called on (the one remembered by Start, or
        // none in every other process) makes no difference. A hook whose main window is gone acts
        // on nothing: Wine keeps the hook of a program that ended without removing it, and its keys
        // would be taken from the logger with nobody to act on them.
        const HookRoute route = msg != nullptr ? RouteMessage(ws, msg->message) : HookRoute::None;
        if (route != HookRoute::None && IsWindow(g_shared.hDisplayWnd))
            consumed =
                route == HookRoute::Logger32 ? WatchLogger32Message(lParam) : WatchHamlogMessage(lParam);
    }
    catch (...)
    {
        consumed = false;
    }
    if (consumed)
        return 1;
    return PassOn(nCode, wParam, lParam);
}

extern "C" LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode < 0 || lParam == 0)
        return PassOn(nCode, wParam, lParam);
    try
    {
        const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        HWND pointed = PointedWindow(mouse->hwnd);
        if (pointed != g_shared.hLastPointedWnd)
        {
            User32WindowSystem ws;
            const std::string text = ReadBoxText(ws, reinterpret_cast<WindowHandle>(pointed), 100);
            HWND display = g_shared.hDisplayWnd;
            if (IsWindow(display))
            {
                DWORD_PTR result = 0;
                SendMessageTimeoutA(display, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                    SMTO_ABORTIFHUNG, 1000, &result);
            }
            g_shared.hLastPointedWnd = pointed;
        }
        if ((wParam == WM_RBUTTONDOWN || wParam == WM_NCRBUTTONDOWN) && GetKeyState(VK_CONTROL) < 0 &&
            pointed != nullptr)
        {
            PostMessageA(pointed, WM_SYSCOMMAND, g_shared.nAction, 0);
            return 1;
        }
    }
    catch (...)
    {
    }
    return PassOn(nCode, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        g_hModule = hInstance;
        g_shared.hModule = hInstance;
    }
    return TRUE;
}
