// The emulated morvik.dll loaded by name as the program loads the real one: settings reports,
// text keyed in order with KeyerNotify pacing to a real window, paddle echo, close while the
// reader waits, unplugging.
#include "keyer/morse_table.h"
#include "keyer_window_win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using EmuPaddle = int(__stdcall*)(int, int);
using EmuKeyer = int(__stdcall*)(int);
using EmuKeyedText = int(__stdcall*)(int, char*, int);
using EmuLastCommand = int(__stdcall*)(int, unsigned char*);
using EmuReportsTaken = int(__stdcall*)(int);
using EmuWaitForReader = int(__stdcall*)(int);

MorvikLibrary g_lib;
int g_nId = -1;

std::string KeyedText()
{
    char buffer[1024];
    g_lib.Extra<EmuKeyedText>("morvikEmuKeyedText")(0, buffer, sizeof buffer);
    return buffer;
}

// The library's reader has taken every report the keyer sent and told the window what it had to (the
// window thread, not pumping, misses what it was told).
bool ReaderDone()
{
    auto wait = g_lib.Extra<EmuWaitForReader>("morvikEmuWaitForReader");
    return wait && wait(5000) != 0;
}

// The StatusReports the reader has taken, repeats included; -1 without the export.
int ReportsTaken()
{
    auto taken = g_lib.Extra<EmuReportsTaken>("morvikEmuReportsTaken");
    return taken ? taken(0) : -1;
}

// Waits, without taking any message, until cond holds.
template <typename Cond> bool WaitWithoutPumping(Cond cond, int timeoutMs)
{
    const LARGE_INTEGER start = Now();
    while (!cond())
    {
        if (MillisecondsSince(start) > timeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}

long FileSize(const char* name)
{
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

class EmulatedMorvik : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(g_lib.Load()) << GetLastError();
        s_pWindow = new KeyerWindow;
        s_pWindow->pLib = &g_lib;
    }
    static void TearDownTestSuite()
    {
        delete s_pWindow;
        s_pWindow = nullptr;
        g_lib.Unload();
    }
    // Tells the window which interface it feeds, and gives it.
    static KeyerWindow& Window()
    {
        s_pWindow->nId = g_nId;
        return *s_pWindow;
    }
    static KeyerWindow* s_pWindow;
};
KeyerWindow* EmulatedMorvik::s_pWindow = nullptr;
} // namespace

