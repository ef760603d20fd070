// Random records, notifications, timer ticks and messages thrown at the CW core, built with
// AddressSanitizer and UBSan: no crash, no report, no read past a record's end, and the core's
// own limits hold throughout.
#include <climits>
#include <memory>
#include <random>

#include "cw_core_fixture.h"

namespace
{

class CwCoreFuzzTest : public CwCoreTest
{
protected:
    std::mt19937 rng{20261216};

    int Below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // Record bytes: mostly separators, digits and macro characters, the rest any byte at all.
    std::string RandomBytes(int maxLength)
    {
        static const char kAlphabet[] = "|||||0123456789ABCDEFabcdefxX-+ $RA[]()/\x81\x40\x82\x9A";
        std::string bytes(static_cast<std::size_t>(Below(maxLength + 1)), '\0');
        for (char& b : bytes)
            b = Below(2) ? kAlphabet[Below(sizeof kAlphabet - 1)] : static_cast<char>(Below(256));
        return bytes;
    }

    void SendRecord()
    {
        std::string bytes =
            Below(50) == 0 ? std::string(kCqMachineStartRecord) : RandomBytes(Below(4) ? 60 : 400);
        // An exact-size heap copy: a read past its end is reported.
        std::unique_ptr<char[]> copy(new char[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        core.OnCopyData(static_cast<std::uintptr_t>(rng()), copy.get(), bytes.size());
    }

    void SendMessage()
    {
        static const unsigned kMessages[] = {kWmKeyDown,    kWmKeyUp,    kWmChar,
                                             kWmSysKeyDown, kWmSysKeyUp, kWmRButtonUp};
        host.shift = Below(4) == 0;
        host.ctrl = Below(4) == 0;
        host.alt = Below(6) == 0;
        host.logFocused = Below(2) == 0;
        host.cwBarFocused = Below(3) == 0;
        host.cwBarText = RandomBytes(8);
        FrameMessage msg{kMessages[Below(6)], static_cast<std::uintptr_t>(Below(4) ? Below(256) : rng()),
                         Below(1000), Below(100)};
        core.PreTranslateMessage(msg);
    }
};

TEST_F(CwCoreFuzzTest, AnyInputKeepsTheCoreWhole)
{
    MemoryBank a, b;
    const char* texts[] = {"cq de $m $m k",
                           "$c 5nn $r $r tu",
                           "qth $a [ar]",
                           "nr $n [kn]",
                           "$g $c [\xCE\xDA]\xB1[\xD7\xC0]",
                           "",
                           "\x82\x81\x81\x40x",
                           "$r$a$r$a",
                           "[va]",
                           "[bk] $n",
                           "e",
                           "t $r"};
    for (int i = 0; i < kMemoriesPerBank; ++i)
    {
        a[i] = texts[i];
        b[i] = texts[(i + 5) % kMemoriesPerBank];
    }
    SetMemories(a, b);
    state.m_strNumber = "019";
    state.m_strSubst0 = "T";
    state.m_strSubst9 = "N";
    state.m_bPaddleKbd = 1;
    state.m_bPttCqMachine = 1;
    state.m_bZLogKey = 1;
    state.m_bLogTime = 1;

    for (int step = 0; step < 100000; ++step)
    {
        switch (Below(8))
        {
        case 0:
        case 1:
        case 2:
            SendRecord();
            break;
        case 3:
            core.OnKeyerNotify(static_cast<std::uintptr_t>(rng()), Below(20) - 2);
            break;
        case 4:
            keyer.KeyOne();
            if (!keyer.notifications.empty())
            {
                core.OnKeyerNotify(0, keyer.notifications.front());
                keyer.notifications.pop_front();
            }
            break;
        case 5:
            host.cqMachine = static_cast<CqMachineState>(Below(3));
            core.OnTimer(static_cast<unsigned>(Below(4)));
            break;
        case 6:
            SendMessage();
            break;
        default:
            host.kanaLock = Below(2) == 0;
            host.now = {Below(12) + 1, Below(31) + 1, Below(24), Below(60)};
            if (Below(2))
                core.OnSendText();
            else
                core.OnBankSwitch();
            break;
        }
        ASSERT_GE(state.m_nWpm, 5);
        ASSERT_LE(state.m_nWpm, 50);
        ASSERT_TRUE(state.m_bBankA == 0 || state.m_bBankA == 1);
        ASSERT_TRUE(state.m_bFn12 == 0 || state.m_bFn12 == 1);
        ASSERT_NE(kPaddleState, state.m_nKeyerState);
        if (host.logText.size() > 100000)
            host.logText.clear();
        if (keyer.keyed.size() > 100000)
            keyer.keyed.clear();
        trace.clear();
    }
    // Whatever is left still drains.
    state.m_strMode = "CW";
    EXPECT_TRUE(keyer.RunUntilIdle(core, 10000000));
}

TEST_F(CwCoreFuzzTest, QueueValuesOutsideTheKeyersRange)
{
    // Any program may send the registered notification with any lParam: only a value below the
    // high-water mark hands an element over, with no arithmetic that can overflow.
    const int values[] = {INT_MIN, INT_MIN + 2, -1, 2, 3, 16, INT_MAX - 2, INT_MAX};
    for (int value : values)
    {
        SCOPED_TRACE(value);
        state.m_strPending = "AB";
        core.OnKeyerNotify(0, value);
        EXPECT_EQ(value < kKeyerHighWater ? "B" : "AB", state.m_strPending);
        EXPECT_EQ(value, state.m_nKeyerState);
    }
}

} // namespace
