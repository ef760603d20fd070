#include "tests/win/program/program_driver_win32.h"

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace drive
{

const wchar_t kMainClass[] = L"ZelkHLFrame";
const wchar_t kMainTitle[] = L"MORVIK 連携 for Logger32";
const wchar_t kMessageTitle[] = L"ZelkHL";
const wchar_t kFloatingClass[] = L"ZelkHLFloatingBar";

namespace
{
constexpr DWORD kSendTimeoutMs = 5000;

std::string Narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                        nullptr);
    return out;
}

std::wstring Widen(const std::string& text, UINT codePage)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

DWORD ProcessOf(HWND hWnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    return pid;
}

struct WindowQuery
{
    DWORD pid;
    const wchar_t* className;
    bool bVisibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    WindowQuery& q = *reinterpret_cast<WindowQuery*>(lParam);
    if (ProcessOf(hWnd) != q.pid || ClassOf(hWnd) != q.className)
        return TRUE;
    if (q.bVisibleOnly && !IsWindowVisible(hWnd))
        return TRUE;
    q.found.push_back(hWnd);
    return TRUE;
}

void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(Join(dir, L"*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = Join(dir, name);
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    RemoveDirectoryW(dir.c_str());
}

void MakeDirs(const std::wstring& dir)
{
    for (std::size_t pos = 3; pos != std::wstring::npos && pos < dir.size(); ++pos)
    {
        pos = dir.find(L'\\', pos);
        CreateDirectoryW(dir.substr(0, pos).c_str(), nullptr);
        if (pos == std::wstring::npos)
            break;
    }
}

void SendKey(WORD vk, bool bUp)
{
    INPUT in = KeyInput(vk, bUp);
    SendInput(1, &in, sizeof in);
}
} // namespace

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
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_PRIOR || vk == VK_NEXT || vk == VK_RCONTROL)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return in;
}

std::string Utf8(const std::wstring& text)
{
    return Narrow(text, CP_UTF8);
}

std::wstring Wide(const std::string& utf8)
{
    return Widen(utf8, CP_UTF8);
}

std::string Cp932(const std::wstring& text)
{
    return Narrow(text, 932);
}

double NowMs()
{
    static LARGE_INTEGER s_freq = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart * 1000.0 / s_freq.QuadPart;
}

bool WaitFor(const std::function<bool()>& pred, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (pred())
            return true;
        if (GetTickCount() - start >= ms)
            return pred();
        Sleep(20);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (done())
            return true;
        if (GetTickCount() - start >= ms)
            return done();
        // Short waits: the condition may also change in another process, which posts us nothing.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

std::wstring DosPath(const std::wstring& path)
{
    if (path.empty() || path[0] != L'/')
        return path;
    using DosName = WCHAR*(CDECL*)(LPCSTR);
    auto toDos = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    const std::string unixPath = Utf8(path);
    std::wstring dos;
    if (WCHAR* p = toDos ? toDos(unixPath.c_str()) : nullptr)
    {
        dos = p;
        HeapFree(GetProcessHeap(), 0, p);
    }
    else
    {
        // Wine's default mapping: drive Z: is the root of the Unix tree.
        dos = L"Z:" + path;
        for (wchar_t& c : dos)
        {
            if (c == L'/')
                c = L'\\';
        }
    }
    while (dos.size() > 3 && dos.back() == L'\\')
        dos.pop_back();
    return dos;
}

std::wstring BuildDir()
{
    static const std::wstring s_dir = DosPath(Wide(ZELK_BUILD_DIR));
    return s_dir;
}

std::wstring Join(const std::wstring& dir, const std::wstring& name)
{
    return dir.empty() || dir.back() == L'\\' ? dir + name : dir + L"\\" + name;
}

std::wstring FreshDir(const std::wstring& area, const std::wstring& name)
{
    return FreshFolder(Join(Join(BuildDir(), area), name));
}

std::wstring FreshFolder(const std::wstring& dir)
{
    RemoveTree(dir);
    MakeDirs(dir);
    return dir;
}

std::wstring ExeDir()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    dir.erase(dir.find_last_of(L"\\/"));
    return dir;
}