TEST_F(EmulatedMorvik, OpensAndTakesItsSettings)
{
    ASSERT_EQ(g_lib.nBound, 18);
    g_nId = g_lib.morvikOpen(0);
    ASSERT_EQ(g_nId, 0);
    EXPECT_EQ(g_lib.morvikOpen(0), -1); // one keyer, already held
    EXPECT_EQ(g_lib.morvikGetVersion(g_nId), 23);
    auto lastCommand = g_lib.Extra<EmuLastCommand>("morvikEmuLastCommand");
    ASSERT_NE(lastCommand, nullptr);
    const int nId = g_nId;
    struct Case
    {
        const char* name;
        std::function<int()> call;
        std::vector<unsigned char> last; // the report the keyer received last
    };
    const Case cases[] = {
        {"SetWPM 50", [=] { return g_lib.morvikSetWPM(nId, 50); }, {0, 0x24, 12, 0, 0, 0, 0, 0}},
        {"SetWeight 2 6", [=] { return g_lib.morvikSetWeight(nId, 2, 6); }, {0, 0x20, 12, 2, 6, 2, 7, 0}},
        {"SetPTTParam 25 200",
         [=] { return g_lib.morvikSetPTTParam(nId, 25, 200); },
         {0, 0x22, 25, 200, 0, 0, 0, 0}},
        {"SetPaddle 1", [=] { return g_lib.morvikSetPaddle(nId, 1); }, {0, 0x26, 0, 0, 1, 0, 0, 0}},
        {"SetSideTone 5", [=] { return g_lib.morvikSetSideTone(nId, 5); }, {0, 0x20, 12, 2, 6, 2, 5, 0}},
        {"SetPTT 1", [=] { return g_lib.morvikSetPTT(nId, 1); }, {0, 0x35, 0, 1, 0, 0, 0, 0}},
        {"WriteData 0 FF",
         [=] { return g_lib.morvikWriteData(nId, 0, 0xFF); },
         {0, 0x01, 0xFF, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);
        unsigned char report[8] = {};
        EXPECT_GT(lastCommand(0, report), 0);
        EXPECT_EQ(std::vector<unsigned char>(report, report + 8), c.last);
    }
    EXPECT_EQ(g_lib.morvikGetWPM(g_nId), 50);
    EXPECT_EQ(g_lib.morvikReadData(g_nId, 0), 255);
    EXPECT_EQ(g_lib.morvikSetWPM(g_nId, 51), -1);
    EXPECT_EQ(g_lib.morvikSetCallbackWindow(g_nId, nullptr), -1);
}

TEST_F(EmulatedMorvik, CloseWhileTheReaderWaitsIsQuick)
{
    ASSERT_EQ(g_nId, 0);
    ASSERT_TRUE(ReaderDone()); // the reader is blocked in its read
    const LARGE_INTEGER start = Now();
    EXPECT_EQ(g_lib.morvikClose(g_nId), 0);
    EXPECT_LT(MillisecondsSince(start), 2000.0);
    EXPECT_EQ(g_lib.morvikGetWPM(g_nId), -1);
    g_nId = g_lib.morvikOpen(0);
    ASSERT_EQ(g_nId, 0);
    EXPECT_EQ(g_lib.morvikGetWPM(g_nId), 20); // a new interface: settings from the start
    EXPECT_EQ(g_lib.morvikSetWPM(g_nId, 50), 0);
}

TEST_F(EmulatedMorvik, KeysTextInOrderPacedByKeyerNotify)
{
    ASSERT_EQ(g_nId, 0);
    const long nLogBefore = FileSize("morvik_emulated.log");
    KeyerWindow& window = Window();
    ASSERT_EQ(g_lib.morvikSetCallbackWindow(g_nId, window.Handle()), 0);
    const std::string text = "CQ CQ DE JA1ZLK JA1ZLK K";
    const size_t nKeyedBefore = KeyedText().size();
    window.notices.clear();
    window.Send(text);
    ASSERT_TRUE(PumpUntil([&] { return KeyedText().size() >= nKeyedBefore + text.size(); }, 30000))
        << KeyedText();
    EXPECT_EQ(KeyedText().substr(nKeyedBefore), text);
    ASSERT_TRUE(
        PumpUntil([&] { return !window.notices.empty() && window.notices.back().lParam == 0; }, 2000));
    for (const KeyerNotice& n : window.notices)
    {
        EXPECT_EQ(n.wParam, 0u);
        EXPECT_GE(n.lParam, 0);
        EXPECT_LE(n.lParam, 14);
    }
    EXPECT_GE(window.notices.size(), text.size());
    EXPECT_EQ(g_lib.morvikIsTxBusy(g_nId), 0);
    EXPECT_GT(FileSize("morvik_emulated.log"), nLogBefore);
}

TEST_F(EmulatedMorvik, PaddleCharactersArriveAsCodes)
{
    ASSERT_EQ(g_nId, 0);
    auto paddle = g_lib.Extra<EmuPaddle>("morvikEmuPaddle");
    auto release = g_lib.Extra<EmuKeyer>("morvikEmuPaddleRelease");
    ASSERT_TRUE(paddle && release);
    std::vector<KeyerNotice>& notices = Window().notices;
    notices.clear();
    for (char c : std::string("5NN"))
    {
        const unsigned char code = MorseCodeOf(static_cast<unsigned char>(c));
        const size_t nBefore = notices.size();
        paddle(0, code);
        ASSERT_TRUE(PumpUntil([&] { return notices.size() > nBefore; }, 2000)) << c;
        EXPECT_EQ(notices.back().wParam, code) << c;
        EXPECT_EQ(notices.back().lParam, 15);
    }
    EXPECT_EQ(g_lib.morvikIsTxBusy(g_nId), 15);
    release(0);
    ASSERT_TRUE(PumpUntil([&] { return notices.back().lParam == 0; }, 2000));
    EXPECT_EQ(notices.back().wParam, 0u);
}

// The window's thread is busy (a long log laid out again, say) exactly when the keyer reports that
// it has keyed everything: the report times out unseen, yet the window still learns the queue is 0.
TEST_F(EmulatedMorvik, WindowBusyAtTheLastReportStillLearnsTheQueueIsEmpty)
{
    ASSERT_EQ(g_nId, 0);
    KeyerWindow& window = Window();
    ASSERT_EQ(g_lib.morvikSetCallbackWindow(g_nId, window.Handle()), 0);
    for (int nRun = 0; nRun < 3; ++nRun)
    {
        SCOPED_TRACE(nRun);
        window.notices.clear();
        window.Send("TEST E");
        // Pump until only the last character is left in the keyer, then stop answering.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return window.strPending.empty() && !window.notices.empty() &&
                       window.notices.back().lParam == 1;
            },
            5000));
        // The keyer ends the E and the reader has tried to tell the window, which takes nothing.
        ASSERT_TRUE(WaitWithoutPumping([] { return g_lib.morvikIsTxBusy(g_nId) == 0; }, 5000));
        ASSERT_TRUE(ReaderDone());
        ASSERT_EQ(window.notices.back().lParam, 1); // nothing was delivered meanwhile
        EXPECT_TRUE(PumpUntil([&] { return window.notices.back().lParam == 0; }, 2000));
    }
}

