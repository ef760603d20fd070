#include "tests/win/road/road_driver_win32.h"

#include "keyer/morse_table.h"
#include "tests/win/road/road_fixture_protocol.h"

#include <cstdio>
#include <cstring>

namespace road
{

namespace
{

using drive::Join;

constexpr DWORD kSendTimeoutMs = 10000;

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

// The first visible top-level window of process pid of class className with the caption title.
HWND FindTitled(DWORD pid, const wchar_t* className, const std::wstring& title)
{
    for (HWND h : drive::TopWindows(pid, className, true))
    {
        if (drive::Text(h) == title)
            return h;
    }
    return nullptr;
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
    return drive::FreshFolder(Join(Join(LayoutDir(), L"work"), name));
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
    m_main = FindTitled(m_process.dwProcessId, L"ThunderRT6MDIForm", L"Logger32");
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
    return h ? Utf8(drive::Text(h)) : "<no box>";
}

bool Fixture::Focus(int box) const
{
    return Command(kRoadFocus, &box, sizeof box) == 1;
}

bool Fixture::Front(int which) const
{
    return Command(kRoadFront, &which, sizeof which) == 1;
}

std::string Fixture::Keys(std::vector<INPUT> inputs) const
{
    inputs.push_back(drive::KeyInput(kRoadSentinelKey, false));
    inputs.push_back(drive::KeyInput(kRoadSentinelKey, true));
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
            inputs.push_back(drive::KeyInput(mods[i], false));
    }
    inputs.push_back(drive::KeyInput(vk, false));
    inputs.push_back(drive::KeyInput(vk, true));
    for (int i = 2; i >= 0; --i)
    {
        if (modifiers & (1 << i))
            inputs.push_back(drive::KeyInput(mods[i], true));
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
        inputs.push_back(drive::KeyInput(vk, false));
        inputs.push_back(drive::KeyInput(vk, true));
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
            for (HWND h : drive::TopWindows(pid, drive::kMainClass, true))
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
    return drive::Text(LogView());
}

std::wstring Program::FnCaption(int i) const
{
    return drive::Text(FnButton(i));
}

void Program::PostCommand(int id) const
{
    PostMessageW(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

HWND Program::FindDialog(const std::wstring& title) const
{
    return FindTitled(m_process.dwProcessId, L"#32770", title);
}

std::wstring Program::KeyerLogPath() const
{
    return Join(m_workDir, L"morvik_emulated.log");
}

std::vector<KeyedLine> Program::Keyed() const
{
    return drive::KeyedLog(KeyerLogPath());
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
