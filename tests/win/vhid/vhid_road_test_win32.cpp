// The road of a key press on the real morvik.dll: the Logger32 stand-in in front with a call sign and
// a report typed into its boxes, F2 pressed through the system's input, the hook, the program, the
// real library, the virtual keyer device, and the keyer core behind it, which keys in real time
// and writes what it keyed where the road's readers read it.
#include "tests/win/road/logger32_stand_in_win32.h"
#include "tests/win/road/road_fixture_protocol.h"
#include "tests/win/road/road_test_support.h"
#include "virtual_keyer_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace road;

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

// Types the mode, the report and the call sign into their boxes, leaving the focus in the call box.
void TypeFields(const Logger32StandIn& logger)
{
    road::TypeFields(logger, {{kRoadModeBox, "CW"}, {kRoadRstBox, "579"}, {kRoadCallBox, "JA1ABC"}}, false);
}

// ZelkL32.exe of this folder, its real morvik.dll beside it, started in work.
bool StartProgram(Program& program, const std::wstring& work, const std::string& ini)
{
    program.PumpWhileWaiting();
    return program.StartWithIni(Join(ExeDir(), L"ZelkL32.exe"), work, ini);
}
} // namespace

TEST(RoadOnTheRealLibrary, F2InTheLoggerKeysTheMemoryThroughTheDevicePacedByTheKeyer)
{
    ASSERT_TRUE(RunVhidInstaller("reset 1"));
    Logger32StandIn fixture;
    ASSERT_TRUE(fixture.Start()) << fixture.Error();
    const std::wstring work = FreshWorkDir(L"real_f2");
    VirtualKeyer keyer(0);
    keyer.LogKeyedTo(work + L"\\morvik_emulated.log");
    ASSERT_TRUE(keyer.Start());

    Program program;
    ASSERT_TRUE(
        StartProgram(program, work,
                     "[Keyer]\r\nWPM=50\r\n[Window]\r\nCloseAnyway=1\r\n[Bank-B]\r\nFn02=$C UR $R [KN]\r\n"))
        << program.Error();
    // The program opened the device at start-up and set it up: speed 50 WPM is speed byte 12.
    bool bSpeed = false;
    for (const DeviceReport& r : keyer.Reports())
        bSpeed = bSpeed || (r[1] == 0x24 && r[2] == 12);
    EXPECT_TRUE(bSpeed);
    ASSERT_TRUE(fixture.InFront());
    TypeFields(fixture);

    fixture.Press(VK_F2);
    std::vector<unsigned> expected = CodesOf("JA1ABC UR 579 ");
    expected.push_back(kKnCode);
    const std::vector<KeyedLine> keyed = program.WaitKeyed(expected.size(), 20000, 800);
    EXPECT_EQ(expected, Codes(keyed)) << Describe(keyed);
    for (std::size_t i = 0; i < keyed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(50, keyed[i].nWpm);
        EXPECT_FALSE(keyed[i].bCut);
    }
    EXPECT_TRUE(program.Close());
}

// Beyond start-up: a keyer plugged in while the program runs is found on its arrival and set up as
// at start-up, then keys.
TEST(RoadOnTheRealLibrary, KeyerPluggedInWhileTheProgramRunsIsFoundAndKeys)
{
    ASSERT_TRUE(RunVhidInstaller("reset 0"));
    Logger32StandIn fixture;
    ASSERT_TRUE(fixture.Start()) << fixture.Error();
    const std::wstring work = FreshWorkDir(L"real_arrival");
    VirtualKeyer keyer(0);
    keyer.LogKeyedTo(work + L"\\morvik_emulated.log");
    Program program;
    ASSERT_TRUE(StartProgram(program, work,
                             "[Keyer]\r\nWPM=40\r\n[Window]\r\nCloseAnyway=1\r\n[Bank-B]\r\nFn02=TEST\r\n"))
        << program.Error();
    PumpFor(300);
    ASSERT_TRUE(keyer.Announce());
    ASSERT_TRUE(RunVhidInstaller("install"));
    ASSERT_TRUE(keyer.Start());
    // The program opened it on its arrival and sent its settings: 40 WPM is speed byte 15.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            for (const DeviceReport& r : keyer.Reports())
                if (r[1] == 0x24 && r[2] == 15)
                    return true;
            return false;
        },
        10000));
    ASSERT_TRUE(fixture.InFront());
    TypeFields(fixture);
    fixture.Press(VK_F2);
    const std::vector<KeyedLine> keyed = program.WaitKeyed(4, 20000, 800);
    EXPECT_EQ(CodesOf("TEST"), Codes(keyed)) << Describe(keyed);
    EXPECT_TRUE(program.Close());
}
