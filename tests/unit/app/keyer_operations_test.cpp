// The frame's keyer operations: what each sends to the keyer, what it stores, and that an absent entry
// point is never called.
#include "app/keyer_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every call the keyer received, as "name(args)".
std::vector<std::string> g_calls;
int g_nOpenResult = 3;
int g_nVersionResult = 23;

std::string Call(const char* name, std::initializer_list<int> args)
{
    std::string text = std::string(name) + "(";
    bool bFirst = true;
    for (int n : args)
    {
        if (!bFirst)
            text += ",";
        text += std::to_string(n);
        bFirst = false;
    }
    return text + ")";
}

int MORVIK_CALL RecOpen(int n)
{
    g_calls.push_back(Call("Open", {n}));
    return g_nOpenResult;
}
int MORVIK_CALL RecClose(int id)
{
    g_calls.push_back(Call("Close", {id}));
    return 0;
}
int MORVIK_CALL RecSetWPM(int id, int n)
{
    g_calls.push_back(Call("SetWPM", {id, n}));
    return 0;
}
int MORVIK_CALL RecSetPTTParam(int id, int a, int b)
{
    g_calls.push_back(Call("SetPTTParam", {id, a, b}));
    return 0;
}
int MORVIK_CALL RecSetPaddle(int id, int n)
{
    g_calls.push_back(Call("SetPaddle", {id, n}));
    return 0;
}
int MORVIK_CALL RecSetSideTone(int id, int n)
{
    g_calls.push_back(Call("SetSideTone", {id, n}));
    return 0;
}
int MORVIK_CALL RecSetWeight(int id, int a, int b)
{
    g_calls.push_back(Call("SetWeight", {id, a, b}));
    return 0;
}
int MORVIK_CALL RecGetVersion(int id)
{
    g_calls.push_back(Call("GetVersion", {id}));
    return g_nVersionResult;
}
int MORVIK_CALL RecSetCallbackWindow(int id, MorvikWindow)
{
    g_calls.push_back(Call("SetCallbackWindow", {id}));
    return 0;
}
int MORVIK_CALL RecPutChar(int id, int n)
{
    g_calls.push_back(Call("PutChar", {id, n}));
    return 0;
}
int MORVIK_CALL RecPutCode(int id, int n)
{
    g_calls.push_back(Call("PutCode", {id, n}));
    return 0;
}
int MORVIK_CALL RecTxCancel(int id)
{
    g_calls.push_back(Call("TxCancel", {id}));
    return 0;
}
int MORVIK_CALL RecWriteData(int id, int a, int b)
{
    g_calls.push_back(Call("WriteData", {id, a, b}));
    return 0;
}

KeyerApi Recorder()
{
    KeyerApi k;
    k.morvikOpen = &RecOpen;
    k.morvikClose = &RecClose;
    k.morvikPutChar = &RecPutChar;
    k.morvikPutCode = &RecPutCode;
    k.morvikTxCancel = &RecTxCancel;
    k.morvikSetWPM = &RecSetWPM;
    k.morvikSetPTTParam = &RecSetPTTParam;
    k.morvikSetPaddle = &RecSetPaddle;
    k.morvikSetSideTone = &RecSetSideTone;
    k.morvikSetWeight = &RecSetWeight;
    k.morvikGetVersion = &RecGetVersion;
    k.morvikSetCallbackWindow = &RecSetCallbackWindow;
    k.morvikWriteData = &RecWriteData;
    return k;
}

class KeyerOperations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_nOpenResult = 3;
        g_nVersionResult = 23;
        state.m_nKeyerId = 5;
    }
    FrameState state;
    KeyerApi keyer = Recorder();
};

TEST_F(KeyerOperations, SetWpmStoresAndSends)
{
    SetWpm(state, keyer, 33);
    EXPECT_EQ(33, state.m_nWpm);
    EXPECT_EQ(std::vector<std::string>{"SetWPM(5,33)"}, g_calls);
}

struct PttCase
{
    int bOn, nBefore, nAfter;
    std::string expected;
};

TEST_F(KeyerOperations, PttParamsAreMaskedToOneByteAndZeroWhenOff)
{
    const PttCase cases[] = {
        {1, 25, 200, "SetPTTParam(5,25,200)"},    {1, 0, 0, "SetPTTParam(5,0,0)"},
        {1, 255, 255, "SetPTTParam(5,255,255)"},  {1, 256, 300, "SetPTTParam(5,0,44)"},
        {1, 511, 1000, "SetPTTParam(5,255,232)"}, {2, 10, 20, "SetPTTParam(5,10,20)"}, // any nonzero is on
        {0, 25, 200, "SetPTTParam(5,0,0)"},       {0, 300, 300, "SetPTTParam(5,0,0)"},
    };
    for (const PttCase& c : cases)
    {
        SCOPED_TRACE(c.expected + " on=" + std::to_string(c.bOn));
        g_calls.clear();
        ApplyPttParams(state, keyer, c.bOn, c.nBefore, c.nAfter);
        EXPECT_EQ(std::vector<std::string>{c.expected}, g_calls);
        // The members keep the values as given, unmasked, also when off.
        EXPECT_EQ(c.bOn, state.m_bPtt);
        EXPECT_EQ(c.nBefore, state.m_nPttDelayP);
        EXPECT_EQ(c.nAfter, state.m_nPttDelayA);
    }
}

