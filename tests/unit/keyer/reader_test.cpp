// The reader's decisions: repeat filter, queue value, paddle codes and when KeyerNotify is sent;
// disconnection and cancellation of a blocked read.
#include "keyer_test_host.h"

#include "keyer/hid_device.h"
#include "keyer/keyer_platform_std.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace
{
// One step of a script: a report arrives (or the program queues a code), and the notices it causes.
struct Step
{
    Bytes report; // empty: morvikPutCode instead
    std::vector<Notice> notices;
    bool bWindowAnswers = true; // false: the window does not take KeyerNotify in time
};

struct Script
{
    const char* name;
    std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& os, const Script& s)
{
    return os << s.name;
}

Bytes With(Bytes r, int nIndex, int nValue)
{
    r[nIndex] = static_cast<unsigned char>(nValue);
    return r;
}

const Bytes kPutCode;

std::vector<Script> Scripts()
{
    return {
        {"queue falls", {{Status(3), {{0, 3}}}, {Status(2), {{0, 2}}}, {Status(0), {{0, 0}}}}},
        {"same report twice", {{Status(3), {{0, 3}}}, {Status(3), {}}, {Status(3), {}}}},
        {"unchanged queue, other bytes", {{Status(3), {{0, 3}}}, {With(Status(3), 1, 7), {}}}},
        {"first report in paddle state has no code",
         {{Status(15, 5, 0x60), {{0, 15}}}, {Status(15, 6, 0x40), {{0x40, 15}}}, {Status(15, 6, 0x40), {}}}},
        {"paddle codes follow the sequence byte",
         {{Status(0, 1, 0), {}},
          {Status(15, 2, 0x60), {{0x60, 15}}},
          {With(Status(15, 2, 0x60), 2, 1), {}},
          {Status(15, 3, 0x60), {{0x60, 15}}},
          {Status(0, 3, 0x60), {{0, 0}}}}},
        {"no code below the paddle state", {{Status(2, 1, 0x60), {{0, 2}}}, {Status(2, 2, 0x60), {}}}},
        {"sequence kept outside the paddle state",
         {{Status(1, 7, 0), {{0, 1}}}, {Status(15, 7, 0x60), {{0, 15}}}}},
        {"code sent notifies once on an unchanged queue",
         {{Status(2), {{0, 2}}},
          {kPutCode, {}},
          {With(Status(2), 1, 1), {{0, 2}}},
          {With(Status(2), 1, 2), {}}}},
        {"code sent waits for a report that is not a repeat",
         {{Status(2), {{0, 2}}},
          {Status(2), {}}, // not yet a repeat: the counts it was read with differ
          {kPutCode, {}},
          {Status(2), {}},
          {With(Status(2), 7, 1), {{0, 2}}}}},
        // A notification the window did not take is told again by the next report, even one that
        // only repeats the last, until the window takes it; then repeats are quiet again.
        {"untaken queue value told again by a repeat",
         {{Status(2), {{0, 2}}},
          {Status(0), {}, false},
          {Status(0), {}, false},
          {Status(0), {{0, 0}}},
          {Status(0), {}}}},
        {"untaken paddle codes kept in order",
         {{Status(15, 1, 0x60), {{0, 15}}},
          {Status(15, 2, 0x40), {}, false},
          {Status(15, 3, 0x60), {}, false},
          {Status(15, 3, 0x60), {{0x40, 15}}},
          {Status(15, 3, 0x60), {{0x60, 15}}},
          {Status(15, 3, 0x60), {}}}},
        {"untaken code-sent notice told again",
         {{Status(2), {{0, 2}}},
          {kPutCode, {}},
          {With(Status(2), 1, 1), {}, false},
          {With(Status(2), 1, 1), {{0, 2}}},
          {With(Status(2), 1, 1), {}}}},
    };
}

class ReaderScript : public KeyerHostTest, public testing::WithParamInterface<Script>
{
};
} // namespace

TEST_P(ReaderScript, NotifiesAsExpected)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    int nStep = 0;
    for (const Step& step : GetParam().steps)
    {
        SCOPED_TRACE(nStep++);
        WindowAnswers(step.bWindowAnswers);
        if (step.report.empty())
        {
            ASSERT_EQ(morvikPutCode(nId, 0x40), 0);
        }
        else
        {
            Feed(path, step.report);
            EXPECT_EQ(morvikIsTxBusy(nId), step.report[8] >> 4);
        }
        EXPECT_EQ(TakeNotices(), step.notices);
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, ReaderScript, testing::ValuesIn(Scripts()));

using Reader = KeyerHostTest;

