// The CW core driving the keyer library's own exports over the emulated keyer, on a virtual clock:
// what the operator presses is what the keyer keys, element code for element code, and the core
// hands it over only as the keyer's queue reports make room.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <thread>
#include <chrono>
#include <string>
#include <vector>

#include "cw/cw_core.h"
#include "keyer/emulated_keyer.h"
#include "keyer/keyer_notify.h"
#include "keyer/morse_table.h"
#include "keyer/morvik_host.h"
#include "tests/unit/cw/fake_frame_host.h"

namespace
{

// The element codes the keyer should key for plain text, by the keyer library's own table.
std::vector<unsigned char> CodesOf(const std::string& text)
{
    std::vector<unsigned char> codes;
    for (unsigned char c : text)
    {
        for (int i = 0; i < kMorseTableSize; ++i)
        {
            if (MorseCharTable[i] == c)
            {
                codes.push_back(MorseCodeTable[i]);
                break;
            }
        }
    }
    return codes;
}

class CwOverKeyer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_keyer = std::make_shared<EmulatedKeyer>(EmulatedKeyer::Options{1, 23, true});
        MorvikHost host;
        host.port = m_keyer;
        host.sleep = [](int) {};
        // KeyerNotify arrives on the reader thread while the frame's thread waits for it, as
        // SendMessageTimeout delivers it to the window's thread.
        host.notify = [this](MorvikWindow, unsigned, uintptr_t wParam, intptr_t lParam)
        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            // The first time a notification is told, the window may miss it or answer too late;
            // told again, it is taken in time.
            const bool bFirst = m_told.insert(NotifyNo(static_cast<uint32_t>(wParam))).second;
            const Delivery delivery = bFirst ? m_delivery : Delivery::InTime;
            if (delivery == Delivery::NeverSeen)
                return false;
            m_maxQueue = std::max<intptr_t>(m_maxQueue, lParam);
            ++m_notifications;
            const size_t nPending = m_state.m_strPending.size();
            m_core.OnKeyerNotify(wParam, lParam);
            if (m_state.m_strPending.size() < nPending)
                ++m_feeds[NotifyNo(static_cast<uint32_t>(wParam))];
            return delivery == Delivery::InTime;
        };
        MorvikInstallHost(host);

        m_state.m_nKeyerId = m_api.morvikOpen(0);
        ASSERT_EQ(0, m_state.m_nKeyerId);
        static int window;
        ASSERT_EQ(0, m_api.morvikSetCallbackWindow(m_state.m_nKeyerId, &window));
        ASSERT_EQ(0, m_api.morvikSetWPM(m_state.m_nKeyerId, 30));
    }

    void TearDown() override
    {
        m_api.morvikClose(m_state.m_nKeyerId);
        MorvikRemoveHost();
    }

    // Runs the frame's side of a press, then lets the keyer work for a while.
    template <typename Action> void OnFrame(Action action)
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        action();
    }
    void KeyFor(int64_t ms)
    {
        m_keyer->AdvanceTime(ms);
        ASSERT_TRUE(m_keyer->WaitForReader());
    }

    std::vector<unsigned char> KeyedCodes() const
    {
        std::vector<unsigned char> codes;
        for (const KeyedCharacter& k : m_keyer->Keyed())
            codes.push_back(k.byCode);
        return codes;
    }

    // How the window takes a notification told for the first time.
    enum class Delivery
    {
        InTime,
        Late,      // handled, but the library's wait ran out first: it reads "not taken"
        NeverSeen, // the wait ran out before the window picked it up
    };
    Delivery m_delivery = Delivery::InTime;
    std::set<unsigned> m_told;
    std::map<unsigned, int> m_feeds; // elements handed over, by the number of the notification

    // Keys for ms, the keyer repeating its status twice every step as the hardware does: a
    // notification not taken is told again by the next report.
    void KeyWithRepeats(int64_t ms)
    {
        for (int64_t t = 0; t < ms; t += 20)
        {
            m_keyer->AdvanceTime(20);
            m_keyer->RepeatStatus();
            m_keyer->RepeatStatus();
            ASSERT_TRUE(m_keyer->WaitForReader());
        }
    }

    bool Lost()
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        return m_state.m_bKeyerLost != 0;
    }

    FrameState m_state;
    std::vector<std::string> m_trace;
    FakeFrameHost m_host{m_state, m_trace};
    KeyerApi m_api = KeyerApiFromLinkedExports();
    CwCore m_core{m_state, m_host, m_api};
    std::shared_ptr<EmulatedKeyer> m_keyer;
    std::mutex m_frameLock;
    intptr_t m_maxQueue = 0;
    int m_notifications = 0;
};

