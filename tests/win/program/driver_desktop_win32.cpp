// The desktop as the driver sees it: windows and controls of other processes, the clipboard, the
// screen, and keys and mouse through the system's input.
#include "tests/win/program/program_driver_win32.h"

#include <commctrl.h>

namespace drive
{

namespace
{
// The id of the process that created the window, found through its thread.
DWORD ProcessOf(HWND hWnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    return pid;
}

// Filter and result for one EnumWindows pass: CollectWindow reads the criteria and appends matches
// to found, in the order the system enumerates top-level windows.
struct WindowQuery
{
    DWORD pid;
    const wchar_t* className;
    bool bVisibleOnly;
    std::vector<HWND> found;
};

// lParam is the address of the caller's WindowQuery, alive only during TopWindows. Every path
// returns TRUE, so the enumeration runs to the end and collects all matches, not just the first.
BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    WindowQuery& q = *reinterpret_cast<WindowQuery*>(lParam);
    // The class must match as a whole and is compared case-sensitively as a wstring.
    if (ProcessOf(hWnd) != q.pid || ClassOf(hWnd) != q.className)
        return TRUE;
    if (q.bVisibleOnly && !IsWindowVisible(hWnd))
        return TRUE;
    q.found.push_back(hWnd);
    return TRUE;
}

// A single keyboard event through SendInput, so it goes to whichever window has focus, not to a
// chosen one.
void SendKey(WORD vk, bool bUp)
{
    INPUT in = KeyInput(vk, bUp);
    SendInput(1, &in, sizeof in);
}
} // namespace