TEST_F(Reader, TwoKeyersKeepTheirOwnFilters)
{
    const std::string a = AttachKeyer(23, 0), b = AttachKeyer(23, 1);
    const int nA = OpenKeyer(a), nB = OpenKeyer(b);
    m_port->ClearWritten(a);
    ASSERT_EQ(morvikSetCallbackWindow(nA, Window()), 0);
    ASSERT_EQ(morvikSetCallbackWindow(nB, Window()), 0);
    Feed(a, Status(15, 1, 0x60));
    EXPECT_EQ(TakeNotices(), Notices({{0, 15}}));
    Feed(b, Status(15, 1, 0x60)); // the same bytes, but b's first report
    EXPECT_EQ(TakeNotices(), Notices({{0, 15}}));
    Feed(a, Status(15, 2, 0x40));
    EXPECT_EQ(TakeNotices(), Notices({{0x40, 15}}));
    Feed(b, Status(3));
    EXPECT_EQ(TakeNotices(), Notices({{0, 3}}));
    EXPECT_EQ(morvikIsTxBusy(nA), 15);
    EXPECT_EQ(morvikIsTxBusy(nB), 3);
}

TEST_F(Reader, HungWindowIsTriedOncePerReportAndToldOnceWhenItAnswers)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    Feed(path, Status(1));
    EXPECT_EQ(TakeNotices(), Notices({{0, 1}}));
    WindowAnswers(false);
    for (int i = 0; i < 20; ++i)
        Feed(path, Status(0)); // the keyer repeating its status while the window hangs
    EXPECT_EQ(Unanswered(), 20);
    WindowAnswers(true);
    for (int i = 0; i < 5; ++i)
        Feed(path, Status(0));
    EXPECT_EQ(TakeNotices(), Notices({{0, 0}}));
    EXPECT_EQ(Unanswered(), 20);
}

TEST_F(Reader, CodeQueuedDuringTheNoticeGetsANoticeOfItsOwn)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    OnNotice([nId] { EXPECT_EQ(morvikPutCode(nId, 0x40), 0); }); // the window hands over a code
    Feed(path, Status(2));
    OnNotice(nullptr);
    EXPECT_EQ(TakeNotices(), Notices({{0, 2}}));
    Feed(path, With(Status(2), 1, 1)); // the queue value looks unchanged, yet a code went in
    EXPECT_EQ(TakeNotices(), Notices({{0, 2}}));
}

// The numbers above the low byte: a notification told again after "not taken" keeps its numbers (the
// window may have handled it), news gets a new one, and a paddle code keeps its own number across
// notifications until the window takes it.
TEST_F(Reader, UntakenNotificationIsToldAgainWithTheSameNumbers)
{
    const std::string path = AttachKeyer();
    std::vector<uint32_t> tried;
    std::mutex lock;
    // Records every try, and takes only the tries the test lets through.
    bool bTake = false;
    MorvikHost host;
    host.port = m_port;
    host.keyerMessage = kMessage;
    host.notify = [&](MorvikWindow, unsigned, uintptr_t wParam, intptr_t)
    {
        std::lock_guard<std::mutex> guard(lock);
        tried.push_back(static_cast<uint32_t>(wParam));
        return bTake;
    };
    MorvikInstallHost(host);
    const int nId2 = morvikOpen(0);
    ASSERT_EQ(morvikSetCallbackWindow(nId2, Window()), 0);
    auto take = [&](bool b)
    {
        std::lock_guard<std::mutex> guard(lock);
        bTake = b;
    };
    auto tries = [&]
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<uint32_t> t;
        t.swap(tried);
        return t;
    };

    Feed(path, Status(15, 1, 0));    // [0] paddle state, no code: not taken
    Feed(path, Status(15, 1, 0));    // [1] the same report: the same notification again
    Feed(path, Status(15, 2, 0x40)); // [2] a code: news
    Feed(path, Status(15, 2, 0x40)); // [3] told again
    take(true);
    Feed(path, Status(15, 3, 0x60)); // [4] a second code waits behind the first: [2] again, taken
    Feed(path, Status(15, 3, 0x60)); // [5] the second code, news
    Feed(path, Status(15, 3, 0x60)); // nothing left to tell
    take(false);
    Feed(path, Status(2));           // [6] another queue value: news, not taken
    Feed(path, Status(1));           // [7] changed again before the window answered: news
    Feed(path, Status(15, 4, 0x40)); // [8], [9], [10]: a code told three times without an answer...
    Feed(path, Status(15, 4, 0x40));
    Feed(path, Status(15, 4, 0x40));
    Feed(path, Status(15, 5, 0x60)); // [11] ...is given up: the code behind it is told
    const std::vector<uint32_t> t = tries();
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[1], t[0]);
    EXPECT_NE(NotifyNo(t[2]), NotifyNo(t[1]));
    EXPECT_EQ(NotifyCode(t[2]), 0x40);
    EXPECT_EQ(t[3], t[2]);
    EXPECT_EQ(t[4], t[2]);
    EXPECT_EQ(NotifyCode(t[5]), 0x60);
    EXPECT_NE(NotifyCodeNo(t[5]), NotifyCodeNo(t[4]));
    EXPECT_NE(NotifyNo(t[5]), NotifyNo(t[4]));
    EXPECT_EQ(NotifyCode(t[6]), 0);
    EXPECT_NE(NotifyNo(t[6]), NotifyNo(t[5]));
    EXPECT_NE(NotifyNo(t[7]), NotifyNo(t[6]));
    EXPECT_EQ(NotifyCode(t[8]), 0x40);
    EXPECT_EQ(t[9], t[8]);
    EXPECT_EQ(t[10], t[8]);
    EXPECT_EQ(NotifyCode(t[11]), 0x60);
    EXPECT_NE(NotifyCodeNo(t[11]), NotifyCodeNo(t[10]));
    for (uint32_t w : t)
        EXPECT_FALSE(NotifyIsGone(w));
}

