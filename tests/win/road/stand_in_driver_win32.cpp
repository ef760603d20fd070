#include "tests/win/road/stand_in_driver_win32.h"

#include "tests/win/hook/stand_in_fixture_protocol.h"
#include "tests/win/program/program_driver_win32.h"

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
// Set only by a seen report, so Keys can tell an empty report from none at all.
bool g_bSeenArrived = false;

LRESULT CALLBACK DriverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA)
    {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Taken by its byte count, not up to a terminator.
        std::string text(static_cast<const char*>(cds->lpData), cds->cbData);
        if (cds->dwData == kStandInReady)
            g_ready = text;
        else if (cds->dwData == kStandInSeen)
        {
            g_seen = text;
            g_bSeenArrived = true;
        }
        return TRUE;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// The window every stand-in of this process reports to.
HWND DriverWindow()
{
    if (g_driver)
        return g_driver;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DriverProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZelkStandInDriver";
    RegisterClassW(&wc);
    g_driver = CreateWindowExW(0, wc.lpszClassName, L"stand-in driver", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                               nullptr, wc.hInstance, nullptr);
    return g_driver;
}

} // namespace

StandIn::~StandIn()
{
    Stop();
}

bool StandIn::Launch(const wchar_t* exe, const std::function<HWND(DWORD pid)>& find)
{
    const HWND driver = DriverWindow();
    const std::wstring dir = drive::ExeDir();
    wchar_t command[MAX_PATH + 64];
    // A driver handle of 0x3E0442, for example, gives the argument "3e0442".
    std::swprintf(command, sizeof command / sizeof command[0], L"\"%ls\\%ls\" %llx", dir.c_str(), exe,
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(driver)));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    g_ready.clear();
    m_bStarted = CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si,
                                &m_process) != 0;
    if (!m_bStarted)
    {
        m_error = drive::Utf8(exe) + " did not start";
        return false;
    }
    // The report comes as a sent message, so this thread must pump while it waits; a time-out
    // leaves g_ready empty and the error says "nothing".
    drive::PumpUntil([] { return !g_ready.empty(); });
    if (g_ready != "ok")
    {
        m_error = "the stand-in reports: " + (g_ready.empty() ? std::string("nothing") : g_ready);
        return false;
    }
    m_window = find(m_process.dwProcessId);
    if (!m_window)
        m_error = "no window of the logger in " + drive::Utf8(exe);
    return m_window != nullptr;
}

void StandIn::Stop()
{
    if (m_window)
    {
        Command(kStandInQuit);
        if (m_bStarted)
            WaitForSingleObject(m_process.hProcess, 10000);
    }
    m_window = nullptr;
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

LRESULT StandIn::Command(ULONG_PTR kind, const void* data, DWORD size) const
{
    COPYDATASTRUCT cds = {kind, size, const_cast<void*>(data)};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(m_window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

void StandIn::SetText(int box, const std::string& text) const
{
    StandInText t = {};
    t.box = box;
    // At most sizeof t.text - 1 bytes are copied; longer text is cut, and the zeroed struct keeps
    // it terminated.
    std::strncpy(t.text, text.c_str(), sizeof t.text - 1);
    Command(kStandInSetText, &t, sizeof t);
}

bool StandIn::Focus(int box) const
{
    return Command(kStandInFocus, &box, sizeof box) == 1;
}

bool StandIn::Front(int which) const
{
    return Command(kStandInFront, &which, sizeof which) == 1;
}

bool StandIn::InFront() const
{
    return drive::PumpUntil(
        [this]
        {
            if (!Front(0))
                return false;
            drive::PumpFor(100);
            return GetForegroundWindow() == m_window;
        },
        10000);
}

std::string StandIn::Keys(std::vector<INPUT> inputs) const
{
    inputs.push_back(drive::KeyInput(kStandInSentinelKey, false));
    inputs.push_back(drive::KeyInput(kStandInSentinelKey, true));
    g_bSeenArrived = false;
    g_seen.clear();
    m_lastInputMs = drive::NowMs();
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
        return "<input refused>";
    if (!drive::PumpUntil([] { return g_bSeenArrived; }, 10000))
        return "<no answer>";
    return g_seen;
}

std::string StandIn::Press(WORD vk, int modifiers) const
{
    // Bit i of modifiers selects mods[i]; modifiers 3 gives Shift down, Ctrl down, key down, key
    // up, Ctrl up, Shift up.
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

std::string StandIn::Type(const std::string& text) const
{
    std::vector<INPUT> inputs;
    for (char c : text)
    {
        // Only the low byte, the key, is kept; the shift state in the high byte is dropped, so
        // characters needing Shift go unshifted.
        WORD vk = static_cast<WORD>(LOBYTE(VkKeyScanA(c)));
        if (c >= 'A' && c <= 'Z')
            vk = static_cast<WORD>(c); // the boxes turn letters into capitals themselves
        inputs.push_back(drive::KeyInput(vk, false));
        inputs.push_back(drive::KeyInput(vk, true));
    }
    return Keys(inputs);
}

} // namespace road
