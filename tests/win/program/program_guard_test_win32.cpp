// The program never runs two modal windows at once and never leaves one hidden that holds the frame:
// whatever another program posts, and whatever enables the frame in between (a print dialog ended by a
// posted Cancel while its own message is still open).
#include "tests/win/program/program_test_support_win32.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using namespace drive;

namespace
{

constexpr int kCmdPrint = 57607;
constexpr int kCmdAbout = 57664;
const wchar_t kAboutTitle[] = L"「MORVIK 連携 for Logger32」のバージョン情報";

// Every dialog window of the program, shown or not.
std::vector<HWND> AllDialogs(const Program& program)
{
    return TopWindows(program.Pid(), L"#32770", false);
}

// The dialogs opened over the main window itself; a dialog's own message box is owned by the dialog.
int DialogsOverTheFrame(const Program& program)
{
    int n = 0;
    for (HWND d : AllDialogs(program))
        n += GetWindow(d, GW_OWNER) == program.Main() ? 1 : 0;
    return n;
}

std::string Describe(const Program& program)
{
    std::string s;
    for (HWND d : AllDialogs(program))
        s += "[\"" + Utf8(Text(d)) + "\" " + (IsWindowVisible(d) ? "shown" : "hidden") +
             (GetWindow(d, GW_OWNER) == program.Main() ? ", over the frame" : "") + "] ";
    return s;
}

// The answer an operator gets rid of a dialog with: Cancel, else No, else OK.
int DismissId(HWND dialog)
{
    if (GetDlgItem(dialog, IDCANCEL))
        return IDCANCEL;
    if (GetDlgItem(dialog, IDNO))
        return IDNO;
    return GetDlgItem(dialog, IDOK) ? IDOK : IDCANCEL;
}

// Waits until everything posted to the program so far has been taken from its queue: a character
// posted to the CW bar's text box after them has reached it (a modal loop takes the thread's messages
// in order too).
bool WorkedOff(const Program& program, DWORD ms)
{
    const HWND text = program.CwControl(kCwText);
    SetWindowTextW(text, L"");
    PostMessageW(text, WM_CHAR, L'Q', 1);
    return WaitFor([&] { return !program.Running() || Text(text) == L"Q"; }, ms);
}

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
    ASSERT_NE(nullptr, message) << Describe(m_program);
    HWND hidden = nullptr;
    for (HWND d : AllDialogs(m_program))
        hidden = !IsWindowVisible(d) ? d : hidden;
    std::printf("  %s\n", Describe(m_program).c_str());
    ASSERT_NE(nullptr, hidden) << "no hidden print dialog under the message: " << Describe(m_program);
    PostMessageW(hidden, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WorkedOff(m_program, 15000));

    // About and New, as a menu or another program posts them.
    m_program.PostCommand(kCmdAbout);
    m_program.PostCommand(kCmdFileNew);
    m_program.PostCommand(kCmdAbout);
    ASSERT_TRUE(WorkedOff(m_program, 15000));
    Sleep(500);
    Shot(L"message");
    const std::vector<HWND> shown = m_program.Dialogs();
    ASSERT_EQ(1u, shown.size()) << Describe(m_program);
    EXPECT_EQ(message, shown[0]) << Describe(m_program);
    for (HWND d : AllDialogs(m_program))
        EXPECT_NE(kAboutTitle, Text(d)) << Describe(m_program);
    EXPECT_LE(DialogsOverTheFrame(m_program), 1) << Describe(m_program);
    // WM_CLOSE waits for the message too.
    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WorkedOff(m_program, 15000));
    ASSERT_TRUE(m_program.Running());
    EXPECT_EQ(1u, m_program.Dialogs().size()) << Describe(m_program);

    Program::Answer(message, DismissId(message));
    ASSERT_TRUE(WaitFor([&] { return AllDialogs(m_program).empty(); }, 10000)) << Describe(m_program);
    EXPECT_TRUE(IsWindowEnabled(m_program.Main()));
    EXPECT_EQ(L"X", m_program.LogText());

    // With nothing open, About opens again, alone, and the frame is usable after it.
    m_program.PostCommand(kCmdAbout);
    const HWND about = m_program.WaitDialog(kAboutTitle);
    ASSERT_NE(nullptr, about) << Describe(m_program);
    EXPECT_EQ(1u, AllDialogs(m_program).size()) << Describe(m_program);
    Program::Answer(about, IDOK);
    ASSERT_TRUE(WaitFor([&] { return AllDialogs(m_program).empty(); }, 10000)) << Describe(m_program);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m_program.Main()) != FALSE; }, 5000));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// Every command of the menus, tool bar and bars, except those that end the program, start Notepad or
