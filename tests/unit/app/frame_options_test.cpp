// The frame's getters and setters used by the options sheet: what empty texts, intervals outside
// 1 ... 10 seconds and memories outside the two banks mean.
#include "app/frame_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

struct TextSetterCase
{
    const char* name;
    void (*set)(FrameState&, const std::string&);
    std::string (*get)(const FrameState&);
    std::string FrameState::*member;
    bool bEmptyClears; // false: an empty text leaves the member as it was
};

const TextSetterCase kTextSetters[] = {
    {"MyCall", SetMyCall, GetMyCall, &FrameState::m_strMyCall, false},
    {"Number", SetNumber, GetNumber, &FrameState::m_strNumber, true},
    {"Subst0", SetSubst0, GetSubst0, &FrameState::m_strSubst0, false},
    {"Subst1", SetSubst1, GetSubst1, &FrameState::m_strSubst1, false},
    {"Subst9", SetSubst9, GetSubst9, &FrameState::m_strSubst9, false},
};

TEST(FrameOptions, TextSettersTakeATextAndTreatAnEmptyOneByTheirRule)
{
    for (const TextSetterCase& c : kTextSetters)
    {
        SCOPED_TRACE(c.name);
        FrameState s;
        s.*c.member = "OLD";
        EXPECT_EQ("OLD", c.get(s));

        c.set(s, "JA1ZLK");
        EXPECT_EQ("JA1ZLK", s.*c.member);
        EXPECT_EQ("JA1ZLK", c.get(s));

        c.set(s, "");
        EXPECT_EQ(c.bEmptyClears ? "" : "JA1ZLK", s.*c.member);

        // Each setter writes its own member only.
        for (const TextSetterCase& other : kTextSetters)
        {
            if (other.member != c.member)
            {
                EXPECT_EQ(FrameState().*other.member, s.*other.member) << other.name;
            }
        }
    }
}

TEST(FrameOptions, TextSettersKeepDoubleByteTextAsIs)
{
    FrameState s;
    const std::string kana = "\x83\x65\x83\x58\x83\x67"; // テスト
    SetMyCall(s, kana);
    SetSubst0(s, "\x82\x6E"); // Ｏ
    EXPECT_EQ(kana, GetMyCall(s));
    EXPECT_EQ("\x82\x6E", GetSubst0(s));
}

TEST(FrameOptions, GetMemoryGivesTheEntryOfBankAndIndexAndEmptyOutside)
{
    FrameState s;
    for (int i = 0; i < kMemoriesPerBank; ++i)
    {
        s.m_strMemA[i] = "A" + std::to_string(i);
        s.m_strMemB[i] = "B" + std::to_string(i);
    }
    struct Case
    {
        int nBank, nIndex;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "A0"}, {0, 11, "A11"}, {1, 0, "B0"}, {1, 11, "B11"}, {1, 5, "B5"}, {-1, 0, ""},
        {2, 0, ""},   {0, -1, ""},    {0, 12, ""},  {1, 12, ""},    {5, 99, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GetMemory(s, c.nBank, c.nIndex)) << c.nBank << "," << c.nIndex;
}

TEST(FrameOptions, SetMemoryStoresNamedEntriesAndAsksForTheBarOnlyAfterTheLast)
{
    struct Case
    {
        int nBank, nIndex;
        bool bStored, bShowBar;
    };
    const Case cases[] = {
        {0, 0, true, false},   {0, 11, true, false},  {1, 0, true, false},   {1, 10, true, false},
        {1, 11, true, true},   {-1, 0, false, false}, {2, 11, false, false}, {0, 12, false, false},
        {1, -1, false, false}, {1, 12, false, false},
    };
    for (const Case& c : cases)
    {
        FrameState s;
        const FrameState before = s;
        EXPECT_EQ(c.bShowBar, SetMemory(s, c.nBank, c.nIndex, "NEW")) << c.nBank << "," << c.nIndex;
        EXPECT_EQ(c.bStored ? "NEW" : "", GetMemory(s, c.nBank, c.nIndex)) << c.nBank << "," << c.nIndex;
        if (!c.bStored)
        {
            EXPECT_EQ(before.m_strMemA, s.m_strMemA);
            EXPECT_EQ(before.m_strMemB, s.m_strMemB);
        }
    }
}

TEST(FrameOptions, CqIntervalIsShownInSeconds)
{
    const struct
    {
        int nMs;
        double dSeconds;
    } cases[] = {{2500, 2.5}, {1000, 1.0}, {10000, 10.0}, {1234, 1.234}, {0, 0.0}, {123456, 123.456}};
    for (const auto& c : cases)
    {
        FrameState s;
        s.m_nCqInterval = c.nMs;
        EXPECT_DOUBLE_EQ(c.dSeconds, GetCqIntervalSec(s)) << c.nMs;
    }
}

TEST(FrameOptions, CqIntervalIsTakenToTheNearestMillisecondWithinOneToTenSeconds)
{
    const int kUnchanged = 4321;
    const struct
    {
        double dSeconds;
        int nExpectedMs;
    } cases[] = {{2.5, 2500},           {1.0004, 1000},        {1.0, 1000},        {10.0, 10000},
                 {2.0006, 2001},        {9.9994, 9999},        {9.9996, 10000},    {0.9999, kUnchanged},
                 {10.0001, kUnchanged}, {0.0, kUnchanged},     {-2.5, kUnchanged}, {100.0, kUnchanged},
                 {NAN, kUnchanged},     {INFINITY, kUnchanged}};
    for (const auto& c : cases)
    {
        FrameState s;
        s.m_nCqInterval = kUnchanged;
        SetCqIntervalSec(s, c.dSeconds);
        EXPECT_EQ(c.nExpectedMs, s.m_nCqInterval) << c.dSeconds;
    }
}

TEST(FrameOptions, GreetingHoursAndCwAlwaysAreStoredAsGiven)
{
    FrameState s;
    SetGreetingHours(s, 11, 17, 3);
    EXPECT_EQ(11, s.m_nEndGM);
    EXPECT_EQ(17, s.m_nEndGA);
    EXPECT_EQ(3, s.m_nEndGE);
    SetCwAlways(s, 1);
    EXPECT_EQ(1, s.m_bCwAlways);
    SetCwAlways(s, 0);
    EXPECT_EQ(0, s.m_bCwAlways);
}

} // namespace
