// How the options pages take their fields over, the messages they raise, how they show numbers, the
// pitch list and the page copy of the memories behind the bank radios.
#include "app/options_rules.h"
#include "settings/settings_path.h"

#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>

namespace
{

// The messages as the operator reads them, written out here byte for byte on their own.
const std::string kPositive =
    "\x90\xB3\x82\xCC\x90\xAE\x90\x94\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD"
    "\x82\xBE\x82\xB3\x82\xA2\x81\x42"; // 正の整数を入力してください。
const std::string kNumber = "\x90\x94\x8E\x9A\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
                            "\x82\xA2\x81\x42"; // 数字を入力してください。
const std::string kKara = " \x82\xA9\x82\xE7 "; // " から "
const std::string kMadeInt =
    " \x82\xDC\x82\xC5\x82\xCC\x90\xAE\x90\x94\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42"; // " までの整数を入力してください。"
const std::string kMadeReal =
    " \x82\xDC\x82\xC5\x82\xCC\x90\x94\x8E\x9A\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42"; // " までの数字を入力してください。"
const std::string kMojiInai =
    " \x95\xB6\x8E\x9A\x88\xC8\x93\xE0\x82\xC5\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD"
    "\x82\xBE\x82\xB3\x82\xA2\x81\x42"; // " 文字以内で入力してください。"

std::string IntRange(const char* a, const char* b)
{
    return a + kKara + b + kMadeInt;
}

std::string RealRange(const char* a, const char* b)
{
    return a + kKara + b + kMadeReal;
}

TEST(OptionsRules, MessageTemplatesAreThePlatformTexts)
{
    EXPECT_EQ(kPositive, kMsgPositiveInteger);
    EXPECT_EQ(kNumber, kMsgNumber);
    EXPECT_EQ("%1" + kKara + "%2" + kMadeInt, kMsgIntRange);
    EXPECT_EQ("%1" + kKara + "%2" + kMadeReal, kMsgRealRange);
    EXPECT_EQ("%1" + kMojiInai, kMsgMaxChars);
    EXPECT_STREQ("ZelkHL", kMessageCaption);
    EXPECT_EQ("x-y-x", FormatMessage2("%1-%2-%1", "x", "y"));
    EXPECT_EQ("%3 100%", FormatMessage2("%3 100%", "x", "y"));
}

TEST(OptionsRules, UnsignedFieldTakesDigitsBetweenBlanksOnly)
{
    const struct
    {
        const char* text;
        std::optional<unsigned> expected;
    } cases[] = {
        {"20", 20u},
        {" 20 ", 20u},
        {"\t7\t", 7u},
        {"007", 7u},
        {"0", 0u},
        {"255", 255u},
        {"4294967295", UINT_MAX},
        {"4294967296", UINT_MAX}, // stays at the largest value: out of every range
        {"99999999999999999999", UINT_MAX},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"+5", std::nullopt},
        {"5a", std::nullopt},
        {"a5", std::nullopt},
        {"5 5", std::nullopt},
        {"1.0", std::nullopt},
        {"1e1", std::nullopt},
        {"0x10", std::nullopt},
        {"\n5", std::nullopt},
        {"5\r\n", std::nullopt},
        {"\x82\x54", std::nullopt}, // full-width ５
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ParseUnsignedField(c.text)) << "[" << c.text << "]";
}

