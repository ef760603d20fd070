#include "keyer/hid_device.h"

#include "keyer/keyer_notify.h"
#include "keyer/keyer_version.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The library interprets the first nine bytes of a StatusReport.
constexpr int kStatusBytes = 9;
// How long a close keeps cancelling the read before it gives the reader up.
constexpr int kCloseLimitMs = 5000;
constexpr int kCancelRetryMs = 10;

void ReaderEntry(void* pParam)
{
    HidDevice::ReaderThreadEntry(static_cast<HidDevice*>(pParam));
}
} // namespace

HidDevice::HidDevice(HidPort& port, KeyerPlatform& platform) : m_port(port), m_platform(platform)
{
    FindDevice();
}

HidDevice::~HidDevice()
{
    if (IsOpen() || m_hThread)
        CloseDevice();
}

bool HidDevice::FindDevice(const std::string& strPath)
{
    const bool bListOnly = strPath.empty();
    if (bListOnly)
        m_szPathList.clear();
    m_bConnected.store(false);
    // Whether this call opened the keyer; the reader may disconnect it again at any moment after.
    bool bOpened = false;
    for (const HidDeviceInfo& info : m_port.ListDevices())
    {
        if (info.vendorId != kMorvikVendorId || info.productId != kMorvikProductId)
            continue;
        if (bListOnly)
        {
            if (PathCount() < kMaxListedKeyers)
                m_szPathList.push_back(info.path);
            continue;
        }
        if (info.path != strPath)
            continue;

        std::shared_ptr<HidStream> device = m_port.Open(strPath);
        if (!device)
            break;
        Trace("Device detected");
        m_nInputLength = device->InputReportLength();
        m_nOutputLength = device->OutputReportLength();
        m_szProduct = ReduceToEightBit(device->ProductString());
        m_szManufacturer = ReduceToEightBit(device->ManufacturerString());
        Trace(m_szProduct);
        Trace(m_szManufacturer);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_hDevice = device;
            m_hRead = m_port.Open(strPath);
        }
        m_bConnected.store(true);
        bOpened = true;
        m_hThread = m_platform.StartThread(ReaderEntry, this);
        break;
    }
    if (!bOpened)
        Trace("Device NOT detected");
    return bOpened;
}

bool HidDevice::IsOpen()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hDevice != nullptr;
}

int HidDevice::ReaderThreadEntry(HidDevice* pDevice)
{
    if (!pDevice)
        return -1;
    // Nothing may leave the reader thread: it would end the whole program. A fault there ends
    // this interface as a failed read does.
    try
    {
        pDevice->ReaderLoop();
    }
    catch (...)
    {
        pDevice->ReaderEnded();
    }
    return 0;
}

void HidDevice::Disconnect()
{
    std::shared_ptr<HidStream> device, read;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        device.swap(m_hDevice);
        read.swap(m_hRead);
        m_bConnected.store(false);
    }
    // A reader blocked on the read handle keeps it open until its read ends; end that read now.
    if (read)
        read->CancelRead();
}

void HidDevice::ReaderEnded()
{
    Disconnect();
    // A close ends the read on purpose; anything else means the keyer is gone. Posted, not sent: the
    // reader is ending and must not wait, and a busy window must not miss it, as no report follows.
    MorvikWindow hWnd = m_hWndCallback.load();
    if (!m_bRun.load() || !hWnd)
        return;
    try
    {
        m_platform.Post(hWnd, m_uCallbackMsg.load(), kNotifyGone, 0);
    }
    catch (...)
    {
        // Nothing may leave the reader thread; the exports still answer -1 for the lost keyer.
    }
}

bool HidDevice::WriteReport(const CommandReport& report)
{
    if (!m_bConnected.load())
        return false;
    std::shared_ptr<HidStream> device;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        device = m_hDevice;
    }
    if (!device)
        return false;
    Trace("*** HID Test Report ***");
    std::vector<unsigned char> buffer(m_nOutputLength > 0 ? m_nOutputLength : 0, 0);
    for (size_t i = 0; i < buffer.size() && i < report.size(); ++i)
        buffer[i] = report[i];
    if (device->Write(buffer.data(), buffer.size()))
        return true;
    Disconnect();
    return false;
}

void HidDevice::ReaderLoop()
{
    // Never shorter than the nine bytes the library looks at: a device declaring less leaves
    // the rest zero instead of being read past its end.
    const size_t nLength = m_nInputLength > 0 ? m_nInputLength : 0;
    m_byInput.assign(nLength > kStatusBytes ? nLength : kStatusBytes, 0);
    while (m_bConnected.load() && m_bRun.load())
    {
        std::shared_ptr<HidStream> read;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            read = m_hRead;
        }
        std::fill(m_byInput.begin(), m_byInput.end(), 0);
        if (!read || !read->Read(m_byInput.data(), nLength))
        {
            Trace("Can't read from device");
            ReaderEnded();
            return;
        }
        read.reset();
        if (!m_bRun.load())
            return;
        ProcessReport();
    }
    // A failed write on the other thread disconnected the keyer between two reads.
    if (m_bRun.load())
        ReaderEnded();
}

