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
constexpr unsigned kLButtonDown = 0x0201;

// Box indices and the focus code each gives.
constexpr int kCallBox = 0, kModeBox = 3, kRstBox = 14, kBox15 = 15, kField4Box = 16, kCodeBox = 17,
              kField5Box = 20, kBox22 = 22, kNoBox = -1;

struct Logger32Fixture
{
    FakeWindowSystem ws;
    FakeLogger32 l = BuildLogger32(ws);
    WatcherSettings settings;
    Logger32Memory memory;

    Logger32Fixture()
    {
        settings.displayWindow = kDisplay;
        ws.SetText(l.boxes[kCallBox], "JA1ABC");
        ws.SetText(l.boxes[kModeBox], "CW");
        ws.SetText(l.boxes[kRstBox], "599");
        ws.SetText(l.boxes[kField4Box], "25");
        ws.SetText(l.boxes[kField5Box], "TARO");
        memory.rcLastLogger32 = ws.At(l.main).rect; // not the first message: nothing changed
    }
    void FocusOn(int box) { ws.focus = box == kNoBox ? 0 : l.boxes[box]; }
    // Returns the message kind after the watcher.
    unsigned Run(unsigned kind, std::uintptr_t key)
    {
        WatchedMessage msg{kind, key};
        EXPECT_FALSE(WatchLogger32(ws, settings, memory, &msg));
        return msg.kind;
    }
    LoggerFieldRecord OnlyRecord()
    {
        EXPECT_EQ(1u, ws.sent.size());
        if (ws.sent.empty())
            return LoggerFieldRecord();
        EXPECT_EQ(kDisplay, ws.sent[0].to);
        EXPECT_EQ(0u, ws.sent[0].data);
        return ParseLoggerFieldRecord(ws.sent[0].record.data(), ws.sent[0].record.size());
    }
};

struct KeyCase
{
    const char* name;
    unsigned kind;
    std::uintptr_t key;
    int focusBox;
    const char* modifiers; // any of "S", "C", "A"
    unsigned action;
    bool hookAnyway;
    bool changed;
    bool takenAway;
    const char* keyCode; // KeyCode of the record, or nullptr for no record
};

