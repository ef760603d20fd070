// Which watcher the hook procedure hands a message to: Logger32's when its main window is in front,
// HAMLOG's when its entry form is in front in HAMLOG's own process, none otherwise; and a message of
// a kind no watcher acts on costs no window call, whatever is running.
#include "hook/logger_field_record.h"
#include "hook/watchers.h"
#include "tests/unit/hook/fake_window_system.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace hookmsg;

constexpr WindowHandle kDisplay = 0x6660;

enum class Front
{
    Other,    // a window of another program
    Logger32, // Logger32's main window
    Hamlog,   // HAMLOG's entry form
};

struct Desktop
{
    const char* name;
    bool logger32;         // Logger32 running
    bool hamlog;           // HAMLOG running
    Front front;           // what is in front
    bool formElsewhere;    // the form in front belongs to another process than the one asking
    bool appElsewhere;     // HAMLOG's application window belongs to another process than the form
    const char* appTitle;  // the application window's title
    const char* formClass; // the class of HAMLOG's form
    HookRoute expected;    // for a watched kind
};

const Desktop kDesktops[] = {
    {"nothing running", false, false, Front::Other, false, false, "Turbo HAMLOG/Win", "TForm_A",
     HookRoute::None},
    {"Logger32 in front", true, false, Front::Logger32, false, false, "Turbo HAMLOG/Win", "TForm_A",
     HookRoute::Logger32},
    {"HAMLOG in front", false, true, Front::Hamlog, false, false, "Turbo HAMLOG/Win", "TForm_A",
     HookRoute::Hamlog},
    {"HAMLOG behind another program", false, true, Front::Other, false, false, "Turbo HAMLOG/Win", "TForm_A",
     HookRoute::None},
    {"HAMLOG in front, asked in another process", false, true, Front::Hamlog, true, true, "Turbo HAMLOG/Win",
     "TForm_A", HookRoute::None},
    {"a form of HAMLOG's class in a process without HAMLOG's application window", false, true, Front::Hamlog,
     false, true, "Turbo HAMLOG/Win", "TForm_A", HookRoute::None},
    {"an application window of another title", false, true, Front::Hamlog, false, false, "Other program",
     "TForm_A", HookRoute::None},
    {"a form of another class", false, true, Front::Hamlog, false, false, "Turbo HAMLOG/Win", "TForm_B",
     HookRoute::None},
    {"the form class in other letter case", false, true, Front::Hamlog, false, false, "Turbo HAMLOG/Win",
     "tform_a", HookRoute::Hamlog},
    {"both running, Logger32 in front", true, true, Front::Logger32, false, false, "Turbo HAMLOG/Win",
     "TForm_A", HookRoute::Logger32},
    {"both running, HAMLOG in front", true, true, Front::Hamlog, false, false, "Turbo HAMLOG/Win", "TForm_A",
     HookRoute::Hamlog},
    {"both running, another program in front", true, true, Front::Other, false, false, "Turbo HAMLOG/Win",
     "TForm_A", HookRoute::None},
};

struct Scene
{
    FakeWindowSystem ws;
    FakeLogger32 logger32;
    FakeHamlog hamlog;

    explicit Scene(const Desktop& d)
    {
        for (int i = 0; i < 10; ++i)
            ws.Add(0, "SomeProgramWindow", "window");
        const WindowHandle other = ws.Add(0, "Notepad", "memo");
        if (d.logger32)
        {
            logger32 = BuildLogger32(ws);
            ws.SetText(logger32.boxes[0], "JA1ABC");
        }
        if (d.hamlog)
        {
            hamlog = BuildHamlog(ws, d.formClass);
            const WindowHandle app = ws.FindChild(0, 0, "TApplication", nullptr);
            ws.At(app).title = d.appTitle;
            ws.At(app).otherProcess = d.appElsewhere;
            ws.At(hamlog.form).otherProcess = d.formElsewhere;
            ws.SetText(hamlog.w[13], "JA1XYZ");
            ws.focus = hamlog.w[13];
        }
        switch (d.front)
        {
        case Front::Other:
            ws.foreground = other;
            break;
        case Front::Logger32:
            ws.foreground = logger32.main;
            ws.focus = logger32.boxes[0];
            break;
        case Front::Hamlog:
            ws.foreground = hamlog.form;
            break;
        }
        ws.calls = 0;
    }
};

const char* Name(HookRoute r)
{
    switch (r)
    {
    case HookRoute::None:
        return "none";
    case HookRoute::Logger32:
        return "Logger32";
    case HookRoute::Hamlog:
        return "HAMLOG";
    }
    return "?";
}

