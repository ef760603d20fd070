// The real morvik.dll over the virtual keyer device: found through the system's HID enumeration
// among Wine's own devices, its reports byte-exact at the device, text keyed in real time with
// KeyerNotify pacing, the paddle echoed, the device pulled out while the reader waits, and
// morvikClose with a read pending.
#include "bench/keyer/ideal_morse.h"
#include "keyer/morse_table.h"
#include "tests/win/keyer/keyer_window_win32.h"
#include "tests/win/vhid/real_morvik_win32.h"

#include <gtest/gtest.h>

#include <setupapi.h>
extern "C"
{
#include <hidsdi.h>
}

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Removes every virtual keyer when the test program ends, so that the tests after it in the same prefix
// (the real library finding no keyer, the packaged program's start) meet none.
class RemoveVirtualKeyersAtEnd : public testing::Environment
{
public:
    void TearDown() override { EXPECT_TRUE(RunVhidInstaller("reset 0")); }
};
const testing::Environment* const kCleanUp = testing::AddGlobalTestEnvironment(new RemoveVirtualKeyersAtEnd);
MorvikLibrary g_lib;

// Every present HID device interface, whatever its ids.
int HidInterfaceCount()
{
    GUID guid;
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return 0;
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof data;
    int n = 0;
    while (SetupDiEnumDeviceInterfaces(set, nullptr, &guid, static_cast<DWORD>(n), &data))
        ++n;
    SetupDiDestroyDeviceInfoList(set);
    return n;
}

class VirtualKeyerMorvik : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pKeyer = new VirtualKeyer(0);
        ASSERT_EQ("", LoadRealMorvik(*s_pKeyer, g_lib));
    }
    static void TearDownTestSuite()
    {
        g_lib.Unload();
        delete s_pKeyer;
        s_pKeyer = nullptr;
    }
    void TearDown() override
    {
        for (int nId = 0; nId < 2; ++nId)
            g_lib.morvikClose(nId);
    }
    static VirtualKeyer& Keyer() { return *s_pKeyer; }
    static VirtualKeyer* s_pKeyer;
};
VirtualKeyer* VirtualKeyerMorvik::s_pKeyer = nullptr;
} // namespace

