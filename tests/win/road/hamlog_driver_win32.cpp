#include "tests/win/road/hamlog_driver_win32.h"

#include "tests/win/hook/hamlog_fixture_protocol.h"

#include <cstdio>
#include <cstring>

namespace road
{

namespace
{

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
        if (cds->dwData == kHamlogReady)
            g_ready = text;
        else if (cds->dwData == kHamlogSeen)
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
    wc.lpszClassName = L"ZelkHamlogDriver";
    RegisterClassW(&wc);
    g_driver = CreateWindowExW(0, wc.lpszClassName, L"HAMLOG driver", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                               nullptr, wc.hInstance, nullptr);
    return g_driver;
}

} // namespace

HamlogStandIn::~HamlogStandIn()
{
    Stop();
}

bool HamlogStandIn::Start()
{
    const HWND driver = DriverWindow();
    const std::wstring dir = LayoutDir();
    wchar_t command[MAX_PATH + 64];
    std::swprintf(command, sizeof command / sizeof command[0], L"\"%ls\\hamlog_fixture.exe\" %llx",
                  dir.c_str(), static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(driver)));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    g_ready.clear();
    m_bStarted = CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si,
                                &m_process) != 0;
    if (!m_bStarted)
    {
        m_error = "hamlog_fixture.exe did not start";
        return false;
    }
    PumpUntil([] { return !g_ready.empty(); });
    if (g_ready != "ok")
    {
        m_error = "the stand-in reports: " + (g_ready.empty() ? std::string("nothing") : g_ready);
        return false;
    }
    for (HWND h = FindWindowExA(nullptr, nullptr, kHamlogFormClass, kHamlogFormTitle); h;
         h = FindWindowExA(nullptr, h, kHamlogFormClass, kHamlogFormTitle))
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == m_process.dwProcessId)
            m_form = h;
    }
    if (!m_form)
        m_error = "no HAMLOG form";
    return m_form != nullptr;
}

void HamlogStandIn::Stop()
{
    if (m_form)
    {
        Command(kHamlogQuit, nullptr, 0);
        if (m_bStarted)
            WaitForSingleObject(m_process.hProcess, 10000);
    }
    m_form = nullptr;
    if (!m_bStarted)
        return;
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
    {
        TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    CloseHandle(m_process.hProcess);
    CloseHandle(m_process.hThread);
    m_process = {};
    m_bStarted = false;
}

LRESULT HamlogStandIn::Command(ULONG_PTR kind, const void* data, DWORD size) const
{
    COPYDATASTRUCT cds = {kind, size, const_cast<void*>(data)};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(m_form, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

void HamlogStandIn::SetText(int box, const std::string& text) const
{
    HamlogFixtureText t = {};
    t.box = box;
    std::strncpy(t.text, text.c_str(), sizeof t.text - 1);
    Command(kHamlogSetText, &t, sizeof t);
}

std::string HamlogStandIn::BoxText(int box) const
{
    HWND h = FindWindowExA(m_form, nullptr, "TButton", "&Save");
    for (int i = 0; h && i <= box; ++i)
        h = GetWindow(h, GW_HWNDNEXT);
    return h ? Utf8(drive::Text(h)) : "<no box>";
}

bool HamlogStandIn::Focus(int box) const
{
    return Command(kHamlogFocus, &box, sizeof box) == 1;
}

int HamlogStandIn::Focused() const
{
    return static_cast<int>(Command(kHamlogFocused, nullptr, 0)) - 1;
}

bool HamlogStandIn::Front(int which) const
{
    return Command(kHamlogFront, &which, sizeof which) == 1;
}

UINT HamlogStandIn::Checked() const
{
    return static_cast<UINT>(SendMessageW(GetWindow(m_form, GW_CHILD), BM_GETCHECK, 0, 0));
}

UINT HamlogStandIn::Tick() const
{
    return static_cast<UINT>(Command(kHamlogTick, nullptr, 0));
}

std::string HamlogStandIn::Keys(std::vector<INPUT> inputs) const
{
    inputs.push_back(drive::KeyInput(kHamlogSentinelKey, false));
    inputs.push_back(drive::KeyInput(kHamlogSentinelKey, true));
    g_bSeenArrived = false;
    g_seen.clear();
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
        return "<input refused>";
    if (!PumpUntil([] { return g_bSeenArrived; }, 10000))
        return "<no answer>";
    return g_seen;
}

std::string HamlogStandIn::Press(WORD vk, int modifiers) const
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

std::string HamlogStandIn::Type(const std::string& text) const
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

} // namespace road
