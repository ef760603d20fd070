// Records from the logger as the hook sends them (WM_COPYDATA, SendMessageTimeoutA, 13 fields):
// function keys send memories with the logger's fields, Esc stops, Ctrl+Page Up/Down change the
// speed, Ctrl+F8/F12 the button count, Ctrl+Z starts the CQ repeat; the CQ machine's fixed record.
#include "tests/win/program/program_test_support_win32.h"

using namespace drive;

namespace
{

constexpr unsigned kF1 = 0x70, kF2 = 0x71, kF3 = 0x72, kF8 = 0x77, kF12 = 0x7B, kEsc = 0x1B, kPageUp = 0x21,
                   kPageDown = 0x22, kKeyF = 0x46, kKeyU = 0x55, kKeyY = 0x59, kKeyZ = 0x5A;

class Records : public ProgramTest
{
protected:
    void Start(const std::string& ini = "")
    {
        if (!ini.empty())
            WriteIni(ini);
        ASSERT_TRUE(StartEmulated(m_program));
        ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", m_nWpm));
    }

    void Send(const KeyRecord& k) { ASSERT_TRUE(m_program.SendKeyRecord(RecordValues(k))); }

    int m_nWpm = 20;
};

TEST_F(Records, F2WithACallSignSendsTheMemoryWithTheLoggersReport)
{
    m_nWpm = 40;
    Start("[Keyer]\r\nWPM=40\r\n");
    KeyRecord k;
    k.nKey = kF2;
    k.call = "JA1ABC";
    k.rst = "579";
    Send(k);
    // "$R" is shown as it stands until the sending reaches it.
    const std::wstring shown = m_program.LogText();
    EXPECT_TRUE(shown == L"UR $R [KN] " || shown == L"UR 579 [KN] ") << Utf8(shown);
    const std::vector<KeyedLine> keyed = WaitKeyed(8, 20000, 600);
    const std::vector<unsigned> expected = {0x30, 0x50, 0x80, 0x04, 0xC4, 0xF4, 0x80, 0xB4}; // UR 579 KN
    EXPECT_EQ(expected, Codes(keyed)) << KeyedText(keyed);
    EXPECT_EQ(L"UR 579 [KN] ", m_program.LogText());
    for (const KeyedLine& line : keyed)
    {
        EXPECT_EQ(40, line.nWpm);
        EXPECT_FALSE(line.bCut);
    }
    // The pacing keeps the keyer busy: no more than the ideal time and a little.
    EXPECT_LT(MeasuredMs(keyed), IdealMs(keyed) * 1.5 + 200);
    EXPECT_GE(MeasuredMs(keyed), IdealMs(keyed) * 0.95);

    // Shift+Ctrl+F switches to bank A; its F2 carries the call sign.
    k.nKey = kKeyF;
    k.bShift = k.bCtrl = true;
    Send(k);
    EXPECT_EQ(kDefaultBankA[1], Text(m_program.FnButton(1)));
    k.nKey = kF2;
    k.bShift = k.bCtrl = false;
    Send(k);
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"UR 579 [KN] JA1ABC UR 579 [KN] "; }, 20000))
        << Utf8(m_program.LogText());
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// The memory is upper-cased before its macros are replaced and the keyer has one code for both cases,
// so a call sign typed in lower case is keyed like capitals. The log view converts every letter
// inserted into it to a capital (the edit control's upper-case style): the values of the macros,
// the late ones too, stand there in capitals whatever case the logger holds.
TEST_F(Records, ACallSignInLowerCaseIsKeyedAlikeAndLoggedInCapitals)
{
    Start("[Bank-B]\r\nFn01=de $c $a k\r\n");
    KeyRecord k;
    k.nKey = kF1;
    k.call = "ja1abc";
    k.field4 = "Tokyo";
    Send(k);
    EXPECT_EQ(L"DE JA1ABC $A K ", m_program.LogText());
    const std::vector<KeyedLine> keyed = WaitKeyed(17, 20000, 600);
    EXPECT_EQ("DE JA1ABC TOKYO K", KeyedText(keyed));
    EXPECT_EQ(L"DE JA1ABC TOKYO K ", m_program.LogText());
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(Records, EscStopsTheSending)
{
    Start();
    KeyRecord k;
    k.nKey = kF1; // DE NOCALL/1 NOCALL/1 [AR]: 22 characters, some ten seconds
    Send(k);
    EXPECT_EQ(L"DE NOCALL/1 NOCALL/1 [AR] ", m_program.LogText());
    ASSERT_GE(WaitKeyed(2, 10000).size(), 2u);
    k.nKey = kEsc;
    Send(k);
    const std::vector<KeyedLine> stopped = WaitKeyed(0, 0, 1500);
    EXPECT_LT(stopped.size(), 8u) << KeyedText(stopped);

    // Nothing of the stopped memory is left: the next one is keyed alone.
    k.nKey = kF3;
    Send(k);
    std::vector<KeyedLine> after = WaitKeyed(stopped.size() + 9, 20000, 800);
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(stopped.size()));
    EXPECT_EQ("73 TU E E", KeyedText(after));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

struct SpeedStep
{
    KeyRecord key;
    int nWpm; // the speed after it
};

TEST_F(Records, SpeedKeysFromTheLogger)
{
    Start();
    const SpeedStep steps[] = {
        {{kPageUp, false, true}, 21},         // Ctrl+Page Up
        {{kPageUp, false, true}, 22},         //
        {{kPageDown, false, true}, 21},       // Ctrl+Page Down
        {{kPageUp}, 21},                      // plain Page Up: the logger's own key
        {{kPageUp, true, true}, 21},          // Shift+Ctrl+Page Up is not Ctrl only
        {{kKeyY, true, true}, 22},            // Shift+Ctrl+Y faster
        {{kKeyU, true, true}, 21},            // Shift+Ctrl+U slower
        {{kKeyU, false, true}, 21},           // Ctrl+U alone does nothing
        {{kPageDown, false, true, true}, 21}, // Ctrl+Alt+Page Down is not Ctrl only
    };
    for (const SpeedStep& s : steps)
    {
        SCOPED_TRACE(s.key.nKey);
        Send(s.key);
        EXPECT_TRUE(m_program.WaitPane(1, L"WPM: " + std::to_wstring(s.nWpm), 3000))
            << Utf8(m_program.StatusPane(1));
    }
    EXPECT_EQ(L"", m_program.LogText());
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("21", IniText(Ini(), "Keyer", "WPM"));
}

TEST_F(Records, SpeedStaysWithinFiveToFifty)
{
    m_nWpm = 50;
    Start("[Keyer]\r\nWPM=50\r\n");
    Send({kPageUp, false, true});
    ASSERT_TRUE(WaitIdleUpdate(m_program)); // it shows what the key did
    EXPECT_EQ(L"50", Text(m_program.CwControl(kCwWpm)));
    EXPECT_EQ(L"WPM: 50", m_program.StatusPane(1));
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("50", IniText(Ini(), "Keyer", "WPM"));
}

TEST_F(Records, CtrlF12AndCtrlF8ChooseTheButtonCountAndPlainF8Sends)
{
    Start();
    auto buttonWidth = [&] { return Width(WindowRect(m_program.FnButton(0))); };
    Send({kF12, false, true});
    EXPECT_EQ(57, buttonWidth());
    EXPECT_EQ(kDefaultBankB[11], Text(m_program.FnButton(11))) << "still bank B";
    Send({kF8, false, true});
    EXPECT_EQ(87, buttonWidth());
    EXPECT_EQ(L"", m_program.LogText());
    Send({kF8});
    EXPECT_EQ(L"TU E E ", m_program.LogText());
    EXPECT_EQ("TU E E", KeyedText(WaitKeyed(6, 15000, 500)));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(Records, CtrlZStartsTheCqRepeatOnBankA)
{
    m_nWpm = 40;
    Start("[Keyer]\r\nWPM=40\r\nCQ_INT=1000\r\n[Bank-A]\r\nFn01=test\r\n");
    Send({kKeyZ, false, true});
    EXPECT_EQ(L"test", Text(m_program.FnButton(0))) << "bank A shown";
    EXPECT_EQ(kDefaultBankA[2], Text(m_program.FnButton(2)));
    EXPECT_EQ(L"TEST ", m_program.LogText());
    // Keyed once, then again after the interval.
    const std::vector<KeyedLine> keyed = WaitKeyed(8, 20000);
    ASSERT_GE(keyed.size(), 8u);
    EXPECT_EQ("TESTTEST", KeyedText(keyed).substr(0, 8));
    const long long pause = keyed[4].nStartMs - keyed[3].nEndMs;
    EXPECT_GE(pause, 900) << "the repeat waits for its interval";
    EXPECT_LT(pause, 3000);
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText().substr(0, 10) == L"TEST TEST "; }, 3000));

    // Esc ends the repeat.
    Send({kEsc});
    const std::vector<KeyedLine> stopped = WaitKeyed(0, 0, 1500);
    Sleep(2000);
    EXPECT_EQ(stopped.size(), Keyed().size()) << "the CQ repeat goes on after Esc";
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// The CQ machine's record starts the watch of that program; its fields are not the logger's.
TEST_F(Records, TheCqMachineRecordLeavesTheLoggerFieldsAlone)
{
    m_nWpm = 40;
    Start("[Keyer]\r\nWPM=40\r\n");
    KeyRecord fields;
    fields.nKey = 0; // a record without a key the program acts on
    fields.call = "JA1ABC";
    fields.rst = "579";
    Send(fields);
    ASSERT_TRUE(m_program.SendRecord("|a|a|a|a|a|a|a|a|a|a|a|9|"));
    EXPECT_EQ(L"", m_program.LogText());
    m_program.SendCommand(kCmdBankSwitch);
    m_program.SendCommand(kFnFirstButton + 1); // bank A: $C UR $R [KN]
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"JA1ABC UR 579 [KN] "; }, 20000))
        << Utf8(m_program.LogText());
    EXPECT_EQ("JA1ABC UR 579 ", KeyedText(WaitKeyed(15, 20000, 600)).substr(0, 14));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

} // namespace
