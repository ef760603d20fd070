#include "virtual_keyer_win32.h"

#include "keyer/morse_table.h"
#include "vhid_protocol.h"

#include <cstdio>
#include <cstring>

namespace
{
HANDLE OpenControl()
{
    return CreateFileA(VHID_CONTROL_PATH, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void CopyString(unsigned short* target, const std::u16string& text)
{
    size_t i = 0;
    for (; i < text.size() && i + 1 < VHID_STRING_CHARS; ++i)
        target[i] = text[i];
    target[i] = 0;
}
} // namespace

VirtualKeyer::VirtualKeyer(int nSlot, const EmulatedKeyer::Options& options)
    : m_nSlot(nSlot), m_keyer(std::make_shared<EmulatedKeyer>(options))
{
}

VirtualKeyer::~VirtualKeyer()
{
    Stop();
    m_keyer->SetKeyedListener(nullptr);
    if (m_pLog)
        std::fclose(m_pLog);
}

void VirtualKeyer::LogKeyedTo(const std::wstring& path)
{
    m_keyer->SetKeyedListener(nullptr);
    if (m_pLog)
        std::fclose(m_pLog);
    m_pLog = _wfopen(path.c_str(), L"a");
    FILE* pLog = m_pLog;
    if (!pLog)
        return;
    m_keyer->SetKeyedListener(
        [pLog](int nKeyer, const KeyedCharacter& c)
        {
            const unsigned char ch = MorseCharOf(c.byCode);
            std::fprintf(pLog, "%d %lld %lld %02X %c %d WPM%s\n", nKeyer,
                         static_cast<long long>(c.nStartUs / 1000), static_cast<long long>(c.nEndUs / 1000),
                         c.byCode, ch >= 0x20 ? ch : '?', c.bySpeed ? 600 / c.bySpeed : 0,
                         c.bCut ? " cut" : "");
            std::fflush(pLog);
        });
}

bool VirtualKeyer::Start()
{
    Stop();
    m_hPull = OpenControl();
    m_hPush = OpenControl();
    if (m_hPull == INVALID_HANDLE_VALUE || m_hPush == INVALID_HANDLE_VALUE)
    {
        Stop();
        return false;
    }
    m_stream = m_keyer->Open(EmulatedKeyer::PathOf(0));
    if (!m_stream)
    {
        Stop();
        return false;
    }
    VhidAttach attach = {};
    attach.nSlot = static_cast<unsigned>(m_nSlot);
    CopyString(attach.szProduct, m_stream->ProductString());
    CopyString(attach.szManufacturer, m_stream->ManufacturerString());
    DWORD n = 0;
    if (!DeviceIoControl(m_hPush, IOCTL_VHID_ATTACH, &attach, sizeof attach, nullptr, 0, &n, nullptr))
    {
        Stop();
        return false;
    }
    m_bGone.store(false);
    m_bPullEnded.store(false);
    m_bPushEnded.store(false);
    m_bRun.store(true);
    m_pull = std::thread(&VirtualKeyer::PullLoop, this);
    m_push = std::thread(&VirtualKeyer::PushLoop, this);
    return true;
}

bool VirtualKeyer::Announce()
{
    HANDLE h = OpenControl();
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::shared_ptr<HidStream> stream = m_keyer->Open(EmulatedKeyer::PathOf(0));
    VhidAttach attach = {};
    attach.nSlot = static_cast<unsigned>(m_nSlot);
    CopyString(attach.szProduct, stream->ProductString());
    CopyString(attach.szManufacturer, stream->ManufacturerString());
    DWORD n = 0;
    const bool ok =
        DeviceIoControl(h, IOCTL_VHID_ATTACH, &attach, sizeof attach, nullptr, 0, &n, nullptr) != 0;
    CloseHandle(h);
    return ok;
}

void VirtualKeyer::Stop()
{
    m_bRun.store(false);
    if (m_stream)
        m_stream->CancelRead();
    // Each thread's request waits on its own handle; cancel until the thread has seen it.
    while (m_pull.joinable() && !m_bPullEnded.load())
    {
        CancelIoEx(m_hPull, nullptr);
        Sleep(1);
    }
    if (m_pull.joinable())
        m_pull.join();
    while (m_push.joinable() && !m_bPushEnded.load())
    {
        CancelIoEx(m_hPush, nullptr);
        Sleep(1);
    }
    if (m_push.joinable())
        m_push.join();
    m_stream.reset();
    for (HANDLE* h : {&m_hPull, &m_hPush})
    {
        if (*h != INVALID_HANDLE_VALUE)
            CloseHandle(*h);
        *h = INVALID_HANDLE_VALUE;
    }
}

std::vector<DeviceReport> VirtualKeyer::Reports() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_reports;
}

void VirtualKeyer::PullLoop()
{
    PullLoopBody();
    m_bPullEnded.store(true);
}

void VirtualKeyer::PushLoop()
{
    PushLoopBody();
    m_bPushEnded.store(true);
}

void VirtualKeyer::PullLoopBody()
{
    while (m_bRun.load())
    {
        VhidSlot in = {static_cast<unsigned>(m_nSlot)};
        VhidReport out = {};
        DWORD n = 0;
        if (!DeviceIoControl(m_hPull, IOCTL_VHID_PULL_OUTPUT, &in, sizeof in, &out, sizeof out, &n, nullptr))
        {
            if (GetLastError() != ERROR_OPERATION_ABORTED)
                m_bGone.store(true);
            return;
        }
        DeviceReport report;
        report[0] = out.byReportId;
        std::memcpy(report.data() + 1, out.byData, VHID_REPORT_BYTES);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_reports.push_back(report);
        }
        m_stream->Write(report.data(), report.size());
    }
}

void VirtualKeyer::PushLoopBody()
{
    while (m_bRun.load())
    {
        unsigned char status[1 + VHID_REPORT_BYTES] = {};
        if (!m_stream->Read(status, sizeof status))
            return;
        VhidReport in = {};
        in.nSlot = static_cast<unsigned>(m_nSlot);
        in.byReportId = status[0];
        std::memcpy(in.byData, status + 1, VHID_REPORT_BYTES);
        DWORD n = 0;
        if (!DeviceIoControl(m_hPush, IOCTL_VHID_PUSH_INPUT, &in, sizeof in, nullptr, 0, &n, nullptr))
        {
            if (GetLastError() != ERROR_OPERATION_ABORTED)
                m_bGone.store(true);
            return;
        }
    }
}

bool RunVhidInstaller(const std::string& arguments)
{
    // The installer is a 64-bit program in every tree, beside the driver it installs.
    std::string command = "\"" VHID_TOOL_DIR "\\vhid_install.exe\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        std::fprintf(stderr, "cannot start the installer: error %lu\n", GetLastError());
        return false;
    }
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0;
}
