// The watchers run inside other programs: whatever those programs' windows look like, and whatever
// message comes, they must neither crash nor read out of bounds. Random window trees, random texts
// of any bytes, windows vanishing, random messages and settings, under AddressSanitizer and UBSan.
#include "hook/logger_field_record.h"
#include "hook/watchers.h"
#include "tests/unit/hook/fake_window_system.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

std::string RandomText(std::mt19937& rng)
{
    std::string s(std::uniform_int_distribution<int>(0, 200)(rng), '\0');
    for (char& c : s)
        c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
    return s;
}

TEST(WatchersFuzz, RandomFormsAndMessagesNeverBreakTheWatchers)
{
    std::mt19937 rng(4242);
    const unsigned kinds[] = {0x0100, 0x0101, 0x0102, 0x0104, 0x0105, 0x0200, 0x004D, 0x0201, 0x0000, 0x0113};
    for (int round = 0; round < 3000; ++round)
    {
        FakeWindowSystem ws;
        std::vector<WindowHandle> all;
        if (round % 2)
        {
            FakeLogger32 l = BuildLogger32(ws, std::uniform_int_distribution<int>(0, 30)(rng));
            all = l.boxes;
            all.push_back(l.container);
        }
        else
        {
            FakeHamlog h = BuildHamlog(ws);
            all = h.w;
            all.push_back(h.checkBox);
            ws.At(h.checkBox).check = rng() % 3;
        }
        for (WindowHandle w : all)
            ws.SetText(w, RandomText(rng));
        if (!all.empty())
        {
            ws.focus = all[rng() % all.size()];
            if (rng() % 4 == 0)
                ws.Destroy(all[rng() % all.size()]); // a window vanished
        }
        for (int vk : {0x10, 0x11, 0x12})
            ws.Press(vk, static_cast<std::int16_t>(rng()));
        WatcherSettings settings;
        settings.action = rng() % 4;
        settings.hookAnyway = rng() % 2;
        Logger32Memory l32;
        HamlogMemory hamlog;
        for (int i = 0; i < 8; ++i)
        {
            WatchedMessage msg{kinds[rng() % 10], static_cast<std::uintptr_t>(rng() % 0x100)};
            const unsigned kind = msg.kind;
            EXPECT_FALSE(WatchLogger32(ws, settings, l32, &msg));
            EXPECT_TRUE(msg.kind == kind || msg.kind == 0);
            EXPECT_FALSE(WatchHamlog(ws, settings, hamlog, &msg));
            EXPECT_FALSE(WatchN1mm(ws, &msg));
        }
        for (const FakeWindowSystem::Sent& sent : ws.sent)
        {
            ASSERT_TRUE(IsLoggerFieldRecordWorthSending(sent.record));
            ASSERT_LE(sent.record.size(), 31u + 15 + 15 + 63 + 127 + 13 * 12);
            LoggerFieldRecord r = ParseLoggerFieldRecord(sent.record.data(), sent.record.size());
            ASSERT_LE(r[Call].size(), 31u);
        }
        if (HasFailure())
            return;
    }
}

} // namespace
