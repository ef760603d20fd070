// Memories pressed: macro expansion, the element step, the late macros and the log view.
#include "cw_core_fixture.h"

#include <optional>

namespace
{

using Trace = std::vector<std::string>;

// ---- Expansion at the press ----

struct ExpandCase
{
    const char* name;
    std::string memory;
    std::string display;
    std::string send;
};

TEST(ExpandMemoryTest, MacrosDigitsAndCase)
{
    FrameState state;
    state.m_strMyCall = "JA1ZLK/1";
    state.m_strCall = "ja1abc"; // as typed into the logger: inserted values keep their case
    state.m_strNumber = "001";
    state.m_strSubst0 = "T";
    state.m_strSubst1 = "A";
    state.m_strSubst9 = "N";
    const ExpandCase cases[] = {
        {"own call", "cq cq de $m k", "CQ CQ DE JA1ZLK/1 K ", "CQ CQ DE JA1ZLK/1 K"},
        {"call sign value not upper-cased", "$c 5nn", "ja1abc 5NN ", "ja1abc 5NN"},
        {"number substituted only when keyed", "nr $n", "NR 001 ", "NR TTA"},
        {"digits written in the memory stay", "599 $n 1", "599 001 1 ", "599 TTA 1"},
        {"late macros and tags kept", "[ar] $r $a [va]", "[AR] $R $A [VA] ", "[AR] $R $A [VA]"},
        {"greeting", "$g", "GM ", "GM"},
        {"full-width space",
         "tu\x81\x40"
         "e",
         "TU E ", "TU E"},
        {"full-width letters upper-cased", "\x82\x83\x82\x91", "\x82\x62\x82\x70 ", "\x82\x62\x82\x70"},
        {"empty memory", "", " ", ""},
    };
    for (const ExpandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ExpandedMemory result = ExpandMemory(state, c.memory, 8);
        EXPECT_EQ(c.display, result.display);
        EXPECT_EQ(c.send, result.send);
    }
}

TEST(ExpandMemoryTest, MacrosInOrderActOnWhatEarlierStepsInserted)
{
    FrameState state;
    state.m_strCall = "$M";
    state.m_strMyCall = "JA1ZLK";
    EXPECT_EQ("JA1ZLK", ExpandMemory(state, "$C", 8).send);
    state.m_strCall = "$N"; // "$N" comes after "$C", so a call sign holding it shows the number
    state.m_strNumber = "7";
    EXPECT_EQ("7", ExpandMemory(state, "$C", 8).send);
}

TEST(ExpandMemoryTest, DigitSubstitutionOrder)
{
    FrameState state;
    state.m_strSubst0 = "1";
    state.m_strSubst1 = "X";
    EXPECT_EQ("X", SubstituteDigits(state, "0"));
    state.m_strSubst9 = "0"; // 9 comes last: its "0" stays
    EXPECT_EQ("X0X", SubstituteDigits(state, "091"));
}

struct GreetingCase
{
    int endGM, endGA;
    int fromHour, toHour;
    const char* greeting;
};

TEST(ExpandMemoryTest, GreetingByHourWithUnsignedLimits)
{
    const GreetingCase cases[] = {
        {12, 18, 0, 11, "GM"},  {12, 18, 12, 17, "GA"}, {12, 18, 18, 23, "GE"}, {18, 12, 0, 11, "GM"},
        {18, 12, 12, 23, "GE"},                         // GA is never chosen
        {12, -1, 0, 11, "GM"},  {12, -1, 12, 23, "GA"}, // negative: later than every hour
        {-1, 18, 0, 17, "GM"},  {-1, 18, 18, 23, "GE"}, {0, 0, 0, 23, "GE"},    {24, 24, 0, 23, "GM"},
    };
    for (const GreetingCase& c : cases)
    {
        FrameState state;
        state.m_nEndGM = c.endGM;
        state.m_nEndGA = c.endGA;
        for (int h = c.fromHour; h <= c.toHour; ++h)
        {
            SCOPED_TRACE("GM " + std::to_string(c.endGM) + " GA " + std::to_string(c.endGA) + " hour " +
                         std::to_string(h));
            EXPECT_STREQ(c.greeting, Greeting(state, h));
        }
    }
}

TEST(ExpandMemoryTest, CwModes)
{
    for (const char* mode : {"CW", "A1A", "A2A", "F2A"})
        EXPECT_TRUE(IsCwModeName(mode)) << mode;
    for (const char* mode : {"", "cw", "CW ", "SSB", "CW-R", "A1"})
        EXPECT_FALSE(IsCwModeName(mode)) << mode;
}

// ---- The element step ----

TEST_F(CwCoreTest, ProsignTagsAreKeyedAsOneCode)
{
    std::string buffer = "[AR][KN][VA][BK][\xCE\xDA][\xD7\xC0][XX]";
    while (!buffer.empty())
        core.SendNextElement(buffer);
    EXPECT_EQ((Trace{"code(54)", "code(B4)", "code(16)", "code(8B)", "code(9E)", "code(14)", "char([)",
                     "char(X)", "char(X)", "char(])"}),
              trace);
    EXPECT_EQ(7, keyer.lastId);
}

TEST_F(CwCoreTest, DoubleByteCharacterGoesAsTwoBytesUnchanged)
{
    SetCaption(1000, "\x83\x62"); // ッ: its trail byte looks like "b"
    core.SendMemory(1000, false);
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("\x83\x62", keyer.keyed);
}

TEST_F(CwCoreTest, AbsentEntryPointsAreNeverCalled)
{
    KeyerApi none;
    CwCore bare(state, host, none);
    SetCaption(1000, "cq [ar]");
    bare.SendMemory(1000, false);
    EXPECT_EQ("[AR]", state.m_strPending);
    EXPECT_EQ("CQ [AR] ", host.logText);
    EXPECT_TRUE(keyer.keyed.empty() && keyer.queue.empty());

    // Every other keyer call site too: the state still changes.
    state.m_bPttCqMachine = 1;
    bare.StopSending();
    bare.SpeedUp();
    bare.OnCopyData(0, kCqMachineStartRecord, std::char_traits<char>::length(kCqMachineStartRecord));
    host.cqMachine = CqMachineState::Idle;
    bare.OnTimer(kTimerCqMachine);
    EXPECT_EQ("", state.m_strPending);
    EXPECT_EQ(21, state.m_nWpm);
    EXPECT_EQ(0, state.m_bCqMachineWatch);
    for (const std::string& call : trace)
    {
        for (const char* keyerCall : {"char", "code", "cancel", "wpm", "data"})
            EXPECT_NE(0u, call.rfind(keyerCall, 0)) << call;
    }
}

// ---- Pressing a memory ----

TEST_F(CwCoreTest, ReportIsExpandedWhenTheSendingReachesIt)
{
    state.m_strRst = "599";
    state.m_strSubst9 = "N";
    SetCaption(1001, "5nn tu $r");
    core.SendMemory(1001, false);
    EXPECT_EQ("5NN TU $R ", host.logText);
    EXPECT_EQ(" TU $R", state.m_strPending);

    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("5NN TU 5NN", keyer.keyed);
    EXPECT_EQ("5NN TU 5NN ", host.logText);
    EXPECT_TRUE(state.m_strPending.empty());
}

TEST_F(CwCoreTest, NumberKeyedSubstitutedButShownAsIs)
{
    state.m_strNumber = "001";
    state.m_strSubst0 = "T";
    state.m_strSubst1 = "A";
    SetCaption(1000, "nr $n");
    core.SendMemory(1000, false);
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("NR TTA", keyer.keyed);
    EXPECT_EQ("NR 001 ", host.logText);
}

struct LateCase
{
    const char* name;
    std::string rst, field4, memory;
    std::string keyed, log;
};

TEST_F(CwCoreTest, LateMacroValues)
{
    const LateCase cases[] = {
        {"report", "579", "", "ur $r", "UR 579", "UR 579 "},
        {"empty report", "", "", "ur $r k", "UR  K", "UR _ K "},
        {"every report in the buffer at once", "5", "", "$r $r", "5 5", "5 5 "},
        {"fourth field", "599", "TOKYO", "qth $a", "QTH TOKYO", "QTH TOKYO "},
        // Two kanji, then " Tokyo(JA1)/2".
        {"leading kanji dropped, brackets and slash removed", "599", "\x93\x8C\x8B\x9E Tokyo(JA1)/2", "$a",
         " TokyoJA12", " TokyoJA12 "},
        {"cut at the first kanji", "599", "Tokyo\x93\x8C\x8B\x9E", "$a", "Tokyo", "Tokyo "},
        {"kanji only", "599", "\x93\x8C\x8B\x9E", "qth $a k", "QTH  K", "QTH _ K "},
        {"half-width katakana kept", "599", "\xC4\xB3\xB7\xAE\xB3", "$a", "\xC4\xB3\xB7\xAE\xB3",
         "\xC4\xB3\xB7\xAE\xB3 "},
        {"lone lead byte", "599", "\x93", "$a", "", "_ "},
    };
    for (const LateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        state.m_strRst = c.rst;
        state.m_strField4 = c.field4;
        state.m_strPending.clear();
        host.logText.clear();
        keyer.keyed.clear();
        SetCaption(1000, c.memory);
        core.SendMemory(1000, false);
        ASSERT_TRUE(keyer.RunUntilIdle(core));
        EXPECT_EQ(c.keyed, keyer.keyed);
        EXPECT_EQ(c.log, host.logText);
    }
}

TEST_F(CwCoreTest, MemoryOfOnlyTheReportSpendsTheFirstStepOnTheSubstitution)
{
    SetCaption(1000, "$R");
    core.SendMemory(1000, false);
    EXPECT_EQ((Trace{"kill(1)", "log+$R ", "log=599 ", "char(5)", "char(9)"}), trace);
    EXPECT_EQ("9", state.m_strPending);
}

TEST_F(CwCoreTest, ProsignInLowerCaseAndNotAtTheHead)
{
    SetCaption(1000, "a[ar]");
    core.SendMemory(1000, false);
    EXPECT_EQ((Trace{"kill(1)", "log+A[AR] ", "char(A)", "code(54)"}), trace);
}

TEST_F(CwCoreTest, NoKeyingOutsideCwModes)
{
    state.m_strMode = "SSB";
    SetCaption(1000, "ur $r");
    core.SendMemory(1000, false);
    EXPECT_EQ("UR $R ", host.logText);
    EXPECT_TRUE(state.m_strPending.empty());
    EXPECT_TRUE(keyer.queue.empty());

    // An old "$R" left in the log is replaced too when a later message reaches its own.
    state.m_strMode = "CW";
    SetCaption(1000, "$r");
    core.SendMemory(1000, false);
    EXPECT_EQ("UR 599 599 ", host.logText);

    state.m_strMode = "SSB";
    state.m_bCwAlways = 1;
    state.m_strPending.clear();
    SetCaption(1000, "k");
    core.SendMemory(1000, false);
    EXPECT_EQ("K", keyer.queue.back());
}

TEST_F(CwCoreTest, TheModeThatKeptAMemoryFromBeingKeyedStaysUntilOneIsKeyed)
{
    EXPECT_FALSE(core.UnkeyedMode().has_value());
    SetCaption(1000, "tu");
    const struct
    {
        const char* mode;
        int bCwAlways;
        const char* caption;
        std::optional<std::string> expected;
    } steps[] = {
        {"RTTY", 0, "tu", std::string("RTTY")},
        // The latest press is the one told, whatever the mode.
        {"", 0, "tu", std::string("")},
        {"SSB", 0, "tu", std::string("SSB")},
        // An empty memory keys nothing and keeps nothing back: the earlier reason stays.
        {"FT8", 0, "", std::string("SSB")},
        // "cw" is not a CW mode: only the exact names are.
        {"cw", 0, "tu", std::string("cw")},
        {"CW", 0, "tu", std::nullopt},
        {"PSK31", 0, "tu", std::string("PSK31")},
        {"PSK31", 1, "tu", std::nullopt},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::string(s.mode) + "/" + s.caption);
        state.m_strMode = s.mode;
        state.m_bCwAlways = s.bCwAlways;
        SetCaption(1000, s.caption);
        core.SendMemory(1000, false);
        EXPECT_EQ(s.expected, core.UnkeyedMode());
    }
    // A record turning the mode back to CW tells nothing by itself: only a memory keyed does.
    SetCaption(1000, "tu");
    state.m_bCwAlways = 0;
    state.m_strMode = "RTTY";
    core.SendMemory(1000, false);
    state.m_strMode = "CW";
    EXPECT_EQ(std::optional<std::string>("RTTY"), core.UnkeyedMode());
}

