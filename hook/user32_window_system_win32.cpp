#include "hook/user32_window_system.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

// The portable watchers use the window system's own numbers.
static_assert(hookmsg::kNull == WM_NULL && hookmsg::kKeyDown == WM_KEYDOWN && hookmsg::kKeyUp == WM_KEYUP &&
                  hookmsg::kChar == WM_CHAR && hookmsg::kSysKeyDown == WM_SYSKEYDOWN &&
                  hookmsg::kSysKeyUp == WM_SYSKEYUP && hookmsg::kMouseMove == WM_MOUSEMOVE,
              "message numbers");
static_assert(hookvk::kTab == VK_TAB && hookvk::kReturn == VK_RETURN && hookvk::kShift == VK_SHIFT &&
                  hookvk::kControl == VK_CONTROL && hookvk::kMenu == VK_MENU &&
                  hookvk::kEscape == VK_ESCAPE && hookvk::kPageUp == VK_PRIOR &&
                  hookvk::kPageDown == VK_NEXT && hookvk::kF1 == VK_F1 && hookvk::kF12 == VK_F12,
              "virtual keys");

namespace
{

HWND H(WindowHandle w)
{
    return reinterpret_cast<HWND>(w);
}

WindowHandle W(HWND h)
{
    return reinterpret_cast<WindowHandle>(h);
}

// The main window may take its time over a record, but a main window that stopped answering must
// not freeze the logger it is watching.
constexpr UINT kSendTimeoutMs = 5000;

} // namespace

WindowHandle User32WindowSystem::Foreground()
{
    return W(GetForegroundWindow());
}

WindowHandle User32WindowSystem::FindChild(WindowHandle parent, WindowHandle after, const char* className,
                                           const char* title)
{
    if (after == 0)
        return W(FindWindowExA(H(parent), nullptr, className, title));
    // Under Wine, FindWindowExA with both a class and a window to start after finds nothing when that
    // window is of another class. Step by title alone and test the class here.
    HWND w = H(after);
    for (int i = 0; i < 4096; ++i)
    {
        w = FindWindowExA(H(parent), w, nullptr, title);
        if (w == nullptr)
            return 0;
        char name[64] = {};
        if (className == nullptr ||
            (GetClassNameA(w, name, sizeof name) > 0 && lstrcmpiA(name, className) == 0))
            return W(w);
    }
    return 0;
}

bool User32WindowSystem::InThisProcess(WindowHandle window)
{
    DWORD process = 0;
    return window != 0 && GetWindowThreadProcessId(H(window), &process) != 0 &&
           process == GetCurrentProcessId();
}

std::string User32WindowSystem::ClassName(WindowHandle window)
{
    char name[64] = {};
    int n = window ? GetClassNameA(H(window), name, sizeof name) : 0;
    return std::string(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

WindowHandle User32WindowSystem::FirstChild(WindowHandle window)
{
    return window ? W(GetWindow(H(window), GW_CHILD)) : 0;
}

WindowHandle User32WindowSystem::NextSibling(WindowHandle window)
{
    return window ? W(GetWindow(H(window), GW_HWNDNEXT)) : 0;
}

std::string User32WindowSystem::Text(WindowHandle window, std::size_t bufferSize)
{
    char buffer[256] = {};
    int size = static_cast<int>(std::min(bufferSize, sizeof buffer));
    if (window == 0 || size == 0)
        return std::string();
    // The result counts only what was converted whole; a text cut at the buffer's end may still
    // have left bytes in it, so take what the buffer holds.
    GetWindowTextA(H(window), buffer, size);
    return std::string(buffer, strnlen(buffer, static_cast<std::size_t>(size - 1)));
}

WindowHandle User32WindowSystem::Focus()
{
    return W(GetFocus());
}

void User32WindowSystem::SetFocus(WindowHandle window)
{
    if (IsWindow(H(window)))
        ::SetFocus(H(window));
}

std::int16_t User32WindowSystem::KeyState(int virtualKey)
{
    return GetKeyState(virtualKey);
}

WindowRect User32WindowSystem::Rect(WindowHandle window)
{
    RECT rc = {};
    WindowRect r;
    if (window != 0 && GetWindowRect(H(window), &rc))
        r = WindowRect{rc.left, rc.top, rc.right, rc.bottom};
    return r;
}

unsigned User32WindowSystem::CheckState(WindowHandle checkBox)
{
    HWND parent = checkBox ? GetParent(H(checkBox)) : nullptr;
    if (parent == nullptr)
        return 0;
    return IsDlgButtonChecked(parent, GetDlgCtrlID(H(checkBox)));
}

void User32WindowSystem::SendRecord(WindowHandle to, std::uintptr_t data, const std::string& record)
{
    COPYDATASTRUCT cds = {};
    cds.dwData = static_cast<ULONG_PTR>(data);
    cds.cbData = static_cast<DWORD>(record.size());
    cds.lpData = const_cast<char*>(record.data());
    DWORD_PTR result = 0;
    SendMessageTimeoutA(H(to), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
}

void User32WindowSystem::SynthesizeKey(int virtualKey, bool up)
{
    keybd_event(static_cast<BYTE>(virtualKey), 0, up ? KEYEVENTF_KEYUP : 0, 0);
}
