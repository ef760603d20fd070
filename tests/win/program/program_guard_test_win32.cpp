// The program never runs two modal windows at once and never leaves one hidden that holds the frame:
// whatever another program posts, and whatever enables the frame in between (a print dialog ended by a
// posted Cancel while its own message is still open).
#include "tests/win/program/program_test_support_win32.h"

#include <cstdio>
#include <iterator>

using namespace drive;

namespace
{

constexpr int kCmdPrint = 57607;
constexpr int kCmdAbout = 57664;
const wchar_t kAboutTitle[] = L"「MORVIK 連携 for Logger32」のバージョン情報";

class Guard : public ProgramTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartEmulated(m_program));
        ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    }
};

// No printer is installed: the print dialog, still hidden in its start, shows the platform's message.
// A Cancel posted to that hidden dialog ends it and enables the frame while the message stays open.
TEST_F(Guard, NothingOpensOverThePrintersMessageWhenItsDialogIsEnded)
{
    Start();
    // A changed log: New would ask whether to save it.
    PostMessageW(m_program.LogView(), WM_CHAR, L'X', 1);
    ASSERT_TRUE(WaitFor([&] { return m_program.LogText() == L"X"; }, 5000));

    m_program.PostCommand(kCmdPrint);
    const HWND message = m_program.WaitDialog(L"", 15000);
    ASSERT_NE(nullptr, message) << DescribeDialogs(m_program);
    HWND hidden = nullptr;
    for (HWND d : AllDialogs(m_program))
        hidden = !IsWindowVisible(d) ? d : hidden;
    std::printf("  %s\n", DescribeDialogs(m_program).c_str());
    ASSERT_NE(nullptr, hidden) << "no hidden print dialog under the message: " << DescribeDialogs(m_program);
    PostMessageW(hidden, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WorkedOff(m_program, 15000));

    // About and New, as a menu or another program posts them.
    m_program.PostCommand(kCmdAbout);
    m_program.PostCommand(kCmdFileNew);
    m_program.PostCommand(kCmdAbout);
    // Handled: a dialog they opened exists by now, shown or still hidden in its start.
    ASSERT_TRUE(WorkedOff(m_program, 15000));
    Shot(L"message");
    for (HWND d : AllDialogs(m_program))
    {
        EXPECT_TRUE(d == message || d == hidden) << DescribeDialogs(m_program);
        EXPECT_NE(kAboutTitle, Text(d)) << DescribeDialogs(m_program);
    }
    const std::vector<HWND> shown = m_program.Dialogs();
    ASSERT_EQ(1u, shown.size()) << DescribeDialogs(m_program);
    EXPECT_EQ(message, shown[0]) << DescribeDialogs(m_program);
    EXPECT_LE(DialogsOverTheFrame(m_program), 1) << DescribeDialogs(m_program);
    // WM_CLOSE waits for the message too.
    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WorkedOff(m_program, 15000));
    ASSERT_TRUE(m_program.Running());
    EXPECT_EQ(1u, m_program.Dialogs().size()) << DescribeDialogs(m_program);

    Program::Answer(message, DismissId(message));
    ASSERT_TRUE(WaitFor([&] { return AllDialogs(m_program).empty(); }, 10000)) << DescribeDialogs(m_program);
    EXPECT_TRUE(IsWindowEnabled(m_program.Main()));
    EXPECT_EQ(L"X", m_program.LogText());

    // With nothing open, About opens again, alone, and the frame is usable after it.
    m_program.PostCommand(kCmdAbout);
    const HWND about = m_program.WaitDialog(kAboutTitle);
    ASSERT_NE(nullptr, about) << DescribeDialogs(m_program);
    EXPECT_EQ(1u, AllDialogs(m_program).size()) << DescribeDialogs(m_program);
    Program::Answer(about, IDOK);
    ASSERT_TRUE(WaitFor([&] { return AllDialogs(m_program).empty(); }, 10000)) << DescribeDialogs(m_program);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m_program.Main()) != FALSE; }, 5000));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// Memories of one letter, so the storm's Fn commands keep the log and the keying short.
std::string OneLetterMemories()
{
    std::string ini;
    for (const char* bank : {"[Bank-A]\r\n", "[Bank-B]\r\n"})
    {
        ini += bank;
        for (int i = 1; i <= 12; ++i)
            ini += "Fn" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=E\r\n";
    }
    return ini;
}

TEST_F(Guard, AStormOfItsOwnNeverOpensTwoDialogsNorLeavesOneHidden)
{
    WriteIni(OneLetterMemories());
    // Pastes of a short text of its own: what an earlier case left on the desktop's clipboard may be long.
    ASSERT_TRUE(SetClipboardText(L"DE "));
    Start();
    const HWND main = m_program.Main();
    {
        DialogDismisser dismisser(m_program);
        PostCommandStorm(m_program, 5150, 4000);
        // Worked off: every posted command taken from the queue, and the program back in its own loop
        // with no dialog at all, shown or hidden, and the frame usable.
        EXPECT_TRUE(WaitIdleWithoutDialogs(m_program, 600000))
            << DescribeDialogs(m_program) << ", enabled " << IsWindowEnabled(main);
        std::printf("  %d dialogs dismissed, at most %d open at once, %d over the frame\n",
                    dismisser.Dismissed(), dismisser.MostAtOnce(), dismisser.MostOverTheFrame());
        EXPECT_LE(dismisser.MostOverTheFrame(), 1) << dismisser.Worst();
        // A dialog with the message it shows over itself, no more.
        EXPECT_LE(dismisser.MostAtOnce(), 2) << dismisser.Worst();
    }
    ASSERT_TRUE(m_program.Running()) << "the program did not survive the storm";
    Shot(L"after-storm");

    // The frame takes WM_CLOSE's question and a memory is keyed.
    LoggerFieldValues esc;
    esc.rst = "599";
    esc.mode = "CW";
    esc.keyCode = VK_ESCAPE;
    ASSERT_TRUE(m_program.SendKeyRecord(esc));
    WaitKeyed(0, 5000, 1500);
    const std::size_t nBefore = Keyed().size();
    m_program.SendCommand(kFnFirstButton + 7);
    EXPECT_EQ(L"E", Text(m_program.FnButton(7)));
    EXPECT_GT(WaitKeyed(nBefore + 1, 30000, 1000).size(), nBefore) << "F8 was not keyed";
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

} // namespace
