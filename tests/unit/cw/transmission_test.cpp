// The transmission engine driven by a fake keyer that reports its queue values.
#include "cw_core_fixture.h"

#include "keyer/keyer_notify.h"

namespace
{

using Trace = std::vector<std::string>;

TEST_F(CwCoreTest, OneElementPerNotificationOnlyBelowTheHighWaterMark)
{
    state.m_strPending = "ABCDEF";
    for (int queue : {3, 4, 14})
    {
        core.OnKeyerNotify(0, queue);
        EXPECT_EQ(queue, state.m_nKeyerState);
    }
    EXPECT_TRUE(trace.empty());
    for (int queue : {2, 1, 0})
        core.OnKeyerNotify(0, queue);
    EXPECT_EQ((Trace{"char(A)", "char(B)", "char(C)"}), trace);
    EXPECT_EQ("DEF", state.m_strPending);
}

TEST_F(CwCoreTest, NothingHandedOverOutsideCwModes)
{
    state.m_strMode = "SSB";
    state.m_strPending = "AB";
    state.m_bCqRepeat = 1;
    core.OnKeyerNotify(0, 0);
    EXPECT_TRUE(trace.empty()); // no keying, and no CQ timer while text waits
    state.m_bCwAlways = 1;
    core.OnKeyerNotify(0, 0);
    EXPECT_EQ((Trace{"char(A)"}), trace);
}

TEST_F(CwCoreTest, PaddleStateDiscardsPendingTextAndEndsTheCqRepeat)
{
    state.m_strPending = "CQ CQ";
    state.m_bCqRepeat = 1;
    host.timers[1] = 2500;
    core.OnKeyerNotify(0, kPaddleState);
    EXPECT_TRUE(state.m_strPending.empty());
    EXPECT_EQ(0, state.m_nKeyerState);
    EXPECT_EQ(0, state.m_bCqRepeat);
    EXPECT_EQ((Trace{"kill(1)"}), trace); // no cancel: the keyer leaves its paddle state by itself
}

TEST_F(CwCoreTest, ReportReachingTheHeadWhileTheKeyerHoldsCharacters)
{
    state.m_strPending = "$R K";
    host.logText = "UR $R K ";
    core.OnKeyerNotify(0, 2);
    EXPECT_EQ((Trace{"log=UR 599 K "}), trace);
    EXPECT_EQ("599 K", state.m_strPending);
    core.OnKeyerNotify(0, 2);
    EXPECT_EQ("char(5)", trace.back());
}

TEST_F(CwCoreTest, CqRepeatCycles)
{
    SetMemories(NumberedBank("cq"), NumberedBank("b"));
    ASSERT_EQ(1, state.ShownBank());
    core.StartCq();
    EXPECT_EQ(1, state.m_bBankA);
    EXPECT_EQ(1, state.m_bCqRepeat);

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(keyer.RunUntilIdle(core));
        EXPECT_EQ(2500u, host.timers.at(1));

        // The operator looks at bank B in the pause; the repetition shows bank A again.
        core.OnBankSwitch();
        EXPECT_EQ(1, host.shownBank);
        trace.clear();
        core.OnTimer(kTimerCqRepeat);
        EXPECT_EQ(1, state.m_bBankA);
        EXPECT_EQ(0, host.shownBank);
        EXPECT_EQ((Trace{"kill(1)", "show(0,8)", "log+CQ1 ", "char(C)", "char(Q)", "char(1)"}), trace);
    }
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("CQ1CQ1CQ1CQ1", keyer.keyed);

    // Any memory pressed ends the cycle: no restart when the keyer empties.
    core.OnFn02();
    EXPECT_EQ(0, state.m_bCqRepeat);
    host.timers.clear();
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_FALSE(host.TimerRunning(1));
    core.OnTimer(kTimerCqRepeat);
    EXPECT_EQ("CQ1CQ1CQ1CQ1CQ2", keyer.keyed);
}

TEST_F(CwCoreTest, CqIntervalAndTwelveButtons)
{
    state.m_nCqInterval = 4000;
    state.m_bFn12 = 1;
    state.m_bCqRepeat = 1;
    core.OnKeyerNotify(0, 0);
    EXPECT_EQ((Trace{"set(1,4000)"}), TakeTrace());
    core.OnTimer(kTimerCqRepeat);
    EXPECT_EQ("show(0,12)", TakeTrace().at(1));
}

