// Records from the logger: fields, the call-sign change rule, the key table and the CQ machine.
#include <cstring>

#include "cw_core_fixture.h"
#include "hook/logger_field_record.h"

namespace
{

using Trace = std::vector<std::string>;

// A record as the hook sends it. mods holds S, C and/or A for the modifiers that were down.
std::string Record(const std::string& call, const std::string& key, const std::string& mods = "",
                   const std::string& focus = "0", const std::string& rst = "599")
{
    auto state = [&](char m) { return mods.find(m) != std::string::npos ? "FFFFFF80" : "0"; };
    return call + "|" + rst + "|CW|TOKYO||0|" + key + "|" + state('S') + "|" + state('C') + "|" + state('A') +
           "|120|340|" + focus + "|";
}

class LoggerRecordTest : public CwCoreTest
{
protected:
    LoggerRecordTest() { SetMemories(NumberedBank("a"), NumberedBank("b")); }
    void Send(const std::string& record, std::uintptr_t form = 0)
    {
        core.OnCopyData(form, record.data(), record.size());
    }
};

struct KeyCase
{
    const char* key;
    const char* mods;
    const char* focus;
    int zLogKey;
    Trace trace;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c)
{
    return os << "key \"" << c.key << "\" mods \"" << c.mods << "\" focus " << c.focus;
}

class LoggerKeyTest : public LoggerRecordTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(LoggerKeyTest, ActsOnTheReportedKey)
{
    const KeyCase& c = GetParam();
    state.m_bZLogKey = c.zLogKey;
    Send(Record("", c.key, c.mods, c.focus));
    EXPECT_EQ(c.trace, trace);
}

const Trace kF1 = {"kill(1)", "log+B1 ", "char(B)", "char(1)"};
const Trace kF2 = {"kill(1)", "log+B2 ", "char(B)", "char(2)"};

INSTANTIATE_TEST_SUITE_P(
    Keys, LoggerKeyTest,
    ::testing::Values(
        KeyCase{"9", "", "1", 1, kF2}, KeyCase{"9", "", "2", 1, {}}, KeyCase{"9", "", "1", 0, {}},
        KeyCase{"1B", "", "0", 0, {"cancel"}}, KeyCase{"1B", "SCA", "0", 0, {"cancel"}},
        KeyCase{"21", "C", "0", 0, {"wpm(21)", "null"}}, KeyCase{"21", "", "0", 0, {}},
        KeyCase{"21", "SC", "0", 0, {}}, KeyCase{"22", "C", "0", 0, {"wpm(19)", "null"}},
        KeyCase{"22", "", "0", 0, {}}, KeyCase{"46", "SC", "0", 0, {"show(0,8)", "show(0,8)"}},
        KeyCase{"46", "C", "0", 0, {}}, KeyCase{"46", "SCA", "0", 0, {}},
        KeyCase{"55", "SC", "0", 0, {"wpm(19)", "null"}}, KeyCase{"55", "", "0", 0, {"null"}},
        KeyCase{"55", "C", "0", 0, {"null"}}, KeyCase{"59", "SC", "0", 0, {"wpm(21)", "null"}},
        KeyCase{"59", "S", "0", 0, {"null"}},
        KeyCase{"5A", "C", "0", 0, {"show(0,8)", "log+A1 ", "char(A)", "char(1)", "show(0,8)"}},
        KeyCase{"5A", "SC", "0", 0, {}}, KeyCase{"5A", "", "0", 0, {}}, KeyCase{"70", "", "0", 0, kF1},
        KeyCase{"70", "S", "0", 0, {}}, KeyCase{"70", "C", "0", 0, {}},
        KeyCase{"76", "", "0", 0, {"kill(1)", "log+B7 ", "char(B)", "char(7)"}},
        KeyCase{"77", "", "0", 0, {"kill(1)", "log+B8 ", "char(B)", "char(8)"}},
        KeyCase{"77", "C", "0", 0, {"show(1,8)"}}, KeyCase{"77", "SC", "0", 0, {}},
        KeyCase{"78", "", "0", 0, {"kill(1)", "log+B9 ", "char(B)", "char(9)"}},
        KeyCase{"7A", "", "0", 0, {"kill(1)", "log+B11 ", "char(B)", "char(1)", "char(1)"}},
        KeyCase{"7A", "C", "0", 0, {}},
        KeyCase{"7B", "", "0", 0, {"kill(1)", "log+B12 ", "char(B)", "char(1)", "char(2)"}},
        KeyCase{"7B", "C", "0", 0, {"show(1,12)"}}, KeyCase{"7B", "A", "0", 0, {}},
        // Keys the hook also reports, and fields that are not a key code.
        KeyCase{"0", "", "0", 0, {}}, KeyCase{"3B", "", "0", 0, {}}, KeyCase{"51", "", "0", 0, {}},
        KeyCase{"53", "", "0", 0, {}}, KeyCase{"", "", "0", 0, {}}, KeyCase{"zz", "", "0", 0, {}},
        KeyCase{"-1B", "", "0", 0, {}}, KeyCase{"FFFFFFFF1B", "", "0", 0, {}},
        // Too long for a key code: held at the largest value, never wrapped round onto a real key.
        KeyCase{"10000001B", "", "0", 0, {}}, KeyCase{"-10000001B", "", "0", 0, {}},
        KeyCase{"\x82\x4F", "", "0", 0, {}}, // full-width digit
        // Read the way "%x" reads: blanks, 0x and trailing bytes are accepted.
        KeyCase{" 1b", "", "0", 0, {"cancel"}}, KeyCase{"1Bq", "", "0", 0, {"cancel"}},
        KeyCase{"0x7b", "", "0", 0, {"kill(1)", "log+B12 ", "char(B)", "char(1)", "char(2)"}},
        KeyCase{"9", "", " +1x", 1, kF2}, KeyCase{"9", "", "01", 1, kF2}, KeyCase{"9", "", "x1", 1, {}}));

TEST_F(LoggerRecordTest, FieldsAndTheLoggerForm)
{
    Send("JA1ABC|579|A1A|\x93\x8C\x8B\x9E|FIVE|1|0|0|0|0|10|20|0|", 0x5678);
    EXPECT_EQ("JA1ABC", state.m_strCall);
    EXPECT_EQ("579", state.m_strRst);
    EXPECT_EQ("A1A", state.m_strMode);
    EXPECT_EQ("\x93\x8C\x8B\x9E", state.m_strField4);
    EXPECT_EQ(0x5678u, state.m_hLoggerForm);
    EXPECT_TRUE(trace.empty());

    // Missing fields read as empty: no key, nothing pressed.
    Send("JA2XYZ|", 0);
    EXPECT_EQ("JA2XYZ", state.m_strCall);
    EXPECT_EQ("", state.m_strRst);
    EXPECT_EQ("", state.m_strMode);
    EXPECT_EQ(0u, state.m_hLoggerForm);
    EXPECT_TRUE(trace.empty());

    core.OnCopyData(9, nullptr, 0);
    EXPECT_EQ("", state.m_strCall);
}

TEST_F(LoggerRecordTest, ModifierStatesAreFieldsLongerThanOneCharacter)
{
    Send("|599|CW||||70|00|0|0|0|0|0|");
    EXPECT_EQ(Trace{}, trace); // "00": Shift down
    Send("|599|CW||||70|1|1|1|0|0|0|");
    EXPECT_EQ(kF1, trace); // one character each: up
}

TEST_F(LoggerRecordTest, NewCallSignEndsTheCqRepeat)
{
    Send(Record("JA1ABC", ""));
    state.m_bCqRepeat = 1;
    state.m_strPending = "CQ DE";
    state.m_nKeyerState = 5;
    host.timers[1] = 2500;

    Send(Record("JA1ABC", "")); // the same call again stops nothing
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(1, state.m_bCqRepeat);

    Send(Record("JA1AB", "", "S")); // a change with Shift down is only remembered
    EXPECT_TRUE(trace.empty());
    Send(Record("JA1AB", ""));
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(1, state.m_bCqRepeat);

    Send(Record("JA1ABD", ""));
    EXPECT_EQ((Trace{"cancel", "kill(1)"}), trace);
    EXPECT_EQ(7, keyer.lastId);
    EXPECT_EQ(0, state.m_bCqRepeat);
    EXPECT_EQ("", state.m_strPending);
    EXPECT_EQ(0, state.m_nKeyerState);
}

TEST_F(LoggerRecordTest, NewCallSignWithoutKeyerStillEndsTheCqRepeat)
{
    state.m_nKeyerId = -1;
    state.m_bCqRepeat = 1;
    state.m_strPending = "CQ";
    state.m_nKeyerState = 5;
    Send(Record("JA1ABC", ""));
    EXPECT_EQ((Trace{"kill(1)"}), trace);
    EXPECT_EQ("", state.m_strPending);
    EXPECT_EQ(5, state.m_nKeyerState);
    EXPECT_EQ(0, state.m_bCqRepeat);
}

TEST_F(LoggerRecordTest, EscWithoutKeyer)
{
    state.m_nKeyerId = -1;
    state.m_bCqRepeat = 1;
    state.m_strPending = "CQ";
    Send(Record("", "1B"));
    EXPECT_EQ((Trace{"cancel", "kill(1)"}), trace); // refused by the library, no message
    EXPECT_EQ(-1, keyer.lastId);
    EXPECT_EQ("", state.m_strPending);
    EXPECT_EQ(0, state.m_bCqRepeat);
}

TEST_F(LoggerRecordTest, SpeedStaysWithinItsLimits)
{
    state.m_nWpm = 50;
    Send(Record("", "21", "C"));
    Send(Record("", "59", "SC"));
    EXPECT_EQ((Trace{"null", "null"}), TakeTrace());
    EXPECT_EQ(50, state.m_nWpm);
    state.m_nWpm = 5;
    Send(Record("", "22", "C"));
    Send(Record("", "55", "SC"));
    EXPECT_EQ((Trace{"null", "null"}), TakeTrace());
    EXPECT_EQ(5, state.m_nWpm);
}

TEST_F(LoggerRecordTest, FunctionKeyWithShiftHeldOpensTheEditor)
{
    host.shift = true; // the key state when the record arrives
    Send(Record("", "71"));
    EXPECT_EQ((Trace{"edit(1001)"}), trace);
}

TEST_F(LoggerRecordTest, EightButtonsKeepTheShownBank)
{
    state.m_bFn12 = 1;
    Send(Record("", "77", "C"));
    EXPECT_EQ(0, state.m_bFn12);
    EXPECT_EQ(1, host.shownBank);
    EXPECT_EQ(8, host.shownButtons);
    EXPECT_EQ("b1", host.captions[0]);
}

TEST_F(LoggerRecordTest, BankKeyMirrorsIntoTheLoggerForm)
{
    Send(Record("", "46", "SC"), 0x10);
    EXPECT_EQ((Trace{"show(0,8)", "check(16,1)", "show(0,8)"}), TakeTrace());
    EXPECT_EQ(1, state.m_bBankA);
    Send(Record("", "46", "SC"), 0x10);
    EXPECT_EQ((Trace{"show(1,8)", "check(16,0)", "show(1,8)"}), TakeTrace());
}

TEST_F(LoggerRecordTest, BankChangedElsewhereIsShownAtTheNextRecord)
{
    Send(Record("", ""));
    core.OnBankSwitch();
    TakeTrace();
    Send(Record("", ""));
    EXPECT_EQ((Trace{"show(0,8)"}), TakeTrace());
    Send(Record("", ""));
    EXPECT_TRUE(trace.empty());
}

TEST_F(LoggerRecordTest, CqMachineStartRecord)
{
    state.m_bPttCqMachine = 1;
    state.m_nKeyerId = 3;
    state.m_hLoggerForm = 0x44;
    Send(kCqMachineStartRecord, 0x99);
    Send(kCqMachineStartRecord, 0x99);
    EXPECT_EQ((Trace{"data(0,0,FD)", "set(2,100)", "set(2,100)"}), trace);
    EXPECT_EQ(1, state.m_bCqMachineWatch);
    EXPECT_EQ(0x44u, state.m_hLoggerForm); // not a logger record
    EXPECT_EQ("599", state.m_strRst);

    // The watch ends; started again, the transmitter is keyed again.
    host.cqMachine = CqMachineState::Idle;
    core.OnTimer(kTimerCqMachine);
    trace.clear();
    Send(kCqMachineStartRecord);
    EXPECT_EQ((Trace{"data(0,0,FD)", "set(2,100)"}), trace);
}

TEST_F(LoggerRecordTest, CqMachinePttIsReleasedWheneverItWasKeyed)
{
    struct Case
    {
        const char* name;
        int pttAtStart, pttAtEnd;
        Trace trace;
    };
    const Case cases[] = {
        // The settings file is read without range checks: 2 keys the transmitter like 1.
        {"switch written as 2", 2, 2, {"data(0,0,FD)", "set(2,100)", "data(0,0,FF)", "kill(2)"}},
        {"switch turned off during the playback",
         1,
         0,
         {"data(0,0,FD)", "set(2,100)", "data(0,0,FF)", "kill(2)"}},
        {"switch turned on during the playback", 0, 1, {"set(2,100)", "data(0,0,FF)", "kill(2)"}},
        {"switch off throughout", 0, 0, {"set(2,100)", "kill(2)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        trace.clear();
        state.m_bPttCqMachine = c.pttAtStart;
        host.cqMachine = CqMachineState::Playing;
        Send(kCqMachineStartRecord);
        state.m_bPttCqMachine = c.pttAtEnd;
        host.cqMachine = CqMachineState::Idle;
        core.OnTimer(kTimerCqMachine);
        EXPECT_EQ(c.trace, trace);
        EXPECT_EQ(0, state.m_bCqMachineWatch);
    }
}

TEST_F(LoggerRecordTest, CqMachineStartRecordWithoutPtt)
{
    Send(kCqMachineStartRecord);
    EXPECT_EQ((Trace{"set(2,100)"}), trace);
    EXPECT_EQ(0, state.m_bCqMachineWatch);
}

TEST_F(LoggerRecordTest, NearlyTheCqMachineRecordIsAnOrdinaryRecord)
{
    state.m_bPttCqMachine = 1;
    const std::string start = kCqMachineStartRecord;
    for (const std::string& record : {start + "a", start.substr(0, start.size() - 1), "x" + start})
    {
        SCOPED_TRACE(record);
        Send(record);
        EXPECT_EQ(0, state.m_bCqMachineWatch);
    }
    EXPECT_EQ("a", state.m_strRst);
    EXPECT_TRUE(trace.empty());
}

TEST_F(LoggerRecordTest, ReadsOnlyTheGivenBytes)
{
    // No terminator follows the record; bytes after its end must not count.
    const char bytes[] = {'J', 'A', '1', '|', '5', '|', 'C', 'W', '|', 'X', 'Y', 'Z'};
    core.OnCopyData(0, bytes, 7);
    EXPECT_EQ("JA1", state.m_strCall);
    EXPECT_EQ("5", state.m_strRst);
    EXPECT_EQ("C", state.m_strMode);
}

TEST_F(LoggerRecordTest, FieldsAreHeldAtTheHooksLimits)
{
    const std::string call40(40, 'C');
    const std::string rst20(20, '5');
    const std::string mode20(20, 'M');
    const std::string field4 = std::string(62, 'Q') + "\x93\x8C"; // 東 would end at byte 64
    Send(call40 + "|" + rst20 + "|" + mode20 + "|" + field4 + "||0|0|0|0|0|0|0|0|");
    EXPECT_EQ(std::string(31, 'C'), state.m_strCall);
    EXPECT_EQ(std::string(15, '5'), state.m_strRst);
    EXPECT_EQ(std::string(15, 'M'), state.m_strMode);
    EXPECT_EQ(std::string(62, 'Q'), state.m_strField4); // the double-byte character dropped whole

    // A record the hook sends, every field at its limit, is taken exactly as sent.
    LoggerFieldValues values;
    values.call = std::string(29, 'J') + "\x93\x8C";
    values.rst = std::string(15, '9');
    values.mode = std::string(15, 'W');
    values.field4 = std::string(63, 'F');
    values.field5 = std::string(127, 'G');
    values.keyCode = 0xFFFFFFFFu;
    values.shiftState = -128;
    values.ctrlState = -127;
    values.altState = -128;
    values.windowLeft = -2147483647 - 1;
    values.windowBottom = -2147483647 - 1;
    values.focusCode = -2147483647 - 1;
    values.checkState = 4294967295u;
    const std::string longest = FormatLoggerFieldRecord(values, kField5LimitHamlog);
    EXPECT_EQ(kLoggerFieldRecordMax, longest.size());
    Send(longest, 0x42);
    EXPECT_EQ(values.call, state.m_strCall);
    EXPECT_EQ(values.rst, state.m_strRst);
    EXPECT_EQ(values.mode, state.m_strMode);
    EXPECT_EQ(values.field4, state.m_strField4);
    EXPECT_EQ(0x42u, state.m_hLoggerForm);
}

TEST_F(LoggerRecordTest, ARecordLongerThanTheHookCanSendIsIgnored)
{
    Send("JA1ABC|579|CW|TOKYO||0|0|0|0|0|0|0|0|", 7);
    state.m_nWpm = 20;
    // Esc and the other keys of such a record do nothing either; the fields stay as they were.
    std::string record = "HUGE|1|2|3||0|1B|0|0|0|0|0|0|";
    record += std::string(kLoggerFieldRecordMax + 1 - record.size(), 'x');
    ASSERT_EQ(kLoggerFieldRecordMax + 1, record.size());
    trace.clear();
    Send(record, 9);
    EXPECT_EQ("JA1ABC", state.m_strCall);
    EXPECT_EQ("579", state.m_strRst);
    EXPECT_EQ("TOKYO", state.m_strField4);
    EXPECT_EQ(7u, state.m_hLoggerForm);
    EXPECT_TRUE(trace.empty());

    const std::string huge = std::string(256 * 1024, 'Z') + "|599|CW|||0|70|0|0|0|0|0|0|";
    Send(huge);
    EXPECT_EQ("JA1ABC", state.m_strCall);
    EXPECT_TRUE(trace.empty());
}

struct LostCase
{
    const char* name;
    bool bUnplugged;
    int nKeyerId;
    int nWpm;
    const char* memory; // F1
    const char* key;    // reported by the logger
    const char* mods;
    bool bLost;
};

TEST_F(LoggerRecordTest, AKeyerWhoseWritesFailIsMarkedLost)
{
    const LostCase cases[] = {
        {"Esc, plugged", false, 7, 20, "CQ", "1B", "", false},
        {"Esc, unplugged", true, 7, 20, "CQ", "1B", "", true},
        {"speed up, unplugged", true, 7, 20, "CQ", "21", "C", true},
        {"prosign, unplugged", true, 7, 20, "[AR]", "70", "", true},
        // Characters report no failed write: nothing can be told from them.
        {"characters, unplugged", true, 7, 20, "CQ", "70", "", false},
        // A speed the keyer never takes is refused whether it is there or not.
        {"speed beyond the range", false, 7, 99, "CQ", "22", "C", false},
        {"no keyer open", true, -1, 20, "CQ", "1B", "", false},
    };
    for (const LostCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        state.m_bKeyerLost = 0;
        state.m_strPending.clear();
        state.m_nKeyerId = c.nKeyerId;
        state.m_nWpm = c.nWpm;
        keyer.unplugged = c.bUnplugged;
        SetCaption(kFirstFnButton, c.memory);
        Send(Record("", c.key, c.mods));
        EXPECT_EQ(c.bLost ? 1 : 0, state.m_bKeyerLost);
    }
    // Once lost, it stays so whatever follows.
    state.m_bKeyerLost = 1;
    keyer.unplugged = false;
    state.m_nKeyerId = 7;
    Send(Record("", "1B"));
    EXPECT_EQ(1, state.m_bKeyerLost);
}

} // namespace
