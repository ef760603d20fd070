// The program against the rest of the desktop: the end of the Windows session with a changed log,
// twenty copies started at once, and a storm of commands posted by another program.
#include "tests/win/program/program_test_support_win32.h"

#include <atomic>
#include <cstdio>
#include <iterator>
#include <thread>

using namespace drive;

namespace
{

const wchar_t kSaveQuestion[] = L"無題 への変更を保存しますか?";

// WM_QUERYENDSESSION as the system sends it at logoff, from a thread of its own: the program may ask
// its question before it answers.
class EndSessionQuery
{
public:
    explicit EndSessionQuery(HWND main)
        : m_thread(
              [this, main]
              {
                  DWORD_PTR result = 0;
                  m_bAnswered = SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                                    SMTO_NORMAL, 60000, &result) != 0;
                  m_result = result;
                  m_bDone = true;
              })
    {
    }
    ~EndSessionQuery()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    EndSessionQuery(const EndSessionQuery&) = delete;
    EndSessionQuery& operator=(const EndSessionQuery&) = delete;

    // The program's answer: true when it lets the session end.
    ::testing::AssertionResult Answer(bool& bEnds)
    {
        if (!WaitFor([this] { return m_bDone.load(); }, 30000))
            return ::testing::AssertionFailure() << "no answer to WM_QUERYENDSESSION";
        m_thread.join();
        if (!m_bAnswered)
            return ::testing::AssertionFailure() << "WM_QUERYENDSESSION failed";
        bEnds = m_result != 0;
        return ::testing::AssertionSuccess();
    }

private:
    std::atomic<bool> m_bDone{false};
    bool m_bAnswered = false;
    DWORD_PTR m_result = 0;
    std::thread m_thread;
};

bool SendEndSession(HWND main, bool bEnding)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(main, WM_ENDSESSION, bEnding ? TRUE : FALSE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                               30000, &result) != 0;
}

using Session = ProgramTest;

TEST_F(Session, CancelToTheSaveQuestionKeepsTheSessionAndTheLog)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kFnFirstButton + 2);
    ASSERT_EQ(L"73 TU E E ", m_program.LogText());

    EndSessionQuery query(m_program.Main());
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask) << "no save question at the end of the session";
    EXPECT_EQ(kSaveQuestion, Program::DialogMessage(ask));
    Program::Answer(ask, IDCANCEL);
    bool bEnds = true;
    ASSERT_TRUE(query.Answer(bEnds));
    EXPECT_FALSE(bEnds) << "Cancel must keep the session from ending";

    // The session goes on: nothing is written, nothing ends. The program has handled the end and what
    // it posted on it, and is still in its own loop with its window.
    ASSERT_TRUE(SendEndSession(m_program.Main(), false));
    EXPECT_TRUE(WorkedOff(m_program)) << "the program did not go on after the session went on";
    EXPECT_TRUE(IsWindowVisible(m_program.Main()));
    EXPECT_TRUE(m_program.Running());
    EXPECT_FALSE(Exists(Ini()));
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(Session, NoLetsTheSessionEndAndTheEndWritesEverythingACloseWrites)
{
    WriteIni("[Keyer]\r\nWPM=33\r\n[Bank-B]\r\nFn03=73 GL\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", 33));
    m_program.SendCommand(kCmdViewCwBar);
    m_program.SendCommand(kCmdFn12);
    m_program.SendCommand(kFnFirstButton + 2);

    EndSessionQuery query(m_program.Main());
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    Program::Answer(ask, IDNO);
    bool bEnds = false;
    ASSERT_TRUE(query.Answer(bEnds));
    EXPECT_TRUE(bEnds);

    // Everything is written before the program answers WM_ENDSESSION: the platform may end the
    // process as soon as it has.
    ASSERT_TRUE(SendEndSession(m_program.Main(), true));
    EXPECT_EQ("33", IniText(Ini(), "Keyer", "WPM"));
    EXPECT_EQ("73 GL", IniText(Ini(), "Bank-B", "Fn03"));
    EXPECT_EQ("1", IniText(Ini(), "Window", "Fn12"));
    EXPECT_EQ(88u, IniText(Ini(), "Window", "pos").size());
    EXPECT_TRUE(IniHas(Ini(), "ToolBar-Summary", "Bars"));
    DWORD code = 1;
    ASSERT_TRUE(m_program.WaitExit(15000, &code));
    EXPECT_EQ(0u, code);

    // The next start has the CW bar shown as it was left.
    Program again;
    ASSERT_TRUE(StartEmulated(again));
    ASSERT_TRUE(Settled(again, L"MORVIK Ver.2.3", 33));
    EXPECT_TRUE(IsWindowVisible(again.CwBar()));
    ASSERT_TRUE(CloseQuietly(again));
}