// Characters keyed with the paddle while the window's thread is busy reach it afterwards, in order.
TEST_F(EmulatedMorvik, PaddleCodesWhileTheWindowIsBusyStillArrive)
{
    ASSERT_EQ(g_nId, 0);
    auto paddle = g_lib.Extra<EmuPaddle>("morvikEmuPaddle");
    auto release = g_lib.Extra<EmuKeyer>("morvikEmuPaddleRelease");
    ASSERT_TRUE(paddle && release);
    std::vector<KeyerNotice>& notices = Window().notices;
    notices.clear();
    const std::string text = "TU";
    for (char c : text)
    {
        paddle(0, MorseCodeOf(static_cast<unsigned char>(c)));
        // The reader has been through the code's report: no message is taken meanwhile, so its
        // notification timed out unseen.
        ASSERT_TRUE(ReaderDone()) << c;
    }
    std::vector<WPARAM> codes;
    PumpUntil(
        [&]
        {
            codes.clear();
            for (const KeyerNotice& n : notices)
                if (n.wParam != 0)
                    codes.push_back(n.wParam);
            return codes.size() >= text.size();
        },
        2000);
    EXPECT_EQ(codes, (std::vector<WPARAM>{MorseCodeOf('T'), MorseCodeOf('U')}));
    release(0);
    ASSERT_TRUE(PumpUntil([&] { return notices.back().lParam == 0; }, 2000));
}

// A window that does not answer for a long time is tried once per report; once it answers again it
// gets the state once, not a message for every report it missed.
TEST_F(EmulatedMorvik, WindowThatStopsAnsweringIsNotFloodedAfterwards)
{
    ASSERT_EQ(g_nId, 0);
    KeyerWindow& window = Window();
    ASSERT_EQ(g_lib.morvikSetCallbackWindow(g_nId, window.Handle()), 0);
    ASSERT_GE(ReportsTaken(), 0);
    window.notices.clear();
    window.Send("EE");
    ASSERT_TRUE(PumpUntil([&] { return !window.notices.empty(); }, 2000));
    // The window takes nothing while the keyer ends and repeats its status: the reader has been through
    // the report of the end and fifteen repeats after it, each tried on the window once.
    ASSERT_TRUE(WaitWithoutPumping([] { return g_lib.morvikIsTxBusy(g_nId) == 0; }, 5000));
    const int nEnd = ReportsTaken();
    ASSERT_TRUE(WaitWithoutPumping([&] { return ReportsTaken() > nEnd + 15; }, 10000));
    ASSERT_EQ(g_lib.morvikIsTxBusy(g_nId), 0);
    // Answering again, through five more reports.
    const size_t nBefore = window.notices.size();
    const int nMissed = ReportsTaken();
    ASSERT_TRUE(PumpUntil([&] { return ReportsTaken() > nMissed + 5; }, 10000));
    ASSERT_GT(window.notices.size(), nBefore);
    EXPECT_LE(window.notices.size() - nBefore, 2u);
    EXPECT_EQ(window.notices.back().lParam, 0);
}

TEST_F(EmulatedMorvik, UnpluggedWhileSending)
{
    ASSERT_EQ(g_nId, 0);
    auto unplug = g_lib.Extra<EmuKeyer>("morvikEmuUnplug");
    ASSERT_NE(unplug, nullptr);
    KeyerWindow& window = Window();
    window.strPending = "TEST TEST TEST";
    g_lib.morvikPutChar(g_nId, 'V');
    ASSERT_TRUE(PumpUntil([] { return g_lib.morvikIsTxBusy(g_nId) >= 2; }, 2000));
    const size_t nBefore = window.notices.size();
    unplug(0);
    // The reader's read fails: the window is told once, by a posted notification, that it is gone.
    ASSERT_TRUE(PumpUntil(
        [&] { return window.notices.size() > nBefore && window.notices.back().wParam == kNotifyGone; },
        1000));
    EXPECT_EQ(window.notices.back().full, static_cast<WPARAM>(kNotifyGone));
    EXPECT_EQ(window.notices.back().lParam, 0);
    const size_t nNotices = window.notices.size();
    EXPECT_EQ(g_lib.morvikPutCode(g_nId, 0x40), -1);
    EXPECT_EQ(g_lib.morvikPutChar(g_nId, 'E'), -1);
    EXPECT_EQ(g_lib.morvikTxCancel(g_nId), -1);
    // Whatever was posted to the window by now has come: nothing after it.
    ASSERT_TRUE(PumpPostedBefore(window, 2000));
    EXPECT_EQ(window.notices.size(), nNotices);
    EXPECT_EQ(g_lib.morvikIsTxBusy(g_nId), -1);
    EXPECT_EQ(g_lib.morvikGetWPM(g_nId), 50);
    const LARGE_INTEGER start = Now();
    EXPECT_EQ(g_lib.morvikClose(g_nId), 0);
    EXPECT_LT(MillisecondsSince(start), 2000.0);
    EXPECT_EQ(g_lib.morvikIsTxBusy(g_nId), -1);
    EXPECT_EQ(g_lib.morvikOpen(0), -1);
}
