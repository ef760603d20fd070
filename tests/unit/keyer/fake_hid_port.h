// A HidPort whose devices a test scripts byte by byte: it lists what the test attached, records
// every report written, hands out the StatusReports the test pushes, and can refuse opens, fail
// writes and be pulled out.
#pragma once

#include "keyer/hid_port.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct FakeDevice
{
    std::string path;
    unsigned short vendorId = 0x0BFE;
    unsigned short productId = 0x0E00;
    std::string product = "MORVIK Keyer 2.3";
    std::string manufacturer = "JE";
    int inputLength = 9;
    int outputLength = 9;
};

// A StatusReport with the bytes the library reads: sequence (5), decoded code (6), queue (8).
inline Bytes Status(int nQueue, int nSeq = 0, int nCode = 0)
{
    Bytes r(9, 0);
    r[5] = static_cast<unsigned char>(nSeq);
    r[6] = static_cast<unsigned char>(nCode);
    r[8] = static_cast<unsigned char>(nQueue << 4);
    return r;
}

class FakeHidPort : public HidPort
{
public:
    struct PathState
    {
        bool bPlugged = true;
        bool bFailWrites = false;
        int nOpens = 0;
        int nFailOpen = 0; // this open (1 = first) fails; 0 = none
        int nLive = 0;     // streams not yet destroyed
        int nReadersWaiting = 0;
        int nCancels = 0;
        std::deque<Bytes> reports;
        std::vector<Bytes> written;
    };

    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        std::map<std::string, PathState> paths;
    };

    class Stream : public HidStream
    {
    public:
        Stream(std::shared_ptr<State> state, FakeDevice device)
            : m_state(std::move(state)), m_device(std::move(device))
        {
        }
        ~Stream() override
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            --m_state->paths[m_device.path].nLive;
            m_state->changed.notify_all();
        }
        int InputReportLength() const override { return m_device.inputLength; }
        int OutputReportLength() const override { return m_device.outputLength; }
        std::u16string ProductString() override { return Wide(m_device.product); }
        std::u16string ManufacturerString() override { return Wide(m_device.manufacturer); }

        bool Write(const unsigned char* data, size_t length) override
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            PathState& p = m_state->paths[m_device.path];
            if (!p.bPlugged || p.bFailWrites)
                return false;
            p.written.emplace_back(data, data + length);
            return true;
        }

        bool Read(unsigned char* data, size_t length) override
        {
            std::unique_lock<std::mutex> lock(m_state->lock);
            PathState& p = m_state->paths[m_device.path];
            for (;;)
            {
                if (m_bCancelled || !p.bPlugged)
                    return false;
                if (!p.reports.empty())
                {
                    Bytes r = p.reports.front();
                    p.reports.pop_front();
                    r.resize(length, 0);
                    std::copy(r.begin(), r.end(), data);
                    return true;
                }
                ++p.nReadersWaiting;
                m_state->changed.notify_all();
                m_state->changed.wait(lock);
                --p.nReadersWaiting;
            }
        }

        void CancelRead() override
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            m_bCancelled = true;
            ++m_state->paths[m_device.path].nCancels;
            m_state->changed.notify_all();
        }

    private:
        static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
        std::shared_ptr<State> m_state;
        FakeDevice m_device;
        bool m_bCancelled = false;
    };

    void Attach(const FakeDevice& device)
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_devices.push_back(device);
        m_state->paths[device.path];
    }

    std::vector<HidDeviceInfo> ListDevices() override
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        std::vector<HidDeviceInfo> list;
        for (const FakeDevice& d : m_devices)
        {
            if (m_state->paths[d.path].bPlugged)
                list.push_back({d.path, d.vendorId, d.productId});
        }
        return list;
    }

    std::shared_ptr<HidStream> Open(const std::string& path) override
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        for (const FakeDevice& d : m_devices)
        {
            PathState& p = m_state->paths[d.path];
            if (d.path != path || !p.bPlugged)
                continue;
            if (++p.nOpens == p.nFailOpen)
                return nullptr;
            ++p.nLive;
            return std::make_shared<Stream>(m_state, d);
        }
        return nullptr;
    }

    template <typename F> auto With(const std::string& path, F f)
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        auto result = f(m_state->paths[path]);
        m_state->changed.notify_all();
        return result;
    }

    void PushReport(const std::string& path, const Bytes& report)
    {
        With(path,
             [&](PathState& p)
             {
                 p.reports.push_back(report);
                 return 0;
             });
    }
    void Unplug(const std::string& path)
    {
        With(path, [](PathState& p) { return p.bPlugged = false; });
    }
    void FailWrites(const std::string& path)
    {
        With(path, [](PathState& p) { return p.bFailWrites = true; });
    }
    void FailOpen(const std::string& path, int nOpen)
    {
        With(path, [=](PathState& p) { return p.nFailOpen = nOpen; });
    }
    std::vector<Bytes> Written(const std::string& path)
    {
        return With(path, [](PathState& p) { return p.written; });
    }
    void ClearWritten(const std::string& path)
    {
        With(path,
             [](PathState& p)
             {
                 p.written.clear();
                 return 0;
             });
    }
    int Live(const std::string& path)
    {
        return With(path, [](PathState& p) { return p.nLive; });
    }

    // Waits until the pushed reports are taken and a reader waits for more.
    bool WaitReaderIdle(const std::string& path, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_state->lock);
        return m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [&]
                                         {
                                             PathState& p = m_state->paths[path];
                                             return p.reports.empty() && p.nReadersWaiting > 0;
                                         });
    }
    // Waits until no stream of the path is open any more.
    bool WaitAllClosed(const std::string& path, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_state->lock);
        return m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [&] { return m_state->paths[path].nLive == 0; });
    }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<FakeDevice> m_devices;
};
