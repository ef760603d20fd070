// HidDevice: the link to one keyer. Finds it by vendor and product id, holds a write handle and a
// read handle, writes CommandReports and runs the reader thread that turns StatusReports into the
// queue value and KeyerNotify.
#pragma once

#include "keyer/command_report.h"
#include "keyer/hid_port.h"
#include "keyer/keyer_platform.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr unsigned short kMorvikVendorId = 0x0BFE;
constexpr unsigned short kMorvikProductId = 0x0E00;
// The path list holds at most this many keyers; a further one is not listed.
constexpr int kMaxListedKeyers = 16;
// Paddle codes kept for a window that does not answer: far more than an operator keys while a
// window is busy.
constexpr size_t kMaxOwedCodes = 64;
// A paddle code told this many times without an answer is given up: a window that answers every
// notification late (its thread held past the 10 ms wait each time) has handled it, and one that has
// missed it that often is hung. The codes behind it must not wait for ever.
constexpr int kMaxCodeTries = 3;

class HidDevice
{
public:
    // Lists the present keyers into the path list; nothing is opened yet.
    HidDevice(HidPort& port, KeyerPlatform& platform);
    virtual ~HidDevice();
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    // Without a path: lists the keyers. With one: opens that keyer and starts its reader, and
    // tells whether it opened.
    bool FindDevice(const std::string& strPath = std::string());
    // Stops the reader (cancelling its read) and closes the handles. True when the reader has
    // ended, so the object may be destroyed; false if it could not be stopped in time, or at
    // once without bWait (the library's unload, where the reader must not be waited for).
    bool CloseDevice(bool bWait = true);

    bool WriteReport(const CommandReport& report);
    int SetCallback(MorvikWindow hWnd, unsigned uMsg);
    int GetQueue() const { return m_nQueue.load(); }
    int GetPort(int nPort) const { return m_byPort[nPort]; }
    void MarkCodeSent() { m_bCodeSent.store(true); }

    bool IsOpen();
    bool IsConnected() const { return m_bConnected.load(); }
    const std::vector<std::string>& PathList() const { return m_szPathList; }
    int PathCount() const { return static_cast<int>(m_szPathList.size()); }
    const std::string& Product() const { return m_szProduct; }
    const std::string& Manufacturer() const { return m_szManufacturer; }

    // The reader thread's body; public so the thread entry can reach it.
    void ReaderLoop();
    // The reader thread's entry: given no device it returns -1 at once.
    static int ReaderThreadEntry(HidDevice* pDevice);

protected:
    static void Trace(const std::string&) {}

private:
    void Disconnect();
    // The reader's read failed, or a fault ended it: the interface is gone, and the window is told
    // so unless a close ended the read.
    void ReaderEnded();
    void ProcessReport();
    void KeepCode(unsigned char byCode);
    void NotifyWindow(MorvikWindow hWnd, int nQueue, bool bSameBytes);
    bool StopReader(bool bWait);

    HidPort& m_port;
    KeyerPlatform& m_platform;

    std::vector<std::string> m_szPathList;
    std::atomic<bool> m_bCodeSent{false};
    std::atomic<int> m_nQueue{0};
    std::atomic<bool> m_bRun{true};
    std::atomic<bool> m_bConnected{false};
    int m_nInputLength = 0;
    int m_nOutputLength = 0;

    // Both threads close the handles on a failure: the lock makes that happen exactly once. A
    // thread using a handle holds its own reference, so the handle really closes when the last
    // user lets go (never under a read still running on it).
    std::mutex m_lock;
    std::shared_ptr<HidStream> m_hDevice;
    std::shared_ptr<HidStream> m_hRead;
    std::unique_ptr<ReaderThread> m_hThread;

    std::vector<unsigned char> m_byInput;
    unsigned char m_byPort[2] = {0xFF, 0xFF};
    std::string m_szProduct;
    std::string m_szManufacturer;
    std::atomic<MorvikWindow> m_hWndCallback{nullptr};
    std::atomic<unsigned> m_uCallbackMsg{0};

    // Repeat filter and paddle decoding, owned by the reader.
    std::string m_szLastReport;
    unsigned char m_byLastInput[9] = {};
    int m_nLastSeq = -1; // -1: no report yet
    int m_nLastNotified = 0;
    // What the window has not taken yet: it is told again with the next report. Paddle codes wait
    // in order, one per notification, each with its number.
    struct OwedCode
    {
        unsigned char byCode;
        unsigned char byNo;
        int nTries;
    };
    std::deque<OwedCode> m_byCodes;
    unsigned m_nLastCodeNo = 0;
    // The last notification given a number, and the one the window has not taken (its wParam and
    // queue value): told again unchanged, it keeps its number, so a window that took it late can
    // tell it has already handled it.
    unsigned m_nLastNoticeNo = 0;
    bool m_bOwed = false;
    std::uint32_t m_nOwedWParam = 0;
    int m_nOwedQueue = 0;
};
