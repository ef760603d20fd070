// The eighteen exports over a scripted device: reports per firmware version, checks, slots.
#include "keyer_test_host.h"

#include "keyer/keyer_instance.h"
#include "keyer/keyer_platform_std.h"

#include <functional>

namespace
{
using R = CommandReport;
const R kZero{};

struct VersionCase
{
    int version;
    const char* call;
    std::function<int(int)> fn;
    std::vector<R> reports;
};

std::ostream& operator<<(std::ostream& os, const VersionCase& c)
{
    return os << "v" << c.version << " " << c.call;
}

std::vector<VersionCase> VersionCases()
{
    auto ptt = [](int id) { return morvikSetPTT(id, 1); };
    auto pttOff = [](int id) { return morvikSetPTT(id, 0x100); }; // low byte 0: off
    auto pttParam = [](int id) { return morvikSetPTTParam(id, 30, 0); };
    auto paddle = [](int id) { return morvikSetPaddle(id, 1); };
    auto weight = [](int id) { return morvikSetWeight(id, 3, 7); };
    auto wpm = [](int id) { return morvikSetWPM(id, 16); };
    auto tone = [](int id) { return morvikSetSideTone(id, 5); };
    const R pttOn20{0, 0x35, 0, 1}, pttOff20{0, 0x35, 0, 0};
    const R enable{0, 0x25, 1}, delay{0, 0x22, 30, 1};
    const R paddleOn{0, 0x26, 0, 0, 1};
    const R params20{0, 0x20, 30, 3, 7, 2, 0}, params23{0, 0x20, 30, 3, 7, 2, 7};
    const R wpm20{0, 0x20, 38, 2, 6, 2, 0}, speed{0, 0x24, 38};
    const R tone23{0, 0x20, 30, 2, 6, 2, 5};
    std::vector<VersionCase> cases = {
        {1, "SetPTT on", ptt, {{0, 0x01, 0xFD}}},
        {1, "SetPTT off", pttOff, {{0, 0x01, 0xFF}}},
        {1, "SetPTTParam", pttParam, {}},
        {1, "SetPaddle", paddle, {}},
        {1, "SetWeight", weight, {}},
        {1, "SetWPM", wpm, {}},
        {1, "SetSideTone", tone, {}},
        {20, "SetPTT on", ptt, {pttOn20}},
        {20, "SetPTT off", pttOff, {pttOff20}},
        {20, "SetPTTParam", pttParam, {}},
        {20, "SetPaddle", paddle, {}},
        {20, "SetWeight", weight, {params20}},
        {20, "SetWPM", wpm, {wpm20}},
        {20, "SetSideTone", tone, {}},
        {23, "SetPTT on", ptt, {pttOn20}},
        {23, "SetPTTParam", pttParam, {enable, delay}},
        {23, "SetPaddle", paddle, {paddleOn}},
        {23, "SetWeight", weight, {params23}},
        {23, "SetWPM", wpm, {speed}},
        {23, "SetSideTone", tone, {tone23}},
    };
    // 21 and 22 are sent the same; the side tone goes only to 23 and later.
    for (int v : {21, 22})
    {
        cases.push_back({v, "SetPTT on", ptt, {pttOn20}});
        cases.push_back({v, "SetPTTParam", pttParam, {enable, delay}});
        cases.push_back({v, "SetPaddle", paddle, {paddleOn}});
        cases.push_back({v, "SetWeight", weight, {params20}});
        cases.push_back({v, "SetWPM", wpm, {speed}});
        cases.push_back({v, "SetSideTone", tone, {}});
    }
    // The maker's keyer without a version in its product (10), an unreadable one (0) and one just
    // below 20 are sent an all-zero report where the table has no command for them.
    for (int v : {10, 0, 19})
    {
        cases.push_back({v, "SetPTT on", ptt, {kZero}});
        cases.push_back({v, "SetPTTParam", pttParam, {}});
        cases.push_back({v, "SetPaddle", paddle, {}});
        cases.push_back({v, "SetWeight", weight, {kZero}});
        cases.push_back({v, "SetWPM", wpm, {kZero}});
        cases.push_back({v, "SetSideTone", tone, {}});
    }
    return cases;
}

class ExportsByVersion : public KeyerHostTest, public testing::WithParamInterface<VersionCase>
{
};
} // namespace

