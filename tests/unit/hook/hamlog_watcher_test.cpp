#include "hook/logger_field_record.h"
#include "hook/watchers.h"
#include "tests/unit/hook/fake_window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace hookmsg;

constexpr WindowHandle kDisplay = 0x5550;

struct HamlogFixture
{
    FakeWindowSystem ws;
    FakeHamlog h = BuildHamlog(ws);
    WatcherSettings settings;
    HamlogMemory memory;

    HamlogFixture()
    {
        settings.displayWindow = kDisplay;
        ws.SetText(h.w[13], "JA1XYZ");
        ws.SetText(h.w[10], "59");
        ws.SetText(h.w[7], "SSB 1");
        ws.SetText(h.w[3], "1001");
        ws.SetText(h.w[0], "remark");
        memory.rcLastHamlog = ws.At(h.form).rect;
    }
    unsigned Run(unsigned kind, std::uintptr_t key)
    {
        WatchedMessage msg{kind, key};
        EXPECT_FALSE(WatchHamlog(ws, settings, memory, &msg));
        return msg.kind;
    }
    LoggerFieldRecord Last()
    {
        if (ws.sent.empty())
            return LoggerFieldRecord();
        return ParseLoggerFieldRecord(ws.sent.back().record.data(), ws.sent.back().record.size());
    }
};

TEST(HamlogWatcher, RecordCarriesTheBoxesCheckStateAndForm)
{
    HamlogFixture f;
    f.ws.focus = f.h.w[13];
    f.Run(kKeyDown, 0x70);
    ASSERT_EQ(1u, f.ws.sent.size());
    // The mode is not cut here; the form handle travels with the record.
    EXPECT_EQ("JA1XYZ|59|SSB 1|1001|remark|0|70|0|0|0|-8|480|1|", f.ws.sent[0].record);
    EXPECT_EQ(f.h.form, f.ws.sent[0].data);
    EXPECT_EQ(kDisplay, f.ws.sent[0].to);
}

TEST(HamlogWatcher, FocusCodeOfEachWindow)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "6"}, {1, "0"}, {2, "4"}, {3, "5"}, {6, "7"}, {7, "3"}, {9, "8"}, {10, "2"}, {13, "1"}, {14, "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        HamlogFixture f;
        f.ws.focus = f.h.w[c.first];
        f.Run(kKeyDown, 'Q');
        EXPECT_EQ(c.second, f.Last()[FocusCode]);
    }
}

TEST(HamlogWatcher, TickedCheckBoxThenMouseMoveReportsOnce)
{
    HamlogFixture f;
    f.ws.At(f.h.checkBox).check = 1;
    f.Run(kMouseMove, 0);
    ASSERT_EQ(1u, f.ws.sent.size());
    EXPECT_EQ("1", f.Last()[CheckState]);
    EXPECT_EQ("0", f.Last()[KeyCode]);
    f.Run(kMouseMove, 0);
    EXPECT_EQ(1u, f.ws.sent.size());
    f.ws.At(f.h.checkBox).check = 2; // indeterminate
    f.Run(kMouseMove, 0);
    EXPECT_EQ("2", f.Last()[CheckState]);
    f.ws.At(f.h.form).rect.left = 0; // the form moved
    f.Run(kMouseMove, 0);
    EXPECT_EQ(3u, f.ws.sent.size());
}

TEST(HamlogWatcher, FunctionKeysInCodeAndQthBoxesFollowHookAnyway)
{
    for (int box : {2, 6})
    {
        for (bool anyway : {false, true})
        {
            SCOPED_TRACE(std::to_string(box) + (anyway ? " anyway" : ""));
            HamlogFixture f;
            f.settings.hookAnyway = anyway;
            f.ws.focus = f.h.w[box];
            unsigned after = f.Run(kKeyDown, 0x72);
            EXPECT_EQ(anyway ? kNull : kKeyDown, after);
            EXPECT_EQ(anyway ? 1u : 0u, f.ws.sent.size());
            if (anyway)
            {
                EXPECT_EQ("72", f.Last()[KeyCode]);
            }
        }
    }
}

