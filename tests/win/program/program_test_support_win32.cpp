/*
 * Supports the program's test cases. Each case gets a fresh working folder with its old
 * screenshots cleared, starts the program there and waits for its status bar. It reads the
 * emulated keyer's log and closes the program with or without the save question, and TearDown
 * kills a program still running. The free functions wait on the window thread by passing messages
 * through the CW bar's boxes, list and count the program's dialogs, and post seeded command
 * storms. DialogDismisser runs Loop on its own thread from construction to destruction, answering
 * dialogs and keeping peak counts in atomics, with the worst description guarded by a mutex.
 */
#include "tests/win/program/program_test_support_win32.h"

#include <iterator>
#include <random>

using namespace drive;

const wchar_t* const kDefaultBankA[12] = {L"CQ DE $M $M $M PSE K",
                                          L"$C UR $R [KN]",
                                          L"TNX FB QSO 73 [VA]",
                                          L"Fn04",
                                          L"QRZ?",
                                          L"Fn06",
                                          L"Fn07",
                                          L"TU E E",
                                          L"Fn09",
                                          L"Fn10",
                                          L"Fn11",
                                          L"Fn12"};
const wchar_t* const kDefaultBankB[12] = {L"DE $M $M [AR]", L"UR $R [KN]", L"73 TU E E", L"Fn04",
                                          L"Fn05",          L"Fn06",       L"Fn07",      L"TU E E",
                                          L"Fn09",          L"Fn10",       L"Fn11",      L"Fn12"};

void ProgramTest::SetUp()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // The name becomes a folder and file-name prefix, so the '/' of parameterized names (e.g.
    // "P/Suite.Case/0") is turned into '_' ("P_Suite.Case_0").
    m_name = Wide(std::string(info->test_suite_name()) + "." + info->name());
    for (wchar_t& c : m_name)
    {
        if (c == L'/')
            c = L'_';
    }
    m_dir = FreshDir(L"program-work", m_name);
    // The screenshots of an earlier run of this case would mislead.
    const std::wstring shots = Join(BuildDir(), L"screenshots");
    WIN32_FIND_DATAW fd;
    // Only this case's own shots match "<name>-*.bmp"; when the folder or a match is missing,
    // FindFirstFileW fails and nothing is deleted.
    HANDLE hFind = FindFirstFileW(Join(shots, m_name + L"-*.bmp").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        // do-while because FindFirstFileW has already filled fd with the first match.
        do
            DeleteFileW(Join(shots, fd.cFileName).c_str());
        while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
}

void ProgramTest::TearDown()
{
    // A case that stopped on a failed assertion can leave the program running; the screenshot
    // records its windows before Kill ends it.
    if (m_program.Running())
    {
        Shot(L"left-running");
        m_program.Kill();
    }
}

void ProgramTest::WriteIni(const std::string& text) const
{
    // A fatal assertion here returns only from WriteIni, so the calling case goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(WriteBytes(Ini(), text));
}

testing::AssertionResult ProgramTest::StartExe(Program& program, const std::wstring& exe) const
{
    // Checked first so a missing build names the path instead of whatever Start reports.
    if (!Exists(exe))
        return testing::AssertionFailure() << Utf8(exe) << " is missing";
    if (!program.Start(exe, m_dir))
        return testing::AssertionFailure() << program.Error();
    return testing::AssertionSuccess();
}

testing::AssertionResult ProgramTest::StartEmulated(Program& program) const
{
    return StartExe(program, Join(EmulatedProgramDir(), L"ZelkL32.exe"));
}

testing::AssertionResult ProgramTest::Settled(const Program& program, const std::wstring& version,
                                              int nWpm) const
{
    const std::wstring wpm = L"WPM: " + std::to_wstring(nWpm);
    // Both panes must match in the same poll within 10 s; nWpm 20 expects "WPM: 20". On timeout
    // the message reads the panes again.
    if (!WaitFor([&] { return program.StatusPane(0) == version && program.StatusPane(1) == wpm; }, 10000))
        return testing::AssertionFailure() << "status bar shows \"" << Utf8(program.StatusPane(0))
                                           << "\" and \"" << Utf8(program.StatusPane(1)) << "\", expected \""
                                           << Utf8(version) << "\" and \"" << Utf8(wpm) << "\"";
    return testing::AssertionSuccess();
}

std::vector<KeyedLine> ProgramTest::Keyed() const
{
    return KeyedLog(InDir(L"morvik_emulated.log"));
}

std::vector<KeyedLine> ProgramTest::WaitKeyed(std::size_t n, DWORD ms, DWORD quietMs) const
{
    return WaitKeyedLog(InDir(L"morvik_emulated.log"), n, ms, quietMs);
}