TEST_F(KeyerOperations, PaddleReverseSendsTheLowByte)
{
    const struct
    {
        int bOn;
        std::string expected;
    } cases[] = {{1, "SetPaddle(5,1)"}, {0, "SetPaddle(5,0)"}, {0x101, "SetPaddle(5,1)"}};
    for (const auto& c : cases)
    {
        g_calls.clear();
        ApplyPaddleReverse(state, keyer, c.bOn);
        EXPECT_EQ(std::vector<std::string>{c.expected}, g_calls);
        EXPECT_EQ(c.bOn, state.m_bPaddleRvs);
    }
}

TEST_F(KeyerOperations, SideToneSendsLevelPlusOneOrZero)
{
    const struct
    {
        int bOn, nLevel;
        std::string expected;
    } cases[] = {
        {1, 7, "SetSideTone(5,8)"}, {1, 0, "SetSideTone(5,1)"},  {1, -1, "SetSideTone(5,0)"},
        {0, 7, "SetSideTone(5,0)"}, {0, -1, "SetSideTone(5,0)"}, {1, 15, "SetSideTone(5,16)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        g_calls.clear();
        ApplySideTone(state, keyer, c.bOn, c.nLevel);
        EXPECT_EQ(std::vector<std::string>{c.expected}, g_calls);
        EXPECT_EQ(c.bOn, state.m_bSideTone);
        EXPECT_EQ(c.nLevel, state.m_nToneLevel);
    }
}

TEST_F(KeyerOperations, WeightsGoAsRoundedHalfSpaces)
{
    const struct
    {
        double dDot, dDash;
        std::string expected;
    } cases[] = {
        {1.0, 3.0, "SetWeight(5,2,6)"}, {1.25, 3.0, "SetWeight(5,3,6)"}, {1.2, 2.74, "SetWeight(5,2,5)"},
        {0.5, 4.5, "SetWeight(5,1,9)"}, {0.0, 0.0, "SetWeight(5,0,0)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        g_calls.clear();
        ApplyWeights(state, keyer, c.dDot, c.dDash);
        EXPECT_EQ(std::vector<std::string>{c.expected}, g_calls);
    }
}

TEST_F(KeyerOperations, HookActionIsTwoWhenKeysAreNotTaken)
{
    const struct
    {
        int bSpy, z, expected;
    } cases[] = {{1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {0, 0, 2}, {0, 1, 2}, {5, 1, 1}};
    for (const auto& c : cases)
    {
        state.m_bSpyHlKey = c.bSpy;
        EXPECT_EQ(c.expected, HookActionFor(state, c.z)) << c.bSpy << " " << c.z;
    }
}

TEST_F(KeyerOperations, OpenKeyerSendsTheSettingsInOrder)
{
    state.m_nKeyerId = -1;
    state.m_nWpm = 22;
    state.m_bPtt = 1;
    state.m_nPttDelayP = 25;
    state.m_nPttDelayA = 300;
    state.m_bPaddleRvs = 0;
    state.m_bSideTone = 1;
    state.m_nToneLevel = 4;
    EXPECT_EQ("MORVIK Ver.2.3", OpenKeyer(state, keyer, Weights{1.25, 3.0}));
    EXPECT_EQ(3, state.m_nKeyerId);
    const std::vector<std::string> expected = {
        "Open(0)",          "SetWPM(3,22)",     "SetPTTParam(3,25,44)", "SetPaddle(3,0)",
        "SetSideTone(3,5)", "SetWeight(3,3,6)", "GetVersion(3)",
    };
    EXPECT_EQ(expected, g_calls);
    // The members are those it was started with.
    EXPECT_EQ(300, state.m_nPttDelayA);
    EXPECT_EQ(22, state.m_nWpm);
}

TEST_F(KeyerOperations, OpenKeyerWithoutInterfaceStillSendsAndReadsTheVersion)
{
    g_nOpenResult = -1;
    g_nVersionResult = -1;
    state.m_nKeyerId = -1;
    EXPECT_EQ("MORVIK Ver.?", OpenKeyer(state, keyer, Weights{}));
    EXPECT_EQ(-1, state.m_nKeyerId);
    ASSERT_EQ(7u, g_calls.size());
    EXPECT_EQ("SetWPM(-1,20)", g_calls[1]);
    EXPECT_EQ("GetVersion(-1)", g_calls[6]);
}

TEST_F(KeyerOperations, VersionZeroOrNegativeIsUnknown)
{
    const struct
    {
        int v;
        std::string expected;
    } cases[] = {{0, "MORVIK Ver.?"}, {-1, "MORVIK Ver.?"}, {10, "MORVIK Ver.1.0"}, {5, "MORVIK Ver..5"}};
    for (const auto& c : cases)
    {
        g_nVersionResult = c.v;
        state.m_nKeyerId = -1;
        EXPECT_EQ(c.expected, OpenKeyer(state, keyer, Weights{})) << c.v;
    }
}

TEST_F(KeyerOperations, AbsentEntriesAreNeverCalled)
{
    const KeyerApi none;
    state.m_nKeyerId = -1;
    EXPECT_EQ("MORVIK Ver.?", OpenKeyer(state, none, Weights{}));
    EXPECT_EQ(-1, state.m_nKeyerId);
    SetWpm(state, none, 40);
    ApplyPttParams(state, none, 1, 30, 40);
    ApplyPaddleReverse(state, none, 1);
    ApplySideTone(state, none, 1, 3);
    ApplyWeights(state, none, 1.0, 3.0);
    CloseKeyer(state, none);
    EXPECT_TRUE(g_calls.empty());
    // The members still change: the options sheet's choices are kept without a keyer.
    EXPECT_EQ(40, state.m_nWpm);
    EXPECT_EQ(30, state.m_nPttDelayP);
    EXPECT_EQ(3, state.m_nToneLevel);
}

TEST_F(KeyerOperations, EachEntryAloneIsTheOnlyOneCalled)
{
    // With only the version entry bound the open is skipped and the id stays -1.
    KeyerApi onlyVersion;
    onlyVersion.morvikGetVersion = &RecGetVersion;
    state.m_nKeyerId = -1;
    EXPECT_EQ("MORVIK Ver.2.3", OpenKeyer(state, onlyVersion, Weights{}));
    EXPECT_EQ(std::vector<std::string>{"GetVersion(-1)"}, g_calls);

    g_calls.clear();
    KeyerApi onlyOpen;
    onlyOpen.morvikOpen = &RecOpen;
    EXPECT_EQ("MORVIK Ver.?", OpenKeyer(state, onlyOpen, Weights{}));
    EXPECT_EQ(std::vector<std::string>{"Open(0)"}, g_calls);
    EXPECT_EQ(3, state.m_nKeyerId);
    CloseKeyer(state, onlyOpen); // no close entry: nothing called, the id is still released
    EXPECT_EQ(-1, state.m_nKeyerId);
    EXPECT_EQ(std::vector<std::string>{"Open(0)"}, g_calls);
}

TEST_F(KeyerOperations, CloseKeyerClosesAnOpenInterfaceOnce)
{
    state.m_nKeyerId = 2;
    CloseKeyer(state, keyer);
    EXPECT_EQ(-1, state.m_nKeyerId);
    CloseKeyer(state, keyer);
    EXPECT_EQ(std::vector<std::string>{"Close(2)"}, g_calls);
}

} // namespace

TEST_F(KeyerOperations, ArrivalOpensTheKeyerWhenNoneIsOpenOrTheOpenOneIsLost)
{
    const struct
    {
        const char* name;
        int nId;        // interface before the arrival
        int bLost;      // whether it was found lost
        int nOpen;      // what morvikOpen gives
        bool bReopened; // what the call returns
        std::vector<std::string> calls;
    } cases[] = {
        {"none open, a keyer arrives",
         -1,
         0,
         0,
         true,
         {"Open(0)", "SetWPM(0,20)", "SetPTTParam(0,25,200)", "SetPaddle(0,1)", "SetSideTone(0,8)",
          "SetWeight(0,2,6)", "GetVersion(0)"}},
        {"the open one is lost",
         3,
         1,
         1,
         true,
         {"Close(3)", "Open(0)", "SetWPM(1,20)", "SetPTTParam(1,25,200)", "SetPaddle(1,1)",
          "SetSideTone(1,8)", "SetWeight(1,2,6)", "GetVersion(1)"}},
        {"the keyer in use is still there", 3, 0, 1, false, {}},
        {"another kind of device arrives",
         -1,
         0,
         -1,
         false,
         {"Open(0)", "SetWPM(-1,20)", "SetPTTParam(-1,25,200)", "SetPaddle(-1,1)", "SetSideTone(-1,8)",
          "SetWeight(-1,2,6)", "GetVersion(-1)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        state = FrameState();
        state.m_nKeyerId = c.nId;
        state.m_bKeyerLost = c.bLost;
        g_nOpenResult = c.nOpen;
        std::string version = "unchanged";
        EXPECT_EQ(c.bReopened, ReopenKeyerOnArrival(state, keyer, Weights{1.0, 3.0}, &version));
        EXPECT_EQ(c.calls, g_calls);
        EXPECT_EQ(c.bReopened ? "MORVIK Ver.2.3" : "unchanged", version);
        EXPECT_EQ(c.bReopened ? c.nOpen : c.nId, state.m_nKeyerId);
        if (c.bReopened)
        {
            EXPECT_EQ(0, state.m_bKeyerLost);
        }
    }
}

TEST_F(KeyerOperations, ArrivalWithoutAnOpenEntryCallsNothing)
{
    const KeyerApi none;
    state.m_nKeyerId = -1;
    std::string version = "unchanged";
    EXPECT_FALSE(ReopenKeyerOnArrival(state, none, Weights{}, &version));
    EXPECT_EQ("unchanged", version);
}