std::wstring FreshWorkDir(const std::wstring& name)
{
    return FreshFolder(Join(Join(ExeDir(), L"work"), name));
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

bool ReadBytes(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    // The emulated keyer keeps its log open for writing while it is read here.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    CloseHandle(h);
    return true;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CopyInto(const std::wstring& dir, const std::wstring& name, const std::wstring& toDir)
{
    return CopyFileW(Join(dir, name).c_str(), Join(toDir, name).c_str(), FALSE) != 0;
}

std::string IniText(const std::wstring& path, const char* section, const char* key, const char* def)
{
    const std::string file = Narrow(path, CP_ACP);
    char buffer[4096] = {};
    GetPrivateProfileStringA(section, key, def, buffer, sizeof buffer, file.c_str());
    return buffer;
}

bool IniHas(const std::wstring& path, const char* section, const char* key)
{
    return IniText(path, section, key, "\x01") != "\x01";
}

std::vector<KeyedLine> KeyedLog(const std::wstring& path)
{
    std::string text;
    ReadBytes(path, text);
    return ParseKeyedLog(text);
}

std::vector<KeyedLine> WaitKeyedLog(const std::wstring& path, std::size_t n, DWORD ms, DWORD quietMs,
                                    WaitFunction wait)
{
    std::vector<KeyedLine> lines;
    wait(
        [&]
        {
            lines = KeyedLog(path);
            return lines.size() >= n;
        },
        ms);
    if (quietMs == 0)
        return lines;
    std::size_t nSeen = lines.size();
    DWORD quietSince = GetTickCount();
    wait(
        [&]
        {
            lines = KeyedLog(path);
            if (lines.size() != nSeen)
            {
                nSeen = lines.size();
                quietSince = GetTickCount();
            }
            return GetTickCount() - quietSince >= quietMs;
        },
        ms);
    return lines;
}

std::wstring Text(HWND hWnd)
{
    // The text may grow between the two questions (a keyer notification replaces "$R"): the buffer has
    // room to spare, and a text that filled it is asked for again.
    for (;;)
    {
        DWORD_PTR n = 0;
        if (!SendMessageTimeoutW(hWnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &n))
            return L"<no answer>";
        std::wstring text(n + 256, L'\0');
        DWORD_PTR got = 0;
        SendMessageTimeoutW(hWnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                            SMTO_ABORTIFHUNG, kSendTimeoutMs, &got);
        if (got + 1 < text.size())
        {
            text.resize(got);
            return text;
        }
    }
}

std::wstring ClassOf(HWND hWnd)
{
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

RemoteBuffer::RemoteBuffer(HWND owner, std::size_t size) : m_size(size)
{
    m_hProcess =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, ProcessOf(owner));
    if (m_hProcess)
        m_p = VirtualAllocEx(m_hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer()
{
    if (m_p)
        VirtualFreeEx(m_hProcess, m_p, 0, MEM_RELEASE);
    if (m_hProcess)
        CloseHandle(m_hProcess);
}

bool RemoteBuffer::Read(void* to, std::size_t size) const
{
    SIZE_T n = 0;
    return m_p && size <= m_size && ReadProcessMemory(m_hProcess, m_p, to, size, &n) && n == size;
}

bool RemoteBuffer::Write(const void* from, std::size_t size)
{
    SIZE_T n = 0;
    return m_p && size <= m_size && WriteProcessMemory(m_hProcess, m_p, from, size, &n) && n == size;
}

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
    const std::size_t n = LOWORD(len);
    RemoteBuffer buffer(statusBar, (n + 1) * sizeof(wchar_t));
    DWORD_PTR got = 0;
    SendMessageTimeoutW(statusBar, SB_GETTEXTW, nPart, buffer.Address(), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                        &got);
    std::wstring text(n + 1, L'\0');
    buffer.Read(&text[0], (n + 1) * sizeof(wchar_t));
    text.resize(wcsnlen(text.c_str(), n));
    return text;
}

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
        if (!bSet)
            GlobalFree(h);
    }
    CloseClipboard();
    return bSet;
}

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
        GdiFlush();
        SelectObject(mem, old);
        const DWORD stride = ((static_cast<DWORD>(w) * 3 + 3) & ~3u);
        const DWORD imageSize = stride * static_cast<DWORD>(h);
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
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
    in.mi.dx = static_cast<LONG>((static_cast<long long>(pt.x) * 65536 + cx - 1) / cx);
    in.mi.dy = static_cast<LONG>((static_cast<long long>(pt.y) * 65536 + cy - 1) / cy);
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
    g_ptMouse = pt;
}
} // namespace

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

void DoubleClick(POINT pt)
{
    MouseTo(pt);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
    Sleep(20);
}

// --- Program ---

struct Program::OutputState
{
    std::mutex lock;
    std::string text;
    std::atomic<bool> bDone{false};
};