// The window hands over a code while handling a notification it answers too late. The keyer's
// repeat of its old status cannot show that code: it tells the same notification again (the window
// drops it, so it feeds nothing twice); the next report that can show the code is news.
TEST_F(Reader, LateHandledNotificationIsToldAgainUnchangedUntilAReportCanShowItsCode)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    OnNotice([nId] { EXPECT_EQ(morvikPutCode(nId, 0x40), 0); });
    WindowLate(true);
    Feed(path, Status(2));
    OnNotice(nullptr);
    WindowLate(false);
    Feed(path, Status(2)); // the keyer repeats its status before it reports the new code
    Feed(path, Status(3)); // now holding the code
    const std::vector<Notice> n = TakeNotices();
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[1].wParam, n[0].wParam) << "a repeat of the old status is the old notification";
    EXPECT_EQ(n[1].lParam, 2);
    EXPECT_NE(NotifyNo(static_cast<uint32_t>(n[2].wParam)), NotifyNo(static_cast<uint32_t>(n[1].wParam)));
    EXPECT_EQ(n[2].lParam, 3);
    Feed(path, Status(3));
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(Reader, ACodeStillOwedKeepsItsNumberWhenNewsSupersedesItsNotification)
{
    const std::string path = AttachKeyer();
    std::vector<std::pair<uint32_t, intptr_t>> tried;
    std::mutex lock;
    bool bTake = false;
    MorvikHost host;
    host.port = m_port;
    host.keyerMessage = kMessage;
    host.notify = [&](MorvikWindow, unsigned, uintptr_t wParam, intptr_t lParam)
    {
        std::lock_guard<std::mutex> guard(lock);
        tried.push_back({static_cast<uint32_t>(wParam), lParam});
        return bTake;
    };
    MorvikInstallHost(host);
    const int nId = morvikOpen(0);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    Feed(path, Status(15, 1, 0));
    Feed(path, Status(15, 2, 0x40)); // the code, not taken
    Feed(path, Status(0, 2, 0x40));  // the paddle falls silent before the window answered
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(tried.size(), 3u);
    // The same code, with its number, in a notification of its own number and the new queue value.
    EXPECT_EQ(NotifyCode(tried[2].first), 0x40);
    EXPECT_EQ(NotifyCodeNo(tried[2].first), NotifyCodeNo(tried[1].first));
    EXPECT_NE(NotifyNo(tried[2].first), NotifyNo(tried[1].first));
    EXPECT_EQ(tried[2].second, 0);
}

TEST_F(Reader, AKeyerPulledOutIsPostedGoneOnceAndACloseIsNot)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    Feed(path, Status(3));
    EXPECT_EQ(TakeNotices(), Notices({{0, 3}}));
    EXPECT_EQ(morvikIsTxBusy(nId), 3);
    m_port->Unplug(path);
    ASSERT_TRUE(WaitNotices(1));
    EXPECT_TRUE(m_port->WaitAllClosed(path));
    const std::vector<Notice> n = TakeNotices();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].wParam, kNotifyGone); // every other bit 0
    EXPECT_EQ(n[0].lParam, 0);
    EXPECT_EQ(morvikIsTxBusy(nId), -1);
    EXPECT_EQ(morvikPutChar(nId, 'E'), -1);
    EXPECT_EQ(morvikPutCode(nId, 0x40), -1);
    EXPECT_EQ(morvikClose(nId), 0);
    EXPECT_TRUE(TakeNotices().empty());

    // Closed by the program: the read ends on purpose and nothing is told.
    const std::string other = AttachKeyer(23, 1);
    const int nOther = OpenKeyer(other);
    ASSERT_GE(nOther, 0);
    ASSERT_EQ(morvikSetCallbackWindow(nOther, Window()), 0);
    Feed(other, Status(1));
    EXPECT_EQ(morvikClose(nOther), 0);
    EXPECT_EQ(TakeNotices(), Notices({{0, 1}}));
}