TEST_F(CwCoreTest, TimerTickAfterTheRepeatEndedOnlyStopsIt)
{
    core.OnTimer(kTimerCqRepeat);
    EXPECT_EQ((Trace{"kill(1)"}), trace);
    EXPECT_EQ(0, state.m_bBankA);
}

struct EchoCase
{
    const char* name;
    bool kana;
    int code;
    std::string log;
    bool kanaAfter;
};

TEST_F(CwCoreTest, PaddleEcho)
{
    const EchoCase cases[] = {
        {"letter", false, 0x60, "A", false},
        {"letters show as capitals", false, 0xC8, "Z", false},
        {"digit", false, 0xFC, "0", false},
        {"slash", false, 0x94, "/", false},
        {"open bracket", false, 0xB4, "(", false},
        {"katakana-only code", false, 220, "", false},
        {"Wabun start turns the Kana lock on", false, 158, "", true},
        {"Wabun end with the lock off", false, 20, "", false},
        {"kana", true, 0x60, "\xB2", true},                    // ｲ
        {"kana skips the brackets", true, 0xB4, "\xD9", true}, // ﾙ
        {"digits before kana", true, 0xFC, "0", true},
        {"slash before kana", true, 0x94, "/", true},
        {"Wabun end turns the Kana lock off", true, 20, "", false},
        {"Wabun start with the lock on", true, 158, "", true},
        {"unknown code", true, 0x01, "", true},
    };
    state.m_bPaddleKbd = 1;
    unsigned nNo = 0;
    for (const EchoCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.kanaLock = c.kana;
        host.logText.clear();
        ++nNo; // each a new notification with a new code: only the low byte is the code
        core.OnKeyerNotify(NotifyWParam(static_cast<unsigned char>(c.code), nNo, nNo), 0);
        EXPECT_EQ(c.log, host.logText);
        EXPECT_EQ(c.kanaAfter, host.kanaLock);
    }
}

TEST_F(CwCoreTest, PaddleKeyingDuringACqRepeatIsEchoedAndEndsIt)
{
    // The keyer reports the decoded character together with its paddle state.
    state.m_bPaddleKbd = 1;
    state.m_bCqRepeat = 1;
    state.m_strPending = "CQ DE";
    core.OnKeyerNotify(0x60, kPaddleState);
    EXPECT_EQ((Trace{"log+A", "kill(1)"}), trace);
    EXPECT_TRUE(state.m_strPending.empty());
    EXPECT_EQ(0, state.m_bCqRepeat);
}

