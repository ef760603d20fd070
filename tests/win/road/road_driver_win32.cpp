#include "tests/win/road/road_driver_win32.h"

#include "keyer/morse_table.h"
#include "tests/win/road/road_fixture_protocol.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace road
{

namespace
{

constexpr DWORD kSendTimeoutMs = 10000;
const wchar_t kMainClass[] = L"ZelkHLFrame";

HWND g_driver = nullptr;
std::string g_ready;
std::string g_seen;
bool g_bSeenArrived = false;

LRESULT CALLBACK DriverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA)
    {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text(static_cast<const char*>(cds->lpData), cds->cbData);
        if (cds->dwData == kRoadReady)
            g_ready = text;
        else if (cds->dwData == kRoadSeen)
        {
            g_seen = text;
            g_bSeenArrived = true;
        }
        return TRUE;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

HWND DriverWindow()
{
    if (g_driver)
        return g_driver;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DriverProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelkRoadDriver";
    RegisterClassW(&wc);
    g_driver = CreateWindowExW(0, wc.lpszClassName, L"road driver", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                               nullptr, wc.hInstance, nullptr);
    return g_driver;
}

std::wstring Join(const std::wstring& dir, const std::wstring& name)
{
    return dir.empty() || dir.back() == L'\\' ? dir + name : dir + L"\\" + name;
}

struct WindowQuery
{
    DWORD pid;
    const wchar_t* className;
    const wchar_t* title; // nullptr: any
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    WindowQuery& q = *reinterpret_cast<WindowQuery*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(hWnd, cls, 64);
    if (pid == q.pid && std::wcscmp(cls, q.className) == 0 && IsWindowVisible(hWnd) &&
        (!q.title || WindowText(hWnd) == q.title))
        q.found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> TopWindows(DWORD pid, const wchar_t* className, const wchar_t* title)
{
    WindowQuery q{pid, className, title, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

void EndProcess(PROCESS_INFORMATION& pi, bool& bStarted)
{
    if (!bStarted)
        return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
    {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    pi = {};
    bStarted = false;
}

} // namespace

double NowMs()
{
    static const double s_msPerTick = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1000.0 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * s_msPerTick;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (done())
            return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return done();
        // Short waits: the condition may also change in another process, which posts us nothing.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

std::wstring LayoutDir()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    dir.erase(dir.find_last_of(L"\\/"));
    return dir;
}

std::wstring FreshWorkDir(const std::wstring& name)
{
    const std::wstring work = Join(LayoutDir(), L"work");
    CreateDirectoryW(work.c_str(), nullptr);
    const std::wstring dir = Join(work, name);
    CreateDirectoryW(dir.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(Join(dir, L"*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(Join(dir, fd.cFileName).c_str());
        } while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    return dir;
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

std::vector<KeyedLine> ParseKeyedLog(const std::string& text)
{
    std::vector<KeyedLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        KeyedLine k;
        int nUsed = 0;
        if (std::sscanf(line.c_str(), "%d %lld %lld %x%n", &k.nKeyer, &k.nStartMs, &k.nEndMs, &k.nCode,
                        &nUsed) != 4)
            continue;
        // One blank, then the character, which may itself be a blank (the word space).
        const std::size_t pos = static_cast<std::size_t>(nUsed) + 1;
        if (pos >= line.size() || line[pos - 1] != ' ')
            continue;
        k.ch = line[pos];
        int nTail = 0;
        if (std::sscanf(line.c_str() + pos + 1, " %d WPM%n", &k.nWpm, &nTail) != 1 || nTail == 0)
            continue;
        const std::string rest = line.substr(pos + 1 + static_cast<std::size_t>(nTail));
        if (!rest.empty() && rest != " cut")
            continue;
        k.bCut = rest == " cut";
        lines.push_back(k);
    }
    return lines;
}

std::vector<unsigned> Codes(const std::vector<KeyedLine>& lines)
{
    std::vector<unsigned> codes;
    for (const KeyedLine& k : lines)
        codes.push_back(k.nCode);
    return codes;
}

std::vector<unsigned> CodesOf(const std::string& text)
{
    std::vector<unsigned> codes;
    for (unsigned char ch : text)
    {
        const int i = MorseCharIndex(ch);
        codes.push_back(i < 0 ? 0u : MorseCodeTable[i]);
    }
    return codes;
}

std::wstring WindowText(HWND hWnd)
{
    DWORD_PTR n = 0;
    if (!hWnd || !SendMessageTimeoutW(hWnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &n))
        return L"<no answer>";
    std::wstring text(n + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hWnd, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &got);
    text.resize(got);
    return text;
}

// --- Fixture ---

Fixture::~Fixture()
{
    Stop();
}

bool Fixture::Start()
{
    const HWND driver = DriverWindow();
    const std::wstring dir = LayoutDir();
    wchar_t command[MAX_PATH + 64];
    std::swprintf(command, sizeof command / sizeof command[0], L"\"%ls\\road_fixture.exe\" %llx", dir.c_str(),
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(driver)));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    g_ready.clear();
    m_bStarted = CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si,
                                &m_process) != 0;
    if (!m_bStarted)
    {
        m_error = "road_fixture.exe did not start";
        return false;
    }
    PumpUntil([] { return !g_ready.empty(); });
    if (g_ready != "ok")
    {
        m_error = "the stand-in reports: " + (g_ready.empty() ? std::string("nothing") : g_ready);
        return false;
    }
    const std::vector<HWND> found = TopWindows(m_process.dwProcessId, L"ThunderRT6MDIForm", L"Logger32");
    m_main = found.empty() ? nullptr : found.front();
    if (!m_main)
        m_error = "no Logger32 window";
    return m_main != nullptr;
}

void Fixture::Stop()
{
    if (m_main)
    {
        Command(kRoadQuit, nullptr, 0);
        if (m_bStarted)
            WaitForSingleObject(m_process.hProcess, 10000);
    }
    m_main = nullptr;
    EndProcess(m_process, m_bStarted);
}

LRESULT Fixture::Command(ULONG_PTR kind, const void* data, DWORD size) const
{
    COPYDATASTRUCT cds = {kind, size, const_cast<void*>(data)};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(m_main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

void Fixture::SetText(int box, const std::string& text) const
{
    RoadFixtureText t = {};
    t.box = box;
    std::strncpy(t.text, text.c_str(), sizeof t.text - 1);
    Command(kRoadSetText, &t, sizeof t);
}

std::string Fixture::BoxText(int box) const
{
    HWND container = nullptr;
    if (HWND client = FindWindowExA(m_main, nullptr, "MDIClient", ""))
    {
        if (HWND entry = FindWindowExA(client, nullptr, "ThunderRT6FormDC", nullptr))
            container = FindWindowExA(entry, nullptr, nullptr, "");
    }
    HWND h = container ? FindWindowExA(container, nullptr, "ThunderRT6TextBox", nullptr) : nullptr;
    for (int i = 0; h && i < box; ++i)
        h = GetWindow(h, GW_HWNDNEXT);
    return h ? Utf8(WindowText(h)) : "<no box>";
}

bool Fixture::Focus(int box) const
{
    return Command(kRoadFocus, &box, sizeof box) == 1;
}

bool Fixture::Front(int which) const
{
    return Command(kRoadFront, &which, sizeof which) == 1;
}

INPUT Fixture::Key(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_PRIOR || vk == VK_NEXT)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return in;
}

std::string Fixture::Keys(std::vector<INPUT> inputs) const
{
    inputs.push_back(Key(kRoadSentinelKey, false));
    inputs.push_back(Key(kRoadSentinelKey, true));
    g_bSeenArrived = false;
    g_seen.clear();
    m_lastInputMs = NowMs();
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
        return "<input refused>";
    if (!PumpUntil([] { return g_bSeenArrived; }, 10000))
        return "<no answer>";
    return g_seen;
}

std::string Fixture::Press(WORD vk, int modifiers) const
{
    const WORD mods[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    std::vector<INPUT> inputs;
    for (int i = 0; i < 3; ++i)
    {
        if (modifiers & (1 << i))
            inputs.push_back(Key(mods[i], false));
    }
    inputs.push_back(Key(vk, false));
    inputs.push_back(Key(vk, true));
    for (int i = 2; i >= 0; --i)
    {
        if (modifiers & (1 << i))
            inputs.push_back(Key(mods[i], true));
    }
    return Keys(inputs);
}

std::string Fixture::Type(const std::string& text) const
{
    std::vector<INPUT> inputs;
    for (char c : text)
    {
        WORD vk = static_cast<WORD>(LOBYTE(VkKeyScanA(c)));
        if (c >= 'A' && c <= 'Z')
            vk = static_cast<WORD>(c); // the boxes turn letters into capitals themselves
        inputs.push_back(Key(vk, false));
        inputs.push_back(Key(vk, true));
    }
    return Keys(inputs);
}

// --- Program ---

Program::~Program()
{
    EndProcess(m_process, m_bStarted);
}

bool Program::Start(const std::wstring& workDir, const std::string& ini)
{
    m_workDir = workDir;
    if (!ini.empty() && !WriteBytes(Join(workDir, L"ZelkL32.ini"), ini))
    {
        m_error = "cannot write ZelkL32.ini";
        return false;
    }
    const std::wstring exe = Join(LayoutDir(), L"ZelkL32.exe");
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    m_bStarted = CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                workDir.c_str(), &si, &m_process) != 0;
    if (!m_bStarted)
    {
        m_error = "ZelkL32.exe did not start: " + std::to_string(GetLastError());
        return false;
    }
    const DWORD pid = m_process.dwProcessId;
    HANDLE hProcess = m_process.hProcess;
    HWND found = nullptr;
    PumpUntil(
        [&]
        {
            if (WaitForSingleObject(hProcess, 0) != WAIT_TIMEOUT)
                return true;
            for (HWND h : TopWindows(pid, kMainClass, nullptr))
            {
                if (GetPropW(h, L"ZelkHlUniq"))
                    found = h;
            }
            return found != nullptr;
        },
        30000);
    m_main = found;
    if (!m_main)
        m_error = "no main window marked ZelkHlUniq";
    return m_main != nullptr;
}

bool Program::Close()
{
    if (!m_bStarted)
        return true;
    PostMessageW(m_main, WM_CLOSE, 0, 0);
    const bool bEnded =
        PumpUntil([this] { return WaitForSingleObject(m_process.hProcess, 0) != WAIT_TIMEOUT; });
    EndProcess(m_process, m_bStarted);
    m_main = nullptr;
    return bEnded;
}

std::wstring Program::LogText() const
{
    return WindowText(LogView());
}

std::wstring Program::FnCaption(int i) const
{
    return WindowText(FnButton(i));
}

void Program::PostCommand(int id) const
{
    PostMessageW(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

HWND Program::FindDialog(const std::wstring& title) const
{
    const std::vector<HWND> found = TopWindows(m_process.dwProcessId, L"#32770", title.c_str());
    return found.empty() ? nullptr : found.front();
}

std::wstring Program::KeyerLogPath() const
{
    return Join(m_workDir, L"morvik_emulated.log");
}

std::vector<KeyedLine> Program::Keyed() const
{
    std::string text;
    ReadBytes(KeyerLogPath(), text);
    return ParseKeyedLog(text);
}

std::vector<KeyedLine> Program::WaitKeyed(std::size_t n, DWORD timeoutMs, DWORD settleMs) const
{
    std::vector<KeyedLine> lines;
    PumpUntil(
        [&]
        {
            lines = Keyed();
            return lines.size() >= n;
        },
        timeoutMs);
    if (settleMs == 0)
        return lines;
    // Quiet for settleMs: nothing more is coming.
    std::size_t nSeen = lines.size();
    DWORD quietSince = GetTickCount();
    PumpUntil(
        [&]
        {
            lines = Keyed();
            if (lines.size() != nSeen)
            {
                nSeen = lines.size();
                quietSince = GetTickCount();
            }
            return GetTickCount() - quietSince >= settleMs;
        },
        timeoutMs);
    return lines;
}

} // namespace road
