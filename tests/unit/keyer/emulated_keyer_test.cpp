// The emulated keyer behind the exports, mostly on a virtual clock: text keyed in order and in time,
// paddle echo, cancel, unplugging, and its status repeated on real time.
#include "keyer/emulated_keyer.h"
#include "keyer/keyer_notify.h"
#include "keyer/morse_table.h"
#include "keyer/morvik_api.h"
#include "keyer/morvik_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
class EmulatedKeyerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EmulatedKeyer::Options options;
        options.bVirtualClock = true;
        m_keyer = std::make_shared<EmulatedKeyer>(options);
        MorvikHost host;
        host.port = m_keyer;
        host.notify = [this](MorvikWindow, unsigned, uintptr_t wParam, intptr_t lParam)
        {
            OnNotify(wParam, lParam);
            return true;
        };
        host.sleep = [](int) {};
        MorvikInstallHost(host);
        m_nId = morvikOpen(0);
        ASSERT_EQ(m_nId, 0);
        ASSERT_EQ(morvikSetCallbackWindow(m_nId, reinterpret_cast<MorvikWindow>(1)), 0);
        ASSERT_TRUE(m_keyer->WaitForReader());
    }

    void TearDown() override { MorvikRemoveHost(); }

    // What the program does on KeyerNotify: hand over one more character while fewer than
    // three are waiting.
    void OnNotify(uintptr_t wParam, intptr_t lParam)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // What a window reading only the low byte sees (and the "gone" bit).
        m_notices.push_back(
            {static_cast<int>(wParam & (kNotifyCodeMask | kNotifyGone)), static_cast<int>(lParam)});
        if (lParam < 3 && !m_strPending.empty())
        {
            morvikPutChar(m_nId, static_cast<unsigned char>(m_strPending[0]));
            m_strPending.erase(0, 1);
        }
    }

    void Send(const std::string& text)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_strPending = text;
        }
        for (int i = 0; i < 3; ++i)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_strPending.empty())
                break;
            morvikPutChar(m_nId, static_cast<unsigned char>(m_strPending[0]));
            m_strPending.erase(0, 1);
        }
    }

    std::shared_ptr<EmulatedKeyer> m_keyer;
    int m_nId = -1;
    std::mutex m_lock;
    std::string m_strPending;
    std::vector<std::pair<int, int>> m_notices;
};
} // namespace

TEST(EmulatedKeyerTiming, ParisIsFiftyUnits)
{
    int nHalves = 0;
    for (char c : std::string("PARIS "))
        nHalves += EmulatedKeyer::CodeHalfUnits(MorseCodeOf(c), 2, 6);
    EXPECT_EQ(nHalves, 100);
    EXPECT_EQ(EmulatedKeyer::CodeHalfUnits(0x40, 2, 6), 8);  // E: dot, space, gap
    EXPECT_EQ(EmulatedKeyer::CodeHalfUnits(0x40, 3, 9), 9);  // heavier dot
    EXPECT_EQ(EmulatedKeyer::CodeHalfUnits(0xC0, 2, 8), 14); // longer dash
}

TEST_F(EmulatedKeyerTest, KeysTextInOrderWithoutGaps)
{
    ASSERT_EQ(morvikSetWPM(m_nId, 25), 0); // speed byte 24: a dot of 48 ms
    const std::string text = "CQ DE JA1ZLK K";
    Send(text);
    m_keyer->AdvanceTime(20000);
    EXPECT_EQ(m_keyer->KeyedText(), text);
    const std::vector<KeyedCharacter> keyed = m_keyer->Keyed();
    ASSERT_EQ(keyed.size(), text.size());
    for (size_t i = 0; i < keyed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(keyed[i].bySpeed, 24);
        EXPECT_FALSE(keyed[i].bCut);
        EXPECT_EQ(keyed[i].nEndUs - keyed[i].nStartUs,
                  EmulatedKeyer::CodeHalfUnits(keyed[i].byCode, 2, 6) * 24 * 1000LL);
        if (i > 0)
        {
            EXPECT_EQ(keyed[i].nStartUs, keyed[i - 1].nEndUs); // never ran dry
        }
    }
    EXPECT_EQ(morvikIsTxBusy(m_nId), 0);
    EXPECT_EQ(m_notices.back(), std::make_pair(0, 0));
}