TEST_F(Session, YesSavesTheLogAndTheEndWritesItIntoTheRecentFiles)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kFnFirstButton + 2);

    EndSessionQuery query(m_program.Main());
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    Program::Answer(ask, IDYES);
    const HWND dialog = m_program.WaitFileDialog();
    ASSERT_NE(nullptr, dialog) << "an untitled log is saved through the save dialog";
    const std::wstring path = InDir(L"session.txt");
    Program::ChooseFile(dialog, path);
    bool bEnds = false;
    ASSERT_TRUE(query.Answer(bEnds));
    EXPECT_TRUE(bEnds);
    std::string saved;
    ASSERT_TRUE(ReadBytes(path, saved));
    EXPECT_EQ("73 TU E E ", saved);

    ASSERT_TRUE(SendEndSession(m_program.Main(), true));
    EXPECT_EQ(Cp932(path), IniText(Ini(), "Recent File List", "File1"));
    EXPECT_EQ("20", IniText(Ini(), "Keyer", "WPM"));
    ASSERT_TRUE(m_program.WaitExit(15000));
}

TEST_F(Session, WithCloseAnywayTheSessionEndsWithoutAQuestion)
{
    WriteIni("[Window]\r\nCloseAnyway=1\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kFnFirstButton + 2);
    EndSessionQuery query(m_program.Main());
    bool bEnds = false;
    ASSERT_TRUE(query.Answer(bEnds));
    EXPECT_TRUE(bEnds);
    EXPECT_TRUE(m_program.Dialogs().empty());
    ASSERT_TRUE(SendEndSession(m_program.Main(), true));
    EXPECT_EQ("20", IniText(Ini(), "Keyer", "WPM"));
    ASSERT_TRUE(m_program.WaitExit(15000));
}

// --- One instance ---

// The visible main windows of the program on the desktop, whichever process holds them.
std::vector<HWND> AllMainWindows()
{
    std::vector<HWND> found;
    for (HWND h = FindWindowExW(nullptr, nullptr, kMainClass, nullptr); h;
         h = FindWindowExW(nullptr, h, kMainClass, nullptr))
    {
        if (IsWindowVisible(h))
            found.push_back(h);
    }
    return found;
}

TEST_F(Session, TwentyParallelStartsLeaveOneInstance)
{
    const std::string ini = "[Keyer]\r\nWPM=27\r\n[Bank-B]\r\nFn01=PARALLEL TEST\r\n";
    WriteIni(ini);
    constexpr int kStarts = 20;
    std::vector<std::unique_ptr<Program>> starts;
    for (int i = 0; i < kStarts; ++i)
    {
        starts.push_back(std::make_unique<Program>());
        ASSERT_TRUE(starts.back()->Launch(Join(EmulatedProgramDir(), L"ZelkL32.exe"), Dir()));
    }
    auto running = [&]
    {
        int n = 0;
        for (const auto& p : starts)
            n += p->Running() ? 1 : 0;
        return n;
    };
    // Every start but one has ended, and the one left shows the only window, its start-up over (the idle
    // update has shown the keyer): no start is left that could open a second one.
    auto survivorsWindow = [&]() -> HWND
    {
        const std::vector<HWND> windows = AllMainWindows();
        if (running() != 1 || windows.size() != 1)
            return nullptr;
        DWORD pid = 0;
        GetWindowThreadProcessId(windows[0], &pid);
        for (const auto& p : starts)
        {
            if (p->Running() && p->Pid() == pid &&
                StatusText(GetDlgItem(windows[0], kStatusBarId), 0) == L"MORVIK Ver.2.3")
                return windows[0];
        }
        return nullptr;
    };
    HWND window = nullptr;
    const bool bOne = WaitFor([&] { return (window = survivorsWindow()) != nullptr; }, 120000);
    Shot(L"after-parallel-starts");
    ASSERT_TRUE(bOne) << running() << " running, " << AllMainWindows().size() << " windows";
    for (const auto& p : starts)
    {
        if (!p->Running())
        {
            DWORD code = 1;
            EXPECT_TRUE(p->WaitExit(0, &code));
            EXPECT_EQ(0u, code);
        }
    }
    // The others never wrote the settings file.
    std::string bytes;
    ASSERT_TRUE(ReadBytes(Ini(), bytes));
    EXPECT_EQ(ini, bytes);

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return running() == 0; }, 15000)) << "the instance did not end";
    EXPECT_EQ("27", IniText(Ini(), "Keyer", "WPM"));
    EXPECT_EQ("PARALLEL TEST", IniText(Ini(), "Bank-B", "Fn01"));
}