TEST_P(ExportsByVersion, WritesTheReportsOfItsVersion)
{
    const VersionCase& c = GetParam();
    const std::string path = AttachKeyer(c.version);
    const int nId = OpenKeyer(path);
    ASSERT_EQ(nId, 0);
    EXPECT_EQ(morvikGetVersion(nId), c.version);
    EXPECT_EQ(c.fn(nId), 0);
    EXPECT_EQ(Sent(path), c.reports);
}

INSTANTIATE_TEST_SUITE_P(Versions, ExportsByVersion, testing::ValuesIn(VersionCases()));

using Exports = KeyerHostTest;

TEST_F(Exports, BadIdsAreRefusedAndWriteNothing)
{
    const std::string path = AttachKeyer();
    ASSERT_EQ(OpenKeyer(path), 0);
    unsigned char cmd[8] = {0, 0x34};
    for (int nId : {-1, 1, 15, 16, 0x10000})
    {
        SCOPED_TRACE(nId);
        EXPECT_EQ(morvikGetVersion(nId), -1);
        EXPECT_EQ(morvikGetWPM(nId), -1);
        EXPECT_EQ(morvikIsTxBusy(nId), -1);
        EXPECT_EQ(morvikPutChar(nId, 'A'), -1);
        EXPECT_EQ(morvikPutCode(nId, 0x60), -1);
        EXPECT_EQ(morvikReadData(nId, 0), -1);
        EXPECT_EQ(morvikSetCallbackWindow(nId, Window()), -1);
        EXPECT_EQ(morvikSetPTT(nId, 1), -1);
        EXPECT_EQ(morvikSetPTTParam(nId, 1, 1), -1);
        EXPECT_EQ(morvikSetPaddle(nId, 1), -1);
        EXPECT_EQ(morvikSetSideTone(nId, 1), -1);
        EXPECT_EQ(morvikSetWPM(nId, 20), -1);
        EXPECT_EQ(morvikSetWeight(nId, 2, 6), -1);
        EXPECT_EQ(morvikTxCancel(nId), -1);
        EXPECT_EQ(morvikWriteCmd(nId, cmd), -1);
        EXPECT_EQ(morvikWriteData(nId, 0, 0), -1);
    }
    EXPECT_EQ(morvikClose(-1), 0);
    EXPECT_EQ(morvikClose(16), 0);
    EXPECT_EQ(morvikClose(5), 0);
    EXPECT_TRUE(Sent(path).empty());
    EXPECT_EQ(morvikGetWPM(0), 20); // the open interface is untouched
}

TEST_F(Exports, OutOfRangeSettingsAreRefusedAndStoreNothing)
{
    const std::string path = AttachKeyer(20);
    const int nId = OpenKeyer(path);
    const int weights[][2] = {{2, 2}, {12, 13}, {6, 2}, {-1, 3}, {3, 12}};
    for (const auto& w : weights)
        EXPECT_EQ(morvikSetWeight(nId, w[0], w[1]), -1) << w[0] << "," << w[1];
    for (int wpm : {4, 51, -20, 0x10014})
        EXPECT_EQ(morvikSetWPM(nId, wpm), -1) << wpm;
    EXPECT_EQ(morvikSetSideTone(nId, 16), -1);
    EXPECT_EQ(morvikSetSideTone(nId, 0x1FF), -1);
    EXPECT_EQ(morvikReadData(nId, 2), -1);
    EXPECT_EQ(morvikReadData(nId, -1), -1);
    EXPECT_EQ(morvikWriteData(nId, 2, 0), -1);
    EXPECT_EQ(morvikWriteCmd(nId, nullptr), -1);
    EXPECT_TRUE(Sent(path).empty());
    // Nothing was stored: the version-20 speed report still carries the defaults.
    EXPECT_EQ(morvikGetWPM(nId), 20);
    EXPECT_EQ(morvikSetWPM(nId, 20), 0);
    EXPECT_EQ(Sent(path), (std::vector<R>{{0, 0x20, 30, 2, 6, 2, 0}}));
}