namespace
{
struct ReaderArgs
{
    HANDLE hRead;
    std::shared_ptr<void> keep;
    Program::OutputState* state;
};

// The pipe reader's thread: a thread procedure is stdcall on i686, which no lambda is.
DWORD WINAPI ReadOutput(LPVOID p)
{
    std::unique_ptr<ReaderArgs> a(static_cast<ReaderArgs*>(p));
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(a->hRead, buffer, sizeof buffer, &n, nullptr) && n > 0)
    {
        std::lock_guard<std::mutex> guard(a->state->lock);
        a->state->text.append(buffer, n);
    }
    a->state->bDone = true;
    return 0;
}
} // namespace

Program::~Program()
{
    Reset();
}

void Program::Reset()
{
    Kill();
    CollectOutput();
    if (m_pi.hProcess)
        CloseHandle(m_pi.hProcess);
    if (m_pi.hThread)
        CloseHandle(m_pi.hThread);
    m_pi = {};
    m_main = nullptr;
    m_error.clear();
}

bool Program::Wait(const std::function<bool()>& pred, DWORD ms) const
{
    return m_bPump ? PumpUntil(pred, ms) : WaitFor(pred, ms);
}

bool Program::Spawn(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args)
{
    Reset();
    m_cwd = cwd;
    m_output = std::make_shared<OutputState>();
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!CreatePipe(&hRead, &hWrite, nullptr, 0))
    {
        m_error = "CreatePipe failed";
        return false;
    }
    // Only the write end goes to the child; nothing else of ours may be inherited, or the pipe would
    // never report its end.
    SetHandleInformation(hWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    si.hStdInput = nullptr;
    std::wstring command = L"\"" + exe + L"\"";
    if (!args.empty())
        command += L" " + args;
    const BOOL ok =
        CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &si, &m_pi);
    CloseHandle(hWrite);
    if (!ok)
    {
        CloseHandle(hRead);
        m_error = "CreateProcess " + Utf8(exe) + " failed: " + std::to_string(GetLastError());
        return false;
    }
    m_hOutRead = hRead;
    auto* pArgs = new ReaderArgs{hRead, m_output, m_output.get()};
    m_hReader = CreateThread(nullptr, 0, ReadOutput, pArgs, 0, nullptr);
    return true;
}

bool Program::Launch(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args)
{
    return Spawn(exe, cwd, args);
}

bool Program::Start(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args, DWORD waitMs)
{
    if (!Spawn(exe, cwd, args))
        return false;
    const bool bShown = Wait(
        [this]
        {
            if (!Running())
                return true;
            for (HWND h : MainWindows())
            {
                if (IsWindowVisible(h) && GetPropW(h, L"ZelkHlUniq") == reinterpret_cast<HANDLE>(1))
                {
                    m_main = h;
                    return true;
                }
            }
            return false;
        },
        waitMs);
    if (!m_main)
    {
        DWORD code = 0;
        GetExitCodeProcess(m_pi.hProcess, &code);
        m_error = bShown ? "the program ended before showing its window (exit code " + std::to_string(code) +
                               ", output: " + Output() + ")"
                         : "no main window marked ZelkHlUniq = 1 within the wait";
        return false;
    }
    return true;
}

bool Program::StartWithIni(const std::wstring& exe, const std::wstring& cwd, const std::string& ini)
{
    if (!ini.empty() && !WriteBytes(Join(cwd, L"ZelkL32.ini"), ini))
    {
        m_error = "cannot write ZelkL32.ini into " + Utf8(cwd);
        return false;
    }
    return Start(exe, cwd);
}