const KeyCase kKeyCases[] = {
    // Key down.
    {"TAB in call box, action 1", kKeyDown, 0x09, kCallBox, "", 1, false, false, true, "9"},
    {"TAB in call box, action 0", kKeyDown, 0x09, kCallBox, "", 0, false, false, false, nullptr},
    {"TAB in another box, action 1", kKeyDown, 0x09, kField4Box, "", 1, false, false, false, nullptr},
    {"TAB, window moved", kKeyDown, 0x09, kNoBox, "", 0, false, true, false, "0"},
    {"Esc in call box", kKeyDown, 0x1B, kCallBox, "", 0, false, false, true, "1B"},
    {"Esc in report box", kKeyDown, 0x1B, kRstBox, "", 0, false, false, false, "1B"},
    {"Esc with action 2", kKeyDown, 0x1B, kNoBox, "", 2, false, false, false, "1B"},
    {"Page Up", kKeyDown, 0x21, kCallBox, "C", 0, false, false, false, "21"},
    {"Page Down", kKeyDown, 0x22, kNoBox, "", 2, false, false, false, "22"},
    {"Q", kKeyDown, 'Q', kNoBox, "", 0, false, false, false, "51"},
    {"S", kKeyDown, 'S', kCallBox, "", 0, false, false, false, "53"},
    {"Shift+Ctrl+F", kKeyDown, 'F', kCallBox, "SC", 0, false, false, true, "46"},
    {"F alone", kKeyDown, 'F', kCallBox, "", 0, false, false, false, "46"},
    {"Shift+Ctrl+Alt+U", kKeyDown, 'U', kCallBox, "SCA", 0, false, false, false, "55"},
    {"Ctrl+Y", kKeyDown, 'Y', kCallBox, "C", 0, false, false, false, "59"},
    {"Ctrl+Z", kKeyDown, 'Z', kCallBox, "C", 0, false, false, true, "5A"},
    {"Ctrl+Shift+Z", kKeyDown, 'Z', kCallBox, "CS", 0, false, false, false, nullptr},
    {"Z alone, window moved", kKeyDown, 'Z', kCallBox, "", 0, false, true, false, "0"},
    {"F1", kKeyDown, 0x70, kCallBox, "", 0, false, false, true, "70"},
    {"F12 with action 1", kKeyDown, 0x7B, kNoBox, "", 1, false, false, true, "7B"},
    {"F1 with an unknown action acts as 0", kKeyDown, 0x70, kCallBox, "", 7, false, false, true, "70"},
    {"Shift+F5 is reported but stays", kKeyDown, 0x74, kCallBox, "S", 0, false, false, false, "74"},
    {"Alt+F4 stays", kSysKeyDown, 0x73, kCallBox, "A", 0, false, false, false, "73"},
    {"F1 with action 2", kKeyDown, 0x70, kCallBox, "", 2, false, false, false, nullptr},
    {"F1 with action 2, window moved", kKeyDown, 0x70, kCallBox, "", 2, false, true, false, "0"},
    {"F5 in CODE box", kKeyDown, 0x74, kCodeBox, "", 0, false, false, false, nullptr},
    {"F5 in CODE box, hook anyway", kKeyDown, 0x74, kCodeBox, "", 0, true, false, true, "74"},
    {"F5 in box 16", kKeyDown, 0x74, kField4Box, "", 0, false, false, true, "74"},
    {"F5 in CODE box, hook anyway, action 2", kKeyDown, 0x74, kCodeBox, "", 2, true, false, false, nullptr},
    {"F13 is not a function key here", kKeyDown, 0x7C, kCallBox, "", 0, false, false, false, nullptr},
    {"other key", kKeyDown, 'A', kCallBox, "", 1, false, false, false, nullptr},
    // Key up: a box with a focus code reports the boxes.
    {"Esc up in call box", kKeyUp, 0x1B, kCallBox, "", 0, false, false, true, "0"},
    {"Esc up, no box", kKeyUp, 0x1B, kNoBox, "", 0, false, false, false, nullptr},
    {"Ctrl+Page Up up", kKeyUp, 0x21, kNoBox, "C", 0, false, false, true, nullptr},
    {"Page Down up", kKeyUp, 0x22, kNoBox, "", 0, false, false, false, nullptr},
    {"Ctrl+Z up", kKeyUp, 'Z', kNoBox, "C", 0, false, false, true, nullptr},
    {"Shift+Ctrl+Y up", kKeyUp, 'Y', kNoBox, "SC", 0, false, false, true, nullptr},
    {"Ctrl+U up", kKeyUp, 'U', kNoBox, "C", 0, false, false, false, nullptr},
    {"F3 up", kKeyUp, 0x72, kNoBox, "", 0, false, false, true, nullptr},
    {"F3 up in CODE box", kKeyUp, 0x72, kCodeBox, "", 0, false, false, false, "0"},
    {"F3 up in CODE box, hook anyway", kKeyUp, 0x72, kCodeBox, "", 0, true, false, true, "0"},
    {"F3 up with action 2", kKeyUp, 0x72, kNoBox, "", 2, false, false, false, nullptr},
    {"Shift+F3 up", kSysKeyUp, 0x72, kNoBox, "S", 0, false, false, false, nullptr},
    {"letter up in box 22", kKeyUp, 'A', kBox22, "", 0, false, false, false, "0"},
    {"letter up in mode box (no code)", kKeyUp, 'A', kModeBox, "", 0, false, false, false, nullptr},
    {"letter up, window moved", kKeyUp, 'A', kNoBox, "", 0, false, true, false, "0"},
    // Characters.
    {"; in box 20", kChar, ';', kField5Box, "", 0, false, false, false, "3B"},
    {"; in call box", kChar, ';', kCallBox, "", 0, false, false, false, nullptr},
    {"letter in box 20", kChar, 'a', kField5Box, "", 0, false, false, false, nullptr},
    {"letter, window moved", kChar, 'a', kField5Box, "", 0, false, true, false, "0"},
    // The help request made from F1 never reaches the logger.
    {"help request", kHelpKey, 0, kCallBox, "", 0, false, false, true, nullptr},
    {"help request, window moved", kHelpKey, 0, kCallBox, "", 0, false, true, true, "0"},
    {"help request with action 2", kHelpKey, 0, kCallBox, "", 2, false, false, true, nullptr},
    // Mouse.
    {"mouse move", kMouseMove, 0, kCallBox, "", 0, false, false, false, nullptr},
    {"mouse move, window moved", kMouseMove, 0, kCallBox, "", 0, false, true, false, "0"},
    // Kinds the watcher ignores, even after a move.
    {"button down, window moved", kLButtonDown, 0, kCallBox, "", 0, false, true, false, nullptr},
    {"null message", kNull, 0x70, kCallBox, "", 0, false, true, false, nullptr},
};

