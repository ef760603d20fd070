// The hook procedure tests the message kind before it asks the window system anything. That must
// change no outcome: for every kind and every state of the desktop, the message, the records sent and
// the watcher's memory come out as when Logger32 was looked up for every message, and a kind the
// watcher ignores costs no window call at all.
#include "hook/logger_field_record.h"
#include "hook/watchers.h"
#include "tests/unit/hook/fake_window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace hookmsg;

constexpr WindowHandle kDisplay = 0x7770;
constexpr std::uintptr_t kKey = 'Q';

// The kinds the watcher acts on.
const unsigned kWatched[] = {kKeyDown, kKeyUp, kSysKeyDown, kSysKeyUp, kChar, kMouseMove, kHelpKey};

bool Listed(unsigned kind)
{
    for (unsigned k : kWatched)
    {
        if (k == kind)
            return true;
    }
    return false;
}

// Every system message up to WM_USER, then the application ranges, registered messages and values
// whose low 16 bits are a watched kind (a kind is compared whole, never truncated).
std::vector<unsigned> AllKinds()
{
    std::vector<unsigned> kinds;
    for (unsigned k = 0; k <= 0x400; ++k)
        kinds.push_back(k);
    for (unsigned k : {0x401u, 0x7FFFu, 0x8000u, 0x8100u, 0xBFFFu, 0xC000u, 0xC0DEu, 0xFFFFu, 0x10000u,
                       0x1004Du, 0x10100u, 0x10200u, 0x80000100u, 0xFFFF0102u, 0xFFFFFFFFu})
        kinds.push_back(k);
    return kinds;
}

enum class Desktop
{
    NoLogger32,
    Logger32Behind,
    Logger32InFront,
    Logger32InFrontOfAnotherProcess,
};

const Desktop kDesktops[] = {Desktop::NoLogger32, Desktop::Logger32Behind, Desktop::Logger32InFront,
                             Desktop::Logger32InFrontOfAnotherProcess};

struct Outcome
{
    unsigned kind = 0;
    std::vector<std::string> records;
    WindowRect memory;
    std::size_t keysSynthesized = 0;
    std::size_t focusChanges = 0;
    long calls = 0;

    bool SameEffectAs(const Outcome& o) const
    {
        return kind == o.kind && records == o.records && memory.left == o.memory.left &&
               memory.top == o.memory.top && memory.right == o.memory.right &&
               memory.bottom == o.memory.bottom && keysSynthesized == o.keysSynthesized &&
               focusChanges == o.focusChanges;
    }
};

// One message through the hook procedure's Logger32 step, on a fresh desktop and in a fresh process
// (the watcher's memory is zero, so a watched kind always finds the window moved and reports it).
// kindFirst: as the hook does it; otherwise looked up first, whatever the kind.
Outcome RunOne(Desktop desktop, unsigned kind, bool kindFirst)
{
    FakeWindowSystem ws;
    WindowHandle other = ws.Add(0, "Notepad", "memo");
    if (desktop != Desktop::NoLogger32)
    {
        FakeLogger32 l = BuildLogger32(ws);
        ws.SetText(l.boxes[0], "JA1ABC");
        ws.SetText(l.boxes[3], "CW");
        ws.focus = l.boxes[0];
        ws.At(l.main).otherProcess = desktop == Desktop::Logger32InFrontOfAnotherProcess;
    }
    if (desktop == Desktop::NoLogger32 || desktop == Desktop::Logger32Behind)
        ws.foreground = other;
    WatcherSettings settings;
    settings.displayWindow = kDisplay;
    Logger32Memory memory;
    WatchedMessage msg{kind, kKey};

    ws.calls = 0;
    const bool watch = kindFirst ? IsForLogger32Watcher(ws, kind) : IsLogger32InFront(ws);
    if (watch)
    {
        EXPECT_FALSE(WatchLogger32(ws, settings, memory, &msg));
    }

    Outcome o;
    o.kind = msg.kind;
    for (const FakeWindowSystem::Sent& s : ws.sent)
    {
        EXPECT_EQ(kDisplay, s.to);
        o.records.push_back(s.record);
    }
    o.memory = memory.rcLastLogger32;
    o.keysSynthesized = ws.synthesized.size();
    o.focusChanges = ws.focusGiven.size();
    o.calls = ws.calls;
    return o;
}

TEST(HookMessageKind, WatchedKindsAreExactlyTheSevenTheWatcherActsOn)
{
    int watched = 0;
    for (unsigned kind : AllKinds())
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Listed(kind), IsWatchedMessageKind(kind));
        watched += IsWatchedMessageKind(kind);
    }
    EXPECT_EQ(7, watched);
}

TEST(HookMessageKind, EveryKindHasTheSameOutcomeAsWithALookupForEveryMessage)
{
    for (Desktop desktop : kDesktops)
    {
        for (unsigned kind : AllKinds())
        {
            SCOPED_TRACE(testing::Message()
                         << "desktop " << static_cast<int>(desktop) << ", kind 0x" << std::hex << kind);
            const Outcome now = RunOne(desktop, kind, true);
            const Outcome before = RunOne(desktop, kind, false);
            EXPECT_TRUE(now.SameEffectAs(before));
            if (!Listed(kind))
            {
                EXPECT_EQ(0, now.calls);
                EXPECT_EQ(kind, now.kind);
                EXPECT_TRUE(now.records.empty());
                EXPECT_EQ(0, now.memory.left);
            }
            if (HasFailure())
                return;
        }
    }
}

// The watched kinds still do what they did: in Logger32's own process, with Logger32 in front, each
// one reports (the first message finds the window moved), and only the help request is taken away.
TEST(HookMessageKind, WatchedKindsStillReachTheWatcher)
{
    struct Case
    {
        unsigned kind;
        bool takenAway;
        const char* keyCode;
    };
    const Case cases[] = {
        {kKeyDown, false, "51"}, {kSysKeyDown, false, "51"}, {kKeyUp, false, "0"},  {kSysKeyUp, false, "0"},
        {kChar, false, "0"},     {kMouseMove, false, "0"},   {kHelpKey, true, "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const Outcome o = RunOne(Desktop::Logger32InFront, c.kind, true);
        EXPECT_EQ(c.takenAway ? kNull : c.kind, o.kind);
        ASSERT_EQ(1u, o.records.size());
        LoggerFieldRecord r = ParseLoggerFieldRecord(o.records[0].data(), o.records[0].size());
        EXPECT_EQ(c.keyCode, r[KeyCode]);
        EXPECT_EQ("JA1ABC", r[Call]);
        EXPECT_EQ("1", r[FocusCode]);
        EXPECT_EQ(120, o.memory.left);
        EXPECT_GT(o.calls, 7);
        // Elsewhere the lookup is made, and nothing happens.
        for (Desktop d :
             {Desktop::NoLogger32, Desktop::Logger32Behind, Desktop::Logger32InFrontOfAnotherProcess})
        {
            const Outcome none = RunOne(d, c.kind, true);
            EXPECT_EQ(c.kind, none.kind);
            EXPECT_TRUE(none.records.empty());
            EXPECT_GT(none.calls, 0);
        }
    }
}

} // namespace
