// A fixture that puts a FakeHidPort behind the exports and records what the library hands to the
// platform: KeyerNotify, message boxes and sleeps.
#pragma once

#include "fake_hid_port.h"
#include "keyer/command_report.h"
#include "keyer/keyer_notify.h"
#include "keyer/keyer_version.h"
#include "keyer/morvik_api.h"
#include "keyer/morvik_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A notice compares by what a window reading only the low byte and lParam sees, and whether it
// says the keyer is gone; the numbers in the other bits are checked where they matter.
struct Notice
{
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const Notice& o) const
    {
        const uintptr_t nSeen = kNotifyCodeMask | kNotifyGone;
        return (wParam & nSeen) == (o.wParam & nSeen) && lParam == o.lParam;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Notice& n)
{
    return os << "(" << (n.wParam & 0xFF) << " #" << NotifyNo(static_cast<uint32_t>(n.wParam)) << " code#"
              << NotifyCodeNo(static_cast<uint32_t>(n.wParam))
              << (NotifyIsGone(static_cast<uint32_t>(n.wParam)) ? " gone" : "") << ", " << n.lParam << ")";
}

// The notice the reader posts when the keyer is gone.
const Notice kGone = {kNotifyGone, 0};

inline std::vector<Notice> Notices(std::initializer_list<Notice> list)
{
    return list;
}

inline std::string KeyerPath(int n)
{
    return "\\\\?\\hid#vid_0bfe&pid_0e00#" + std::to_string(n);
}

class KeyerHostTest : public testing::Test
{
protected:
    static constexpr unsigned kMessage = 0xC123;

    void SetUp() override
    {
        m_port = std::make_shared<FakeHidPort>();
        MorvikHost host;
        host.port = m_port;
        host.keyerMessage = kMessage;
        host.notify = [this](MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam)
        {
            std::function<void()> onNotice;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                EXPECT_EQ(hWnd, Window());
                EXPECT_EQ(uMsg, kMessage);
                if (!m_bWindowAnswers)
                {
                    ++m_nUnanswered; // busy past the time-out, or hung: the window never sees it
                    return false;
                }
                m_notices.push_back({wParam, lParam});
                onNotice = m_onNotice;
            }
            if (onNotice)
                onNotice(); // what the window does while the reader waits for it
            std::lock_guard<std::mutex> guard(m_lock);
            return !m_bLate; // late: handled, but after the reader's wait ran out
        };
        host.showError = [this](const char* text, const char* caption)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_boxes.push_back(std::string(caption) + "|" + text);
        };
        host.sleep = [this](int ms)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_sleeps.push_back(ms);
        };
        MorvikInstallHost(host);
    }

    void TearDown() override { MorvikRemoveHost(); }

    // Attaches a keyer whose strings give the version (0 = unreadable, 10 = from the maker).
    std::string AttachKeyer(int nVersion = 23, int n = 0)
    {
        FakeDevice d;
        d.path = KeyerPath(n);
        d.product = "MORVIK Keyer";
        d.manufacturer = nVersion == 10 ? "JE" : "Emu";
        if (nVersion != 0 && nVersion != 10)
            d.product += " " + std::to_string(nVersion / 10) + "." + std::to_string(nVersion % 10);
        m_port->Attach(d);
        return d.path;
    }

    // Opens the keyer and forgets the cancel report the open sends.
    int OpenKeyer(const std::string& path)
    {
        const int nId = morvikOpen(0);
        m_port->ClearWritten(path);
        return nId;
    }

    // The CommandReports written so far (first 8 bytes of each output report).
    std::vector<CommandReport> Sent(const std::string& path)
    {
        std::vector<CommandReport> sent;
        for (const Bytes& b : m_port->Written(path))
        {
            CommandReport r{};
            std::copy(b.begin(), b.begin() + std::min<size_t>(8, b.size()), r.begin());
            sent.push_back(r);
        }
        return sent;
    }

    void Feed(const std::string& path, const Bytes& report)
    {
        m_port->PushReport(path, report);
        ASSERT_TRUE(m_port->WaitReaderIdle(path));
    }

    // Runs inside each KeyerNotify, as the window's handler would; unset = nothing.
    void OnNotice(std::function<void()> onNotice)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_onNotice = std::move(onNotice);
    }

    // Whether the window takes KeyerNotify in time from now on.
    void WindowAnswers(bool bAnswers)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bWindowAnswers = bAnswers;
    }

    // Whether the window handles KeyerNotify only after the reader's wait ran out.
    void WindowLate(bool bLate)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bLate = bLate;
    }

    // How many notifications the window did not take so far.
    int Unanswered()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nUnanswered;
    }

    // Waits until at least n notices have arrived (the posted one comes from the ending reader).
    bool WaitNotices(size_t n, int timeoutMs = 5000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 5)
        {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_notices.size() >= n)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::vector<Notice> TakeNotices()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Notice> n;
        n.swap(m_notices);
        return n;
    }

    static MorvikWindow Window() { return reinterpret_cast<MorvikWindow>(0x1234); }

    std::shared_ptr<FakeHidPort> m_port;
    std::mutex m_lock;
    std::vector<Notice> m_notices;
    std::function<void()> m_onNotice;
    bool m_bWindowAnswers = true;
    bool m_bLate = false;
    int m_nUnanswered = 0;
    std::vector<std::string> m_boxes;
    std::vector<int> m_sleeps;
};
