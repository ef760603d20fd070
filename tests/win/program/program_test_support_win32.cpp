#include "tests/win/program/program_test_support_win32.h"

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
    HANDLE hFind = FindFirstFileW(Join(shots, m_name + L"-*.bmp").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
            DeleteFileW(Join(shots, fd.cFileName).c_str());
        while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
}

void ProgramTest::TearDown()
{
    if (m_program.Running())
    {
        Shot(L"left-running");
        m_program.Kill();
    }
}

void ProgramTest::WriteIni(const std::string& text) const
{
    ASSERT_TRUE(WriteBytes(Ini(), text));
}

testing::AssertionResult ProgramTest::StartExe(Program& program, const std::wstring& exe) const
{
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