void ProgramTest::Shot(const std::wstring& name) const
{
    const std::wstring path = ScreenshotPath(m_name + L"-" + name);
    EXPECT_TRUE(SaveScreenshot(path)) << Utf8(path);
}

testing::AssertionResult ProgramTest::CloseQuietly(Program& program) const
{
    DWORD code = 0;
    if (!program.Close(15000, &code))
    {
        std::wstring what;
        for (HWND d : program.Dialogs())
            what += L" [" + Text(d) + L": " + Program::DialogMessage(d) + L"]";
        return testing::AssertionFailure() << "the program did not end after WM_CLOSE;" << Utf8(what);
    }
    if (code != 0)
        return testing::AssertionFailure() << "exit code " << code;
    return testing::AssertionSuccess();
}

testing::AssertionResult ProgramTest::CloseAnsweringNo(Program& program) const
{
    PostMessageW(program.Main(), WM_CLOSE, 0, 0);
    const HWND ask = program.WaitDialog(kMessageTitle);
    if (!ask)
        return testing::AssertionFailure() << "no question at close";
    const std::wstring text = Program::DialogMessage(ask);
    Program::Answer(ask, IDNO);
    DWORD code = 0;
    if (!program.WaitExit(15000, &code))
        return testing::AssertionFailure() << "the program did not end after No to \"" << Utf8(text) << "\"";
    if (code != 0)
        return testing::AssertionFailure() << "exit code " << code;
    return testing::AssertionSuccess();
}

int SpeedByte(int nWpm)
{
    // Rounds to the nearest whole number: 20 WPM gives 30.0 + 0.5 = 30; 22 WPM gives 27.27 + 0.5 =
    // 27; 7 WPM gives 85.71 + 0.5 = 86.
    return static_cast<int>(600.0 / nWpm + 0.5);
}

LoggerFieldValues RecordValues(const KeyRecord& k)
{
    LoggerFieldValues v;
    v.call = k.call;
    v.rst = k.rst;
    v.mode = k.mode;
    v.keyCode = k.nKey;
    // A pressed key's state as the window system gives it: the high bit set.
    const std::int16_t kDown = static_cast<std::int16_t>(0xFF80);
    v.shiftState = k.bShift ? kDown : 0;
    v.ctrlState = k.bCtrl ? kDown : 0;
    v.altState = k.bAlt ? kDown : 0;
    v.field4 = k.field4;
    v.windowLeft = 100;
    v.windowBottom = 400;
    v.focusCode = 0;
    return v;
}

bool WorkedOff(const Program& program, DWORD ms)
{
    // The probe is the CW bar's text box's length limit, lowered by one and put back: a message the
    // program does nothing else with, whatever has the focus (a character would be typed and keyed).
    const HWND text = program.CwControl(kCwText);
    DWORD_PTR limit = 0;
    // An edit control treats a limit of 0 as its default, so limit must be at least 2 to keep
    // limit - 1 a real change; a missing or hung box gives false.
    if (!text || !SendMessageTimeoutW(text, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, ms, &limit) || limit < 2)
        return false;
    // First lowers the limit, then restores it, so the box ends as it began; each round waits
    // until that posted message has been handled.
    for (const DWORD_PTR want : {limit - 1, limit})
    {
        PostMessageW(text, EM_SETLIMITTEXT, want, 0);
        const bool bCame = WaitFor(
            [&]
            {
                DWORD_PTR now = 0;
                // An ended program stops the wait at once, and the check below then turns it into
                // false.
                return !program.Running() ||
                       (SendMessageTimeoutW(text, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 1000, &now) &&
                        now == want);
            },
            ms);
        if (!bCame || !program.Running())
            return false;
    }
    return true;
}

bool WaitIdleUpdate(const Program& program, DWORD ms)
{
    const HWND box = program.CwControl(kCwWpm);
    if (!box)
        return false;
    for (int i = 0; i < 2; ++i)
    {
        DWORD_PTR result = 0;
        // Emptied by a sent message, so text that reappears can only come from an idle update run
        // after this point.
        if (!SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG, ms,
                                 &result))
            return false;
        // The posted probes end in an idle update.
        if (!WorkedOff(program, ms) || !WaitFor([&] { return !Text(box).empty(); }, ms))
            return false;
    }
    return true;
}

bool WaitIdleWithoutDialogs(const Program& program, DWORD ms)
{
    const HWND main = program.Main();
    auto idle = [&]
    {
        // Checked before and after the sent WM_NULL: a dialog created while that message waited
        // shows up in the second check.
        if (!AllDialogs(program).empty() || !IsWindowEnabled(main))
            return false;
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0 &&
               AllDialogs(program).empty() && IsWindowEnabled(main);
    };
    // Each try allows WorkedOff 1 s; WaitFor repeats the tries until ms runs out.
    return WaitFor([&] { return !program.Running() || (WorkedOff(program, 1000) && idle()); }, ms);
}

