// The road of a key press with Turbo HAMLOG/Win as the logger: ZelkL32.exe with the emulated keyer and
// its hook; the HAMLOG stand-in (hamlog_fixture.exe) in front, its fields typed into its boxes; and
// this program, which presses keys through the system's input and reads what the program shows, what
// the emulated keyer keyed and what reached the stand-in. Nothing here calls the watcher itself: every
// key goes through the hook in the stand-in's process, as it would in HAMLOG's.
#include "tests/win/hook/hamlog_fixture_protocol.h"
#include "tests/win/road/hamlog_stand_in_win32.h"
#include "tests/win/road/logger32_stand_in_win32.h"
#include "tests/win/road/road_fixture_protocol.h"
#include "tests/win/road/road_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace road;

namespace
{

// The settings every case starts from; more goes into [Window] and the sections after it, keyer into
// [Keyer]. The log never asks to be saved when the program closes.
std::string Ini(int nWpm, const std::string& more = "", const std::string& keyer = "")
{
    return "[Keyer]\r\nWPM=" + std::to_string(nWpm) + "\r\nCQ_INT=1000\r\n" + keyer +
           "[Window]\r\nCloseAnyway=1\r\n" + more;
}

std::vector<unsigned> WithKn(const std::string& text)
{
    std::vector<unsigned> codes = CodesOf(text);
    codes.push_back(kKnCode);
    return codes;
}

class HamlogRoad : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_hamlog = new HamlogStandIn;
        s_bHamlog = s_hamlog->Start();
    }

    static void TearDownTestSuite()
    {
        delete s_hamlog;
        s_hamlog = nullptr;
    }

protected:
    void SetUp() override { m_program.PumpWhileWaiting(); }
    void TearDown() override
    {
        if (m_bProgram)
        {
            EXPECT_TRUE(m_program.Close()) << "the program did not end on WM_CLOSE";
        }
    }

    // Starts the program in a working folder of this case's name (and suffix), then puts HAMLOG in
    // front with its fields typed and the focus in its call-sign box.
    void StartProgram(const std::string& ini, const std::string& suffix = "")
    {
        ASSERT_TRUE(s_bHamlog) << s_hamlog->Error();
        if (m_bProgram)
        {
            ASSERT_TRUE(m_program.Close());
        }
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_bProgram =
            m_program.StartWithIni(Join(ExeDir(), L"ZelkL32.exe"), FreshWorkDir(Wide(name + suffix)), ini);
        ASSERT_TRUE(m_bProgram) << m_program.Error();
        ASSERT_TRUE(HamlogInFront());
        TypeFields("JA1XYZ", "599", "CW");
    }

    // The program comes up in front: wait until the form has the foreground and keeps it.
    static bool HamlogInFront() { return s_hamlog->InFront(); }

    static void TypeFields(const std::string& call, const std::string& rst, const std::string& mode)
    {
        road::TypeFields(*s_hamlog, {{kHamlogModeBox, mode}, {kHamlogRstBox, rst}, {kHamlogCallBox, call}});
    }

    static HamlogStandIn* s_hamlog;
    static bool s_bHamlog;
    Program m_program;
    bool m_bProgram = false;
};

HamlogStandIn* HamlogRoad::s_hamlog = nullptr;
bool HamlogRoad::s_bHamlog = false;

TEST_F(HamlogRoad, F2InHamlogKeysTheMemoryWithItsCallAndReportAndIsTakenAway)
{
    StartProgram(Ini(50, "[Bank-B]\r\nFn02=$C UR $R [KN]\r\n"));

    // F2 is taken from HAMLOG, down and up; the record was handled before the key came out of
    // HAMLOG's queue, so the log view already shows the memory with HAMLOG's call sign.
    EXPECT_EQ(Seen(WM_NULL, VK_F2) + Seen(WM_NULL, VK_F2), s_hamlog->Press(VK_F2));
    EXPECT_EQ(L"JA1XYZ UR $R [KN] ", m_program.LogText());
    const std::vector<unsigned> expected = WithKn("JA1XYZ UR 599 ");
    const std::vector<KeyedLine> keyed = m_program.WaitKeyed(expected.size(), 20000, 800);
    EXPECT_EQ(expected, Codes(keyed)) << Describe(keyed);
}