TEST(OptionsRules, UnsignedFieldsOfThePagesGiveTheirMessages)
{
    const struct
    {
        const char* field;
        const char* text;
        unsigned nMin, nMax;
        bool bOk;
        unsigned nValue;
        std::string message;
    } cases[] = {
        {"speed", "20", kWpmFieldMin, kWpmFieldMax, true, 20, ""},
        {"speed", "5", kWpmFieldMin, kWpmFieldMax, true, 5, ""},
        {"speed", "50", kWpmFieldMin, kWpmFieldMax, true, 50, ""},
        {"speed", "-1", kWpmFieldMin, kWpmFieldMax, false, 0, kPositive},
        {"speed", "", kWpmFieldMin, kWpmFieldMax, false, 0, kPositive},
        {"speed", "abc", kWpmFieldMin, kWpmFieldMax, false, 0, kPositive},
        {"speed", "51", kWpmFieldMin, kWpmFieldMax, false, 0, IntRange("5", "50")},
        {"speed", "4", kWpmFieldMin, kWpmFieldMax, false, 0, IntRange("5", "50")},
        {"speed", "0", kWpmFieldMin, kWpmFieldMax, false, 0, IntRange("5", "50")},
        {"speed", "99999999999", kWpmFieldMin, kWpmFieldMax, false, 0, IntRange("5", "50")},
        {"delay", "0", kPttDelayFieldMin, kPttDelayFieldMax, true, 0, ""},
        {"delay", "255", kPttDelayFieldMin, kPttDelayFieldMax, true, 255, ""},
        {"delay", "256", kPttDelayFieldMin, kPttDelayFieldMax, false, 0, IntRange("0", "255")},
        {"delay", "-25", kPttDelayFieldMin, kPttDelayFieldMax, false, 0, kPositive},
        {"GM", "8", kEndGMFieldMin, kEndGMFieldMax, false, 0, IntRange("9", "15")},
        {"GM", "15", kEndGMFieldMin, kEndGMFieldMax, true, 15, ""},
        {"GA", "22", kEndGAFieldMin, kEndGAFieldMax, false, 0, IntRange("15", "21")},
        {"GA", "15", kEndGAFieldMin, kEndGAFieldMax, true, 15, ""},
        {"GE", "10", kEndGEFieldMin, kEndGEFieldMax, false, 0, IntRange("0", "9")},
        {"GE", "0", kEndGEFieldMin, kEndGEFieldMax, true, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " [" + c.text + "]");
        unsigned nValue = 12345;
        const FieldResult r = TakeUnsignedField(c.text, c.nMin, c.nMax, nValue);
        EXPECT_EQ(c.bOk, r.bOk);
        EXPECT_EQ(c.message, r.strMessage);
        EXPECT_EQ(c.bOk ? c.nValue : 12345u, nValue); // untouched when the field fails
    }
}

TEST(OptionsRules, RealFieldTakesADecimalNumber)
{
    const struct
    {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"2.5", 2.5},
        {" 2.5\t", 2.5},
        {"1", 1.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"0", 0.0},
        {".0", 0.0},
        {"-1", -1.0},
        {"+2", 2.0},
        {"1e1", 10.0},
        {"1E+1", 10.0},
        {"2.5e-1", 0.25},
        {"0001.0004", 1.0004},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"0.001e400", HUGE_VAL},
        {"1e-400", 0.0},
        {"1000e-400", 0.0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+.", std::nullopt},
        {"e1", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"2.5s", std::nullopt},
        {"\x82\x51\x81\x44\x82\x54", std::nullopt}, // full-width ２．５
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ParseRealField(c.text)) << "[" << c.text << "]";
}

TEST(OptionsRules, RealFieldsOfThePagesGiveTheirMessages)
{
    const struct
    {
        const char* field;
        const char* text;
        double dMin, dMax;
        bool bOk;
        double dValue;
        std::string message;
    } cases[] = {
        {"CQ", "2.5", kCqIntervalFieldMin, kCqIntervalFieldMax, true, 2.5, ""},
        {"CQ", "1", kCqIntervalFieldMin, kCqIntervalFieldMax, true, 1.0, ""},
        {"CQ", "10", kCqIntervalFieldMin, kCqIntervalFieldMax, true, 10.0, ""},
        {"CQ", "1.0004", kCqIntervalFieldMin, kCqIntervalFieldMax, true, 1.0004, ""},
        {"CQ", "0.999", kCqIntervalFieldMin, kCqIntervalFieldMax, false, 0, RealRange("1", "10")},
        {"CQ", "10.0001", kCqIntervalFieldMin, kCqIntervalFieldMax, false, 0, RealRange("1", "10")},
        {"CQ", "1e400", kCqIntervalFieldMin, kCqIntervalFieldMax, false, 0, RealRange("1", "10")},
        {"CQ", "", kCqIntervalFieldMin, kCqIntervalFieldMax, false, 0, kNumber},
        {"CQ", "2.5 s", kCqIntervalFieldMin, kCqIntervalFieldMax, false, 0, kNumber},
        {"weight", "0", kWeightFieldMin, kWeightFieldMax, true, 0.0, ""},
        {"weight", "5", kWeightFieldMin, kWeightFieldMax, true, 5.0, ""},
        {"weight", "2.2", kWeightFieldMin, kWeightFieldMax, true, 2.2, ""},
        {"weight", "5.01", kWeightFieldMin, kWeightFieldMax, false, 0, RealRange("0", "5")},
        {"weight", "-0.5", kWeightFieldMin, kWeightFieldMax, false, 0, RealRange("0", "5")},
        {"weight", "x", kWeightFieldMin, kWeightFieldMax, false, 0, kNumber},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " [" + c.text + "]");
        double dValue = -99.0;
        const FieldResult r = TakeRealField(c.text, c.dMin, c.dMax, dValue);
        EXPECT_EQ(c.bOk, r.bOk);
        EXPECT_EQ(c.message, r.strMessage);
        EXPECT_EQ(c.bOk ? c.dValue : -99.0, dValue);
    }
}