TEST_F(CwOverKeyer, MemoryIsKeyedWholeAndInOrderPacedByTheQueue)
{
    m_state.m_strMemB[0] = "cq de $m k";
    OnFrame(
        [&]
        {
            m_host.ShowBank(1, 8);
            m_core.OnFn01();
        });
    KeyFor(60000);

    EXPECT_EQ(CodesOf("CQ DE NOCALL/1 K"), KeyedCodes());
    EXPECT_EQ("CQ DE NOCALL/1 K", m_keyer->KeyedText());
    EXPECT_EQ("CQ DE NOCALL/1 K ", m_host.logText);
    EXPECT_TRUE(m_state.m_strPending.empty());
    EXPECT_EQ(0, m_state.m_nKeyerState);
    // Three go at the press, then one per notification that reports fewer than three waiting.
    // Reports already on their way when the press queued its three can each add one more, so the
    // keyer holds at most six: the text is fed, never poured in.
    EXPECT_LE(m_maxQueue, 6);
    EXPECT_GT(m_notifications, 10);
}

TEST_F(CwOverKeyer, LateReportAndProsignReachTheKeyerWhenTheirTurnComes)
{
    // Seven elements before the tag: more than the keyer is ever handed ahead (three at the press,
    // one more for each report already on its way), so the tag is reached only as the keying goes on.
    m_state.m_strMemB[1] = "UR RST $R [KN]";
    m_state.m_strSubst9 = "N";
    OnFrame(
        [&]
        {
            m_host.ShowBank(1, 8);
            m_core.OnFn02();
        });
    // Every report of the press taken, the clock not moved: the report is still unexpanded.
    ASSERT_TRUE(m_keyer->WaitForReader());
    EXPECT_EQ("UR RST $R [KN] ", m_host.logText);
    OnFrame([&] { m_state.m_strRst = "579"; }); // typed in the logger meanwhile
    KeyFor(60000);

    std::vector<unsigned char> expected = CodesOf("UR RST 57N ");
    expected.push_back(0xB4); // KN as one element code
    EXPECT_EQ(expected, KeyedCodes());
    EXPECT_EQ("UR RST 57N [KN] ", m_host.logText);
}

TEST_F(CwOverKeyer, PaddleDropsTheRestOfTheMemoryAndEchoesWhatWasKeyed)
{
    m_state.m_bPaddleKbd = 1;
    m_state.m_strMemB[2] = "TNX FB QSO 73 GL ES HPE CU AGN";
    OnFrame(
        [&]
        {
            m_host.ShowBank(1, 8);
            m_core.OnFn03();
        });
    KeyFor(400);           // a few characters are on the air
    m_keyer->Paddle(0x60); // the operator keys "A"
    KeyFor(100);
    m_keyer->PaddleRelease();
    KeyFor(30000);

    EXPECT_TRUE(m_state.m_strPending.empty());
    EXPECT_EQ(0, m_state.m_nKeyerState);
    const std::string sent = m_keyer->KeyedText();
    EXPECT_LT(sent.size(), std::string("TNX FB QSO 73 GL ES HPE CU AGN").size());
    EXPECT_NE(std::string::npos, m_host.logText.find("AGN A")) << m_host.logText;
}

TEST_F(CwOverKeyer, CqRepeatsAfterTheKeyerRunsDryAndStopsOnEsc)
{
    m_state.m_strMemA[0] = "CQ TEST";
    OnFrame([&] { m_core.StartCq(); });
    KeyFor(30000);
    EXPECT_EQ("CQ TEST", m_keyer->KeyedText());
    // The keyer ran dry: the repeat waits for its interval.
    ASSERT_TRUE(m_host.TimerRunning(kTimerCqRepeat));
    EXPECT_EQ(2500u, m_host.timers[kTimerCqRepeat]);

    OnFrame([&] { m_core.OnTimer(kTimerCqRepeat); });
    KeyFor(30000);
    EXPECT_EQ("CQ TESTCQ TEST", m_keyer->KeyedText());

    OnFrame([&] { m_core.OnCopyData(0, "|||||0|1B|||||||", 16); });
    EXPECT_EQ(0, m_state.m_bCqRepeat);
    EXPECT_FALSE(m_host.TimerRunning(kTimerCqRepeat));
}