TEST_F(Reader, AFailedWriteEndsTheReaderAndIsPostedGone)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    m_port->FailWrites(path);
    EXPECT_EQ(morvikPutChar(nId, 'E'), -1);
    ASSERT_TRUE(WaitNotices(1));
    EXPECT_EQ(TakeNotices(), Notices({kGone}));
    EXPECT_EQ(morvikIsTxBusy(nId), -1);
}

TEST_F(Reader, FaultOnTheReaderThreadEndsOnlyThatInterface)
{
    const std::string path = AttachKeyer();
    const int nId = OpenKeyer(path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    OnNotice([] { throw std::runtime_error("window fault"); });
    m_port->PushReport(path, Status(4));
    // The reader leaves as after a failed read: the interface is disconnected, the program goes on.
    int nResult = 0;
    for (int i = 0; i < 500 && (nResult = morvikPutCode(nId, 0x40)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    OnNotice(nullptr);
    EXPECT_EQ(nResult, -1);
    EXPECT_EQ(morvikIsTxBusy(nId), -1);
    EXPECT_EQ(morvikClose(nId), 0);
}

TEST_F(Reader, ShortInputReportIsReadWithoutOverrun)
{
    FakeDevice d;
    d.path = KeyerPath(0);
    d.inputLength = 4;
    m_port->Attach(d);
    const int nId = OpenKeyer(d.path);
    ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
    Feed(d.path, Status(3)); // byte 8 is beyond what the device sends
    EXPECT_EQ(morvikIsTxBusy(nId), 0);
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(Reader, CloseCancelsTheBlockedRead)
{
    const std::string path = AttachKeyer();
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const int nId = morvikOpen(0);
        ASSERT_EQ(nId, 0);
        if (i % 2)
        {
            ASSERT_TRUE(m_port->WaitReaderIdle(path)); // blocked in its read
        }
        EXPECT_EQ(morvikClose(nId), 0);
        EXPECT_EQ(m_port->Live(path), 0);
    }
}

TEST_F(Reader, CloseWhileReportsArriveFromAnotherThread)
{
    const std::string path = AttachKeyer();
    std::atomic<bool> bStop{false};
    std::thread feeder(
        [&]
        {
            for (int n = 0; !bStop.load(); n = (n + 1) % 15)
            {
                m_port->PushReport(path, Status(n));
                std::this_thread::yield();
            }
        });
    for (int i = 0; i < 50; ++i)
    {
        const int nId = morvikOpen(0);
        ASSERT_EQ(nId, 0);
        ASSERT_EQ(morvikSetCallbackWindow(nId, Window()), 0);
        morvikPutCode(nId, 0x40);
        EXPECT_EQ(morvikClose(nId), 0);
    }
    bStop.store(true);
    feeder.join();
    EXPECT_EQ(m_port->Live(path), 0);
}

// The device layer alone: a reader that never starts, and the thread entry without a device.
TEST(HidDeviceAlone, ReaderThatCannotStartLeavesWritesWorking)
{
    FakeHidPort port;
    FakeDevice d;
    d.path = KeyerPath(0);
    port.Attach(d);
    StdKeyerPlatform platform;
    platform.m_bFailThreads = true;
    HidDevice device(port, platform);
    ASSERT_EQ(device.PathCount(), 1);
    EXPECT_TRUE(device.FindDevice(d.path));
    port.PushReport(d.path, Status(5));
    EXPECT_TRUE(device.WriteReport(CancelReport()));
    EXPECT_EQ(device.GetQueue(), 0);
    EXPECT_EQ(HidDevice::ReaderThreadEntry(nullptr), -1);
    EXPECT_TRUE(device.CloseDevice());
    EXPECT_EQ(port.Live(d.path), 0);
}

TEST(HidDeviceAlone, UnknownPathIsNotOpened)
{
    FakeHidPort port;
    FakeDevice d;
    d.path = KeyerPath(0);
    port.Attach(d);
    StdKeyerPlatform platform;
    HidDevice device(port, platform);
    EXPECT_FALSE(device.FindDevice(KeyerPath(1)));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.WriteReport(CancelReport()));
}