TEST_F(CwCoreTest, NoPaddleEchoWhenTurnedOff)
{
    state.m_bPaddleKbd = 0;
    core.OnKeyerNotify(0x60, 0);
    core.OnKeyerNotify(158, 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(CwCoreTest, FreeText)
{
    host.cwBarText = "[AR] TU";
    core.OnSendText();
    EXPECT_EQ((Trace{"log+[AR] TU", "cwclear", "char([)"}), TakeTrace());
    EXPECT_EQ("AR] TU", state.m_strPending);
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("[AR] TU", keyer.keyed); // the keyer library drops the brackets itself

    // With text waiting, it queues behind it, a word space between.
    keyer.keyed.clear();
    std::string q = "Q";
    core.SendNextElement(q);
    state.m_strPending = "RL";
    host.cwBarText = "EE";
    core.OnSendText();
    EXPECT_EQ("RL EE", state.m_strPending);
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("QRL EE", keyer.keyed);

    // While only the keyer still holds text, the word space goes first, then the rest waits.
    keyer.keyed.clear();
    std::string k = "K";
    core.SendNextElement(k);
    core.OnKeyerNotify(0, 1);
    host.cwBarText = "EE";
    core.OnSendText();
    EXPECT_EQ("char( )", trace.back());
    EXPECT_EQ("EE", state.m_strPending);
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("K EE", keyer.keyed);

    // No mode test and no upper-casing.
    state.m_strMode = "SSB";
    host.cwBarText = "k";
    core.OnSendText();
    EXPECT_EQ("char(k)", trace.back());

    trace.clear();
    core.OnSendText();
    EXPECT_TRUE(trace.empty());
}

TEST_F(CwCoreTest, BankSwitchMirrorsIntoTheLoggerForm)
{
    SetMemories(NumberedBank("a"), NumberedBank("b"));
    core.OnBankSwitch();
    EXPECT_EQ((Trace{"show(0,8)"}), TakeTrace());
    EXPECT_EQ("a1", host.captions[0]);

    state.m_hLoggerForm = 0x1234;
    state.m_bFn12 = 1;
    core.OnBankSwitch();
    EXPECT_EQ((Trace{"show(1,12)", "check(4660,0)"}), TakeTrace());
    core.OnBankSwitch();
    EXPECT_EQ((Trace{"show(0,12)", "check(4660,1)"}), TakeTrace());
}

struct MachineCase
{
    const char* name;
    CqMachineState machine;
    int ptt;
    Trace trace;
    int watchAfter;
};

TEST_F(CwCoreTest, CqMachineWatch)
{
    const MachineCase cases[] = {
        {"window gone: the watch goes on", CqMachineState::Absent, 1, {}, 1},
        {"still playing", CqMachineState::Playing, 1, {}, 1},
        {"playback ended", CqMachineState::Idle, 1, {"data(0,0,FF)", "kill(2)"}, 0},
        {"playback ended without PTT", CqMachineState::Idle, 0, {"kill(2)"}, 0},
        {"still playing without PTT", CqMachineState::Playing, 0, {}, 0},
    };
    state.m_nKeyerId = 3; // the CQ machine's PTT always addresses interface 0
    for (const MachineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        trace.clear();
        state.m_bCqMachineWatch = c.ptt; // as the start record leaves it: marked when it keyed the PTT
        state.m_bPttCqMachine = c.ptt;
        host.cqMachine = c.machine;
        core.OnTimer(kTimerCqMachine);
        EXPECT_EQ(c.trace, trace);
        EXPECT_EQ(c.watchAfter, state.m_bCqMachineWatch);
    }
}

TEST_F(CwCoreTest, ShutdownReleasesOnlyAPttTheCqMachineKeyed)
{
    struct
    {
        const char* name;
        int watch;
        Trace trace;
    } const cases[] = {
        {"watch running: released", 1, {"data(0,0,FF)", "kill(2)"}},
        {"no watch: nothing sent", 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        trace.clear();
        state.m_bCqMachineWatch = c.watch;
        core.ReleaseCqMachinePtt();
        EXPECT_EQ(c.trace, trace);
        EXPECT_EQ(0, state.m_bCqMachineWatch);
    }
}

TEST_F(CwCoreTest, OtherTimersAreIgnored)
{
    state.m_bCqRepeat = 1;
    core.OnTimer(9);
    EXPECT_TRUE(trace.empty());
}

// Keys everything the core hands over, delivering the keyer's notifications except those lost is
// true for (queue value, pending text at that moment).
template <typename Lost> void RunLosing(FakeKeyer& keyer, CwCore& core, FrameState& state, Lost lost)
{
    for (int step = 0; step < 10000; ++step)
    {
        if (!keyer.notifications.empty())
        {
            const int value = keyer.notifications.front();
            keyer.notifications.pop_front();
            if (!lost(value, state.m_strPending))
                core.OnKeyerNotify(0, value);
        }
        else if (!keyer.queue.empty())
        {
            keyer.KeyOne();
        }
        else
        {
            return;
        }
    }
}

TEST_F(CwCoreTest, LostFinalReportStillRestartsTheCqRepeat)
{
    api.morvikIsTxBusy = &FakeKeyer::QueueRead;
    SetCaption(1000, "cq de k");
    core.SendMemory(1000, true);
    EXPECT_TRUE(host.TimerRunning(kTimerKeyerConfirm));
    EXPECT_EQ(kKeyerConfirmMs, host.timers[kTimerKeyerConfirm]);
    RunLosing(keyer, core, state,
              [](int v, const std::string& pending) { return v == 0 && pending.empty(); });
    EXPECT_EQ("CQ DE K", keyer.keyed);
    EXPECT_FALSE(host.TimerRunning(kTimerCqRepeat)); // the core never heard the keyer was done
    core.OnTimer(kTimerKeyerConfirm);
    EXPECT_EQ(2500u, host.timers[kTimerCqRepeat]);
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm)); // idle again: no timer runs
    EXPECT_EQ(7, keyer.lastId);
}

TEST_F(CwCoreTest, LostReportsMidTextAreMadeGoodByTheConfirmation)
{
    api.morvikIsTxBusy = &FakeKeyer::QueueRead;
    SetCaption(1000, "paris paris");
    core.SendMemory(1000, false);
    // Every report while the window was busy is lost: the keyer runs dry with text still pending.
    RunLosing(keyer, core, state, [](int, const std::string&) { return true; });
    EXPECT_EQ("PAR", keyer.keyed);
    EXPECT_EQ("IS PARIS", state.m_strPending);
    trace.clear();
    core.OnTimer(kTimerKeyerConfirm);
    EXPECT_EQ((Trace{"char(I)", "set(3,300)"}), trace);
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("PARIS PARIS", keyer.keyed);
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm));
}