struct DeliveryCase
{
    const char* name;
    int delivery; // CwOverKeyer::Delivery
};

const DeliveryCase kDeliveries[] = {{"seen in time", 0}, {"seen late", 1}, {"never seen", 2}};

TEST_F(CwOverKeyer, EachPaddleCharacterIsEchoedOnceHoweverTheWindowAnswers)
{
    m_state.m_bPaddleKbd = 1;
    for (const DeliveryCase& c : kDeliveries)
    {
        SCOPED_TRACE(c.name);
        OnFrame(
            [&]
            {
                m_delivery = static_cast<Delivery>(c.delivery);
                m_host.logText.clear();
            });
        m_keyer->Paddle(0xA8); // C
        KeyWithRepeats(200);
        m_keyer->Paddle(0xD8); // Q
        KeyWithRepeats(200);
        m_keyer->PaddleRelease();
        KeyWithRepeats(200);
        OnFrame([&] { EXPECT_EQ("CQ", m_host.logText); });
    }
}

TEST_F(CwOverKeyer, AQueueValueToldAgainHandsOverNoExtraElement)
{
    for (const DeliveryCase& c : kDeliveries)
    {
        SCOPED_TRACE(c.name);
        const size_t nBefore = m_keyer->Keyed().size();
        OnFrame(
            [&]
            {
                m_delivery = static_cast<Delivery>(c.delivery);
                m_maxQueue = 0;
                m_state.m_strMemB[0] = "PARIS PARIS PARIS";
                m_host.ShowBank(1, 8);
                m_core.OnFn01();
            });
        KeyWithRepeats(15000);
        const std::vector<KeyedCharacter> keyed = m_keyer->Keyed();
        std::string text;
        for (size_t i = nBefore; i < keyed.size(); ++i)
            text += static_cast<char>(MorseCharOf(keyed[i].byCode));
        EXPECT_EQ("PARIS PARIS PARIS", text);
        // One element per piece of news: a notification told again feeds nothing, so the keyer
        // never holds more than a window taking every report in time hands it.
        OnFrame(
            [&]
            {
                EXPECT_LE(m_maxQueue, 6);
                for (const auto& fed : m_feeds)
                    EXPECT_EQ(1, fed.second) << "notification " << fed.first << " fed the keyer again";
                m_feeds.clear();
            });
        OnFrame([&] { EXPECT_TRUE(m_state.m_strPending.empty()); });
    }
}

TEST_F(CwOverKeyer, AKeyerPulledOutEndsTheSendingAndIsShownLost)
{
    m_state.m_strMemA[0] = "CQ TEST CQ TEST CQ TEST";
    m_api.morvikIsTxBusy = &::morvikIsTxBusy;
    OnFrame([&] { m_core.StartCq(); });
    KeyFor(300);
    OnFrame([&] { EXPECT_TRUE(m_host.TimerRunning(kTimerKeyerConfirm)); });
    m_keyer->Unplug();
    // The reader sees its read fail on its own thread; the notice follows at once.
    for (int i = 0; i < 1000 && !Lost(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    OnFrame(
        [&]
        {
            EXPECT_EQ(1, m_state.m_bKeyerLost);
            EXPECT_TRUE(m_state.m_strPending.empty());
            EXPECT_EQ(0, m_state.m_bCqRepeat);
            EXPECT_FALSE(m_host.TimerRunning(kTimerKeyerConfirm));
            EXPECT_FALSE(m_host.TimerRunning(kTimerCqRepeat));
        });
    const size_t nKeyed = m_keyer->Keyed().size();
    // A memory pressed afterwards still goes to the log; nothing waits for the keyer.
    OnFrame(
        [&]
        {
            m_state.m_strMemB[1] = "TU 73";
            m_host.ShowBank(1, 8);
            m_core.OnFn02();
            EXPECT_NE(std::string::npos, m_host.logText.find("TU 73 "));
            EXPECT_TRUE(m_state.m_strPending.empty());
            EXPECT_FALSE(m_host.TimerRunning(kTimerKeyerConfirm));
        });
    KeyFor(5000);
    EXPECT_EQ(nKeyed, m_keyer->Keyed().size());
}

} // namespace
