// An Fn button pressed: the expanded memory in the log view and its elements keyed by the emulated
// keyer, in order, at the set speed, paced by the keyer's own queue reports.
#include "tests/win/program/program_test_support_win32.h"

using namespace drive;

namespace
{

struct MemoryCase
{
    const char* name;
    const char* ini;
    int nButton; // 0..11
    int nWpm;
    const wchar_t* logText;
    std::vector<unsigned> codes;
};

const MemoryCase kMemoryCases[] = {
    {"SeventyThree", "", 2, 20, L"73 TU E E ", {0xC4, 0x1C, 0x80, 0xC0, 0x30, 0x80, 0x40, 0x80, 0x40}},
    // Own call sign, the slash and a prosign, at the top speed.
    {"CallSignAndProsign",
     "[Keyer]\r\nWPM=50\r\n",
     0,
     50,
     L"DE NOCALL/1 NOCALL/1 [AR] ",
     {0x90, 0x40, 0x80, 0xA0, 0xF0, 0xA8, 0x60, 0x48, 0x48, 0x94, 0x7C,
      0x80, 0xA0, 0xF0, 0xA8, 0x60, 0x48, 0x48, 0x94, 0x7C, 0x80, 0x54}},
    // Lower case in a memory, upper case on the air; macros from the settings.
    {"SettingsMacros",
     "[Keyer]\r\nWPM=40\r\n[Profile]\r\nMyCallSign=JA1ZLK\r\nNo=019\r\n[Bank-B]\r\nFn05=de $m nr $n\r\n",
     4,
     40,
     L"DE JA1ZLK NR 019 ",
     {0x90, 0x40, 0x80, 0x78, 0x60, 0x7C, 0xC8, 0x48, 0xB0, 0x80, 0xA0, 0x50, 0x80, 0xFC, 0x7C, 0xF4}},
};

class MemoryKeyed : public ProgramTest, public testing::WithParamInterface<MemoryCase>
{
};

TEST_P(MemoryKeyed, FnButtonShowsAndKeysTheMemory)
{
    const MemoryCase& c = GetParam();
    if (*c.ini)
        WriteIni(c.ini);
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", c.nWpm));
    m_program.SendCommand(kCmdViewCwBar);

    // A click on the button itself, as the operator presses it.
    m_program.Click(m_program.FnButton(c.nButton));
    ASSERT_TRUE(WaitFor([&] { return m_program.LogText() == c.logText; }, 5000)) << Utf8(m_program.LogText());
    const std::vector<KeyedLine> keyed = WaitKeyed(c.codes.size(), 60000, 1000);
    std::vector<unsigned> codes;
    for (const KeyedLine& k : keyed)
    {
        codes.push_back(k.nCode);
        EXPECT_EQ(c.nWpm, k.nWpm);
        EXPECT_FALSE(k.bCut);
        EXPECT_EQ(0, k.nKeyer);
    }
    EXPECT_EQ(c.codes, codes) << KeyedText(keyed);
    // Fed in time: the keyer never waits for the next element.
    const double ideal = IdealMs(keyed);
    const long long measured = MeasuredMs(keyed);
    EXPECT_GE(measured, ideal * 0.95);
    EXPECT_LE(measured, ideal * 1.25 + 300) << "the keyer waited for elements";
    std::printf("  keyed \"%s\": %lld ms, ideal %.0f ms (ratio %.3f)\n", KeyedText(keyed).c_str(), measured,
                ideal, ideal > 0 ? measured / ideal : 0.0);
    Shot(L"sent");

    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask) << "a sent memory changes the log";
    Program::Answer(ask, IDNO);
    ASSERT_TRUE(m_program.WaitExit(15000));
    EXPECT_EQ("", m_program.Output());
}

INSTANTIATE_TEST_SUITE_P(Memories, MemoryKeyed, testing::ValuesIn(kMemoryCases),
                         [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// The element codes of the table and the PARIS units they last.
TEST(KeyedLog, ParsesTheEmulatedKeyersLinesAndTimesThem)
{
    const std::vector<KeyedLine> lines =
        ParseKeyedLog("0 100 280 40 E 20 WPM\n0 280 460 80   20 WPM\n0 460 900 C4 7 20 WPM cut\nnoise\n");
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ('E', lines[0].ch);
    EXPECT_EQ(' ', lines[1].ch);
    EXPECT_EQ(0x80u, lines[1].nCode);
    EXPECT_EQ(20, lines[1].nWpm);
    EXPECT_TRUE(lines[2].bCut);
    EXPECT_FALSE(lines[0].bCut);
    EXPECT_EQ("E 7", KeyedText(lines));
    EXPECT_EQ(4, MorseUnitsWithGap(0x40));  // E: dot + 3
    EXPECT_EQ(4, MorseUnitsWithGap(0x80));  // word space: 7 - 3
    EXPECT_EQ(16, MorseUnitsWithGap(0xC4)); // 7: --... = 3+3+1+1+1 + 4 gaps + 3
    EXPECT_EQ(6, MorseUnitsWithGap(0xC0));  // T
    EXPECT_EQ(0, MorseUnitsWithGap(0x00));
    EXPECT_DOUBLE_EQ((4 + 4 + 16) * 60.0, IdealMs(lines));
    EXPECT_EQ(800, MeasuredMs(lines));
}

} // namespace