// On real time the keyer repeats its status while it is open: a window busy exactly when the end of
// a text was reported learns it from the next repeat, and repeats of an unchanged status notify
// nothing.
TEST(EmulatedKeyerRealTime, RepeatedStatusTellsAWindowThatMissedTheEnd)
{
    auto keyer = std::make_shared<EmulatedKeyer>();
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> notices;
    int nMissed = 0;
    MorvikHost host;
    host.port = keyer;
    host.notify = [&](MorvikWindow, unsigned, uintptr_t, intptr_t lParam)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (lParam == 0 && !notices.empty() && nMissed == 0)
        {
            ++nMissed; // the window was busy past the time-out
            return false;
        }
        notices.push_back(static_cast<int>(lParam));
        changed.notify_all();
        return true;
    };
    MorvikInstallHost(host);
    const int nId = morvikOpen(0);
    ASSERT_EQ(nId, 0);
    ASSERT_EQ(morvikSetCallbackWindow(nId, reinterpret_cast<MorvikWindow>(1)), 0);
    ASSERT_EQ(morvikSetWPM(nId, 50), 0);
    ASSERT_TRUE(keyer->WaitForReader()); // the status sent at the open is taken
    ASSERT_EQ(morvikPutChar(nId, 'E'), 0);
    {
        std::unique_lock<std::mutex> guard(lock);
        EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(2),
                                     [&] { return !notices.empty() && notices.back() == 0; }));
        EXPECT_EQ(nMissed, 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(350)); // three repeats or more
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(notices, (std::vector<int>{1, 0}));
    }
    EXPECT_EQ(morvikClose(nId), 0);
    MorvikRemoveHost();
}

TEST_F(EmulatedKeyerTest, WeightsChangeTheElementLengths)
{
    ASSERT_EQ(morvikSetWeight(m_nId, 4, 9), 0);
    Send("T");
    m_keyer->AdvanceTime(5000);
    const std::vector<KeyedCharacter> keyed = m_keyer->Keyed();
    ASSERT_EQ(keyed.size(), 1u);
    EXPECT_EQ(keyed[0].nEndUs - keyed[0].nStartUs, (9 + 2 + 4) * 30 * 1000LL);
}

TEST_F(EmulatedKeyerTest, CancelCutsTheCharacterAndEmptiesTheQueue)
{
    Send("TEST");
    m_keyer->AdvanceTime(100);
    EXPECT_EQ(morvikTxCancel(m_nId), 0);
    ASSERT_TRUE(m_keyer->WaitForReader());
    EXPECT_EQ(morvikIsTxBusy(m_nId), 0);
    m_keyer->AdvanceTime(5000);
    const std::vector<KeyedCharacter> keyed = m_keyer->Keyed();
    ASSERT_EQ(keyed.size(), 1u);
    EXPECT_TRUE(keyed[0].bCut);
    EXPECT_EQ(keyed[0].nEndUs, 100000);
}

TEST_F(EmulatedKeyerTest, PaddleCharactersAreEchoed)
{
    m_keyer->Paddle(MorseCodeOf('C'));
    ASSERT_TRUE(m_keyer->WaitForReader());
    m_keyer->Paddle(MorseCodeOf('Q'));
    ASSERT_TRUE(m_keyer->WaitForReader());
    m_keyer->RepeatStatus();
    ASSERT_TRUE(m_keyer->WaitForReader());
    m_keyer->PaddleRelease();
    ASSERT_TRUE(m_keyer->WaitForReader());
    const std::vector<std::pair<int, int>> expected = {
        {MorseCodeOf('C'), 15}, {MorseCodeOf('Q'), 15}, {0, 0}};
    EXPECT_EQ(m_notices, expected);
    // Sending again takes the keyer out of its paddle state first.
    m_keyer->Paddle(MorseCodeOf('K'));
    ASSERT_TRUE(m_keyer->WaitForReader());
    EXPECT_EQ(morvikPutChar(m_nId, 'E'), 0);
    const std::vector<CommandReport> commands = m_keyer->Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2][1], CMD_CANCEL);
    EXPECT_EQ(commands.back(), CodeReport(0x40));
}

TEST_F(EmulatedKeyerTest, UnpluggedWhileSending)
{
    Send("CQ CQ");
    m_keyer->AdvanceTime(300);
    EXPECT_GT(morvikIsTxBusy(m_nId), 0);
    const size_t nNotices = m_notices.size();
    const size_t nKeyed = m_keyer->Keyed().size();
    m_keyer->Unplug();
    for (int i = 0; i < 500 && morvikIsTxBusy(m_nId) != -1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_keyer->AdvanceTime(5000);
    EXPECT_EQ(morvikPutCode(m_nId, 0x40), -1);
    EXPECT_EQ(morvikPutChar(m_nId, 'E'), -1);
    EXPECT_EQ(morvikIsTxBusy(m_nId), -1);
    // The keyer stops where it was, and the window is told once that it is gone.
    EXPECT_LE(m_keyer->Keyed().size(), nKeyed + 1);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ASSERT_EQ(m_notices.size(), nNotices + 1);
        EXPECT_EQ(m_notices.back(), std::make_pair(static_cast<int>(kNotifyGone), 0));
    }
    EXPECT_EQ(morvikClose(m_nId), 0);
    EXPECT_EQ(morvikOpen(0), -1);
}