TEST_F(CwCoreTest, CwAlwaysCountsForAnyNonZeroValue)
{
    // The settings file is read without range checks. A memory, the notifications that feed its rest
    // and a character typed into the log must agree on the switch, or a memory would be cut off
    // after its first elements.
    state.m_strMode = "SSB";
    state.m_bCwAlways = 2;
    SetCaption(1000, "tu 73");
    core.SendMemory(1000, false);
    ASSERT_TRUE(keyer.RunUntilIdle(core));
    EXPECT_EQ("TU 73", keyer.keyed);

    host.logFocused = true;
    core.PreTranslateMessage({kWmChar, 'e', 0, 0});
    EXPECT_EQ("e", keyer.queue.back());
}

TEST_F(CwCoreTest, LogLeftAloneWhenItNoLongerHoldsTheMacro)
{
    state.m_strPending = "$R";
    host.logText = "EMPTIED";
    core.SendNextElement(state.m_strPending);
    EXPECT_EQ("599", state.m_strPending);
    EXPECT_TRUE(trace.empty());
}

TEST_F(CwCoreTest, PendingTextTakesTheNewMemoryWhole)
{
    state.m_strPending = "QRL";
    SetCaption(1000, "tu");
    core.SendMemory(1000, false);
    EXPECT_EQ("QRL TU", state.m_strPending); // with the word space the log shows between them
    EXPECT_TRUE(keyer.queue.empty());
}

