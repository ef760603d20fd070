// empty_hook.dll: a system-wide message hook that only passes every message on, installed the way
// ZelkTap's is (WH_GETMESSAGE for every thread, the handle in a section shared between processes).
// What the system charges for any such hook; ZelkTap's own cost is what it adds on top.
#include <windows.h>

namespace
{

volatile HHOOK g_hook __attribute__((section(".shared"), shared)) = nullptr;
HMODULE g_module = nullptr;

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK EmptyHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(g_hook, nCode, wParam, lParam);
}

extern "C" __declspec(dllexport) BOOL InstallEmptyHook()
{
    g_hook = SetWindowsHookExA(WH_GETMESSAGE, EmptyHookProc, g_module, 0);
    return g_hook != nullptr;
}

extern "C" __declspec(dllexport) BOOL RemoveEmptyHook()
{
    HHOOK hook = g_hook;
    if (hook == nullptr || !UnhookWindowsHookEx(hook))
        return FALSE;
    g_hook = nullptr;
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = hInstance;
    return TRUE;
}