// --- Commands posted by another program while a dialog is open ---

// Memories of one letter, so the storm's Fn commands keep the log short; F3 of bank B as it comes.
std::string StormIni()
{
    std::string ini;
    for (const char* bank : {"[Bank-A]\r\n", "[Bank-B]\r\n"})
    {
        ini += bank;
        for (int i = 1; i <= 12; ++i)
        {
            if (ini.find("Bank-B") == std::string::npos || i != 3)
                ini += "Fn" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=E\r\n";
        }
    }
    return ini;
}

TEST_F(Session, AStormOfPostedCommandsNeverOpensASecondDialog)
{
    WriteIni(StormIni());
    // The storm pastes a few hundred times. With what an earlier case left on the desktop's clipboard
    // (3,000 characters of a log) the log grew to most of a megabyte, each of the storm's thousand bar
    // toggles then wrapped all of it anew in the resized view, and the commands were still being worked
    // off long after the wait ran out. A short text of its own keeps the case to itself.
    ASSERT_TRUE(SetClipboardText(L"CQ "));
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND main = m_program.Main();
    {
        DialogDismisser dismisser(m_program);
        PostCommandStorm(m_program, 20261217, 10000);
        // Done when the queue has been worked off and the program is back in its own loop with no dialog.
        EXPECT_TRUE(WaitIdleWithoutDialogs(m_program, 600000))
            << DescribeDialogs(m_program) << ", enabled " << IsWindowEnabled(main);
        std::printf("  %d dialogs dismissed, at most %d shown at once\n", dismisser.Dismissed(),
                    dismisser.MostShownAtOnce());
        // A message box over the options sheet is the sheet's own; never two of the program's.
        EXPECT_LE(dismisser.MostShownAtOnce(), 2);
    }
    ASSERT_TRUE(m_program.Running()) << "the program did not survive the storm";
    Shot(L"after-storm");

    // Stop what the storm's Fn commands left to key, then a memory keyed right.
    LoggerFieldValues esc;
    esc.rst = "599";
    esc.mode = "CW";
    esc.keyCode = VK_ESCAPE;
    ASSERT_TRUE(m_program.SendKeyRecord(esc));
    WaitKeyed(0, 5000, 1500);
    const std::size_t nBefore = Keyed().size();
    if (Text(m_program.FnButton(2)) != L"73 TU E E")
        m_program.SendCommand(kCmdBankSwitch);
    ASSERT_EQ(L"73 TU E E", Text(m_program.FnButton(2)));
    m_program.SendCommand(kFnFirstButton + 2);
    const std::vector<KeyedLine> keyed = WaitKeyed(nBefore + 9, 30000, 1500);
    ASSERT_EQ(nBefore + 9, keyed.size())
        << "log \""
        << Utf8(m_program.LogText().substr(m_program.LogText().size() > 60 ? m_program.LogText().size() - 60
                                                                           : 0))
        << "\", panes \"" << Utf8(m_program.StatusPane(0)) << "\" \"" << Utf8(m_program.StatusPane(1))
        << "\", enabled " << IsWindowEnabled(main) << ", dialogs " << m_program.Dialogs().size();
    const std::vector<KeyedLine> last(keyed.end() - 9, keyed.end());
    EXPECT_EQ("73 TU E E", KeyedText(last));
    for (const KeyedLine& k : last)
        EXPECT_FALSE(k.bCut);
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

} // namespace
