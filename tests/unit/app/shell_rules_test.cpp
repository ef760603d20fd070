// The shell's window-free decisions: version text, Fn bar geometry, speed steps, sizing, the speed
// pop-up's mapping, the log size limit and the recent-file list.
#include "app/shell_rules.h"

#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(ShellRules, KeyerVersionTextInsertsAPointBeforeTheLastDigit)
{
    const struct
    {
        int v;
        std::string expected;
    } cases[] = {
        {23, "MORVIK Ver.2.3"}, {10, "MORVIK Ver.1.0"}, {5, "MORVIK Ver..5"}, {100, "MORVIK Ver.10.0"},
        {1, "MORVIK Ver..1"},   {0, "MORVIK Ver.?"},    {-1, "MORVIK Ver.?"}, {-23, "MORVIK Ver.?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, KeyerVersionText(c.v)) << c.v;
    EXPECT_STREQ("MORVIK Ver.?", kUnknownKeyerVersion);
}

TEST(ShellRules, FnLayoutForEightButtonsAt729Pixels)
{
    const auto places = FnButtonLayout(729, 8);
    const int xs[12] = {5, 94, 183, 272, 366, 455, 544, 633, 727, 816, 905, 994};
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(xs[i], places[i].x);
        EXPECT_EQ(4, places[i].y);
        EXPECT_EQ(87, places[i].cx);
        EXPECT_EQ(19, places[i].cy);
    }
}

TEST(ShellRules, FnLayoutForTwelveButtonsHasTwoGaps)
{
    const auto places = FnButtonLayout(729, 12); // w = 719 / 12 = 59
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(5 + i * 59 + (i > 3 ? 5 : 0) + (i > 7 ? 5 : 0), places[i].x);
        EXPECT_EQ(57, places[i].cx);
        EXPECT_EQ(19, places[i].cy);
    }
    EXPECT_EQ(182, places[3].x);
    EXPECT_EQ(246, places[4].x); // 5-pixel gap after the fourth
    EXPECT_EQ(487, places[8].x); // and after the eighth
    EXPECT_EQ(664, places[11].x);
}

TEST(ShellRules, FnLayoutUsesIntegerDivisionAndGuardsZeroCounts)
{
    EXPECT_EQ(96, FnButtonLayout(800, 8)[0].cx);  // 790 / 8 = 98 (not 98.75), less 2
    EXPECT_EQ(61, FnButtonLayout(777, 12)[0].cx); // 767 / 12 = 63, less 2
    for (int n : {0, -3})
    {
        for (const ButtonPlace& place : FnButtonLayout(729, n))
        {
            EXPECT_EQ(0, place.x);
            EXPECT_EQ(0, place.y);
            EXPECT_EQ(0, place.cx);
            EXPECT_EQ(0, place.cy);
        }
    }
}