TEST_F(CwCoreTest, ConfirmationOfAFullKeyerHandsNothingOver)
{
    api.morvikIsTxBusy = &FakeKeyer::QueueRead;
    SetCaption(1000, "paris paris");
    core.SendMemory(1000, false);
    for (int i = 0; i < 3; ++i) // the reports of the first three: two more are fed
    {
        core.OnKeyerNotify(0, keyer.notifications.front());
        keyer.notifications.pop_front();
    }
    trace.clear();
    core.OnTimer(kTimerKeyerConfirm); // the keyer holds five: nothing was missed
    EXPECT_EQ((Trace{"set(3,300)"}), trace);
    EXPECT_EQ(" PARIS", state.m_strPending);
}

TEST_F(CwCoreTest, ConfirmationRunsOnlyWhileTextIsOnItsWay)
{
    struct Case
    {
        const char* name;
        bool bEntry;  // the library exports morvikIsTxBusy
        int nKeyerId; // -1: no keyer open
        const char* mode;
        bool bRunning; // the timer runs after the press
    };
    const Case cases[] = {
        {"sending", true, 7, "CW", true},
        {"no keyer open", true, -1, "CW", false},
        {"library without the entry", false, 7, "CW", false},
        {"not a CW mode: nothing is keyed", true, 7, "SSB", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        core.StopSending();
        host.timers.clear();
        api.morvikIsTxBusy = c.bEntry ? &FakeKeyer::QueueRead : nullptr;
        state.m_nKeyerId = c.nKeyerId;
        state.m_strMode = c.mode;
        SetCaption(1000, "test");
        core.SendMemory(1000, false);
        EXPECT_EQ(c.bRunning, host.TimerRunning(kTimerKeyerConfirm));
        keyer.queue.clear();
        keyer.notifications.clear();
    }
}

TEST_F(CwCoreTest, ConfirmationEndsWhenTheKeyerIsGoneOrStopped)
{
    api.morvikIsTxBusy = &FakeKeyer::QueueRead;
    SetCaption(1000, "test");
    core.SendMemory(1000, false);
    keyer.gone = true;
    core.OnTimer(kTimerKeyerConfirm);
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm));
    EXPECT_EQ(1, state.m_bKeyerLost);  // shown in the keyer pane
    EXPECT_EQ("", state.m_strPending); // nothing waits for a keyer that is gone

    // A fresh start with the keyer back.
    keyer.gone = false;
    state.m_bKeyerLost = 0;
    core.SendMemory(1000, false);
    EXPECT_TRUE(host.TimerRunning(kTimerKeyerConfirm));
    core.StopSending();
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm));

    // A keyer known to be pulled out reports nothing more: no timer waits for it.
    state.m_bKeyerLost = 1;
    core.SendMemory(1000, false);
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm));
}