// Top-level windows of process pid with class className, hidden ones included unless bVisibleOnly.
// Child windows are not visited, and the result is empty when nothing matches.
std::vector<HWND> TopWindows(DWORD pid, const wchar_t* className, bool bVisibleOnly)
{
    WindowQuery q{pid, className, bVisibleOnly, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

INPUT KeyInput(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // Both the virtual key and its scan code are filled in, so a receiver reading either sees the
    // same key.
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    // Page Up, Page Down and right Control share scan codes with numpad keys or left Control; the
    // extended flag picks the navigation or right-hand key.
    if (vk == VK_PRIOR || vk == VK_NEXT || vk == VK_RCONTROL)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return in;
}

std::wstring Text(HWND hWnd)
{
    // The text may grow between the two questions (a keyer notification replaces "$R"): the buffer has
    // room to spare, and a text that filled it is asked for again.
    for (;;)
    {
        DWORD_PTR n = 0;
        // The message wait is bounded, so a hung or slow window of another process gives "<no
        // answer>" instead of blocking the driver.
        if (!SendMessageTimeoutW(hWnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &n))
            return L"<no answer>";
        std::wstring text(n + 256, L'\0');
        DWORD_PTR got = 0;
        SendMessageTimeoutW(hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                            SMTO_ABORTIFHUNG, kSendTimeoutMs, &got);
        // WM_GETTEXT copies at most size - 1 characters plus a terminator. Example: a length of 10
        // gives a buffer of 266; if the text grew past 265, got is 265, 266 < 266 fails, and the
        // loop asks again.
        if (got + 1 < text.size())
        {
            text.resize(got);
            return text;
        }
    }
}

std::wstring ClassOf(HWND hWnd)
{
    // Names longer than 127 characters are cut; the buffer is zeroed, so a failed call yields an
    // empty name.
    wchar_t name[128] = {};
    GetClassNameW(hWnd, name, 128);
    return name;
}

RECT WindowRect(HWND hWnd)
{
    RECT r = {};
    GetWindowRect(hWnd, &r);
    return r;
}

RECT RectIn(HWND hWnd, HWND in)
{
    RECT r = WindowRect(hWnd);
    // A null source maps from screen coordinates; the RECT's two corners are passed as two POINTs.
    MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Memory in the process that owns owner, for common-control messages whose pointer argument must
// point into the receiving process. No allocation is tried when the process cannot be opened.
RemoteBuffer::RemoteBuffer(HWND owner, std::size_t size) : m_size(size)
{
    m_hProcess =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, ProcessOf(owner));
    if (m_hProcess)
        m_p = VirtualAllocEx(m_hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer()
{
    // The block is freed through the handle, so the handle is closed only afterwards.
    if (m_p)
        VirtualFreeEx(m_hProcess, m_p, 0, MEM_RELEASE);
    if (m_hProcess)
        CloseHandle(m_hProcess);
}

bool RemoteBuffer::Read(void* to, std::size_t size) const
{
    SIZE_T n = 0;
    // Copies from the start of the remote block; fails when there is no block, when size exceeds
    // the allocation, or when fewer bytes come back.
    return m_p && size <= m_size && ReadProcessMemory(m_hProcess, m_p, to, size, &n) && n == size;
}

bool RemoteBuffer::Write(const void* from, std::size_t size)
{
    SIZE_T n = 0;
    return m_p && size <= m_size && WriteProcessMemory(m_hProcess, m_p, from, size, &n) && n == size;
}

// Number of parts of a status bar in another process, or -1 when it does not answer in time. The
// part edges land in the remote buffer (room for 64) but are never read back.
int StatusParts(HWND statusBar)
{
    DWORD_PTR n = 0;
    RemoteBuffer buffer(statusBar, 64 * sizeof(int));
    if (!SendMessageTimeoutW(statusBar, SB_GETPARTS, 64, buffer.Address(), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &n))
        return -1;
    return static_cast<int>(n);
}

std::wstring StatusText(HWND statusBar, int nPart)
{
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(statusBar, SB_GETTEXTLENGTHW, nPart, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &len))
        return L"<no answer>";
    // The length is in the low word of the answer; the high word carries the part's drawing flags.
    const std::size_t n = LOWORD(len);
    RemoteBuffer buffer(statusBar, (n + 1) * sizeof(wchar_t));
    DWORD_PTR got = 0;
    SendMessageTimeoutW(statusBar, SB_GETTEXTW, nPart, buffer.Address(), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                        &got);
    std::wstring text(n + 1, L'\0');
    buffer.Read(&text[0], (n + 1) * sizeof(wchar_t));
    // Cut at the first null within n, so a failed read leaves an empty string and a shorter answer
    // loses its padding.
    text.resize(wcsnlen(text.c_str(), n));
    return text;
}

// The part's rectangle in the status bar's client coordinates; it stays all zeros when the read
// fails.
RECT StatusRect(HWND statusBar, int nPart)
{
    RECT r = {};
    RemoteBuffer buffer(statusBar, sizeof r);
    DWORD_PTR ok = 0;
    SendMessageTimeoutW(statusBar, SB_GETRECT, nPart, buffer.Address(), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                        &ok);
    buffer.Read(&r, sizeof r);
    return r;
}

// Replaces the clipboard with text as CF_UNICODETEXT. Returns false when the clipboard stays busy
// for 2 s or the data cannot be set.
bool SetClipboardText(const std::wstring& text)
{
    // The program may hold it open for a moment (a copy or a paste of its own).
    if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 2000))
        return false;
    EmptyClipboard();
    bool bSet = false;
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)))
    {
        if (auto* p = static_cast<wchar_t*>(GlobalLock(h)))
        {
            wcscpy(p, text.c_str());
            GlobalUnlock(h);
            bSet = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
        }
        // Once SetClipboardData succeeds the system owns the memory, so it is freed here only when
        // that hand-over failed.
        if (!bSet)
            GlobalFree(h);
    }
    CloseClipboard();
    return bSet;
}

