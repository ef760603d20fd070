/*
 * Hook procedures loaded into the program under test as call-window-procedure hooks. The
 * before-hook runs driver commands that arrive as a registered message. It also holds the thread
 * on the keyer's notification message for a random time, split between before the window procedure
 * and after it, the latter finished by the return hook. Hold bounds, the hold count and the last
 * command result live in a section shared by every process that loads the module, so the driver
 * reads them through KeyerHeldCount and KeyerLastControl. Holds start only after kControlHold sets
 * a nonzero longest time.
 */
#include "tests/win/program/keyer_hold_hook_win32.h"

namespace
{
// Read and written from several processes through the shared section, hence volatile and the
// interlocked counter.
struct Shared
{
    LONG nHeld;
    LONG nLastControl;
    LONG nShortestMs;
    LONG nLongestMs;
};
volatile Shared g_shared __attribute__((section(".shared"), shared)) = {0, 0, 0, 0};

// Per process: the part of the hold still to come after the window procedure (one thread only).
DWORD g_nAfterMs = 0;
// A fixed seed, so every process draws the same sequence of hold times.
unsigned g_nRandom = 20261217;

unsigned Next()
{
    // A linear congruential step; the shift drops the low 8 bits, which vary least.
    g_nRandom = g_nRandom * 1103515245u + 12345u;
    return g_nRandom >> 8;
}

UINT KeyerNotifyMessage()
{
    // The name yields the same message number in every process of the session; it is registered
    // once, on first use.
    static const UINT u = RegisterWindowMessageA("MORVIK.DLL");
    return u;
}

UINT ControlMessage()
{
    static const UINT u = RegisterWindowMessageA(kKeyerControlMessage);
    return u;
}

// The check mark of command nId after the frame's menu that holds it has been told it opens.
LONG MenuChecked(HWND hMain, UINT nId)
{
    const HMENU bar = GetMenu(hMain);
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
    {
        const HMENU sub = GetSubMenu(bar, i);
        if (!sub || GetMenuState(sub, nId, MF_BYCOMMAND) == static_cast<UINT>(-1))
            continue;
        // Lets the frame set its check marks as it would before showing the menu, so the state
        // read next is current.
        SendMessageW(hMain, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), i);
        return (GetMenuState(sub, nId, MF_BYCOMMAND) & MF_CHECKED) ? 1 : 0;
    }
    return -1;
}

// Runs one driver command inside the target process. It returns -1 for an unknown command, when
// the library is not loaded, or when the export is missing; kControlHold and kControlMenuChecked
// need no library.
LONG Control(HWND hMain, WPARAM what, LPARAM arg)
{
    if (what == kControlMenuChecked)
        return MenuChecked(hMain, static_cast<UINT>(arg));
    HMODULE keyer = GetModuleHandleA("morvik.dll");
    if (what == kControlHold)
    {
        // Low word is the shortest hold and high word the longest, in ms, so each lies in 0 to
        // 65535.
        g_shared.nShortestMs = LOWORD(arg);
        g_shared.nLongestMs = HIWORD(arg);
        return 0;
    }
    if (!keyer)
        return -1;
    using Paddle = int(__stdcall*)(int, int);
    using OneArg = int(__stdcall*)(int);
    switch (what)
    {
    case kControlPaddle:
    {
        // The export is looked up by name on every call; the paddle gets 0 and the argument.
        auto fn = reinterpret_cast<Paddle>(reinterpret_cast<void*>(GetProcAddress(keyer, "morvikEmuPaddle")));
        return fn ? fn(0, static_cast<int>(arg)) : -1;
    }
    case kControlPaddleRelease:
    {
        auto fn = reinterpret_cast<OneArg>(
            reinterpret_cast<void*>(GetProcAddress(keyer, "morvikEmuPaddleRelease")));
        return fn ? fn(0) : -1;
    }
    case kControlUnplug:
    {
        auto fn = reinterpret_cast<OneArg>(reinterpret_cast<void*>(GetProcAddress(keyer, "morvikEmuUnplug")));
        return fn ? fn(0) : -1;
    }
    case kControlReportsTaken:
    {
        auto fn =
            reinterpret_cast<OneArg>(reinterpret_cast<void*>(GetProcAddress(keyer, "morvikEmuReportsTaken")));
        return fn ? fn(0) : -1;
    }
    default:
        return -1;
    }
}
} // namespace

extern "C"
{
    LRESULT CALLBACK KeyerHoldCallProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION)
        {
            const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (p->message == ControlMessage())
            {
                // The result goes where the driver can read it; the message still goes on to the
                // window.
                g_shared.nLastControl = Control(p->hwnd, p->wParam, p->lParam);
            }
            else if (p->message == KeyerNotifyMessage() && g_shared.nLongestMs > 0)
            {
                // Held partly before the frame's handler and partly after it, so the library's wait
                // runs out both before the handler ran and after it had acted.
                const LONG nSpan = g_shared.nLongestMs - g_shared.nShortestMs + 1;
                const DWORD nTotal =
                    static_cast<DWORD>(g_shared.nShortestMs + static_cast<LONG>(Next() % nSpan));
                const DWORD nBefore = Next() % (nTotal + 1);
                g_nAfterMs = nTotal - nBefore;
                // Counted before the sleep, so the driver sees a hold as soon as it starts.
                InterlockedIncrement(&g_shared.nHeld);
                Sleep(nBefore);
            }
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    LRESULT CALLBACK KeyerHoldReturnProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION)
        {
            const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
            // Set by the call hook on the same thread; it is cleared so the same hold is not
            // waited twice.
            if (p->message == KeyerNotifyMessage() && g_nAfterMs > 0)
            {
                Sleep(g_nAfterMs);
                g_nAfterMs = 0;
            }
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    LONG KeyerHeldCount()
    {
        return g_shared.nHeld;
    }

    LONG KeyerLastControl()
    {
        return g_shared.nLastControl;
    }
}