TEST_F(CwCoreTest, PaddleSeenByTheConfirmationEndsTheSending)
{
    api.morvikIsTxBusy = &FakeKeyer::QueueRead;
    SetCaption(1000, "paris paris");
    core.SendMemory(1000, true);
    keyer.notifications.clear(); // lost while the operator took the paddle
    keyer.reported = kPaddleState;
    core.OnTimer(kTimerKeyerConfirm);
    EXPECT_TRUE(state.m_strPending.empty());
    EXPECT_EQ(0, state.m_bCqRepeat);
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm));
}

// A notification the library tells again (the window answered after its wait ran out) keeps its
// numbers: the frame acts on it once.
TEST_F(CwCoreTest, ANotificationToldAgainIsActedOnOnce)
{
    state.m_bPaddleKbd = 1;
    state.m_strPending = "ABCDEF";
    core.OnKeyerNotify(NotifyWParam(0, 0, 1), 1);
    core.OnKeyerNotify(NotifyWParam(0, 0, 1), 1); // told again
    EXPECT_EQ((Trace{"char(A)"}), TakeTrace());
    core.OnKeyerNotify(NotifyWParam(0, 0, 2), 1); // news: the same queue value, a new number
    EXPECT_EQ((Trace{"char(B)"}), TakeTrace());

    // A paddle code owed across notifications keeps its own number.
    state.m_strPending.clear();
    host.logText.clear();
    core.OnKeyerNotify(NotifyWParam(0x60, 7, 3), kPaddleState);
    core.OnKeyerNotify(NotifyWParam(0x60, 7, 3), kPaddleState); // told again
    core.OnKeyerNotify(NotifyWParam(0x60, 7, 4), 0);            // superseded by news
    core.OnKeyerNotify(NotifyWParam(0x60, 8, 5), kPaddleState); // the same letter keyed again
    EXPECT_EQ("AA", host.logText);

    // Unnumbered notifications (the confirmation's own reading) are always acted on.
    state.m_strPending = "XY";
    core.OnKeyerNotify(0, 0);
    core.OnKeyerNotify(0, 0);
    EXPECT_EQ("", state.m_strPending);
}

TEST_F(CwCoreTest, AKeyerToldGoneStopsEverythingThatWaitsForIt)
{
    api.morvikIsTxBusy = &FakeKeyer::QueueRead;
    SetCaption(1000, "cq test cq test");
    core.SendMemory(1000, true);
    core.OnKeyerNotify(NotifyWParam(0, 0, 1), 2);
    ASSERT_TRUE(host.TimerRunning(kTimerKeyerConfirm));
    host.timers[kTimerCqRepeat] = 2500; // a repeat waiting for its interval
    TakeTrace();
    core.OnKeyerNotify(kNotifyGone, 0);
    EXPECT_EQ(1, state.m_bKeyerLost);
    EXPECT_EQ("", state.m_strPending);
    EXPECT_EQ(0, state.m_bCqRepeat);
    EXPECT_FALSE(host.TimerRunning(kTimerCqRepeat));
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm));
    for (const std::string& t : TakeTrace())
        EXPECT_TRUE(t.rfind("kill(", 0) == 0) << "only timers stopped, no keyer call: " << t;

    // The next memory goes to the log and waits for nothing.
    host.logText.clear();
    SetCaption(1001, "tu");
    core.SendMemory(1001, false);
    EXPECT_EQ("TU ", host.logText);
    EXPECT_EQ("", state.m_strPending);
    EXPECT_FALSE(host.TimerRunning(kTimerKeyerConfirm));
    // A CQ started afterwards repeats nothing.
    state.m_strMemA[0] = "cq";
    core.StartCq();
    EXPECT_EQ(0, state.m_bCqRepeat);
}

TEST_F(CwCoreTest, ARefusedCharacterTellsAGoneKeyerFromAMissingCharacter)
{
    api.morvikIsTxBusy = &FakeKeyer::QueueRead;
    struct Case
    {
        const char* name;
        bool bUnplugged;
        int nLost;
    };
    const Case cases[] = {{"keyer there", false, 0}, {"keyer gone", true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        state.m_bKeyerLost = 0;
        keyer.unplugged = c.bUnplugged;
        keyer.gone = c.bUnplugged;
        SetCaption(1000, "e");
        core.SendMemory(1000, false);
        EXPECT_EQ(c.nLost, state.m_bKeyerLost);
        core.StopSending();
    }
}

} // namespace