// The CODE and QTH boxes hold function keys back unless the option says otherwise.
TEST_F(HamlogRoad, FunctionKeysInTheCodeAndQthBoxesStayWithHamlogUnlessTheOptionSaysOtherwise)
{
    struct Row
    {
        const char* name;
        int box;
        int hookAnyway;
        bool taken;
    };
    const Row rows[] = {
        {"QTH box", kHamlogQthBox, 0, false},
        {"CODE box", kHamlogCodeBox, 0, false},
        {"QTH box, option on", kHamlogQthBox, 1, true},
        {"CODE box, option on", kHamlogCodeBox, 1, true},
        {"the box of Field4, option off", kHamlogField4Box, 0, true},
    };
    int i = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StartProgram(
            Ini(50, "HookAnyway=" + std::to_string(row.hookAnyway) + "\r\n[Bank-B]\r\nFn03=TEST\r\n"),
            std::to_string(i++));
        ASSERT_TRUE(s_hamlog->Focus(row.box));
        const std::string seen = s_hamlog->Press(VK_F3);
        if (row.taken)
        {
            EXPECT_EQ(Seen(WM_NULL, VK_F3) + Seen(WM_NULL, VK_F3), seen);
            const std::vector<KeyedLine> keyed = m_program.WaitKeyed(4, 20000, 300);
            EXPECT_EQ(CodesOf("TEST"), Codes(keyed)) << Describe(keyed);
        }
        else
        {
            EXPECT_EQ(Seen(WM_KEYDOWN, VK_F3) + Seen(WM_KEYUP, VK_F3), seen);
            PumpFor(1000);
            EXPECT_TRUE(m_program.Keyed().empty()) << Describe(m_program.Keyed());
            EXPECT_EQ(L"", m_program.LogText());
        }
    }
}

TEST_F(HamlogRoad, WithAnotherProgramInFrontHamlogBehindTakesNothing)
{
    StartProgram(Ini(50, "[Bank-B]\r\nFn02=$C UR $R [KN]\r\n"));
    ASSERT_TRUE(PumpUntil(
        []
        {
            if (!s_hamlog->Front(1))
                return false;
            PumpFor(100);
            return GetForegroundWindow() != s_hamlog->Form();
        },
        10000));
    // The other program's window is HAMLOG's neighbour in its process: F2 and TAB reach it whole.
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_F2) + Seen(WM_KEYUP, VK_F2), s_hamlog->Press(VK_F2));
    const std::string bank = s_hamlog->Press('F', kShift | kCtrl);
    EXPECT_EQ(1, Count(bank, WM_KEYDOWN, 'F')) << bank;
    EXPECT_EQ(1, Count(bank, WM_KEYUP, 'F')) << bank;
    EXPECT_EQ(0, Count(bank, WM_NULL, 'F')) << bank;
    PumpFor(1000);
    EXPECT_TRUE(m_program.Keyed().empty()) << Describe(m_program.Keyed());
    EXPECT_EQ(L"", m_program.LogText());
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), s_hamlog->Checked());
}

// TAB in the call-sign box with key following on: HAMLOG gets Enter instead, memory F2 is keyed, and
// when the Enter is released the focus is in the report box. Off, the TAB is HAMLOG's.
TEST_F(HamlogRoad, TabInTheCallBoxReachesHamlogAsEnterSendsF2AndMovesOnToTheReport)
{
    struct Row
    {
        const char* name;
        const char* window;
        const char* keyer;
        bool following;
    };
    const Row rows[] = {
        {"TAB sends F2", "zLogKey=1\r\n", "", true},
        {"TAB does not send F2", "zLogKey=0\r\n", "", false},
        {"key following off", "zLogKey=1\r\n", "SpyHlKey=0\r\n", false},
    };
    int i = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StartProgram(Ini(50, std::string(row.window) + "[Bank-B]\r\nFn02=$C UR $R [KN]\r\n", row.keyer),
                     std::to_string(i++));
        ASSERT_EQ(kHamlogCallBox, s_hamlog->Focused());
        std::string seen = s_hamlog->Press(VK_TAB);
        // The Enter is put into the input behind the keys already there: one more round brings it.
        seen += s_hamlog->Keys({});
        if (row.following)
        {
            EXPECT_EQ(0, Count(seen, WM_KEYDOWN, VK_TAB)) << seen;
            EXPECT_EQ(1, Count(seen, WM_NULL, VK_TAB)) << seen;
            EXPECT_EQ(1, Count(seen, WM_KEYDOWN, VK_RETURN)) << seen;
            EXPECT_EQ(1, Count(seen, WM_KEYUP, VK_RETURN)) << seen;
            EXPECT_TRUE(PumpUntil([] { return s_hamlog->Focused() == kHamlogRstBox; }, 5000))
                << "focus in W+" << s_hamlog->Focused();
            const std::vector<unsigned> expected = WithKn("JA1XYZ UR 599 ");
            const std::vector<KeyedLine> keyed = m_program.WaitKeyed(expected.size(), 20000, 800);
            EXPECT_EQ(expected, Codes(keyed)) << Describe(keyed);
        }
        else
        {
            EXPECT_EQ(1, Count(seen, WM_KEYDOWN, VK_TAB)) << seen;
            EXPECT_EQ(0, Count(seen, WM_NULL, VK_TAB)) << seen;
            EXPECT_EQ(0, Count(seen, WM_KEYDOWN, VK_RETURN)) << seen;
            PumpFor(1000);
            EXPECT_EQ(kHamlogCallBox, s_hamlog->Focused());
            EXPECT_TRUE(m_program.Keyed().empty()) << Describe(m_program.Keyed());
        }
    }
}