// press the keyboard's Kana key.
const int kStormCommands[] = {57600, 57601, 57603, 57604, 57607, 57616, 57617, 57618, 57619, 57664,
                              57643, 57635, 57634, 57637, 59392, 59393, 32771, 32780, 32773, 32774,
                              32775, 32778, 32776, 1059,  1061,  1000,  1001,  1002,  1003,  1004,
                              1005,  1006,  1007,  1008,  1009,  1010,  1011};

// Gets rid of every shown dialog once it has been open for a moment, and counts what was open at once:
// all dialogs, and those over the frame itself (never more than one).
class Dismisser
{
public:
    explicit Dismisser(const Program& program) : m_program(program), m_thread([this] { Loop(); }) {}
    ~Dismisser()
    {
        m_bStop = true;
        m_thread.join();
    }
    Dismisser(const Dismisser&) = delete;
    Dismisser& operator=(const Dismisser&) = delete;

    int Dismissed() const { return m_nDismissed.load(); }
    int MostAtOnce() const { return m_nMostAtOnce.load(); }
    int MostOverTheFrame() const { return m_nMostOverFrame.load(); }
    DWORD LastSeen() const { return m_dwLastSeen.load(); }
    std::string Worst() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_strWorst;
    }

private:
    void Loop()
    {
        while (!m_bStop)
        {
            const std::vector<HWND> all = AllDialogs(m_program);
            const int nOver = DialogsOverTheFrame(m_program);
            if (!all.empty())
                m_dwLastSeen = GetTickCount();
            if (static_cast<int>(all.size()) > m_nMostAtOnce)
                m_nMostAtOnce = static_cast<int>(all.size());
            if (nOver > m_nMostOverFrame)
            {
                m_nMostOverFrame = nOver;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_strWorst = Describe(m_program);
            }
            for (HWND d : all)
            {
                if (!IsWindowVisible(d))
                    continue;
                const DWORD now = GetTickCount();
                auto seen = m_firstSeen.emplace(d, now).first;
                if (now - seen->second < kOpenMs)
                    continue;
                Program::Answer(d, DismissId(d));
                if (!seen->second)
                    continue;
                seen->second = 0;
                ++m_nDismissed;
            }
            for (auto it = m_firstSeen.begin(); it != m_firstSeen.end();)
                it =
                    IsWindow(it->first) && IsWindowVisible(it->first) ? std::next(it) : m_firstSeen.erase(it);
            Sleep(30);
        }
    }

    static constexpr DWORD kOpenMs = 300;
    const Program& m_program;
    std::map<HWND, DWORD> m_firstSeen;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nDismissed{0};
    std::atomic<int> m_nMostAtOnce{0};
    std::atomic<int> m_nMostOverFrame{0};
    std::atomic<DWORD> m_dwLastSeen{0};
    mutable std::mutex m_mutex;
    std::string m_strWorst;
    std::thread m_thread;
};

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
        Dismisser dismisser(m_program);
        std::mt19937 rng(5150);
        std::uniform_int_distribution<std::size_t> pick(0,
                                                        sizeof kStormCommands / sizeof kStormCommands[0] - 1);
        constexpr int kCommands = 4000;
        for (int i = 0; i < kCommands && m_program.Running(); ++i)
        {
            const int id = kStormCommands[pick(rng)];
            while (!PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0) && m_program.Running())
                Sleep(5);
            if (i % 200 == 0)
                Sleep(20);
        }
        // Worked off: every posted command taken from the queue, then no dialog at all, shown or hidden,
        // for a while, and the frame usable.
        EXPECT_TRUE(WaitFor([&] { return WorkedOff(m_program, 1000); }, 600000));
        EXPECT_TRUE(WaitFor(
            [&]
            {
                return !m_program.Running() || (AllDialogs(m_program).empty() && IsWindowEnabled(main) &&
                                                GetTickCount() - dismisser.LastSeen() > 3000);
            },
            120000))
            << Describe(m_program) << ", enabled " << IsWindowEnabled(main);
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