// Empty when the clipboard stays busy for 2 s or holds no Unicode text.
std::wstring ClipboardText()
{
    std::wstring text;
    if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 2000))
        return text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
    {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h)))
        {
            text = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

bool SaveScreenshot(const std::wstring& path)
{
    const RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return SaveScreenshot(path, all);
}

// Saves the part of area lying on the primary screen as a 24-bit BMP. Returns false when area
// misses the screen or the bitmap or file cannot be made.
bool SaveScreenshot(const std::wstring& path, const RECT& area)
{
    const RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT r = {};
    if (!IntersectRect(&r, &area, &all))
        return false;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h; // bottom-up, as BMP files store it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bmp && bits)
    {
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        // Lets the BitBlt finish writing into the section before bits is read.
        GdiFlush();
        SelectObject(mem, old);
        // BMP rows are padded to a multiple of 4 bytes. Example: w = 101 gives 303 bytes, padded
        // to 304.
        const DWORD stride = ((static_cast<DWORD>(w) * 3 + 3) & ~3u);
        const DWORD imageSize = stride * static_cast<DWORD>(h);
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        // 24-bit pixels need no color table, so the pixel data follows the two headers directly.
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + imageSize;
        bi.bmiHeader.biSizeImage = imageSize;
        std::string bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
        bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
        bytes.append(static_cast<const char*>(bits), imageSize);
        ok = WriteBytes(path, bytes);
    }
    if (bmp)
        DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

std::wstring ScreenshotPath(const std::wstring& name)
{
    const std::wstring dir = Join(BuildDir(), L"screenshots");
    // Failure, for example because the folder already exists, is ignored.
    CreateDirectoryW(dir.c_str(), nullptr);
    return Join(dir, name + L".bmp");
}

void KeyDown(WORD vk)
{
    SendKey(vk, false);
}

void KeyUp(WORD vk)
{
    SendKey(vk, true);
}

// Press and release with no pause between them.
void KeyPress(WORD vk)
{
    SendKey(vk, false);
    SendKey(vk, true);
}

namespace
{
// Where the driver last put the cursor. The buttons are pressed there, not where GetCursorPos says: under
// Wine a program that handles its X events late (a 32-bit one on an emulated CPU, or any program on a
// loaded machine) can bring back an older place after a move.
POINT g_ptMouse = {};

// Mouse input at a point of the screen, given absolutely so that it happens exactly there.
void SendMouse(DWORD dwFlags, POINT pt)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute coordinates span 0 to 65535 across the primary screen, rounded up. Example: cx =
    // 1920 and x = 960 give (62914560 + 1919) / 1920 = 32768.
    in.mi.dx = static_cast<LONG>((static_cast<long long>(pt.x) * 65536 + cx - 1) / cx);
    in.mi.dy = static_cast<LONG>((static_cast<long long>(pt.y) * 65536 + cy - 1) / cy);
    // MOVE is always added, so every button event first puts the cursor on pt.
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
    g_ptMouse = pt;
}
} // namespace

// Moves and then sleeps 20 ms before returning.
void MouseTo(POINT pt)
{
    SendMouse(0, pt);
    Sleep(20);
}

void LeftDown()
{
    SendMouse(MOUSEEVENTF_LEFTDOWN, g_ptMouse);
    Sleep(20);
}

void LeftUp()
{
    SendMouse(MOUSEEVENTF_LEFTUP, g_ptMouse);
    Sleep(20);
}

// Presses at from, then moves in eight equal steps that end exactly on to. Example: (0,0) to
// (80,40) passes (10,5), (20,10) and so on to (80,40). beforeRelease runs with the button still
// down at to.
void MouseDrag(POINT from, POINT to, const std::function<void()>& beforeRelease)
{
    MouseTo(from);
    SendMouse(MOUSEEVENTF_LEFTDOWN, from);
    Sleep(20);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        MouseTo({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    if (beforeRelease)
        beforeRelease();
    SendMouse(MOUSEEVENTF_LEFTUP, to);
    Sleep(20);
}

// Both clicks are sent with no pause, so they fall within the double-click time.
void DoubleClick(POINT pt)
{
    MouseTo(pt);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
    Sleep(20);
}

} // namespace drive