TEST(HamlogWatcher, TabInCallBoxBecomesEnterAndFocusMovesToReportOnRelease)
{
    HamlogFixture f;
    f.settings.action = 1;
    f.ws.focus = f.h.w[13];
    EXPECT_EQ(kNull, f.Run(kKeyDown, 0x09));
    EXPECT_EQ("9", f.Last()[KeyCode]);
    const std::vector<std::pair<int, bool>> enter = {{0x0D, false}, {0x0D, true}};
    EXPECT_EQ(enter, f.ws.synthesized);
    EXPECT_TRUE(f.memory.bHamlogEnterPending);
    // The Enter is on its way before the main program gets the record.
    EXPECT_EQ(2u, f.ws.sent.back().keysSynthesizedBefore);

    EXPECT_EQ(kKeyDown, f.Run(kKeyDown, 0x0D)); // the synthesized Enter reaches HAMLOG
    EXPECT_TRUE(f.ws.focusGiven.empty());
    EXPECT_EQ(kKeyUp, f.Run(kKeyUp, 0x0D));
    EXPECT_EQ(std::vector<WindowHandle>{f.h.w[10]}, f.ws.focusGiven);
    EXPECT_FALSE(f.memory.bHamlogEnterPending);
    // The key-up rule still applied: the call box had the focus, and the record tells so, though
    // the focus was already in the report box when it was sent.
    EXPECT_EQ("0", f.Last()[KeyCode]);
    EXPECT_EQ("1", f.Last()[FocusCode]);
    EXPECT_EQ(f.h.w[10], f.ws.sent.back().focusWhenSent);

    f.Run(kKeyUp, 0x0D); // a later Enter moves nothing
    EXPECT_EQ(1u, f.ws.focusGiven.size());
}

TEST(HamlogWatcher, TabWithAction0StaysAndSynthesizesNothing)
{
    HamlogFixture f;
    f.settings.action = 0;
    f.ws.focus = f.h.w[13];
    EXPECT_EQ(kKeyDown, f.Run(kKeyDown, 0x09));
    EXPECT_TRUE(f.ws.synthesized.empty());
    EXPECT_FALSE(f.memory.bHamlogEnterPending);
    EXPECT_TRUE(f.ws.sent.empty());
}

TEST(HamlogWatcher, RemarkKeeps127Bytes)
{
    for (std::size_t length : {127u, 130u})
    {
        HamlogFixture f;
        f.ws.SetText(f.h.w[0], std::string(length, 'r'));
        f.Run(kKeyDown, 'Q');
        EXPECT_EQ(std::string(127, 'r'), f.Last()[Field5]);
    }
}

TEST(HamlogWatcher, NoSaveButtonSendsNothingButRemembersTheCheckBox)
{
    HamlogFixture f;
    f.ws.At(f.h.save).title = "&Close";
    f.ws.At(f.h.checkBox).check = 1;
    f.ws.focus = f.h.w[13];
    EXPECT_EQ(kNull, f.Run(kKeyDown, 0x70));
    EXPECT_TRUE(f.ws.sent.empty());
    EXPECT_EQ(1u, f.memory.nLastHamlogCheck);
}

TEST(HamlogWatcher, WithoutFormClassTheRecordCarriesNoForm)
{
    FakeWindowSystem ws;
    FakeHamlog h = BuildHamlog(ws, "TForm_B");
    ws.SetText(h.w[13], "JA1XYZ");
    WatcherSettings settings;
    HamlogMemory memory;
    WatchedMessage msg{kMouseMove, 0};
    WatchHamlog(ws, settings, memory, &msg);
    ASSERT_EQ(1u, ws.sent.size()); // first message: the form "moved"
    EXPECT_EQ(0u, ws.sent[0].data);
}

TEST(HamlogWatcher, NothingInFrontIsHarmless)
{
    FakeWindowSystem ws;
    WatcherSettings settings;
    HamlogMemory memory;
    for (unsigned kind : {kKeyDown, kKeyUp, kChar, kMouseMove, kHelpKey})
    {
        WatchedMessage msg{kind, 0x09};
        EXPECT_FALSE(WatchHamlog(ws, settings, memory, &msg));
    }
    EXPECT_TRUE(ws.sent.empty());
    EXPECT_FALSE(WatchHamlog(ws, settings, memory, nullptr));
}

TEST(N1mmWatcher, ChangesNothing)
{
    FakeWindowSystem ws;
    ws.foreground = ws.Add(0, "ThunderRT6FormDC", "Send CW");
    for (unsigned kind : {kKeyDown, kChar, kHelpKey})
    {
        WatchedMessage msg{kind, ';'};
        EXPECT_FALSE(WatchN1mm(ws, &msg));
        EXPECT_EQ(kind, msg.kind);
        EXPECT_EQ(static_cast<std::uintptr_t>(';'), msg.wParam);
    }
    EXPECT_FALSE(WatchN1mm(ws, nullptr));
    EXPECT_TRUE(ws.sent.empty());
    EXPECT_TRUE(ws.synthesized.empty());
}

} // namespace