TEST(Logger32Watcher, KeyTable)
{
    for (const KeyCase& c : kKeyCases)
    {
        SCOPED_TRACE(c.name);
        Logger32Fixture f;
        f.FocusOn(c.focusBox);
        f.settings.action = c.action;
        f.settings.hookAnyway = c.hookAnyway;
        for (const char* m = c.modifiers; *m; ++m)
            f.ws.Press(*m == 'S' ? 0x10 : *m == 'C' ? 0x11 : 0x12);
        if (c.changed)
            f.ws.At(f.l.main).rect.left += 30;

        unsigned after = f.Run(c.kind, c.key);

        EXPECT_EQ(c.takenAway ? kNull : c.kind, after);
        if (c.keyCode == nullptr)
        {
            EXPECT_TRUE(f.ws.sent.empty());
            continue;
        }
        LoggerFieldRecord r = f.OnlyRecord();
        EXPECT_EQ(c.keyCode, r[KeyCode]);
        EXPECT_EQ("JA1ABC", r[Call]);
    }
}

TEST(Logger32Watcher, FocusCodeOfEachBox)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {kCallBox, "1"}, {kModeBox, "0"},   {kRstBox, "8"}, {kBox15, "2"}, {kField4Box, "5"},
        {kCodeBox, "4"}, {kField5Box, "6"}, {kBox22, "10"}, {21, "0"},     {kNoBox, "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        Logger32Fixture f;
        f.FocusOn(c.first);
        f.Run(kKeyDown, 'Q');
        EXPECT_EQ(c.second, f.OnlyRecord()[FocusCode]);
    }
}

TEST(Logger32Watcher, RecordCarriesTheBoxesAndTheWindowEdges)
{
    Logger32Fixture f;
    f.ws.SetText(f.l.boxes[kModeBox], "CW 599");
    f.ws.SetText(f.l.boxes[kBox15], "not sent");
    f.ws.SetText(f.l.boxes[kBox22], "not sent either");
    f.FocusOn(kField4Box);
    f.Run(kKeyDown, 0x71);
    EXPECT_EQ("JA1ABC|599|CW|25|TARO|0|71|0|0|0|120|740|5|", f.ws.sent.at(0).record);
}

TEST(Logger32Watcher, ModeIsItsFirstWord)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CW 599", "CW"}, {"SSB\r\n", "SSB"}, {"RTTY\n1", "RTTY"},
        {" CW", ""},      {"PSK31", "PSK31"}, {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNO"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        Logger32Fixture f;
        f.ws.SetText(f.l.boxes[kModeBox], c.first);
        f.Run(kKeyDown, 'Q');
        EXPECT_EQ(c.second, f.OnlyRecord()[Mode]);
    }
}