TEST(HookRoute, WatchedKindsGoToTheWatcherOfTheLoggerInFront)
{
    const unsigned kWatched[] = {kKeyDown, kKeyUp, kSysKeyDown, kSysKeyUp, kChar, kMouseMove, kHelpKey};
    for (const Desktop& d : kDesktops)
    {
        for (unsigned kind : kWatched)
        {
            SCOPED_TRACE(testing::Message() << d.name << ", kind 0x" << std::hex << kind);
            Scene s(d);
            EXPECT_STREQ(Name(d.expected), Name(RouteMessage(s.ws, kind)));
            // Both questions agree with the route.
            EXPECT_EQ(d.expected == HookRoute::Logger32, IsLogger32InFront(s.ws));
            EXPECT_EQ(d.expected == HookRoute::Hamlog, IsHamlogInFront(s.ws));
        }
    }
}

TEST(HookRoute, KindsNoWatcherActsOnCostNoWindowCall)
{
    for (const Desktop& d : kDesktops)
    {
        for (unsigned kind = 0; kind <= 0x400; ++kind)
        {
            if (IsWatchedMessageKind(kind))
                continue;
            SCOPED_TRACE(testing::Message() << d.name << ", kind 0x" << std::hex << kind);
            Scene s(d);
            EXPECT_STREQ("none", Name(RouteMessage(s.ws, kind)));
            EXPECT_EQ(0, s.ws.calls);
            if (HasFailure())
                return;
        }
    }
}

// The cost of a watched kind: with neither logger's window in front, two questions (the window in
// front and its class) whatever runs; in front of either, a few more, and never a search of the
// desktop for HAMLOG while Logger32 is in front.
TEST(HookRoute, WindowCallsOfAWatchedKind)
{
    struct Case
    {
        std::size_t desktop;
        long maxCalls;
    };
    const Case cases[] = {
        {0, 2},          // nothing running
        {3, 2},          // HAMLOG behind
        {11, 2},         // both behind
        {2, 5},          // HAMLOG in front: its form's process, the application window and its process
        {10, 5}, {1, 7}, // Logger32 in front, as before
        {9, 7},
    };
    for (const Case& c : cases)
    {
        const Desktop& d = kDesktops[c.desktop];
        SCOPED_TRACE(d.name);
        Scene s(d);
        RouteMessage(s.ws, kKeyDown);
        EXPECT_LE(s.ws.calls, c.maxCalls);
    }
}

// Through the route to the watcher it names, as the hook procedure does it: F2 in HAMLOG's call box
// is taken away and reported with the form; F2 in Logger32 beside it reports Logger32's call sign and
// no form; with another program in front nothing is taken or sent.
TEST(HookRoute, EachKeyReachesTheWatcherOfTheLoggerInFront)
{
    struct Case
    {
        std::size_t desktop;
        unsigned kindAfter;
        const char* call; // of the record sent; nullptr: none
        bool withForm;
    };
    const Case cases[] = {
        {2, kNull, "JA1XYZ", true},     {10, kNull, "JA1XYZ", true},   {9, kNull, "JA1ABC", false},
        {11, kKeyDown, nullptr, false}, {3, kKeyDown, nullptr, false}, {4, kKeyDown, nullptr, false},
    };
    for (const Case& c : cases)
    {
        const Desktop& d = kDesktops[c.desktop];
        SCOPED_TRACE(d.name);
        Scene s(d);
        WatcherSettings settings;
        settings.displayWindow = kDisplay;
        Logger32Memory l32;
        HamlogMemory hl;
        WatchedMessage msg{kKeyDown, 0x71};
        switch (RouteMessage(s.ws, msg.kind))
        {
        case HookRoute::Logger32:
            EXPECT_FALSE(WatchLogger32(s.ws, settings, l32, &msg));
            break;
        case HookRoute::Hamlog:
            EXPECT_FALSE(WatchHamlog(s.ws, settings, hl, &msg));
            break;
        case HookRoute::None:
            break;
        }
        EXPECT_EQ(c.kindAfter, msg.kind);
        if (c.call == nullptr)
        {
            EXPECT_TRUE(s.ws.sent.empty());
            continue;
        }
        ASSERT_EQ(1u, s.ws.sent.size());
        const FakeWindowSystem::Sent& sent = s.ws.sent[0];
        LoggerFieldRecord r = ParseLoggerFieldRecord(sent.record.data(), sent.record.size());
        EXPECT_EQ(c.call, r[Call]);
        EXPECT_EQ("71", r[KeyCode]);
        EXPECT_EQ(c.withForm ? s.hamlog.form : 0u, sent.data);
    }
}

} // namespace