TEST_F(Exports, AcceptedValuesAtTheEdges)
{
    const std::string path = AttachKeyer(23);
    const int nId = OpenKeyer(path);
    EXPECT_EQ(morvikSetWeight(nId, 0, 11), 0);
    EXPECT_EQ(morvikSetSideTone(nId, 256), 0); // low byte 0: side tone off
    EXPECT_EQ(morvikSetWPM(nId, 5), 0);
    EXPECT_EQ(morvikSetWPM(nId, 50), 0);
    EXPECT_EQ(morvikGetWPM(nId), 50);
    EXPECT_EQ(morvikReadData(nId, 0), 255);
    EXPECT_EQ(morvikReadData(nId, 1), 255);
    EXPECT_EQ(morvikWriteData(nId, 1, 0x1FD), 0);
    unsigned char cmd[8] = {0, 0x99, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(morvikWriteCmd(nId, cmd), 0);
    EXPECT_EQ(Sent(path), (std::vector<R>{{0, 0x20, 30, 0, 11, 2, 7},
                                          {0, 0x20, 30, 0, 11, 2, 0},
                                          {0, 0x24, 120},
                                          {0, 0x24, 12},
                                          {0, 0x02, 0xFD},
                                          {0, 0x99, 1, 2, 3, 4, 5, 6}}));
}

TEST_F(Exports, PttParamStoresDelaysOnlyWhenPttControlIsOn)
{
    const std::string path = AttachKeyer(23);
    const int nId = OpenKeyer(path);
    const KeyerDevice& device = *TheKeyerLibrary()->Slot(nId).pDevice;
    EXPECT_EQ(morvikSetPTTParam(nId, 0, 0), 0);
    EXPECT_FALSE(device.m_bPttControl);
    EXPECT_EQ(device.m_byPttBefore, 25);
    EXPECT_EQ(device.m_byPttAfter, 200);
    EXPECT_EQ(morvikSetPTTParam(nId, 0x150, 40), 0);
    EXPECT_TRUE(device.m_bPttControl);
    EXPECT_EQ(device.m_byPttBefore, 0x50);
    EXPECT_EQ(device.m_byPttAfter, 40);
    EXPECT_EQ(Sent(path), (std::vector<R>{{0, 0x25, 0}, {0, 0x22, 0, 0}, {0, 0x25, 1}, {0, 0x22, 0x50, 40}}));
}

TEST_F(Exports, PutCharSendsTheCodeOfTheLowByte)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    struct Case
    {
        int ch;
        int result;
        int code; // -1: nothing written
    };
    const Case cases[] = {{'A', 0, 0x60},  {'a', 0, 0x60},  {' ', 0, 0x80},  {0x141, 0, 0x60},
                          {0xB1, 0, 0xDC}, {0xB0, 0, 0x6C}, {0xA3, 0, 0x52}, {0xA1, -1, -1},
                          {'!', -1, -1},   {0x82, -1, -1},  {0, -1, -1},     {-1, -1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ch);
        m_port->ClearWritten(path);
        EXPECT_EQ(morvikPutChar(nId, c.ch), c.result);
        std::vector<R> expected;
        if (c.code >= 0)
            expected.push_back(R{0, 0x05, static_cast<unsigned char>(c.code)});
        EXPECT_EQ(Sent(path), expected);
    }
    m_port->ClearWritten(path);
    EXPECT_EQ(morvikPutCode(nId, 0x1FF), 0);
    EXPECT_EQ(morvikTxCancel(nId), 0);
    EXPECT_EQ(Sent(path), (std::vector<R>{{0, 0x05, 0xFF}, {0, 0x34}}));
    EXPECT_TRUE(m_sleeps.empty());
}

TEST_F(Exports, PutCodeInPaddleStateCancelsAndWaitsFirst)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    EXPECT_EQ(morvikIsTxBusy(nId), 0); // before any StatusReport
    Feed(path, Status(15, 1, 0x40));
    EXPECT_EQ(morvikIsTxBusy(nId), 15);
    EXPECT_EQ(morvikPutCode(nId, 0x60), 0);
    EXPECT_EQ(Sent(path), (std::vector<R>{{0, 0x34}, {0, 0x05, 0x60}}));
    EXPECT_EQ(m_sleeps, std::vector<int>{150});
}