bool Program::Running() const
{
    return m_pi.hProcess && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

bool Program::WaitExit(DWORD ms, DWORD* pCode)
{
    if (!m_pi.hProcess)
        return false;
    const bool bEnded = m_bPump ? PumpUntil([this] { return !Running(); }, ms)
                                : WaitForSingleObject(m_pi.hProcess, ms) == WAIT_OBJECT_0;
    if (!bEnded)
        return false;
    if (pCode)
        GetExitCodeProcess(m_pi.hProcess, pCode);
    return true;
}

void Program::CollectOutput()
{
    if (!m_hReader)
        return;
    if (WaitForSingleObject(m_hReader, Running() ? 0 : 3000) == WAIT_TIMEOUT && !Running())
    {
        // Another process may still hold the pipe's write end: stop reading.
        CancelIoEx(m_hOutRead, nullptr);
        WaitForSingleObject(m_hReader, 3000);
    }
    if (WaitForSingleObject(m_hReader, 0) == WAIT_OBJECT_0)
    {
        CloseHandle(m_hReader);
        m_hReader = nullptr;
        CloseHandle(m_hOutRead);
        m_hOutRead = nullptr;
    }
}

std::string Program::Output()
{
    CollectOutput();
    if (!m_output)
        return {};
    std::lock_guard<std::mutex> guard(m_output->lock);
    return m_output->text;
}

std::vector<HWND> Program::MainWindows() const
{
    return TopWindows(m_pi.dwProcessId, kMainClass, false);
}

HWND Program::Child(int id) const
{
    if (!m_main)
        return nullptr;
    if (HWND hChild = GetDlgItem(m_main, id))
        return hChild;
    for (HWND hFloat : FloatingWindows(false))
        if (HWND hChild = GetDlgItem(hFloat, id))
            return hChild;
    return nullptr;
}

std::vector<HWND> Program::FloatingWindows(bool bVisibleOnly) const
{
    return TopWindows(m_pi.dwProcessId, kFloatingClass, bVisibleOnly);
}

HWND Program::FnButton(int i) const
{
    return GetDlgItem(FnBar(), kFnFirstButton + i);
}

HWND Program::CwControl(int id) const
{
    return GetDlgItem(CwBar(), id);
}

bool Program::WaitPane(int nPart, const std::wstring& text, DWORD ms) const
{
    return Wait([&] { return StatusPane(nPart) == text; }, ms);
}

std::vector<KeyedLine> Program::WaitKeyed(std::size_t n, DWORD ms, DWORD quietMs) const
{
    return WaitKeyedLog(KeyerLogPath(), n, ms, quietMs, m_bPump ? PumpUntil : WaitFor);
}

void Program::PostCommand(int id) const
{
    PostMessageW(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

LRESULT Program::SendCommand(int id) const
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_ABORTIFHUNG, 20000, &result);
    return static_cast<LRESULT>(result);
}

void Program::Click(HWND button) const
{
    PostMessageW(button, BM_CLICK, 0, 0);
}

bool Program::SendRecord(const std::string& record, ULONG_PTR data) const
{
    COPYDATASTRUCT cds = {};
    cds.dwData = data;
    cds.cbData = static_cast<DWORD>(record.size());
    cds.lpData = const_cast<char*>(record.data());
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(m_main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                               10000, &result) != 0;
}

bool Program::SendKeyRecord(const LoggerFieldValues& values) const
{
    return SendRecord(FormatLoggerFieldRecord(values));
}

std::vector<HWND> Program::Dialogs() const
{
    return TopWindows(m_pi.dwProcessId, L"#32770", true);
}

HWND Program::WaitDialog(const std::wstring& title, DWORD ms) const
{
    HWND found = nullptr;
    Wait(
        [&]
        {
            for (HWND h : Dialogs())
            {
                if (title.empty() || Text(h) == title)
                {
                    found = h;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

HWND Program::WaitFileDialog(DWORD ms) const
{
    HWND found = nullptr;
    Wait(
        [&]
        {
            for (HWND d : Dialogs())
            {
                if (GetDlgItem(d, 0x047C) || GetDlgItem(d, 0x0480))
                {
                    found = d;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

bool Program::WaitNoDialog(DWORD ms) const
{
    return Wait([this] { return Dialogs().empty(); }, ms);
}

std::wstring Program::DialogMessage(HWND dialog)
{
    std::wstring message;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        if (ClassOf(c) != L"Static" || (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            continue;
        const std::wstring text = Text(c);
        if (text.empty())
            continue;
        if (!message.empty())
            message += L"\n";
        message += text;
    }
    return message;
}

void Program::Answer(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Program::ChooseFile(HWND dialog, const std::wstring& path)
{
    // The name box: cmb13 of the explorer-style dialog, edt1 of the older one.
    HWND box = GetDlgItem(dialog, 0x047C);
    if (!box)
        box = GetDlgItem(dialog, 0x0480);
    if (!box)
        return false;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
    Answer(dialog, IDOK);
    return true;
}

bool Program::Front() const
{
    return Wait(
        [this]
        {
            SetForegroundWindow(m_main);
            return GetForegroundWindow() == m_main;
        },
        5000);
}

bool Program::Close(DWORD ms, DWORD* pCode)
{
    PostMessageW(m_main, WM_CLOSE, 0, 0);
    return WaitExit(ms, pCode);
}

void Program::Kill()
{
    if (Running())
    {
        TerminateProcess(m_pi.hProcess, 99);
        WaitForSingleObject(m_pi.hProcess, 5000);
    }
}

std::wstring EmulatedProgramDir()
{
    return Join(BuildDir(), L"program-emulated");
}

std::wstring ProgramDir()
{
    return Join(BuildDir(), L"program");
}

std::wstring EmulatedKeyerDll()
{
    return Join(Join(BuildDir(), L"emulated"), L"morvik.dll");
}

} // namespace drive