TEST(OptionsRules, SubstituteLimitCountsBytesSoADoubleByteCharacterIsRefused)
{
    const struct
    {
        const char* text;
        bool bOk;
    } cases[] = {
        {"", true},           {"T", true},         {"\xB1", true}, // half-width ｱ, one byte
        {"TT", false},        {"\x82\x73", false},                 // Ｔ: one character, two bytes
        {"\x82\x60T", false}, {"\x82", true},                      // a lone lead byte is one byte
        {"\x83\x5C", false},                                       // ソ: its second byte is a backslash
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const FieldResult r = CheckMaxBytes(c.text, kSubstFieldMaxBytes);
        EXPECT_EQ(c.bOk, r.bOk);
        EXPECT_EQ(c.bOk ? std::string() : "1" + kMojiInai, r.strMessage);
    }
}

TEST(OptionsRules, NumbersAreShownAsTheOperatorTypesThem)
{
    const struct
    {
        double d;
        const char* text;
    } reals[] = {{2500 * 0.001, "2.5"}, {1.0, "1"},
                 {10.0, "10"},          {1234 * 0.001, "1.234"},
                 {0.5, "0.5"},          {3.0, "3"},
                 {1.3, "1.3"},          {0.0, "0"},
                 {123.456, "123.456"},  {1234567.0, "1.23457e+06"},
                 {-3.5, "-3.5"}};
    for (const auto& c : reals)
        EXPECT_EQ(c.text, FormatRealField(c.d));
    EXPECT_EQ("20", FormatIntField(20));
    EXPECT_EQ("-3", FormatIntField(-3));
    // What is shown reads back as the same value.
    for (int ms = 1000; ms <= 10000; ms += 7)
    {
        const std::optional<double> back = ParseRealField(FormatRealField(ms * 0.001));
        ASSERT_TRUE(back);
        ASSERT_EQ(ms, CqIntervalFromSeconds(*back));
    }
}