TEST_F(Exports, FailedWriteDisconnectsButKeepsWhatWasRead)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    EXPECT_EQ(morvikSetWPM(nId, 30), 0);
    Feed(path, Status(3));
    m_port->FailWrites(path);
    EXPECT_EQ(morvikPutChar(nId, 'E'), -1); // in the table, but it never reached the keyer
    EXPECT_EQ(morvikPutCode(nId, 0x40), -1);
    EXPECT_EQ(morvikTxCancel(nId), -1);
    EXPECT_EQ(morvikSetWPM(nId, 25), -1);
    EXPECT_EQ(morvikGetWPM(nId), 25);         // stored before the write failed
    EXPECT_EQ(morvikIsTxBusy(nId), -1);       // gone: its last queue value would keep a caller waiting
    EXPECT_TRUE(m_port->WaitAllClosed(path)); // both handles closed, the reader has let go
    EXPECT_EQ(morvikClose(nId), 0);
    EXPECT_EQ(morvikGetWPM(nId), -1);
}

TEST_F(Exports, UnpluggedKeyerStaysInItsSlotUntilClosed)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    Feed(path, Status(4));
    m_port->Unplug(path);
    EXPECT_TRUE(m_port->WaitAllClosed(path));
    EXPECT_TRUE(WaitNotices(2));
    EXPECT_EQ(TakeNotices(), Notices({{0, 4}, kGone})); // told once that it is gone
    EXPECT_EQ(morvikIsTxBusy(nId), -1);
    EXPECT_EQ(morvikPutCode(nId, 0x40), -1);
    EXPECT_EQ(morvikPutChar(nId, 'E'), -1);
    EXPECT_EQ(morvikOpen(0), -1); // no keyer listed any more
    EXPECT_EQ(morvikClose(nId), 0);
    EXPECT_EQ(morvikIsTxBusy(nId), -1);
}

TEST_F(Exports, CallbackWindowMustNotBeNull)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    EXPECT_EQ(morvikSetCallbackWindow(nId, nullptr), -1);
    Feed(path, Status(2));
    EXPECT_TRUE(TakeNotices().empty());
    EXPECT_EQ(morvikIsTxBusy(nId), 2); // reports are still followed without a window
    EXPECT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    Feed(path, Status(1));
    EXPECT_EQ(TakeNotices(), Notices({{0, 1}}));
}

TEST_F(Exports, VersionThatCannotBeReadShowsTheBoxAndOpens)
{
    const std::string path = AttachKeyer(0);
    EXPECT_EQ(OpenKeyer(path), 0);
    EXPECT_EQ(morvikGetVersion(0), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], std::string("MORVIK.DLL|") + kVersionUnknownText);
}

TEST_F(Exports, OpenSendsCancelAndCloseSendsCancelAndClosesBothHandles)
{
    const std::string path = AttachKeyer();
    EXPECT_EQ(morvikOpen(0), 0);
    EXPECT_EQ(m_port->Live(path), 2);
    EXPECT_EQ(morvikClose(0), 0);
    EXPECT_EQ(Sent(path), (std::vector<R>{{0, 0x34}, {0, 0x34}}));
    EXPECT_EQ(m_port->Live(path), 0);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Exports, OutputReportTakesTheDeviceLength)
{
    for (int nLength : {4, 8, 9, 65})
    {
        SCOPED_TRACE(nLength);
        FakeDevice d;
        d.path = KeyerPath(nLength);
        d.outputLength = nLength;
        m_port->Attach(d);
        const int nId = OpenKeyer(d.path);
        ASSERT_GE(nId, 0);
        EXPECT_EQ(morvikSetWPM(nId, 48), 0);
        Bytes expected{0, 0x24, 13, 0, 0, 0, 0, 0};
        expected.resize(nLength, 0);
        EXPECT_EQ(m_port->Written(d.path), std::vector<Bytes>{expected});
        morvikClose(nId);
        m_port->Unplug(d.path);
    }
}

using Slots = KeyerHostTest;

TEST_F(Slots, NoKeyerAttached)
{
    m_port->Attach({"\\\\?\\hid#vid_046d&pid_c31c#1", 0x046D, 0xC31C});
    m_port->Attach({"\\\\?\\hid#vid_0bfe&pid_0e01#1", 0x0BFE, 0x0E01});
    EXPECT_EQ(morvikOpen(0), -1);
    EXPECT_EQ(morvikOpen(0), -1);
    EXPECT_EQ(TheKeyerLibrary()->Slot(0).pDevice, nullptr);
    EXPECT_TRUE(TheKeyerLibrary()->Slot(0).szPath.empty());
}