TEST(Logger32Watcher, TextsAreCutAtTheirBuffersWithoutSplittingACharacter)
{
    Logger32Fixture f;
    f.ws.SetText(f.l.boxes[kCallBox], std::string(40, 'K'));
    // 14 bytes then a double-byte character: the 16-byte buffer holds only its lead byte.
    f.ws.SetText(f.l.boxes[kRstBox], std::string(14, '5') + "\x88\xa4");
    // 62 bytes then a double-byte character in the 64-byte buffer of box 16: it fits whole.
    f.ws.SetText(f.l.boxes[kField4Box], std::string(61, 'x') + "\x88\xa4");
    f.ws.SetText(f.l.boxes[kField5Box], std::string(62, 'y') + "\x88\xa4");
    f.Run(kKeyDown, 'Q');
    LoggerFieldRecord r = f.OnlyRecord();
    EXPECT_EQ(std::string(31, 'K'), r[Call]);
    EXPECT_EQ(std::string(14, '5'), r[Rst]);
    EXPECT_EQ(std::string(61, 'x') + "\x88\xa4", r[Field4]);
    EXPECT_EQ(std::string(62, 'y'), r[Field5]);
}

TEST(Logger32Watcher, EmptyCallReportAndModeSendNothingButF1IsStillTakenAway)
{
    Logger32Fixture f;
    for (int box : {kCallBox, kRstBox, kModeBox})
        f.ws.SetText(f.l.boxes[box], "");
    f.FocusOn(kCallBox);
    EXPECT_EQ(kNull, f.Run(kKeyDown, 0x70));
    EXPECT_TRUE(f.ws.sent.empty());
    // Only a mode is enough to send.
    f.ws.SetText(f.l.boxes[kModeBox], "CW");
    f.Run(kKeyDown, 0x70);
    ASSERT_EQ(1u, f.ws.sent.size());
    EXPECT_EQ("||CW|25|TARO|0|70|0|0|0|120|740|1|", f.ws.sent[0].record);
}

TEST(Logger32Watcher, PressedModifiersAreEightDigits)
{
    Logger32Fixture f;
    f.ws.Press(0x10, -127); // down, toggled
    f.ws.Press(0x11, 1);    // up, toggled
    f.Run(kKeyDown, 0x74);
    LoggerFieldRecord r = f.OnlyRecord();
    EXPECT_EQ("FFFFFF81", r[ShiftState]);
    EXPECT_EQ("1", r[CtrlState]);
    EXPECT_EQ("0", r[AltState]);
}

TEST(Logger32Watcher, FirstMessageInAProcessReportsAChangeOnlyOnce)
{
    Logger32Fixture f;
    f.memory = Logger32Memory(); // a fresh process
    f.FocusOn(kNoBox);
    f.Run(kMouseMove, 0);
    EXPECT_EQ("0", f.OnlyRecord()[KeyCode]);
    EXPECT_EQ("120", f.OnlyRecord()[WindowLeft]);
    f.Run(kMouseMove, 0);
    EXPECT_EQ(1u, f.ws.sent.size());
    // Only the left and bottom edges count.
    f.ws.At(f.l.main).rect.top += 5;
    f.ws.At(f.l.main).rect.right += 5;
    f.Run(kMouseMove, 0);
    EXPECT_EQ(1u, f.ws.sent.size());
    f.ws.At(f.l.main).rect.bottom += 5;
    f.Run(kMouseMove, 0);
    EXPECT_EQ(2u, f.ws.sent.size());
}

TEST(Logger32Watcher, MissingLinkOfTheChainDoesNothing)
{
    for (int link = 0; link < 5; ++link)
    {
        SCOPED_TRACE(link);
        Logger32Fixture f;
        f.memory = Logger32Memory();
        switch (link)
        {
        case 0:
            f.ws.Destroy(f.l.main);
            break;
        case 1:
            f.ws.At(f.l.client).title = "x";
            break;
        case 2:
            f.ws.At(f.l.entry).className = "ThunderRT6Form";
            break;
        case 3:
            f.ws.At(f.l.container).title = "Frame";
            break;
        case 4:
            for (WindowHandle b : f.l.boxes)
                f.ws.At(b).className = "ThunderRT6ComboBox";
            break;
        }
        f.FocusOn(kCallBox);
        EXPECT_EQ(kKeyDown, f.Run(kKeyDown, 0x70));
        EXPECT_TRUE(f.ws.sent.empty());
        EXPECT_EQ(0, f.memory.rcLastLogger32.left);
    }
}