std::vector<HWND> AllDialogs(const Program& program)
{
    // "#32770" is the window class of standard dialog boxes and message boxes.
    return TopWindows(program.Pid(), L"#32770", false);
}

int DialogsOverTheFrame(const Program& program)
{
    int n = 0;
    for (HWND d : AllDialogs(program))
        n += GetWindow(d, GW_OWNER) == program.Main() ? 1 : 0;
    return n;
}

std::string DescribeDialogs(const Program& program)
{
    std::string s;
    for (HWND d : AllDialogs(program))
        s += "[\"" + Utf8(Text(d)) + "\" " + (IsWindowVisible(d) ? "shown" : "hidden") +
             (GetWindow(d, GW_OWNER) == program.Main() ? ", over the frame" : "") + "] ";
    return s;
}

int DismissId(HWND dialog)
{
    // A Yes/No box has no Cancel and gets No; an OK-only box gets OK; with none of the three,
    // IDCANCEL, the answer Escape gives.
    if (GetDlgItem(dialog, IDCANCEL))
        return IDCANCEL;
    if (GetDlgItem(dialog, IDNO))
        return IDNO;
    return GetDlgItem(dialog, IDOK) ? IDOK : IDCANCEL;
}

const int kStormCommands[37] = {57600, 57601, 57603, 57604, 57607, 57616, 57617, 57618, 57619, 57664,
                                57643, 57635, 57634, 57637, 59392, 59393, 32771, 32780, 32773, 32774,
                                32775, 32778, 32776, 1059,  1061,  1000,  1001,  1002,  1003,  1004,
                                1005,  1006,  1007,  1008,  1009,  1010,  1011};

void PostCommandStorm(const Program& program, unsigned seed, int count)
{
    // The same seed yields the same sequence of commands, so a failing storm can be repeated.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kStormCommands) - 1);
    for (int i = 0; i < count && program.Running(); ++i)
    {
        const int id = kStormCommands[pick(rng)];
        // Posting fails when the program's queue is full; it retries every 5 ms until the post is
        // taken or the program ends.
        while (!PostMessageW(program.Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0) && program.Running())
            Sleep(5);
        // i = 0 also matches, so the first pause comes right after the first post.
        if (i % 200 == 0)
            Sleep(20);
    }
}

// m_thread is the last member declared, so every other member is initialized before Loop starts;
// keep it last.
DialogDismisser::DialogDismisser(const Program& program) : m_program(program), m_thread([this] { Loop(); }) {}

DialogDismisser::~DialogDismisser()
{
    // Loop sees the flag on its next pass, at most one pass plus 30 ms later, and join waits for
    // that.
    m_bStop = true;
    m_thread.join();
}

std::string DialogDismisser::Worst() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strWorst;
}

void DialogDismisser::Loop()
{
    while (!m_bStop)
    {
        const std::vector<HWND> all = AllDialogs(m_program);
        const int nOver = DialogsOverTheFrame(m_program);
        int nShown = 0;
        for (HWND d : all)
            nShown += IsWindowVisible(d) ? 1 : 0;
        // Only this thread writes the peaks, so the check and the store cannot lose a larger
        // value.
        if (static_cast<int>(all.size()) > m_nMostAtOnce)
            m_nMostAtOnce = static_cast<int>(all.size());
        if (nShown > m_nMostShown)
            m_nMostShown = nShown;
        // m_strWorst changes only on a new peak, so it keeps the dialogs from the first time the
        // highest count was reached.
        if (nOver > m_nMostOverFrame)
        {
            m_nMostOverFrame = nOver;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_strWorst = DescribeDialogs(m_program);
        }
        for (HWND d : all)
        {
            if (!IsWindowVisible(d))
                continue;
            const DWORD now = GetTickCount();
            // emplace keeps an existing entry's time; only a dialog not yet seen gets now.
            auto seen = m_firstSeen.emplace(d, now).first;
            // Unsigned subtraction survives the tick counter wrapping. First seen at 1000, it is
            // skipped at 1240 (240 < 300) and answered from 1300 on.
            if (now - seen->second < kOpenMs)
                continue;
            Program::Answer(d, DismissId(d));
            if (!seen->second)
                continue;
            // A stored 0 makes now - 0 exceed kOpenMs, so the dialog is answered on every later
            // pass without being counted again.
            seen->second = 0; // answered: answered again while it stays, counted once
            ++m_nDismissed;
        }
        // Entries of destroyed or hidden windows are dropped, so a dialog shown again, or a reused
        // handle, waits its 300 ms afresh.
        for (auto it = m_firstSeen.begin(); it != m_firstSeen.end();)
            it = IsWindow(it->first) && IsWindowVisible(it->first) ? std::next(it) : m_firstSeen.erase(it);
        Sleep(30);
    }
}