void HidDevice::ProcessReport()
{
    char szText[96];
    int n = std::snprintf(szText, sizeof szText, "ReadData: ");
    for (int i = 0; i < kStatusBytes; ++i)
        n += std::snprintf(szText + n, sizeof szText - n, "%02X ", m_byInput[i]);
    std::snprintf(szText + n, sizeof szText - n, "%d %d", m_nLastNotified, m_nQueue.load());
    if (m_szLastReport == szText)
        return; // the keyer repeats its status: nothing new
    Trace(szText);
    m_szLastReport = szText;
    // The same bytes as the report before: the keyer has nothing new to say (a code queued since
    // then is not in it yet).
    const bool bSameBytes = std::equal(m_byInput.begin(), m_byInput.begin() + kStatusBytes, m_byLastInput);
    std::copy(m_byInput.begin(), m_byInput.begin() + kStatusBytes, m_byLastInput);

    const int nQueue = m_byInput[8] >> 4;
    m_nQueue.store(nQueue);
    const int nSeq = m_byInput[5];
    if (nQueue == PADDLE_STATE && m_nLastSeq >= 0 && nSeq != m_nLastSeq && m_byInput[6] != 0)
        KeepCode(m_byInput[6]);
    m_nLastSeq = nSeq;

    MorvikWindow hWnd = m_hWndCallback.load();
    if (hWnd && (!m_byCodes.empty() || nQueue != m_nLastNotified || m_bCodeSent.load() || m_bOwed))
        NotifyWindow(hWnd, nQueue, bSameBytes);
    // While the window still owes a report, the next one is looked at even if it repeats this one.
    if (m_bOwed || !m_byCodes.empty())
        m_szLastReport.clear();
}

void HidDevice::KeepCode(unsigned char byCode)
{
    if (m_byCodes.size() >= kMaxOwedCodes)
        m_byCodes.pop_front(); // a window that has not answered for that long has lost the oldest
    m_nLastCodeNo = m_nLastCodeNo % kNotifyCodeNoMask + 1;
    m_byCodes.push_back({byCode, static_cast<unsigned char>(m_nLastCodeNo), 0});
}

void HidDevice::NotifyWindow(MorvikWindow hWnd, int nQueue, bool bSameBytes)
{
    const OwedCode code = m_byCodes.empty() ? OwedCode{0, 0, 0} : m_byCodes.front();
    const std::uint32_t nContent = NotifyWParam(code.byCode, code.byNo, 0);
    const bool bSameContent =
        m_bOwed && nQueue == m_nOwedQueue && (m_nOwedWParam & ~(kNotifyNoMask << kNotifyNoShift)) == nContent;
    // A code queued since the untaken notification (the window may have handed it over while
    // handling it) is news only once a report can show it: a repeat of the old bytes tells the old
    // notification again, and the code waits for the next report.
    const bool bCodeSent = bSameContent && bSameBytes ? false : m_bCodeSent.exchange(false);
    std::uint32_t wParam;
    if (bSameContent && !bCodeSent)
    {
        wParam = m_nOwedWParam; // the same news again: the same number
    }
    else
    {
        m_nLastNoticeNo = m_nLastNoticeNo % kNotifyNoMask + 1;
        wParam = NotifyWParam(code.byCode, code.byNo, m_nLastNoticeNo);
    }
    if (!m_platform.Notify(hWnd, m_uCallbackMsg.load(), wParam, nQueue))
    {
        // Not taken in time: the window may never have seen it, or may be handling it still. The
        // next report, even one that only repeats this one, tells it again. One try per report keeps
        // the wait at 10 ms a report, whatever the window does.
        m_bOwed = true;
        m_nOwedWParam = wParam;
        m_nOwedQueue = nQueue;
        if (!m_byCodes.empty() && ++m_byCodes.front().nTries >= kMaxCodeTries)
            m_byCodes.pop_front(); // the window drops it by its number if it is told once more
        return;
    }
    m_bOwed = false;
    m_nLastNotified = nQueue;
    if (!m_byCodes.empty())
        m_byCodes.pop_front();
}

int HidDevice::SetCallback(MorvikWindow hWnd, unsigned uMsg)
{
    m_uCallbackMsg.store(uMsg);
    if (!hWnd)
        return -1;
    m_hWndCallback.store(hWnd);
    return 0;
}

bool HidDevice::StopReader(bool bWait)
{
    m_bRun.store(false);
    if (!m_hThread)
        return true;
    for (int nWaited = 0;; nWaited += kCancelRetryMs)
    {
        std::shared_ptr<HidStream> read;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            read = m_hRead;
        }
        // A cancel can land just before the reader enters its read; repeating it while waiting
        // catches that read too.
        if (read)
            read->CancelRead();
        if (m_hThread->WaitEnded(bWait ? kCancelRetryMs : 0))
            return true;
        if (!bWait || nWaited + kCancelRetryMs >= kCloseLimitMs)
            return false;
    }
}

bool HidDevice::CloseDevice(bool bWait)
{
    const bool bEnded = StopReader(bWait);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hDevice.reset();
        m_hRead.reset();
        m_bConnected.store(false);
    }
    if (bEnded)
        m_hThread.reset();
    return bEnded;
}