TEST(Logger32Watcher, MissingBoxesReadEmpty)
{
    FakeWindowSystem ws;
    FakeLogger32 l = BuildLogger32(ws, 15); // boxes 0..14 only
    ws.SetText(l.boxes[0], "K1ABC");
    ws.SetText(l.boxes[14], "579");
    WatcherSettings settings;
    Logger32Memory memory;
    WatchedMessage msg{kKeyDown, 0x70};
    ws.focus = 0;
    WatchLogger32(ws, settings, memory, &msg);
    ASSERT_EQ(1u, ws.sent.size());
    EXPECT_EQ("K1ABC|579||||0|70|0|0|0|120|740|0|", ws.sent[0].record);
}

TEST(Logger32Watcher, NoMessageIsIgnored)
{
    Logger32Fixture f;
    f.memory = Logger32Memory();
    EXPECT_FALSE(WatchLogger32(f.ws, f.settings, f.memory, nullptr));
    EXPECT_TRUE(f.ws.sent.empty());
}

TEST(Logger32Lookup, FindsTheFormOnlyWithLogger32InFront)
{
    FakeWindowSystem ws;
    EXPECT_FALSE(IsLogger32InFront(ws));
    FakeLogger32 l = BuildLogger32(ws);
    EXPECT_TRUE(IsLogger32InFront(ws));
    Logger32Form form = FindLogger32Form(ws);
    EXPECT_EQ(l.main, form.mainWindow);
    EXPECT_EQ(l.container, form.container);

    ws.foreground = ws.Add(0, "Notepad", "memo");
    EXPECT_FALSE(IsLogger32InFront(ws));
    ws.foreground = l.main;
    ws.At(l.client).className = "MDIClient2";
    EXPECT_FALSE(IsLogger32InFront(ws));
}

TEST(Logger32Lookup, OnlyLogger32sOwnProcessWatchesIt)
{
    // Messages of other programs pass through the hook too while Logger32 is in front (the pointer
    // over their windows, keys posted to them): their keys are not Logger32's to take, and they
    // cannot read Logger32's boxes as Logger32 sees them.
    FakeWindowSystem ws;
    FakeLogger32 l = BuildLogger32(ws);
    ws.SetText(l.boxes[0], "JA1ABC");
    ws.At(l.main).otherProcess = true;
    EXPECT_FALSE(IsLogger32InFront(ws));
    ws.At(l.main).otherProcess = false;
    EXPECT_TRUE(IsLogger32InFront(ws));
}

TEST(Logger32Lookup, CostsAtMostFiveWindowCallsPerMessageWhileNotInFront)
{
    struct Case
    {
        const char* name;
        bool logger;
        const char* frontClass; // nullptr: Logger32 in front
        bool otherProcess;      // Logger32 belongs to another process than the one asking
        long maxCalls;
    };
    const Case cases[] = {
        {"no Logger32", false, "Notepad", false, 2},
        {"Logger32 behind", true, "Notepad", false, 2},
        {"Logger32 behind another program of its class", true, "ThunderRT6MDIForm", false, 3},
        {"nothing in front", true, "", false, 1},
        {"Logger32 in front", true, nullptr, false, 7},
        {"Logger32 in front, asked in another process", true, nullptr, true, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeWindowSystem ws;
        WindowHandle other = ws.Add(0, c.frontClass ? c.frontClass : "Notepad", "memo");
        if (c.logger)
            ws.At(BuildLogger32(ws).main).otherProcess = c.otherProcess;
        if (c.frontClass)
            ws.foreground = *c.frontClass ? other : 0;
        ws.calls = 0;
        EXPECT_EQ(c.frontClass == nullptr && !c.otherProcess, IsLogger32InFront(ws));
        EXPECT_LE(ws.calls, c.maxCalls);
    }
}

} // namespace
