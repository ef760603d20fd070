#include "keyer/command_report.h"
#include "keyer/keyer_version.h"

#include <gtest/gtest.h>

#include <cstring>
#if !defined(_WIN32)
#include <iconv.h>
#endif
#include <string>

TEST(CommandReport, SpeedByteRoundsHalvesUp)
{
    const int table[][2] = {{5, 120}, {16, 38}, {20, 30}, {25, 24}, {30, 20}, {40, 15}, {48, 13}, {50, 12}};
    for (const auto& row : table)
        EXPECT_EQ(SpeedByte(row[0]), row[1]) << row[0] << " WPM";
    for (int wpm = 5; wpm <= 50; ++wpm)
        EXPECT_EQ(SpeedByte(wpm), static_cast<int>(600.0 / wpm + 0.5)) << wpm;
}

TEST(CommandReport, LayoutOfTheBuilders)
{
    EXPECT_EQ(CancelReport(), (CommandReport{0, 0x34, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CodeReport(0x80), (CommandReport{0, 0x05, 0x80, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ParamsReport(30, 2, 6, 7), (CommandReport{0, 0x20, 30, 2, 6, 2, 7, 0}));
    EXPECT_EQ(MakeReport(CMD_PADDLE, 4, 1), (CommandReport{0, 0x26, 0, 0, 1, 0, 0, 0}));
}

TEST(KeyerVersion, ParseVersionNumber)
{
    struct Case
    {
        const char* product;
        const char* manufacturer;
        int version;
        bool unknown;
    };
    const Case cases[] = {
        {"MORVIK Keyer 2.3", "x", 23, false}, {"MORVIK Keyer 2.0", "J", 20, false},
        {"MORVIK Keyer 0.1", "", 1, false},   {"MORVIK Keyer 2.x", "JE", 10, false},
        {"MORVIK Keyer", "Japan", 10, false}, {"MORVIK Keyer 2", "JE", 10, false}, // position 15 missing
        {"MORVIK Keyer", "jE", 0, true},      {"", "", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.product) + " / " + c.manufacturer);
        bool bUnknown = !c.unknown;
        EXPECT_EQ(ParseVersionNumber(c.product, c.manufacturer, &bUnknown), c.version);
        EXPECT_EQ(bUnknown, c.unknown);
    }
}

TEST(KeyerVersion, ReduceToEightBitKeepsLowBytesUpToZero)
{
    EXPECT_EQ(ReduceToEightBit(u"MORVIK"), "MORVIK");
    EXPECT_EQ(ReduceToEightBit(std::u16string(u"AB\0CD", 5)), "AB");
    EXPECT_EQ(ReduceToEightBit(u"\u0141x"), "Ax"); // 0x0141: low byte 'A'
    EXPECT_EQ(ReduceToEightBit(std::u16string(300, u'z')).size(), 128u);
}

#if !defined(_WIN32) // the check converts with the C library's iconv
TEST(KeyerVersion, MessageBoxTextIsCodePage932)
{
    const std::string utf8 = "MORVIKのバージョンを特定できません。";
    iconv_t cd = iconv_open("CP932", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char out[128] = {};
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = sizeof out;
    char* pOut = out;
    ASSERT_NE(iconv(cd, &in, &inLeft, &pOut, &outLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    EXPECT_EQ(std::string(kVersionUnknownText), std::string(out, pOut));
    EXPECT_STREQ(kVersionUnknownCaption, "MORVIK.DLL");
}
#endif