TEST_F(VirtualKeyerMorvik, FoundAmongTheSystemsDevicesAndItsReportsAreByteExact)
{
    EXPECT_GT(HidInterfaceCount(), 1); // Wine's own virtual devices are listed beside it
    const int nId = g_lib.morvikOpen(0);
    ASSERT_EQ(nId, 0);
    EXPECT_EQ(g_lib.morvikOpen(0), -1); // the one keyer is held
    EXPECT_EQ(g_lib.morvikGetVersion(nId), 23);
    Sleep(100); // whatever the open wrote has reached the far end
    struct Case
    {
        const char* name;
        std::function<int()> call;
        std::vector<DeviceReport> reports; // each: the report id, then the eight bytes the device received
    };
    const Case cases[] = {
        {"SetWPM 50", [=] { return g_lib.morvikSetWPM(nId, 50); }, {{0, 0x24, 12, 0, 0, 0, 0, 0, 0}}},
        {"SetWeight 2 6",
         [=] { return g_lib.morvikSetWeight(nId, 2, 6); },
         {{0, 0x20, 12, 2, 6, 2, 7, 0, 0}}},
        {"SetPTTParam 25 200",
         [=] { return g_lib.morvikSetPTTParam(nId, 25, 200); },
         {{0, 0x25, 1, 0, 0, 0, 0, 0, 0}, {0, 0x22, 25, 200, 0, 0, 0, 0, 0}}},
        {"SetPaddle 1", [=] { return g_lib.morvikSetPaddle(nId, 1); }, {{0, 0x26, 0, 0, 1, 0, 0, 0, 0}}},
        {"SetSideTone 5", [=] { return g_lib.morvikSetSideTone(nId, 5); }, {{0, 0x20, 12, 2, 6, 2, 5, 0, 0}}},
        {"SetPTT 1", [=] { return g_lib.morvikSetPTT(nId, 1); }, {{0, 0x35, 0, 1, 0, 0, 0, 0, 0}}},
        {"SetPTT 0", [=] { return g_lib.morvikSetPTT(nId, 0); }, {{0, 0x35, 0, 0, 0, 0, 0, 0, 0}}},
        {"PutChar E", [=] { return g_lib.morvikPutChar(nId, 'E'); }, {{0, 0x05, 0x40, 0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t nBefore = Keyer().Reports().size();
        EXPECT_EQ(c.call(), 0);
        // Every report the call wrote, and nothing after them.
        PumpUntil([&] { return Keyer().Reports().size() >= nBefore + c.reports.size(); }, 2000);
        PumpUntil([] { return false; }, 150);
        const std::vector<DeviceReport> reports = Keyer().Reports();
        EXPECT_EQ(
            std::vector<DeviceReport>(reports.begin() + static_cast<std::ptrdiff_t>(nBefore), reports.end()),
            c.reports);
    }
    EXPECT_EQ(g_lib.morvikGetWPM(nId), 50);
    EXPECT_EQ(g_lib.morvikSetPaddle(nId, 0), 0);
}

TEST_F(VirtualKeyerMorvik, TwoDevicesOpenAsZeroAndOneAndAThirdOpenFails)
{
    ASSERT_TRUE(RunVhidInstaller("install"));
    VirtualKeyer second(1);
    ASSERT_TRUE(second.Start());
    const int nFirst = g_lib.morvikOpen(0);
    const int nSecond = g_lib.morvikOpen(0);
    EXPECT_EQ(nFirst, 0);
    EXPECT_EQ(nSecond, 1);
    EXPECT_EQ(g_lib.morvikOpen(0), -1);
    EXPECT_EQ(g_lib.morvikGetVersion(nSecond), 23);
    // Each interface writes to its own device.
    VirtualKeyer* keyers[] = {&Keyer(), &second};
    for (int nId : {nFirst, nSecond})
    {
        SCOPED_TRACE(nId);
        const size_t nBefore[] = {keyers[0]->Reports().size(), keyers[1]->Reports().size()};
        ASSERT_EQ(g_lib.morvikSetWPM(nId, 30 + nId), 0);
        Sleep(200);
        const size_t nAfter[] = {keyers[0]->Reports().size(), keyers[1]->Reports().size()};
        EXPECT_EQ(nAfter[0] - nBefore[0] + nAfter[1] - nBefore[1], 1u);
    }
    EXPECT_EQ(g_lib.morvikClose(nSecond), 0);
    EXPECT_EQ(g_lib.morvikClose(nFirst), 0);
    second.Stop();
    EXPECT_TRUE(RunVhidInstaller("remove"));
}

TEST_F(VirtualKeyerMorvik, KeysTextInRealTimePacedByKeyerNotify)
{
    const int nId = g_lib.morvikOpen(0);
    ASSERT_EQ(nId, 0);
    KeyerWindow window;
    window.pLib = &g_lib;
    window.nId = nId;
    ASSERT_EQ(g_lib.morvikSetCallbackWindow(nId, window.Handle()), 0);
    const int nWpm = 40;
    ASSERT_EQ(g_lib.morvikSetWPM(nId, nWpm), 0);
    ASSERT_EQ(g_lib.morvikSetWeight(nId, 2, 6), 0);
    const std::string text = "CQ CQ DE JA1ZLK JA1ZLK K";
    const size_t nBefore = Keyer().Keyer().Keyed().size();
    window.Send(text);
    const double ideal = IdealUnits(text) * 1200.0 / nWpm;
    ASSERT_TRUE(PumpUntil([&] { return Keyer().Keyer().Keyed().size() >= nBefore + text.size(); },
                          static_cast<int>(ideal) * 3 + 5000))
        << Keyer().Keyer().KeyedText();
    const std::vector<KeyedCharacter> keyed = Keyer().Keyer().Keyed();
    EXPECT_EQ(Keyer().Keyer().KeyedText().substr(Keyer().Keyer().KeyedText().size() - text.size()), text);
    const double span = (keyed.back().nEndUs - keyed[nBefore].nStartUs) / 1000.0;
    // Real time: never faster than the ideal. How close it comes is the benchmark's figure.
    EXPECT_GE(span / ideal, 0.999) << "keyed " << span << " ms, ideal " << ideal << " ms";
    std::printf("keyed %.1f ms, ideal %.1f ms, ratio %.4f\n", span, ideal, span / ideal);
    ASSERT_TRUE(
        PumpUntil([&] { return !window.notices.empty() && window.notices.back().lParam == 0; }, 2000));
    EXPECT_EQ(g_lib.morvikIsTxBusy(nId), 0);
}

TEST_F(VirtualKeyerMorvik, PaddleCodesAreEchoedOnce)
{
    const int nId = g_lib.morvikOpen(0);
    ASSERT_EQ(nId, 0);
    KeyerWindow window;
    ASSERT_EQ(g_lib.morvikSetCallbackWindow(nId, window.Handle()), 0);
    // The library takes the sequence byte of the first status it reads as its starting point; the
    // keyer repeats its status every 100 ms.
    PumpUntil([] { return false; }, 300);
    const std::string text = "5NN";
    for (char c : text)
    {
        const unsigned char code = MorseCodeOf(static_cast<unsigned char>(c));
        const size_t nBefore = window.notices.size();
        Keyer().Keyer().Paddle(code);
        ASSERT_TRUE(PumpUntil([&] { return window.notices.size() > nBefore; }, 2000)) << c;
        EXPECT_EQ(window.notices.back().wParam, code) << c;
        EXPECT_EQ(window.notices.back().lParam, 15);
    }
    // The keyer repeats its last status meanwhile: none of the repeats is told again.
    PumpUntil([] { return false; }, 400);
    std::vector<WPARAM> codes;
    for (const KeyerNotice& n : window.notices)
        if (n.wParam != 0)
            codes.push_back(n.wParam);
    std::string told;
    for (const KeyerNotice& n : window.notices)
        told += std::to_string(n.wParam) + "/" + std::to_string(n.lParam) + " ";
    EXPECT_EQ(codes, (std::vector<WPARAM>{MorseCodeOf('5'), MorseCodeOf('N'), MorseCodeOf('N')})) << told;
    EXPECT_EQ(g_lib.morvikIsTxBusy(nId), 15);
    Keyer().Keyer().PaddleRelease();
    ASSERT_TRUE(PumpUntil([&] { return window.notices.back().lParam == 0; }, 2000));
    EXPECT_EQ(window.notices.back().wParam, 0u);
}

TEST_F(VirtualKeyerMorvik, CloseWithAReadPendingIsQuick)
{
    for (int nRun = 0; nRun < 5; ++nRun)
    {
        SCOPED_TRACE(nRun);
        const int nId = g_lib.morvikOpen(0);
        ASSERT_EQ(nId, 0);
        Sleep(30 + 17 * nRun); // the reader waits in its read by now
        const LARGE_INTEGER start = Now();
        EXPECT_EQ(g_lib.morvikClose(nId), 0);
        EXPECT_LT(MillisecondsSince(start), 2000.0);
        EXPECT_EQ(g_lib.morvikGetWPM(nId), -1);
    }
}

// Runs last: it pulls the device out and puts it back.
TEST_F(VirtualKeyerMorvik, PulledOutWhileTheReaderWaits)
{
    const int nId = g_lib.morvikOpen(0);
    ASSERT_EQ(nId, 0);
    KeyerWindow window;
    ASSERT_EQ(g_lib.morvikSetCallbackWindow(nId, window.Handle()), 0);
    ASSERT_EQ(g_lib.morvikSetWPM(nId, 40), 0);
    Sleep(50);
    const LARGE_INTEGER start = Now();
    ASSERT_TRUE(RunVhidInstaller("remove"));
    std::printf("removal took %.0f ms\n", MillisecondsSince(start));
    EXPECT_TRUE(PumpUntil([] { return s_pKeyer->DeviceGone(); }, 3000));
    // The reader's read ended with the device and the window is told, once, with nothing asked of it.
    EXPECT_TRUE(PumpUntil(
        [&]
        { return !window.notices.empty() && window.notices.back().full == static_cast<WPARAM>(kNotifyGone); },
        3000));
    std::printf("keyer gone told %.0f ms after the removal began\n", MillisecondsSince(start));
    EXPECT_EQ(g_lib.morvikIsTxBusy(nId), -1);
    EXPECT_EQ(g_lib.morvikPutChar(nId, 'E'), -1);
    // The interface is dead, nothing waits on it.
    EXPECT_TRUE(PumpUntil([&] { return g_lib.morvikPutCode(nId, 0x40) == -1; }, 3000));
    EXPECT_EQ(g_lib.morvikTxCancel(nId), -1);
    EXPECT_EQ(g_lib.morvikGetWPM(nId), 40);
    const LARGE_INTEGER close = Now();
    EXPECT_EQ(g_lib.morvikClose(nId), 0);
    EXPECT_LT(MillisecondsSince(close), 2000.0);
    EXPECT_EQ(g_lib.morvikIsTxBusy(nId), -1);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(1, std::count_if(window.notices.begin(), window.notices.end(),
                               [](const KeyerNotice& n) { return (n.full & kNotifyGone) != 0; }))
        << "told once";
    EXPECT_EQ(g_lib.morvikOpen(0), -1);
    // Plugged in again, it is found by the next open.
    ASSERT_TRUE(RunVhidInstaller("install"));
    ASSERT_TRUE(s_pKeyer->Start());
    EXPECT_EQ(g_lib.morvikOpen(0), 0);
    EXPECT_EQ(g_lib.morvikGetVersion(0), 23);
}