// A text queued behind text still on its way gets one word space in front, as the log shows it,
// unless a space already stands on either side; a text sent when nothing waits is keyed as it is.
TEST_F(CwCoreTest, QueuedTextsAreKeyedWithAWordSpaceBetween)
{
    struct Case
    {
        const char* name;
        const char* pending;   // m_strPending before
        int nKeyerState;       // the keyer's last reported queue value
        const char* lastKeyed; // last element handed before ("" for none)
        const char* memory;    // caption of F1
        const char* handed;    // elements handed at once
        const char* after;     // m_strPending after
    };
    const Case cases[] = {
        {"nothing waits", "", 0, "", "tu e e", "TU ", "E E"},
        {"pending text", "QRZ?", 2, "", "tu e e", "", "QRZ? TU E E"},
        {"pending ends in a space", "QRZ? ", 2, "", "tu", "", "QRZ? TU"},
        {"memory begins with a space", "QRZ?", 2, "", "\x81\x40tu", "", "QRZ? TU"},
        {"only the keyer holds text", "", 2, "?", "tu e", " TU", " E"},
        {"the keyer was last given a space", "", 2, " ", "tu e", "TU ", "E"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        core.StopSending();
        std::string lastKeyed = c.lastKeyed;
        core.SendNextElement(lastKeyed);
        core.OnKeyerNotify(0, c.nKeyerState); // nothing pending yet: nothing is fed
        state.m_strPending = c.pending;
        keyer.queue.clear();
        SetCaption(1000, c.memory);
        core.SendMemory(1000, false);
        std::string handed;
        for (const std::string& e : keyer.queue)
            handed += e;
        EXPECT_EQ(c.handed, handed);
        EXPECT_EQ(c.after, state.m_strPending);
    }
}

TEST_F(CwCoreTest, EmptyMemoryStillEndsOrMarksTheCqRepeat)
{
    state.m_bLogTime = 1;
    host.now = {8, 22, 8, 26};
    state.m_bCqRepeat = 1;
    host.timers[1] = 2500;
    core.SendMemory(1005, false);
    EXPECT_EQ((Trace{"log+[08/22-08:26]", "kill(1)"}), trace);
    EXPECT_EQ(0, state.m_bCqRepeat);

    core.SendMemory(1005, true);
    EXPECT_EQ(1, state.m_bCqRepeat);
    EXPECT_FALSE(host.TimerRunning(1));
}

TEST_F(CwCoreTest, TimeStampAtMostOncePerMinute)
{
    state.m_bLogTime = 1;
    host.now = {8, 22, 8, 26};
    SetCaption(1000, "cq cq de $m k");
    core.SendMemory(1000, false);
    EXPECT_EQ("[08/22-08:26]CQ CQ DE NOCALL/1 K ", host.logText);
    core.SendMemory(1000, false);
    host.now = {12, 1, 23, 5};
    core.SendMemory(1000, false);
    EXPECT_EQ("[08/22-08:26]CQ CQ DE NOCALL/1 K CQ CQ DE NOCALL/1 K [12/01-23:05]CQ CQ DE NOCALL/1 K ",
              host.logText);

    state.m_bLogTime = 0;
    host.now = {12, 1, 23, 6};
    host.logText.clear();
    core.SendMemory(1000, false);
    EXPECT_EQ("CQ CQ DE NOCALL/1 K ", host.logText);
}

TEST_F(CwCoreTest, GreetingUsesTheHostsLocalHour)
{
    SetCaption(1000, "$g");
    for (int h : {11, 12, 18})
    {
        host.now.hour = h;
        core.SendMemory(1000, false);
    }
    EXPECT_EQ("GM GA GE ", host.logText);
}

TEST_F(CwCoreTest, ValuesHoldingLateMacrosStillLetTheSendingEnd)
{
    // Values typed into the logger that spell a late macro would otherwise bring it back at the head
    // for ever; the sending must still end.
    // A stray lead byte before "$R" hides it from a search by characters, yet the buffer is
    // consumed byte by byte, so it would still reach the head.
    const std::pair<std::string, std::string> values[] = {{"$R", ""},       {"$A", "$R"},   {"$$RR", "$A$A"},
                                                          {"5$R9", "A$AB"}, {"\x81$R", ""}, {"\x9F$A", "$R"}};
    for (const auto& v : values)
    {
        SCOPED_TRACE(v.first + " / " + v.second);
        state.m_strRst = v.first;
        state.m_strField4 = v.second;
        state.m_strPending.clear();
        SetCaption(1000, "$r $a $r");
        core.SendMemory(1000, false);
        ASSERT_TRUE(keyer.RunUntilIdle(core, 1000));
        EXPECT_TRUE(state.m_strPending.empty());
        EXPECT_EQ(std::string::npos, keyer.keyed.find("$R"));
    }
}

} // namespace