TEST(OptionsRules, PitchListIsThePitchOfEachLevel)
{
    const char* const expected[] = {"3906", "1953", "1302", "977", "781", "651", "558",
                                    "488",  "434",  "391",  "355", "326", "300"};
    for (int n = 0; n < kPitchCount; ++n)
    {
        EXPECT_STREQ(expected[n], kPitchTexts[n]);
        EXPECT_EQ(std::to_string(static_cast<int>(std::floor(3906.0 / (n + 1) + 0.5))), kPitchTexts[n]);
    }
    const struct
    {
        int nLevel, nSelection;
    } cases[] = {{0, 0}, {7, 7}, {12, 12}, {-1, -1}, {13, -1}, {14, -1}, {INT_MIN, -1}, {INT_MAX, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nSelection, PitchSelection(c.nLevel)) << c.nLevel;
}

TEST(OptionsRules, KeyerPageWeightsGoToTheNearestHalfAndTheDotStaysBelowTheDash)
{
    const struct
    {
        double dDot, dDash;
        const char* fileDot;
        const char* fileDash;
    } cases[] = {
        {2.2, 2.1, "1.0", "3.0"}, {0.0, 3.2, "0.5", "3.0"},   {1.3, 3.0, "1.5", "3.0"},
        {1.0, 3.0, "1.0", "3.0"}, {0.2, 0.0, "1.0", "3.0"},   {2.0, 2.0, "1.0", "3.0"},
        {0.5, 5.0, "0.5", "5.0"}, {1.24, 4.76, "1.0", "5.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dDot) + "/" + std::to_string(c.dDash));
        const Weights w = RoundWeightsForPage(Weights{c.dDot, c.dDash});
        EXPECT_EQ(c.fileDot, FormatWeight(w.dDot));
        EXPECT_EQ(c.fileDash, FormatWeight(w.dDash));
    }
}

FrameState NumberedMemories()
{
    FrameState s;
    for (int i = 0; i < kMemoriesPerBank; ++i)
    {
        s.m_strMemA[i] = "A" + std::to_string(i);
        s.m_strMemB[i] = "B" + std::to_string(i);
    }
    return s;
}

MemoryBank Texts(const std::string& prefix)
{
    MemoryBank bank;
    for (int i = 0; i < kMemoriesPerBank; ++i)
        bank[i] = prefix + std::to_string(i);
    return bank;
}

TEST(OptionsRules, PageCopyOpensOnBankAWithTheFramesTexts)
{
    const MemoryPageCopy copy(NumberedMemories());
    EXPECT_TRUE(copy.ShowsBankA());
    EXPECT_EQ(Texts("A"), copy.Shown());
    for (int i = 0; i < kMemoriesPerBank; ++i)
    {
        EXPECT_EQ("A" + std::to_string(i), copy.Entry(0, i));
        EXPECT_EQ("B" + std::to_string(i), copy.Entry(1, i));
    }
}

TEST(OptionsRules, BankRadiosKeepTheEditsOfTheBankTheyLeave)
{
    MemoryPageCopy copy(NumberedMemories());
    // 応答 while Bank-A is shown: nothing happens, the edits are not taken.
    EXPECT_FALSE(copy.ClickBankA(Texts("x")));
    EXPECT_EQ(Texts("A"), copy.Shown());

    // 呼出: the edited Bank-A is kept, Bank-B comes to the edits.
    std::optional<MemoryBank> shown = copy.ClickBankB(Texts("editedA"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(Texts("B"), *shown);
    EXPECT_FALSE(copy.ShowsBankA());
    EXPECT_EQ("editedA0", copy.Entry(0, 0));
    EXPECT_EQ("editedA11", copy.Entry(0, 11));

    // 呼出 again: nothing.
    EXPECT_FALSE(copy.ClickBankB(Texts("y")));
    EXPECT_EQ("B3", copy.Entry(1, 3));

    // Back to 応答: the edited Bank-B is kept and the edited Bank-A comes back.
    shown = copy.ClickBankA(Texts("editedB"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(Texts("editedA"), *shown);
    EXPECT_TRUE(copy.ShowsBankA());
    EXPECT_EQ("editedB7", copy.Entry(1, 7));
}

TEST(OptionsRules, OkTakesTheShownEditsAndShowsTheOtherBank)
{
    MemoryPageCopy copy(NumberedMemories());
    EXPECT_EQ(Texts("B"), copy.TakeEditsAndSwitch(Texts("okA")));
    EXPECT_FALSE(copy.ShowsBankA());
    EXPECT_EQ("okA4", copy.Entry(0, 4));
    EXPECT_EQ("B4", copy.Entry(1, 4));

    EXPECT_EQ(Texts("okA"), copy.TakeEditsAndSwitch(Texts("okB")));
    EXPECT_TRUE(copy.ShowsBankA());
    EXPECT_EQ("okB4", copy.Entry(1, 4));
    EXPECT_EQ("okA4", copy.Entry(0, 4));
}

TEST(OptionsRules, MemoriesAreStoredIndexByIndexBankAFirstEndingWithBankBIndex11)
{
    const std::array<MemorySlot, kMemoryCount> order = MemoryStoreOrder();
    std::set<std::pair<int, int>> seen;
    for (int k = 0; k < kMemoryCount; ++k)
    {
        EXPECT_EQ(k / 2, order[k].nIndex) << k;
        EXPECT_EQ(k % 2, order[k].nBank) << k;
        seen.insert({order[k].nBank, order[k].nIndex});
    }
    EXPECT_EQ(24u, seen.size());
    EXPECT_EQ(1, order.back().nBank);
    EXPECT_EQ(11, order.back().nIndex);
}

} // namespace