// The bank keys in HAMLOG and the Fn bar's switch mirror the bank into the form's first check box.
TEST_F(HamlogRoad, BankKeysAndTheFnBarSwitchTickAndUntickTheFormsCheckBox)
{
    StartProgram(Ini(50, "[Bank-A]\r\nFn01=CQ\r\n[Bank-B]\r\nFn02=$C UR $R [KN]\r\n"));
    ASSERT_EQ(static_cast<UINT>(BST_UNCHECKED), s_hamlog->Checked());

    // The program starts on bank B: Shift+Ctrl+F in HAMLOG shows bank A and ticks the box.
    std::string seen = s_hamlog->Press('F', kShift | kCtrl);
    EXPECT_EQ(0, Count(seen, WM_KEYDOWN, 'F')) << seen;
    EXPECT_EQ(2, Count(seen, WM_NULL, 'F')) << seen;
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), s_hamlog->Checked());
    EXPECT_EQ(L"CQ", m_program.FnCaption(0));

    seen = s_hamlog->Press('F', kShift | kCtrl);
    EXPECT_EQ(2, Count(seen, WM_NULL, 'F')) << seen;
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), s_hamlog->Checked());
    EXPECT_EQ(L"$C UR $R [KN]", m_program.FnCaption(1));

    // The program's own switch mirrors into the form the last record named.
    m_program.PostCommand(kCmdBankSwitch);
    EXPECT_TRUE(PumpUntil([] { return s_hamlog->Checked() == BST_CHECKED; }, 5000));
    EXPECT_EQ(L"CQ", m_program.FnCaption(0));
    m_program.PostCommand(kCmdBankSwitch);
    EXPECT_TRUE(PumpUntil([] { return s_hamlog->Checked() == BST_UNCHECKED; }, 5000));
    EXPECT_EQ(L"$C UR $R [KN]", m_program.FnCaption(1));
}

// Logger32's stand-in and HAMLOG's running side by side: each key goes to the watcher of the logger in
// front, with that logger's fields, and only HAMLOG's records name its form.
TEST_F(HamlogRoad, BesideLogger32EachKeyGoesToTheWatcherOfTheLoggerInFront)
{
    Logger32StandIn logger32;
    ASSERT_TRUE(logger32.Start()) << logger32.Error();
    StartProgram(Ini(50, "[Bank-A]\r\nFn01=CQ\r\n[Bank-B]\r\nFn02=$C UR $R [KN]\r\n"));

    ASSERT_TRUE(logger32.InFront());
    ASSERT_NO_FATAL_FAILURE(road::TypeFields(
        logger32, {{kRoadModeBox, "CW"}, {kRoadRstBox, "579"}, {kRoadCallBox, "JA1ABC"}}, false));

    // F2 in Logger32: Logger32's call sign and report.
    EXPECT_EQ(Seen(WM_NULL, VK_F2) + Seen(WM_NULL, VK_F2), logger32.Press(VK_F2));
    EXPECT_EQ(L"JA1ABC UR $R [KN] ", m_program.LogText());
    const std::vector<unsigned> first = WithKn("JA1ABC UR 579 ");
    std::vector<KeyedLine> keyed = m_program.WaitKeyed(first.size(), 20000, 800);
    EXPECT_EQ(first, Codes(keyed)) << Describe(keyed);

    // F2 in HAMLOG: HAMLOG's.
    ASSERT_TRUE(HamlogInFront());
    ASSERT_TRUE(s_hamlog->Focus(kHamlogCallBox));
    EXPECT_EQ(Seen(WM_NULL, VK_F2) + Seen(WM_NULL, VK_F2), s_hamlog->Press(VK_F2));
    const std::vector<unsigned> second = WithKn("JA1XYZ UR 599 ");
    keyed = m_program.WaitKeyed(first.size() + second.size(), 20000, 800);
    EXPECT_EQ(second, Codes(From(keyed, first.size()))) << Describe(keyed);

    // The bank: Shift+Ctrl+F in HAMLOG ticks its box; from Logger32, whose records name no form, and
    // from the Fn bar after it, the bank changes and HAMLOG's box is left as it is.
    EXPECT_EQ(2, Count(s_hamlog->Press('F', kShift | kCtrl), WM_NULL, 'F'));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), s_hamlog->Checked());
    EXPECT_EQ(L"CQ", m_program.FnCaption(0));
    ASSERT_TRUE(logger32.InFront());
    ASSERT_TRUE(logger32.Focus(kRoadCallBox));
    EXPECT_EQ(2, Count(logger32.Press('F', kShift | kCtrl), WM_NULL, 'F'));
    EXPECT_EQ(L"$C UR $R [KN]", m_program.FnCaption(1));
    m_program.PostCommand(kCmdBankSwitch);
    EXPECT_TRUE(PumpUntil([&] { return m_program.FnCaption(0) == L"CQ"; }, 5000));
    PumpFor(300);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), s_hamlog->Checked());
}

} // namespace