TEST(ShellRules, SpinDeltaStepsWithinFiveToFifty)
{
    const struct
    {
        int nWpm, nDelta, expected;
    } cases[] = {
        {20, -1, 21}, {20, 1, 19},  {20, 0, 20}, {49, -1, 50}, {50, -1, 50}, {6, 1, 5},
        {5, 1, 5},    {20, -5, 21}, {20, 7, 19}, {50, 1, 49},  {5, -1, 6},   {60, -1, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, SpeedAfterSpinDelta(c.nWpm, c.nDelta)) << c.nWpm << " " << c.nDelta;
}

TEST(ShellRules, SizingKeepsAtLeast120Pixels)
{
    const struct
    {
        int nTop, nBottom, expected;
    } cases[] = {
        {100, 150, 220}, {100, 219, 220}, {100, 220, 220}, {100, 221, 221},
        {-50, 0, 70},    {0, 500, 500},   {100, 90, 220},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, SizingBottom(c.nTop, c.nBottom)) << c.nTop << " " << c.nBottom;
}

TEST(ShellRules, SizingKeepsTheMinimumOfTheShownBars)
{
    const struct
    {
        int nTop, nBottom, nMin, expected;
    } cases[] = {
        {100, 150, 183, 283}, // dragged below the minimum
        {100, 282, 183, 283}, {100, 283, 183, 283},
        {100, 284, 183, 284}, {100, 150, 90, 220}, // never below 120
        {0, 500, 600, 600},   {-50, 0, 130, 80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, SizingBottom(c.nTop, c.nBottom, c.nMin))
            << c.nTop << " " << c.nBottom << " " << c.nMin;
}

// Two lines of the log below whatever the window shows around it, never less than 120 pixels.
TEST(ShellRules, MinimumHeightKeepsTwoLinesOfTheLog)
{
    const struct
    {
        int nAroundLog, nLineHeight, expected;
    } cases[] = {
        {80, 12, 120},  // the Fn bar alone: 120 holds
        {96, 12, 120},  // exactly two lines at 120
        {97, 12, 121},  // one pixel more around the log
        {151, 12, 175}, // tool bar and CW bar shown (what left a 1-pixel log at 150)
        {151, 18, 187}, // a larger font
        {0, 0, 120},    {-5, -3, 120}, {0x7FFFFFFF, 12, 0x7FFF}, // nonsense stays a window height
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, MinFrameHeight(c.nAroundLog, c.nLineHeight))
            << c.nAroundLog << " " << c.nLineHeight;
}

TEST(ShellRules, MessagePaneShowsAPromptOnlyWhileItsButtonIsPointedAt)
{
    const struct
    {
        bool bInMenu, bHasPrompt, bPointed;
        MessagePaneText expected;
    } cases[] = {
        {false, false, false, MessagePaneText::KeyerVersion},
        {false, false, true, MessagePaneText::KeyerVersion},
        {false, true, true, MessagePaneText::Prompt},
        // The bar docked away under the pointer, or a dialog closed over it: the version again.
        {false, true, false, MessagePaneText::KeyerVersion},
        {true, true, false, MessagePaneText::Prompt}, // a menu item's prompt
        {true, false, false, MessagePaneText::Blank}, // a submenu or separator
        {true, false, true, MessagePaneText::Blank},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bInMenu << c.bHasPrompt << c.bPointed);
        EXPECT_EQ(c.expected, MessagePaneShows(c.bInMenu, c.bHasPrompt, c.bPointed));
    }
}

TEST(ShellRules, AnOpenRequestCarriesItsPathWhole)
{
    const std::u16string paths[] = {u"C:\\ZelkL32\\log.txt", u"C:\\\u30ED\u30B0\\JA1ZLO.txt", u"x",
                                    std::u16string(300, u'a')};
    for (const auto& path : paths)
    {
        const std::string bytes = OpenRequestBytes(path);
        std::u16string back;
        ASSERT_TRUE(ParseOpenRequest(kOpenRequestData, bytes.data(), bytes.size(), back));
        EXPECT_EQ(path, back);
    }
}

TEST(ShellRules, AnythingElseIsNoOpenRequest)
{
    const std::string good = OpenRequestBytes(u"C:\\a.txt");
    std::u16string path = u"unchanged";
    auto refused = [&](std::uintptr_t dwData, const std::string& bytes)
    { return !ParseOpenRequest(dwData, bytes.data(), bytes.size(), path); };
    EXPECT_TRUE(refused(0x10020, good)) << "a logger record's window handle";
    EXPECT_TRUE(refused(kOpenRequestData, good.substr(0, good.size() - 1))) << "half a code unit";
    EXPECT_TRUE(refused(kOpenRequestData, OpenRequestBytes(u""))) << "no path";
    EXPECT_TRUE(refused(kOpenRequestData, "ZelkL32.Opem" + good.substr(12)));
    EXPECT_TRUE(refused(kOpenRequestData, OpenRequestBytes(std::u16string(u"a\0b", 3)))) << "a zero inside";
    EXPECT_TRUE(refused(kOpenRequestData, OpenRequestBytes(std::u16string(32768, u'a'))))
        << "longer than any path";
    EXPECT_FALSE(ParseOpenRequest(kOpenRequestData, nullptr, good.size(), path));
    EXPECT_EQ(u"unchanged", path);
}

TEST(ShellRules, SliderPositionsMapToFiftyMinusPosition)
{
    EXPECT_EQ(50, WpmFromSliderPos(0));
    EXPECT_EQ(5, WpmFromSliderPos(45));
    EXPECT_EQ(20, WpmFromSliderPos(30));
    const struct
    {
        int nWpm, expected;
    } cases[] = {{20, 30}, {50, 0}, {5, 45}, {60, 0}, {2, 45}, {51, 0}, {4, 45}, {0, 45}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, SliderPosFromWpm(c.nWpm)) << c.nWpm;
    for (int p = 0; p <= 45; ++p)
        EXPECT_EQ(p, SliderPosFromWpm(WpmFromSliderPos(p)));
}

TEST(ShellRules, LogFilesUpTo1048575BytesFit)
{
    EXPECT_TRUE(LogFileFitsView(0));
    EXPECT_TRUE(LogFileFitsView(1048575));
    EXPECT_FALSE(LogFileFitsView(1048576));
    EXPECT_FALSE(LogFileFitsView(0x100000000ULL));
}

TEST(ShellRules, SpeedPaneText)
{
    EXPECT_EQ("WPM: 20", SpeedPaneText(20));
    EXPECT_EQ("WPM: 5", SpeedPaneText(5));
    EXPECT_EQ("WPM: -3", SpeedPaneText(-3));
}

// --- Recent files ---

std::vector<std::string> Paths(std::initializer_list<const char*> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(ShellRules, KeyerPaneShowsTheVersionUntilTheKeyerIsLost)
{
    EXPECT_EQ("MORVIK Ver.2.3", KeyerPaneText("MORVIK Ver.2.3", false));
    EXPECT_EQ(kUnknownKeyerVersion, KeyerPaneText(kUnknownKeyerVersion, false));
    // "MORVIK の接続が切れました（再起動で再接続）"
    const std::string lost = "MORVIK \x82\xCC\x90\xDA\x91\xB1\x82\xAA\x90\xD8\x82\xEA\x82\xDC\x82\xB5\x82\xBD"
                             "\x81i\x8D\xC4\x8BN\x93\xAE\x82\xC5\x8D\xC4\x90\xDA\x91\xB1\x81j";
    EXPECT_EQ(lost, KeyerPaneText("MORVIK Ver.2.3", true));
}

TEST(RecentFileList, NewestFirstAtMostFour)
{
    RecentFileList list;
    for (const char* path : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt"})
        list.Add(path);
    EXPECT_EQ(Paths({"C:\\e.txt", "C:\\d.txt", "C:\\c.txt", "C:\\b.txt"}), list.Paths());
}

TEST(RecentFileList, AddingAListedPathMovesItToTheFront)
{
    RecentFileList list;
    for (const char* path : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"})
        list.Add(path);
    list.Add("c:\\A.TXT"); // the same file in other letter case: one entry, spelled as added last
    EXPECT_EQ(Paths({"c:\\A.TXT", "C:\\c.txt", "C:\\b.txt"}), list.Paths());
    list.Add("C:\\c.txt");
    EXPECT_EQ(Paths({"C:\\c.txt", "c:\\A.TXT", "C:\\b.txt"}), list.Paths());
    list.Add("");
    EXPECT_EQ(3u, list.Paths().size());
}

TEST(RecentFileList, DoubleByteNamesCompareExactly)
{
    // "ア" is 0x83 0x41 and "ヂ" 0x83 0x61: their second bytes look like "A" and "a" but differ.
    RecentFileList list;
    list.Add("C:\\\x83\x41.txt");
    list.Add("C:\\\x83\x61.txt");
    EXPECT_EQ(2u, list.Paths().size());
    list.Add("c:\\\x83\x41.TXT");
    EXPECT_EQ(Paths({"c:\\\x83\x41.TXT", "C:\\\x83\x61.txt"}), list.Paths());
}

TEST(RecentFileList, RemoveByIndex)
{
    RecentFileList list;
    for (const char* path : {"a", "b", "c", "d"})
        list.Add(path);
    list.Remove(1);
    EXPECT_EQ(Paths({"d", "b", "a"}), list.Paths());
    list.Remove(3);
    list.Remove(-1);
    EXPECT_EQ(Paths({"d", "b", "a"}), list.Paths());
    list.Remove(2);
    list.Remove(0);
    EXPECT_EQ(Paths({"b"}), list.Paths());
}

TEST(RecentFileList, StoreAndLoadRoundTrip)
{
    RecentFileList list;
    for (const char* path : {"C:\\log\\one.txt", "D:\\\x83\x4a\x83\x69.txt", "E:\\three.txt"})
        list.Add(path);
    IniDocument doc = IniDocument::Parse("[Window]\r\nFn12=1\r\n");
    list.Store(doc);
    EXPECT_EQ("E:\\three.txt", doc.ReadText(settings::kRecentFileSection, "File1", "-"));
    EXPECT_EQ("C:\\log\\one.txt", doc.ReadText("Recent File List", "File3", "-"));
    EXPECT_FALSE(doc.Find("Recent File List", "File4"));
    EXPECT_EQ(1, doc.ReadInt("Window", "Fn12", 0));

    RecentFileList loaded;
    loaded.Load(IniDocument::Parse(doc.Bytes()));
    EXPECT_EQ(list.Paths(), loaded.Paths());
}

TEST(RecentFileList, NamesThatCannotBeOpenedAgainAreNotKept)
{
    // A name outside the code page reaches the settings file with question marks.
    IniDocument doc =
        IniDocument::Parse("[Recent File List]\r\nFile1=C:\\log\\??.txt\r\nFile2=C:\\log\\qso.txt\r\n");
    RecentFileList list;
    list.Load(doc);
    EXPECT_EQ(Paths({"C:\\log\\qso.txt"}), list.Paths());
    list.Add("D:\\a?b.txt");
    list.Add("D:\\*.txt");
    list.Add("");
    list.Add("D:\\\x83\x5c.txt"); // a double-byte name whose second byte is a backslash
    EXPECT_EQ(Paths({"D:\\\x83\x5c.txt", "C:\\log\\qso.txt"}), list.Paths());
}

TEST(RecentFileList, StoreRemovesKeysOfEntriesNoLongerPresent)
{
    IniDocument doc = IniDocument::Parse("[Recent File List]\r\nFile1=a\r\nFile2=b\r\nFile3=c\r\n"
                                         "File4=d\r\nOther=x\r\n[Keyer]\r\nWPM=20\r\n");
    RecentFileList list;
    list.Load(doc);
    EXPECT_EQ(Paths({"a", "b", "c", "d"}), list.Paths());
    list.Remove(0);
    list.Remove(0);
    list.Store(doc);
    EXPECT_EQ("[Recent File List]\r\nFile1=c\r\nFile2=d\r\nOther=x\r\n[Keyer]\r\nWPM=20\r\n", doc.Bytes());
}

TEST(RecentFileList, LoadSkipsEmptyKeysAndDuplicates)
{
    RecentFileList list;
    list.Load(IniDocument::Parse("[Recent File List]\r\nFile1=\r\nFile2=x.txt\r\nFile3=X.TXT\r\n"
                                 "File4=y.txt\r\nFile5=z.txt\r\n"));
    EXPECT_EQ(Paths({"x.txt", "y.txt"}), list.Paths());
    list.Load(IniDocument::Parse(""));
    EXPECT_TRUE(list.Paths().empty());
}

} // namespace