TEST_F(Slots, OneKeyerIsHeldByOneSlot)
{
    AttachKeyer();
    EXPECT_EQ(morvikOpen(0), 0);
    EXPECT_EQ(morvikOpen(0), -1);
    EXPECT_EQ(TheKeyerLibrary()->Slot(1).pDevice, nullptr); // the refused open freed its slot
    EXPECT_EQ(morvikClose(0), 0);
    EXPECT_EQ(morvikOpen(0), 0);
}

TEST_F(Slots, TwoKeyersTwoSlots)
{
    AttachKeyer(23, 0);
    AttachKeyer(20, 1);
    EXPECT_EQ(morvikOpen(0), 0);
    EXPECT_EQ(morvikOpen(0), 1);
    EXPECT_EQ(TheKeyerLibrary()->Slot(0).szPath, KeyerPath(0));
    EXPECT_EQ(TheKeyerLibrary()->Slot(1).szPath, KeyerPath(1));
    EXPECT_EQ(morvikGetVersion(1), 20);
    EXPECT_EQ(morvikClose(0), 0);
    EXPECT_EQ(morvikOpen(0), 0); // the lowest free slot, with the keyer no slot holds
    EXPECT_EQ(TheKeyerLibrary()->Slot(0).szPath, KeyerPath(0));
}

TEST_F(Slots, SeventeenthKeyerIsNotListed)
{
    for (int n = 0; n < 17; ++n)
        AttachKeyer(23, n);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(morvikOpen(0), n);
    EXPECT_EQ(morvikOpen(0), -1); // no slot
    EXPECT_EQ(morvikClose(3), 0);
    EXPECT_EQ(morvikOpen(0), 3);
    EXPECT_EQ(TheKeyerLibrary()->Slot(3).szPath, KeyerPath(3)); // never the seventeenth
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(TheKeyerLibrary()->Slot(n).szPath, KeyerPath(n));
    EXPECT_EQ(m_port->Live(KeyerPath(16)), 0);
}

TEST_F(Slots, KeyerThatCannotBeOpenedFreesTheSlot)
{
    const std::string path = AttachKeyer();
    m_port->FailOpen(path, 1);
    EXPECT_EQ(morvikOpen(0), -1);
    EXPECT_TRUE(TheKeyerLibrary()->Slot(0).szPath.empty());
    EXPECT_EQ(morvikOpen(0), 0); // the next attempt opens it
}

TEST_F(Slots, ReadHandleThatCannotBeOpenedLeavesTheInterfaceDisconnected)
{
    const std::string path = AttachKeyer();
    m_port->FailOpen(path, 2);
    const int nId = morvikOpen(0);
    ASSERT_EQ(nId, 0);
    EXPECT_TRUE(m_port->WaitAllClosed(path));
    EXPECT_EQ(morvikPutCode(nId, 0x40), -1);
    EXPECT_EQ(morvikIsTxBusy(nId), -1);
    EXPECT_EQ(morvikGetVersion(nId), 23);
    EXPECT_EQ(morvikOpen(0), -1); // its path is still held
    EXPECT_EQ(morvikClose(nId), 0);
}

TEST(ExportsWithoutHost, EveryCallFails)
{
    MorvikRemoveHost();
    EXPECT_EQ(morvikOpen(0), -1);
    EXPECT_EQ(morvikClose(0), 0);
    EXPECT_EQ(morvikGetWPM(0), -1);
}

// Unloading the library while an interface is still open: its keyer is told to stop sending what
// it holds, as a close would tell it, and nothing waits.
TEST(LibraryUnload, CancelsEveryOpenKeyer)
{
    FakeHidPort port;
    for (int n = 0; n < 2; ++n)
    {
        FakeDevice d;
        d.path = KeyerPath(n);
        port.Attach(d);
    }
    StdKeyerPlatform platform;
    platform.m_bFailThreads = true; // a running reader holds the library loaded: none runs here
    KeyerLibrary library(port, platform);
    ASSERT_EQ(library.Open(), 0);
    ASSERT_EQ(library.Open(), 1);
    for (int n = 0; n < 2; ++n)
        port.ClearWritten(KeyerPath(n));
    EXPECT_TRUE(library.CloseAllWithoutWaiting());
    const Bytes cancel{0, 0x34, 0, 0, 0, 0, 0, 0, 0};
    for (int n = 0; n < 2; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(port.Written(KeyerPath(n)), std::vector<Bytes>{cancel});
        EXPECT_EQ(port.Live(KeyerPath(n)), 0);
        EXPECT_EQ(library.Slot(n).pDevice, nullptr);
    }
}
