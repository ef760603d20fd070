// The far end of one virtual keyer device: the emulated keyer core behind the test driver. The
// host's output reports reach the core as they reached the device; the core's status reports go
// back as the device's input reports. Whatever library opened the device, keyed characters, the
// paddle and the raw reports are the core's and this object's to read.
#pragma once

#include "keyer/emulated_keyer.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One output report as the device received it: the report id, then its eight data bytes.
using DeviceReport = std::array<unsigned char, 9>;

class VirtualKeyer
{
public:
    explicit VirtualKeyer(int nSlot = 0, const EmulatedKeyer::Options& options = EmulatedKeyer::Options());
    ~VirtualKeyer();
    VirtualKeyer(const VirtualKeyer&) = delete;
    VirtualKeyer& operator=(const VirtualKeyer&) = delete;

    // Attaches to the device in the slot: gives it the core's strings and starts serving it.
    // False when the driver is not loaded or no device holds the slot.
    bool Start();
    // Gives the driver the core's strings for the slot's device, or for the one installed next into
    // the slot, so that a host that opens it on its arrival reads them. False without the driver.
    bool Announce();
    // Stops serving; the device stays.
    void Stop();

    // Writes each keyed character to the file as the emulated morvik.dll writes its log
    // ("morvik_emulated.log"), so that the readers of that log read this keyer too.
    void LogKeyedTo(const std::wstring& path);

    EmulatedKeyer& Keyer() { return *m_keyer; }
    std::vector<DeviceReport> Reports() const;
    // The driver ended the far end's requests: the device was removed.
    bool DeviceGone() const { return m_bGone.load(); }

private:
    void PullLoop();
    void PushLoop();
    void PullLoopBody();
    void PushLoopBody();

    int m_nSlot;
    std::shared_ptr<EmulatedKeyer> m_keyer;
    std::shared_ptr<HidStream> m_stream;
    HANDLE m_hPull = INVALID_HANDLE_VALUE;
    HANDLE m_hPush = INVALID_HANDLE_VALUE;
    std::thread m_pull;
    std::thread m_push;
    std::atomic<bool> m_bRun{false};
    std::atomic<bool> m_bGone{false};
    std::atomic<bool> m_bPullEnded{false};
    std::atomic<bool> m_bPushEnded{false};
    mutable std::mutex m_lock;
    std::vector<DeviceReport> m_reports;
    FILE* m_pLog = nullptr;
};

// Runs the installer of the virtual device (beside the test programs of this tree) with the given
// arguments and waits for it; true when it succeeded.
bool RunVhidInstaller(const std::string& arguments);
