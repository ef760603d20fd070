// LoadSettings and SaveSettings against real files, and the keys written by their own pages.
#include "settings/settings_store.h"

#include "settings/file_replace.h"
#include "settings/profile_text.h"
#include "settings/settings_path.h"
#include "tests/unit/settings/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace
{

class SettingsFile : public ::testing::Test
{
protected:
    TempDir m_dir;
    std::string m_strPath = m_dir.File("ZelkL32.ini");
    ProfileFile m_file{m_strPath};

    FrameState Loaded() const
    {
        FrameState state;
        LoadSettings(m_file, state);
        return state;
    }
};

TEST_F(SettingsFile, FirstStartGivesTheDefaults)
{
    FrameState state;
    state.m_nWpm = 0;
    state.m_strMyCall = "stale";
    EXPECT_TRUE(LoadSettings(m_file, state)); // a missing file is a first start, not a failure
    EXPECT_EQ("CQ DE $M $M $M PSE K", state.m_strMemA[0]);
    EXPECT_EQ("QRZ?", state.m_strMemA[4]);
    EXPECT_EQ("Fn12", state.m_strMemA[11]);
    EXPECT_EQ("DE $M $M [AR]", state.m_strMemB[0]);
    EXPECT_EQ("Fn05", state.m_strMemB[4]);
    EXPECT_EQ("TU E E", state.m_strMemB[7]);
    EXPECT_EQ(20, state.m_nWpm);
    EXPECT_EQ(2500, state.m_nCqInterval);
    EXPECT_EQ("NOCALL/1", state.m_strMyCall);
    EXPECT_EQ("", state.m_strNumber);
    EXPECT_EQ(25, state.m_nPttDelayP);
    EXPECT_EQ(200, state.m_nPttDelayA);
    EXPECT_EQ(7, state.m_nToneLevel);
    EXPECT_EQ(1, state.m_bSpyHlKey);
    EXPECT_EQ(12, state.m_nEndGM);
    EXPECT_EQ(18, state.m_nEndGA);
    EXPECT_FALSE(std::filesystem::exists(m_strPath)); // reading never creates the file
}

TEST_F(SettingsFile, FirstSaveCreatesTheFileWithEveryKeyItWritesInItsOrder)
{
    // Each key goes after the last one of its section, so the file shows the order of the writes; the
    // keys of the other writers (CwAlways, end_GM, WeightDot, LogTime, CloseAnyway, pos, ...) stay out.
    ASSERT_TRUE(SaveSettings(m_file, Loaded()));
    const std::string expected =
        "[Bank-A]\r\nFn01=CQ DE $M $M $M PSE K\r\nFn02=$C UR $R [KN]\r\nFn03=TNX FB QSO 73 [VA]\r\n"
        "Fn04=Fn04\r\nFn05=QRZ?\r\nFn06=Fn06\r\nFn07=Fn07\r\nFn08=TU E E\r\nFn09=Fn09\r\nFn10=Fn10\r\n"
        "Fn11=Fn11\r\nFn12=Fn12\r\n"
        "[Bank-B]\r\nFn01=DE $M $M [AR]\r\nFn02=UR $R [KN]\r\nFn03=73 TU E E\r\nFn04=Fn04\r\nFn05=Fn05\r\n"
        "Fn06=Fn06\r\nFn07=Fn07\r\nFn08=TU E E\r\nFn09=Fn09\r\nFn10=Fn10\r\nFn11=Fn11\r\nFn12=Fn12\r\n"
        "[Keyer]\r\nWPM=20\r\nCQ_INT=2500\r\n0=0\r\n1=1\r\n9=9\r\nPTT=1\r\nPTT_CQ_machine=0\r\n"
        "PTTDelayP=25\r\nPTTDelayA=200\r\nPaddleRvs=1\r\nPaddleKbd=0\r\nSideTone=1\r\nToneLevel=7\r\n"
        "SpyHlKey=1\r\n"
        "[Profile]\r\nMyCallSign=NOCALL/1\r\nNo=\r\n"
        "[Window]\r\nHookAnyway=0\r\nViewTop=0\r\nFn12=0\r\nzLogKey=0\r\n";
    EXPECT_EQ(expected, ReadBytesOf(m_strPath));
}

TEST_F(SettingsFile, EveryIntegerKeyLoadsIntoItsMember)
{
    // A file written by hand, every key with a value of its own (none its default) and the names in
    // other cases.
    struct Key
    {
        const char* section;
        const char* key;
        int FrameState::*member;
        int nValue;
    };
    const Key keys[] = {
        {"KEYER", "wpm", &FrameState::m_nWpm, 37},
        {"Keyer", "CQ_INT", &FrameState::m_nCqInterval, 4321},
        {"Keyer", "PTT", &FrameState::m_bPtt, 0},
        {"Keyer", "PTT_CQ_machine", &FrameState::m_bPttCqMachine, 1},
        {"Keyer", "PTTDelayP", &FrameState::m_nPttDelayP, 31},
        {"Keyer", "PTTDelayA", &FrameState::m_nPttDelayA, 255},
        {"Keyer", "PaddleRvs", &FrameState::m_bPaddleRvs, 0},
        {"Keyer", "PaddleKbd", &FrameState::m_bPaddleKbd, 1},
        {"Keyer", "SideTone", &FrameState::m_bSideTone, 0},
        {"Keyer", "ToneLevel", &FrameState::m_nToneLevel, 12},
        {"Keyer", "CwAlways", &FrameState::m_bCwAlways, 1},
        {"Keyer", "SpyHlKey", &FrameState::m_bSpyHlKey, 0},
        {"Keyer", "end_GM", &FrameState::m_nEndGM, 9},
        {"Keyer", "end_GA", &FrameState::m_nEndGA, 21},
        {"Keyer", "end_GE", &FrameState::m_nEndGE, 4},
        {"window", "HookAnyway", &FrameState::m_bHookAnyway, 1},
        {"Window", "ViewTop", &FrameState::m_bViewTop, 1},
        {"Window", "zLogKey", &FrameState::m_bZLogKey, 1},
        {"Window", "LogTime", &FrameState::m_bLogTime, 1},
    };
    IniDocument doc;
    for (const Key& k : keys)
        ASSERT_TRUE(doc.WriteInt(k.section, k.key, k.nValue));
    ASSERT_TRUE(doc.WriteText("Keyer", "0", "T"));
    ASSERT_TRUE(doc.WriteText("Keyer", "1", "A"));
    ASSERT_TRUE(doc.WriteText("Keyer", "9", "N"));
    ASSERT_TRUE(doc.WriteText("profile", "mycallsign", "JA1ZZZ"));
    ASSERT_TRUE(doc.WriteText("Profile", "No", "007"));
    WriteBytesTo(m_strPath, doc.Bytes());

    const FrameState state = Loaded();
    for (const Key& k : keys)
    {
        EXPECT_NE(k.nValue, FrameState{}.*k.member) << k.key; // the case tells the value from a default
        EXPECT_EQ(k.nValue, state.*k.member) << k.key;
    }
    EXPECT_EQ("T", state.m_strSubst0);
    EXPECT_EQ("A", state.m_strSubst1);
    EXPECT_EQ("N", state.m_strSubst9);
    EXPECT_EQ("JA1ZZZ", state.m_strMyCall);
    EXPECT_EQ("007", state.m_strNumber);
}

TEST_F(SettingsFile, EveryMemberComesBackFromTheFile)
{
    FrameState saved;
    for (int i = 0; i < kMemoriesPerBank; ++i)
    {
        saved.m_strMemA[i] = "A" + std::to_string(i) + " \xb1\xb2\xb3 \x83\x4a";
        saved.m_strMemB[i] = "B" + std::to_string(i);
    }
    saved.m_nWpm = 33;
    saved.m_nCqInterval = 4500;
    saved.m_strSubst0 = "T";
    saved.m_strSubst1 = "A";
    saved.m_strSubst9 = "N";
    saved.m_strMyCall = "JA1ZZZ/2";
    saved.m_strNumber = "15M";
    saved.m_bPtt = 0;
    saved.m_bPttCqMachine = 1;
    saved.m_nPttDelayP = 30;
    saved.m_nPttDelayA = 150;
    saved.m_bPaddleRvs = 0;
    saved.m_bPaddleKbd = 1;
    saved.m_bSideTone = 0;
    saved.m_nToneLevel = 3;
    saved.m_bSpyHlKey = 0;
    saved.m_bHookAnyway = 1;
    saved.m_bViewTop = 1;
    saved.m_bFn12 = 1;
    saved.m_bZLogKey = 1;
    ASSERT_TRUE(SaveSettings(m_file, saved));

    FrameState back = Loaded();
    EXPECT_EQ(saved.m_strMemA, back.m_strMemA);
    EXPECT_EQ(saved.m_strMemB, back.m_strMemB);
    EXPECT_EQ(33, back.m_nWpm);
    EXPECT_EQ(4500, back.m_nCqInterval);
    EXPECT_EQ("T", back.m_strSubst0);
    EXPECT_EQ("A", back.m_strSubst1);
    EXPECT_EQ("N", back.m_strSubst9);
    EXPECT_EQ("JA1ZZZ/2", back.m_strMyCall);
    EXPECT_EQ("15M", back.m_strNumber);
    EXPECT_EQ(0, back.m_bPtt);
    EXPECT_EQ(1, back.m_bPttCqMachine);
    EXPECT_EQ(30, back.m_nPttDelayP);
    EXPECT_EQ(150, back.m_nPttDelayA);
    EXPECT_EQ(0, back.m_bPaddleRvs);
    EXPECT_EQ(1, back.m_bPaddleKbd);
    EXPECT_EQ(0, back.m_bSideTone);
    EXPECT_EQ(3, back.m_nToneLevel);
    EXPECT_EQ(0, back.m_bSpyHlKey);
    EXPECT_EQ(1, back.m_bHookAnyway);
    EXPECT_EQ(1, back.m_bViewTop);
    EXPECT_EQ(1, back.m_bFn12);
    EXPECT_EQ(1, back.m_bZLogKey);
}

TEST_F(SettingsFile, SaveLeavesTheKeysOfOtherWritersAlone)
{
    WriteBytesTo(m_strPath, "[Keyer]\r\nCwAlways=1\r\nend_GM=10\r\nWeightDot=1.3\r\n[Window]\r\nLogTime=1\r\n"
                            "CloseAnyway=1\r\npos=XYZ\r\n");
    FrameState state = Loaded();
    EXPECT_EQ(1, state.m_bCwAlways);
    EXPECT_EQ(10, state.m_nEndGM);
    EXPECT_EQ(1, state.m_bLogTime);
    state.m_bCwAlways = 0;
    state.m_nEndGM = 12;
    state.m_bLogTime = 0;
    ASSERT_TRUE(SaveSettings(m_file, state));
    const IniDocument doc = m_file.Load();
    EXPECT_EQ("1", doc.Find("Keyer", "CwAlways"));
    EXPECT_EQ("10", doc.Find("Keyer", "end_GM"));
    EXPECT_EQ("1.3", doc.Find("Keyer", "WeightDot"));
    EXPECT_EQ("1", doc.Find("Window", "LogTime"));
    EXPECT_EQ("1", doc.Find("Window", "CloseAnyway"));
    EXPECT_EQ("XYZ", doc.Find("Window", "pos"));
}

TEST_F(SettingsFile, Fn12OfTwoLoadsAsEightButtonsAndIsWrittenBackAsZero)
{
    const std::pair<const char*, int> cases[] = {{"2", 0},  {"1", 1},   {"0", 0},
                                                 {"-1", 0}, {"0x1", 1}, {"", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        WriteBytesTo(m_strPath, std::string("[Window]\r\nFn12=") + c.first + "\r\n");
        FrameState state = Loaded();
        EXPECT_EQ(c.second, state.m_bFn12);
        ASSERT_TRUE(SaveSettings(m_file, state));
        EXPECT_EQ(std::to_string(c.second), m_file.Load().Find("Window", "Fn12"));
    }
    FrameState state = Loaded();
    state.m_bFn12 = 5; // any non-zero count of twelve
    ASSERT_TRUE(SaveSettings(m_file, state));
    EXPECT_EQ("1", m_file.Load().Find("Window", "Fn12"));
}

TEST_F(SettingsFile, MemoryBlanksAreLostAndEmptyTextsStayEmpty)
{
    FrameState state = Loaded();
    state.m_strMemA[2] = "  73 TU  ";
    state.m_strNumber = "";
    state.m_strMemB[11] = "";
    ASSERT_TRUE(SaveSettings(m_file, state));
    FrameState back = Loaded();
    EXPECT_EQ("73 TU", back.m_strMemA[2]);
    EXPECT_EQ("", back.m_strNumber);
    EXPECT_EQ("", back.m_strMemB[11]); // an empty stored value is not the default
}

// Every integer key with its range and default: the limits load as they are, one beyond them (and the
// extremes of int) as the default, which SaveSettings then writes back.
struct RangedKey
{
    const char* section;
    const char* key;
    int FrameState::*member;
    int nDefault, nMin, nMax;
};
const RangedKey kRangedKeys[] = {
    {"Keyer", "WPM", &FrameState::m_nWpm, 20, 5, 50},
    {"Keyer", "CQ_INT", &FrameState::m_nCqInterval, 2500, 1000, 10000},
    {"Keyer", "PTT", &FrameState::m_bPtt, 1, 0, 1},
    {"Keyer", "PTT_CQ_machine", &FrameState::m_bPttCqMachine, 0, 0, 1},
    {"Keyer", "PTTDelayP", &FrameState::m_nPttDelayP, 25, 0, 255},
    {"Keyer", "PTTDelayA", &FrameState::m_nPttDelayA, 200, 0, 255},
    {"Keyer", "PaddleRvs", &FrameState::m_bPaddleRvs, 1, 0, 1},
    {"Keyer", "PaddleKbd", &FrameState::m_bPaddleKbd, 0, 0, 1},
    {"Keyer", "SideTone", &FrameState::m_bSideTone, 1, 0, 1},
    {"Keyer", "ToneLevel", &FrameState::m_nToneLevel, 7, 0, 12},
    {"Keyer", "CwAlways", &FrameState::m_bCwAlways, 0, 0, 1},
    {"Keyer", "SpyHlKey", &FrameState::m_bSpyHlKey, 1, 0, 1},
    {"Keyer", "end_GM", &FrameState::m_nEndGM, 12, 9, 15},
    {"Keyer", "end_GA", &FrameState::m_nEndGA, 18, 15, 21},
    {"Keyer", "end_GE", &FrameState::m_nEndGE, 0, 0, 9},
    {"Window", "HookAnyway", &FrameState::m_bHookAnyway, 0, 0, 1},
    {"Window", "ViewTop", &FrameState::m_bViewTop, 0, 0, 1},
    {"Window", "Fn12", &FrameState::m_bFn12, 0, 0, 1},
    {"Window", "zLogKey", &FrameState::m_bZLogKey, 0, 0, 1},
    {"Window", "LogTime", &FrameState::m_bLogTime, 0, 0, 1},
};

TEST_F(SettingsFile, EveryIntegerOutsideItsRangeLoadsAsTheDefault)
{
    for (const RangedKey& k : kRangedKeys)
    {
        const std::pair<long long, bool> values[] = {
            {k.nMin, true},      {k.nMax, true},         {k.nMin - 1LL, false},   {k.nMax + 1LL, false},
            {2147483647, false}, {-2147483648LL, false}, {k.nMax + 100LL, false},
        };
        for (const auto& v : values)
        {
            SCOPED_TRACE(std::string(k.key) + "=" + std::to_string(v.first));
            WriteBytesTo(m_strPath, std::string("[") + k.section + "]\r\n" + k.key + "=" +
                                        std::to_string(v.first) + "\r\n");
            FrameState state = Loaded();
            const int want = v.second ? static_cast<int>(v.first) : k.nDefault;
            EXPECT_EQ(want, state.*k.member);
            ASSERT_TRUE(SaveSettings(m_file, state));
            FrameState back = Loaded();
            EXPECT_EQ(want, back.*k.member); // written back in range (or left alone by SaveSettings)
        }
    }
}

TEST_F(SettingsFile, AFlagOfTwoIsNeitherOnNorOffButTheDefault)
{
    // A flag the options page would show ticked while the code that tests it for 1 acts as if it were
    // off: read as the default, one meaning everywhere.
    WriteBytesTo(m_strPath, "[Keyer]\r\nPaddleKbd=2\r\nPTT=2\r\nSideTone=-1\r\nCwAlways=0x2\r\n"
                            "[Window]\r\nViewTop=3\r\nCloseAnyway=2\r\nLogTime=7\r\n");
    const FrameState state = Loaded();
    EXPECT_EQ(0, state.m_bPaddleKbd);
    EXPECT_EQ(1, state.m_bPtt);
    EXPECT_EQ(1, state.m_bSideTone);
    EXPECT_EQ(0, state.m_bCwAlways);
    EXPECT_EQ(0, state.m_bViewTop);
    EXPECT_EQ(0, state.m_bLogTime);
    EXPECT_EQ(0, ReadCloseAnyway(m_file));
    const OtherPageSettings page = ReadOtherPageSettings(m_file);
    EXPECT_EQ(0, page.nCloseAnyway);
    EXPECT_EQ(0, page.nCwAlways);
    EXPECT_EQ(0, page.nLogTime);
}

TEST_F(SettingsFile, TheOtherPageReadsItsKeysWithTheirRanges)
{
    WriteBytesTo(m_strPath, "[Keyer]\r\nSpyHlKey=5\r\nend_GM=8\r\nend_GA=22\r\nend_GE=10\r\n");
    OtherPageSettings page = ReadOtherPageSettings(m_file);
    EXPECT_EQ(1, page.nSpyHlKey);
    EXPECT_EQ(12, page.nEndGM);
    EXPECT_EQ(18, page.nEndGA);
    EXPECT_EQ(0, page.nEndGE);
    WriteBytesTo(m_strPath, "[Keyer]\r\nSpyHlKey=0\r\nend_GM=15\r\nend_GA=15\r\nend_GE=9\r\n");
    page = ReadOtherPageSettings(m_file);
    EXPECT_EQ(0, page.nSpyHlKey);
    EXPECT_EQ(15, page.nEndGM);
    EXPECT_EQ(15, page.nEndGA);
    EXPECT_EQ(9, page.nEndGE);
}

TEST_F(SettingsFile, ANumberWithTextAfterItIsReadUpToTheText)
{
    WriteBytesTo(m_strPath, "[Keyer]\r\nCQ_INT=1200abc\r\nWPM=12abc\r\n");
    FrameState state = Loaded();
    EXPECT_EQ(1200, state.m_nCqInterval);
    EXPECT_EQ(12, state.m_nWpm);
}

TEST_F(SettingsFile, NumbersThatDoNotFitAnIntLoadAsTheDefaultAndAreWrittenBackSo)
{
    const struct
    {
        const char* key;
        const char* stored;
        int FrameState::*member;
        int nDefault;
    } cases[] = {
        {"WPM", "99999999999999999999", &FrameState::m_nWpm, 20},
        {"WPM", "2147483648", &FrameState::m_nWpm, 20},
        {"WPM", "-2147483649", &FrameState::m_nWpm, 20},
        {"WPM", "0x100000000", &FrameState::m_nWpm, 20},
        {"CQ_INT", "4294970000", &FrameState::m_nCqInterval, 2500},
        {"PTTDelayP", "99999999999999999999", &FrameState::m_nPttDelayP, 25},
        {"PTTDelayA", "-99999999999999999999", &FrameState::m_nPttDelayA, 200},
        {"ToneLevel", "4294967303", &FrameState::m_nToneLevel, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        WriteBytesTo(m_strPath, std::string("[Keyer]\r\n") + c.key + "=" + c.stored + "\r\n");
        FrameState state = Loaded();
        EXPECT_EQ(c.nDefault, state.*c.member);
        ASSERT_TRUE(SaveSettings(m_file, state));
        EXPECT_EQ(c.nDefault, m_file.ReadInt("Keyer", c.key, -12345));
    }
}

TEST_F(SettingsFile, UnknownSectionsAndLinesAreKeptAsTheyWere)
{
    const std::string bar =
        "[ToolBar-Summary]\r\nBars=3\r\nScreenCX=1280\r\n\r\n[ToolBar-Bar0]\r\nBarID=59392\r\n"
        "Visible=0\r\n";
    const std::string recent = "[Recent File List]\r\nFile1=C:\\\x83\x8d\x83\x4f\\qso.txt\r\n";
    const std::string mine = "; operator's note\r\n[Keyer]\r\n  WPM = 25  \r\nMyExtra=\xb1\r\n";
    WriteBytesTo(m_strPath, bar + recent + mine);
    FrameState state = Loaded();
    EXPECT_EQ(25, state.m_nWpm);
    state.m_nWpm = 26;
    ASSERT_TRUE(SaveSettings(m_file, state));
    const std::string after = ReadBytesOf(m_strPath);
    EXPECT_EQ(0u, after.find(bar + recent +
                             "; operator's note\r\n[Keyer]\r\n  WPM =26\r\nMyExtra=\xb1\r\nCQ_INT=2500"));
}

TEST_F(SettingsFile, WeightsAreTextWithOneDecimal)
{
    Weights w = ReadWeights(m_file);
    EXPECT_EQ(1.0, w.dDot);
    EXPECT_EQ(3.0, w.dDash);
    WriteBytesTo(m_strPath, "[Keyer]\r\nWeightDot=1.3\r\nWeightDash=x\r\n");
    w = ReadWeights(m_file);
    EXPECT_DOUBLE_EQ(1.3, w.dDot); // shown as 1.3 when the page opens
    EXPECT_EQ(0.0, w.dDash);       // unreadable
    ASSERT_TRUE(WriteWeights(m_file, RoundWeightsForPage({1.3, 3.2})));
    EXPECT_EQ("1.5", m_file.Load().Find("Keyer", "WeightDot"));
    EXPECT_EQ("3.0", m_file.Load().Find("Keyer", "WeightDash"));
}

struct RoundCase
{
    double dot, dash, wantDot, wantDash;
};

TEST(Weights, PageRoundingToHalves)
{
    const RoundCase cases[] = {
        {1.3, 3.0, 1.5, 3.0},  {1.2, 3.0, 1.0, 3.0},  {2.2, 2.1, 1.0, 3.0}, // dot not below dash
        {0.0, 3.2, 0.5, 3.0},  {0.1, 0.8, 0.5, 1.0},  {0.0, 0.0, 1.0, 3.0},
        {0.24, 3.0, 0.5, 3.0}, {2.0, 0.0, 1.0, 3.0},  // a dash of 0 becomes 0.5, below the dot
        {4.74, 5.0, 4.5, 5.0}, {4.75, 5.0, 1.0, 3.0}, // equal after rounding: back to 1.0 and 3.0
    };
    for (const RoundCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dot) + "/" + std::to_string(c.dash));
        const Weights w = RoundWeightsForPage({c.dot, c.dash});
        EXPECT_EQ(c.wantDot, w.dDot);
        EXPECT_EQ(c.wantDash, w.dDash);
    }
}

TEST(Weights, ParseAndFormat)
{
    const std::pair<const char*, double> parsed[] = {
        {"1.0", 1.0},
        {" 2.5", 2.5},
        {"3", 3.0},
        {".5", 0.5},
        {"-1.5", -1.5},
        {"+2", 2.0},
        {"1.5abc", 1.5},
        {"2e0", 2.0},
        {"abc", 0.0},
        {"", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},
        {"1e999", 0.0},
        {"1,5", 1.0},
        {"\x1a"
         "2",
         0.0}, // the end-of-file mark is not white space to a number
        {"\r\n\v\f 2", 2.0},
    };
    for (const auto& p : parsed)
        EXPECT_EQ(p.second, ParseWeight(p.first)) << p.first;
    EXPECT_EQ("1.0", FormatWeight(1.0));
    EXPECT_EQ("0.5", FormatWeight(0.5));
    EXPECT_EQ("1.5", FormatWeight(1.5));
    EXPECT_EQ("12.0", FormatWeight(12.0));
    EXPECT_EQ("1.3", FormatWeight(1.25 + 0.0001));
    EXPECT_EQ("-0.5", FormatWeight(-0.5));
    // Every digit of a large number, as the format gives them, never a stand-in.
    const std::string big = FormatWeight(-1e100);
    EXPECT_EQ(104u, big.size());
    EXPECT_EQ("-10000000000000000159", big.substr(0, 21));
    EXPECT_EQ(".0", big.substr(big.size() - 2));
    EXPECT_EQ(311u, FormatWeight(1.7976931348623157e308).size());
    EXPECT_EQ(3, WeightToHalfSpaces(1.5));
    EXPECT_EQ(6, WeightToHalfSpaces(3.0));
    EXPECT_EQ(3, WeightToHalfSpaces(1.3));
    EXPECT_EQ(0, WeightToHalfSpaces(0.0));
    EXPECT_EQ(2147483647, WeightToHalfSpaces(1e300));
}

TEST(CqInterval, MillisecondsInTheFileSecondsOnThePage)
{
    const std::pair<int, double> shown[] = {{2500, 2.5}, {1000, 1.0}, {10000, 10.0}, {1234, 1.234}};
    for (const auto& c : shown)
        EXPECT_DOUBLE_EQ(c.second, CqIntervalToSeconds(c.first)) << c.first;
    const std::pair<double, int> taken[] = {
        {2.5, 2500},         {1.0, 1000},
        {10.0, 10000},       {2.0004, 2000},
        {2.0006, 2001},      {0.0004, 0},
        {1.234, 1234},       {-1.0, -999}, // truncated toward zero, as the page's number is
        {1e300, 2147483647}, {-1e300, -2147483647 - 1},
        {std::nan(""), 0},
    };
    for (const auto& c : taken)
        EXPECT_EQ(c.second, CqIntervalFromSeconds(c.first)) << c.first;
    // What the page shows comes back as it was.
    for (int ms = 1000; ms <= 10000; ms += 7)
        EXPECT_EQ(ms, CqIntervalFromSeconds(CqIntervalToSeconds(ms))) << ms;
}

TEST_F(SettingsFile, OtherPageKeysAndCloseAnyway)
{
    OtherPageSettings defaults = ReadOtherPageSettings(m_file);
    EXPECT_EQ(0, defaults.nCloseAnyway);
    EXPECT_EQ(1, defaults.nSpyHlKey);
    EXPECT_EQ(12, defaults.nEndGM);
    EXPECT_EQ(18, defaults.nEndGA);
    EXPECT_EQ(0, defaults.nEndGE);
    EXPECT_EQ(0, ReadCloseAnyway(m_file));

    OtherPageSettings page{1, 0, 1, 10, 20, 5, 1};
    ASSERT_TRUE(WriteOtherPageSettings(m_file, page));
    EXPECT_EQ("[Keyer]\r\nSpyHlKey=0\r\nCwAlways=1\r\nend_GM=10\r\nend_GA=20\r\nend_GE=5\r\n"
              "[Window]\r\nCloseAnyway=1\r\nLogTime=1\r\n",
              ReadBytesOf(m_strPath));
    OtherPageSettings back = ReadOtherPageSettings(m_file);
    EXPECT_EQ(1, back.nCloseAnyway);
    EXPECT_EQ(0, back.nSpyHlKey);
    EXPECT_EQ(1, back.nCwAlways);
    EXPECT_EQ(10, back.nEndGM);
    EXPECT_EQ(20, back.nEndGA);
    EXPECT_EQ(5, back.nEndGE);
    EXPECT_EQ(1, back.nLogTime);
    EXPECT_EQ(1, ReadCloseAnyway(m_file));
    ASSERT_TRUE(WriteCloseAnyway(m_file, 0));
    EXPECT_EQ(0, ReadCloseAnyway(m_file));
    // The page's keys reach the members through LoadSettings on the next start.
    FrameState state = Loaded();
    EXPECT_EQ(1, state.m_bCwAlways);
    EXPECT_EQ(20, state.m_nEndGA);
    EXPECT_EQ(1, state.m_bLogTime);
}

TEST_F(SettingsFile, WindowPlacementRoundTripsAsEightyEightLetters)
{
    EXPECT_FALSE(ReadWindowPos(m_file));
    WindowPlacementRecord record;
    record.nFlags = 0;
    record.nShowCmd = 1;
    record.nMinX = record.nMinY = -1;
    record.nMaxX = record.nMaxY = -32000;
    record.nLeft = 100;
    record.nTop = 120;
    record.nRight = 829;
    record.nBottom = 270;
    ASSERT_TRUE(WriteWindowPos(m_file, record));
    const std::string stored = m_file.Load().Find("Window", "pos").value();
    EXPECT_EQ(88u, stored.size());
    EXPECT_EQ("MCAAAAAA", stored.substr(0, 8)); // 44 as a little-endian 32-bit number
    std::optional<WindowPlacementRecord> back = ReadWindowPos(m_file);
    ASSERT_TRUE(back);
    EXPECT_EQ(44, back->nLength);
    EXPECT_EQ(1, back->nShowCmd);
    EXPECT_EQ(-1, back->nMinX);
    EXPECT_EQ(-32000, back->nMaxY);
    EXPECT_EQ(100, back->nLeft);
    EXPECT_EQ(270, back->nBottom);
}

TEST_F(SettingsFile, WindowPlacementOfAnyOtherLengthIsIgnored)
{
    const std::string good = EncodeProfileBytes(PlacementToBytes(WindowPlacementRecord{}));
    const std::string values[] = {good.substr(0, 86),
                                  good + "AA",
                                  good.substr(0, 87),
                                  good.substr(0, 87) + "Q",
                                  good.substr(0, 87) + "a",
                                  "",
                                  "MCAA"};
    for (const std::string& value : values)
    {
        SCOPED_TRACE(value);
        WriteBytesTo(m_strPath, "[Window]\r\npos=" + value + "\r\n");
        EXPECT_FALSE(ReadWindowPos(m_file));
    }
    WriteBytesTo(m_strPath, "[Window]\r\npos=" + good + "\r\n");
    EXPECT_TRUE(ReadWindowPos(m_file));
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsNeverReplaced)
{
    // A directory where the file should be: it exists but cannot be read as a file.
    std::filesystem::create_directory(m_strPath);
    EXPECT_FALSE(m_file.WriteInt("Keyer", "WPM", 30));
    EXPECT_FALSE(SaveSettings(m_file, FrameState{}));
    EXPECT_TRUE(std::filesystem::is_directory(m_strPath));
    // Reads give the defaults, and the load says so: saving those defaults later, once the file can be
    // read again, would put them over the operator's memories.
    FrameState state;
    state.m_nWpm = 0;
    EXPECT_FALSE(LoadSettings(m_file, state));
    EXPECT_EQ(20, state.m_nWpm);
}

TEST_F(SettingsFile, LoadSaysWhetherTheFileWasRead)
{
    FrameState state;
    WriteBytesTo(m_strPath, "[Keyer]\r\nWPM=31\r\n");
    EXPECT_TRUE(LoadSettings(m_file, state));
    EXPECT_EQ(31, state.m_nWpm);
    WriteBytesTo(m_strPath, "");
    EXPECT_TRUE(LoadSettings(m_file, state));
    EXPECT_EQ(20, state.m_nWpm);
}

TEST_F(SettingsFile, EveryReadSeesTheFileAsItIsNow)
{
    // Nothing is cached: a change made by hand between two reads, or between a read and a write, counts.
    WriteBytesTo(m_strPath, "[Window]\r\nCloseAnyway=0\r\n");
    EXPECT_EQ(0, ReadCloseAnyway(m_file));
    WriteBytesTo(m_strPath, "[Window]\r\nCloseAnyway=1\r\n[Mine]\r\nx=1\r\n");
    EXPECT_EQ(1, ReadCloseAnyway(m_file));
    ASSERT_TRUE(m_file.WriteInt("Keyer", "WPM", 22));
    EXPECT_EQ("[Window]\r\nCloseAnyway=1\r\n[Mine]\r\nx=1\r\n[Keyer]\r\nWPM=22\r\n", ReadBytesOf(m_strPath));
}

TEST_F(SettingsFile, AWriteIntoAMissingDirectoryFailsCleanly)
{
    ProfileFile nowhere(m_dir.File("no-such-dir") + "/ZelkL32.ini");
    EXPECT_FALSE(nowhere.WriteText("Keyer", "0", "T"));
    EXPECT_EQ("0", nowhere.ReadText("Keyer", "0", "0"));
}

TEST_F(SettingsFile, AnOversizedFileIsNeitherReadNorReplaced)
{
    const std::string huge = "[Keyer]\r\nWPM=33\r\n;" + std::string(kMaxFileBytes, 'x') + "\r\n";
    WriteBytesTo(m_strPath, huge);
    EXPECT_EQ(20, Loaded().m_nWpm);
    EXPECT_FALSE(SaveSettings(m_file, FrameState{}));
    EXPECT_EQ(huge.size(), std::filesystem::file_size(m_strPath));
}

// The names in the folder that are temporary names of the replace.
std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        if (IsTemporaryFileName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST_F(SettingsFile, FilesNamedLikeTemporaryFilesAreKept)
{
    // The names earlier versions used for their temporary files, names of the present form whose bytes
    // do not give them, and the first names the next write would try: files of the operator's (or an
    // earlier version's leftovers) that a write must neither delete nor overwrite.
    ASSERT_TRUE(m_file.WriteInt("Keyer", "WPM", 40));
    IniDocument next = m_file.Load();
    ASSERT_TRUE(next.WriteInt("Keyer", "WPM", 41));
    std::vector<std::string> others = {m_dir.File("ZelkL32.in~"),
                                       m_dir.File("~ZL0000.tmp"),
                                       m_dir.File("~ZL0063.tmp"),
                                       m_dir.File("~ZL0123ABCD"),
                                       TemporaryPathFor(m_strPath, next.Bytes(), 0),
                                       TemporaryPathFor(m_strPath, next.Bytes(), 1)};
    for (const std::string& other : others)
        WriteBytesTo(other, "[Keyer]\r\nWPM=5\r\n" + other);
    ASSERT_TRUE(m_file.WriteInt("Keyer", "WPM", 41));
    EXPECT_EQ(next.Bytes(), ReadBytesOf(m_strPath));
    for (const std::string& other : others)
        EXPECT_EQ("[Keyer]\r\nWPM=5\r\n" + other, ReadBytesOf(other));
    EXPECT_EQ(3u, TemporaryFilesIn(m_dir.Path()).size()); // the three of the present form, no more
}

TEST_F(SettingsFile, TakenNamesOfEarlierVersionsAndOthersNeverBlockAWrite)
{
    // Every name an earlier version could use, and many of the present form: the name comes from what
    // is written, so none of them is in the way.
    for (unsigned n = 0; n < 0x100; ++n)
    {
        char name[16];
        std::snprintf(name, sizeof name, "~ZL%04X.tmp", n);
        WriteBytesTo(m_dir.File(name), "x");
        std::snprintf(name, sizeof name, "~ZL%08X", n * 0x01010101u);
        WriteBytesTo(m_dir.File(name), "y");
    }
    FrameState state = Loaded();
    state.m_nWpm = 44;
    ASSERT_TRUE(SaveSettings(m_file, state));
    EXPECT_EQ(44, Loaded().m_nWpm);
    EXPECT_EQ(0x100u, TemporaryFilesIn(m_dir.Path()).size());
}

TEST_F(SettingsFile, WhenEveryNameForTheBytesIsTakenTheWriteFailsAndKeepsTheFile)
{
    WriteBytesTo(m_strPath, "[Keyer]\r\nWPM=25\r\n");
    const std::string next = "[Keyer]\r\nWPM=40\r\n";
    for (unsigned n = 0; n < kTemporaryNameTries; ++n)
        WriteBytesTo(TemporaryPathFor(m_strPath, next, n), "x");
    EXPECT_FALSE(m_file.WriteInt("Keyer", "WPM", 40));
    EXPECT_EQ("[Keyer]\r\nWPM=25\r\n", ReadBytesOf(m_strPath));
    for (unsigned n = 0; n < kTemporaryNameTries; ++n)
        EXPECT_EQ("x", ReadBytesOf(TemporaryPathFor(m_strPath, next, n)));
    EXPECT_TRUE(m_file.WriteInt("Keyer", "WPM", 39)); // other bytes, other names
}

// What a save killed at some point leaves: the temporary file at its full size, with the first n bytes
// written and zeros after them.
std::string CutShort(const std::string& bytes, std::size_t n)
{
    return bytes.substr(0, n) + std::string(bytes.size() - std::min(n, bytes.size()), '\0');
}

TEST_F(SettingsFile, LeftoversOfKilledSavesAreRemovedByTheNextWrite)
{
    // A big log's save killed after the head, another killed at the very end (before its rename), a
    // small file's in its second try: each provably the replace's own.
    std::string big(3 * kTemporaryNameHead, 'L');
    for (std::size_t i = 0; i < big.size(); i += 97)
        big[i] = static_cast<char>('A' + i % 23);
    const std::string small = "[Keyer]\r\nWPM=33\r\n";
    const std::pair<std::string, std::string> leftovers[] = {
        {TemporaryPathFor(m_strPath, big, 0), CutShort(big, kTemporaryNameHead)},
        {TemporaryPathFor(m_strPath, big + "Z", 0), big + "Z"},
        {TemporaryPathFor(m_strPath, small, 1), small},
    };
    for (const auto& l : leftovers)
        WriteBytesTo(l.first, l.second);
    // A save killed before its head was written cannot be proved the program's own, nor can a file whose
    // bytes give another name: both stay.
    const std::string unprovable[] = {TemporaryPathFor(m_strPath, big + "QQ", 0),
                                      TemporaryPathFor(m_strPath, small, 2)};
    WriteBytesTo(unprovable[0], CutShort(big + "QQ", 0));
    WriteBytesTo(unprovable[1], small + ";");
    ASSERT_TRUE(m_file.WriteInt("Keyer", "WPM", 22));
    for (const auto& l : leftovers)
        EXPECT_FALSE(std::filesystem::exists(l.first)) << l.first;
    for (const std::string& u : unprovable)
        EXPECT_TRUE(std::filesystem::exists(u)) << u;
    EXPECT_EQ(22, Loaded().m_nWpm);
}

TEST_F(SettingsFile, ALeftoverAmongManyOtherFilesOfTemporaryNamesIsStillFound)
{
    for (unsigned n = 0; n < 300; ++n)
    {
        char name[16];
        std::snprintf(name, sizeof name, "~ZL%08X", n * 0x01020304u);
        WriteBytesTo(m_dir.File(name), "mine");
    }
    const std::string small = "[Keyer]\r\nWPM=33\r\n";
    const std::string leftover = TemporaryPathFor(m_strPath, small, 0);
    WriteBytesTo(leftover, small);
    ASSERT_TRUE(m_file.WriteInt("Keyer", "WPM", 22));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(300u, TemporaryFilesIn(m_dir.Path()).size());
}

TEST(TemporaryNames, ProveTheirFilesOnlyBySizeAndHead)
{
    const std::string bytes(kTemporaryNameHead + 10, 'q');
    const std::string name = TemporaryNameFor(bytes.size(), bytes, 3);
    EXPECT_EQ(kTemporaryNameLength, name.size());
    EXPECT_TRUE(IsTemporaryFileName(name));
    EXPECT_TRUE(IsOwnTemporaryFile(name, bytes.size(), bytes.substr(0, kTemporaryNameHead)));
    EXPECT_TRUE(IsOwnTemporaryFile(name, bytes.size(), bytes)); // only the head counts
    EXPECT_FALSE(IsOwnTemporaryFile(name, bytes.size() - 1, bytes));
    EXPECT_FALSE(IsOwnTemporaryFile(name, bytes.size(), "r" + bytes.substr(1)));
    EXPECT_FALSE(IsOwnTemporaryFile(name, bytes.size(), std::string(kTemporaryNameHead, '\0')));
    const std::string lower = "~zl" + name.substr(3);
    EXPECT_FALSE(IsOwnTemporaryFile(lower, bytes.size(), bytes));
    // Every try a name of its own, none of them another's.
    std::vector<std::string> names;
    for (unsigned n = 0; n < kTemporaryNameTries; ++n)
        names.push_back(TemporaryNameFor(bytes.size(), bytes, n));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
    const std::pair<const char*, bool> shapes[] = {
        {"~ZL0123ABCD", true},  {"~ZL0123abcd", false}, {"~ZL0123ABC", false},  {"~ZL0123ABCDE", false},
        {"~ZL0000.tmp", false}, {"~ZK0123ABCD", false}, {"ZelkL32.ini", false}, {"~ZL0123ABCG", false},
    };
    for (const auto& s : shapes)
        EXPECT_EQ(s.second, IsTemporaryFileName(s.first)) << s.first;
}

TEST_F(SettingsFile, NoTemporaryFileIsLeftBehind)
{
    ASSERT_TRUE(SaveSettings(m_file, Loaded()));
    ASSERT_TRUE(m_file.WriteInt("Window", "CloseAnyway", 1));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
    {
        ++files;
        EXPECT_EQ("ZelkL32.ini", entry.path().filename().string());
    }
    EXPECT_EQ(1, files);
    // No longer than the path already checked.
    EXPECT_EQ(kTemporaryNameLength, std::string(kSettingsFileName).size());
}

TEST_F(SettingsFile, AUtf16FileIsNeitherReadNorWritten)
{
    // Notepad's "Unicode" (little endian) and "Unicode big endian" of "[Keyer]\r\nWPM=33\r\n".
    const std::string text = "[Keyer]\r\nWPM=33\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char c : text)
    {
        le += std::string{c, '\0'};
        be += std::string{'\0', c};
    }
    for (const std::string& file : {le, be})
    {
        WriteBytesTo(m_strPath, file);
        EXPECT_EQ(ProfileFile::State::Unicode, m_file.Check());
        FrameState state;
        EXPECT_FALSE(LoadSettings(m_file, state)); // told at close, never saved over
        EXPECT_EQ(20, state.m_nWpm);
        EXPECT_FALSE(SaveSettings(m_file, state));
        EXPECT_FALSE(m_file.WriteInt("Window", "CloseAnyway", 1));
        EXPECT_FALSE(WriteWindowPos(m_file, WindowPlacementRecord{}));
        EXPECT_EQ(file, ReadBytesOf(m_strPath));
    }
    // A UTF-8 mark is code page 932 text to this store as to the platform's: read, and kept.
    WriteBytesTo(m_strPath, "\xEF\xBB\xBF" + text);
    EXPECT_EQ(ProfileFile::State::Ok, m_file.Check());
    // Neither mark alone, nor one byte of it, is taken for UTF-16.
    WriteBytesTo(m_strPath, "\xFF");
    EXPECT_EQ(ProfileFile::State::Ok, m_file.Check());
}

TEST_F(SettingsFile, CheckTellsAFileThatCannotBeReadFromAFirstStart)
{
    EXPECT_EQ(ProfileFile::State::Ok, m_file.Check()); // missing
    std::filesystem::create_directory(m_strPath);
    EXPECT_EQ(ProfileFile::State::Failed, m_file.Check());
}

} // namespace
