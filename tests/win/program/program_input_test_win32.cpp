// What the operator and other programs put in that the program must not take as it comes: text
// typed into the speed box, a double-byte digit substitute, a log named by a relative path while the
// file dialogs wander, records longer than the hook sends, numbers too large for the settings file,
// and the keyer pulled out while it keys.
#include "tests/win/program/program_test_support_win32.h"

#include <tlhelp32.h>

using namespace drive;

namespace
{

const wchar_t kOptionsTitle[] = L"MORVIK 連携 for Logger32のオプション";
const wchar_t kOneByteMessage[] = L"1 文字以内で入力してください。";
const wchar_t kKeyerLost[] = L"MORVIK の接続が切れました（再起動で再接続）";

using Input = ProgramTest;

TEST_F(Input, TheSpeedBoxShowsTheSpeedWhateverIsTypedIntoIt)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kCmdViewCwBar);
    const HWND box = m_program.CwControl(kCwWpm);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(WaitFor([&] { return Text(box) == L"20"; }, 3000));
    // Typed as the keyboard types: the character reaches the box through the program's own loop.
    PostMessageW(box, WM_KEYDOWN, '7', 1);
    PostMessageW(box, WM_CHAR, '7', 1);
    PostMessageW(box, WM_KEYUP, '7', 0xC0000001);
    ASSERT_TRUE(WorkedOff(m_program)); // the keys have reached the box
    EXPECT_TRUE(WaitFor([&] { return Text(box) == L"20"; }, 3000)) << Utf8(Text(box));
    EXPECT_EQ(L"WPM: 20", m_program.StatusPane(1));
    // And the speed changed elsewhere shows there too.
    LoggerFieldValues up;
    up.keyCode = VK_PRIOR;
    up.ctrlState = -128;
    ASSERT_TRUE(m_program.SendKeyRecord(up));
    EXPECT_TRUE(WaitFor([&] { return Text(box) == L"21"; }, 3000)) << Utf8(Text(box));
    ASSERT_TRUE(CloseQuietly(m_program));
}

struct ControlSearch
{
    int id;
    HWND found;
};

// Called for each child window while a control is searched for (a named procedure: on i686 the
// window system calls it with its own calling convention).
BOOL CALLBACK MatchControl(HWND h, LPARAM l)
{
    auto* s = reinterpret_cast<ControlSearch*>(l);
    if (GetDlgCtrlID(h) != s->id)
        return TRUE;
    s->found = h;
    return FALSE;
}

// The first child of `parent`, at any depth, with the control id.
HWND FindControl(HWND parent, int id)
{
    ControlSearch search = {id, nullptr};
    EnumChildWindows(parent, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(Input, ADoubleByteDigitSubstituteIsRefusedWithTheOneCharacterMessage)
{
    WriteIni("[Profile]\r\nNo=1\r\n[Bank-B]\r\nFn04=NR $N\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.PostCommand(kCmdOptions);
    const HWND sheet = m_program.WaitDialog(kOptionsTitle);
    ASSERT_NE(nullptr, sheet);
    const HWND subst1 = FindControl(sheet, 1027);
    ASSERT_NE(nullptr, subst1);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(subst1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\uFF34"), SMTO_NORMAL, 5000,
                        &result); // Ｔ
    Program::Answer(sheet, IDOK);
    const HWND box = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, box) << "a two-byte substitute was taken";
    EXPECT_EQ(kOneByteMessage, Program::DialogMessage(box));
    Program::Answer(box, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000));
    EXPECT_TRUE(IsWindowVisible(sheet)) << "the sheet stays open";
    SendMessageTimeoutW(subst1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"T"), SMTO_NORMAL, 5000, &result);
    Program::Answer(sheet, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(sheet); }, 5000));

    // The number 1 is keyed as the substitute, whole.
    m_program.SendCommand(kFnFirstButton + 3);
    const std::vector<KeyedLine> keyed = WaitKeyed(4, 30000, 1000);
    EXPECT_EQ("NR T", KeyedText(keyed));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
    EXPECT_EQ("T", IniText(Ini(), "Keyer", "1"));
}

// --- Folders ---

TEST_F(Input, ALogNamedByARelativePathStaysInItsFolderWhateverTheDialogsBrowse)
{
    const std::wstring logs = Join(Dir(), L"logs");
    const std::wstring other = Join(Dir(), L"other");
    ASSERT_TRUE(CreateDirectoryW(logs.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Join(other, L"logs").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(Join(logs, L"qso.txt"), "CQ TEST "));
    ASSERT_TRUE(WriteBytes(Join(other, L"b.txt"), "OTHER "));

    ASSERT_TRUE(m_program.Start(Join(EmulatedProgramDir(), L"ZelkL32.exe"), Dir(), L"logs\\qso.txt"))
        << m_program.Error();
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    ASSERT_EQ(L"CQ TEST ", m_program.LogText());

    // A file of the other folder opened through the dialog: the dialog browsed there.
    m_program.PostCommand(kCmdFileOpen);
    const HWND open = m_program.WaitFileDialog();
    ASSERT_NE(nullptr, open);
    Program::ChooseFile(open, Join(other, L"b.txt"));
    ASSERT_TRUE(WaitFor([&] { return m_program.LogText() == L"OTHER "; }, 10000))
        << Utf8(m_program.LogText());
    ASSERT_TRUE(m_program.WaitNoDialog());

    // The first log again from the recent files (its entry is the second), changed and saved.
    m_program.PostCommand(57617);
    ASSERT_TRUE(WaitFor([&] { return m_program.LogText() == L"CQ TEST "; }, 10000))
        << Utf8(m_program.LogText()) << " " << m_program.Dialogs().size() << " dialogs";
    m_program.SendCommand(kFnFirstButton + 2);
    m_program.SendCommand(kCmdFileSave);
    EXPECT_TRUE(m_program.Dialogs().empty());
    std::string saved;
    ASSERT_TRUE(ReadBytes(Join(logs, L"qso.txt"), saved));
    EXPECT_EQ("CQ TEST 73 TU E E ", saved);
    EXPECT_FALSE(Exists(Join(Join(other, L"logs"), L"qso.txt"))) << "saved into the folder last browsed";
    EXPECT_FALSE(Exists(Join(other, L"ZelkL32.ini")));
    ASSERT_TRUE(CloseQuietly(m_program));

    // The settings stay in the start folder, and the recent files are full paths that open again.
    EXPECT_FALSE(Exists(Join(other, L"ZelkL32.ini")));
    EXPECT_EQ(Cp932(Join(logs, L"qso.txt")), IniText(Ini(), "Recent File List", "File1"));
    EXPECT_EQ(Cp932(Join(other, L"b.txt")), IniText(Ini(), "Recent File List", "File2"));
}

// --- Records from other programs ---

TEST_F(Input, RecordsLongerThanTheHookSendsAreIgnoredAndFieldsHeldAtTheirLimits)
{
    WriteIni("[Keyer]\r\nWPM=50\r\n[Bank-B]\r\nFn02=$C\r\nFn03=$R\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", 50));
    LoggerFieldValues esc;
    esc.keyCode = VK_ESCAPE;
    auto clearLog = [&]
    {
        ASSERT_TRUE(m_program.SendKeyRecord(esc));
        DWORD_PTR result = 0;
        SendMessageTimeoutW(m_program.LogView(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_NORMAL,
                            5000, &result);
    };

    // 256 KB of call sign with F2: answered at once, and nothing reaches the log.
    const std::string huge = std::string(256 * 1024, 'Z') + "|599|CW|||0|71|0|0|0|0|0|0|";
    const DWORD start = GetTickCount();
    ASSERT_TRUE(m_program.SendRecord(huge));
    const DWORD took = GetTickCount() - start;
    std::printf("  a 256 KB record was answered in %lu ms\n", static_cast<unsigned long>(took));
    EXPECT_LT(took, 2000u);
    ASSERT_TRUE(WorkedOff(m_program)); // and whatever the record posted
    EXPECT_EQ(L"", m_program.LogText());

    // A call sign of 40 letters in a record of a length the hook can send: 31 of them are kept.
    ASSERT_TRUE(m_program.SendRecord(std::string(40, 'C') + "|599|CW|||0|71|0|0|0|0|0|0|"));
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == Wide(std::string(31, 'C') + " "); }, 3000))
        << Utf8(m_program.LogText());
    clearLog();

    // A report of 19 bytes: 15 are kept ($R is put into the log as it is keyed).
    ASSERT_TRUE(m_program.SendRecord("JA1|5995995995995995999|CW|||0|72|0|0|0|0|0|0|"));
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"599599599599599 "; }, 10000))
        << Utf8(m_program.LogText());
    clearLog();

    // A record as the hook sends it is taken whole.
    LoggerFieldValues f2;
    f2.call = std::string(31, 'J');
    f2.rst = "579";
    f2.mode = "CW";
    f2.keyCode = VK_F2;
    ASSERT_TRUE(m_program.SendKeyRecord(f2));
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == Wide(f2.call + " "); }, 3000))
        << Utf8(m_program.LogText());
    ASSERT_TRUE(m_program.SendKeyRecord(esc));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// --- Settings ---

TEST_F(Input, NumbersTooLargeForTheSettingsFileReadAsTheirDefaults)
{
    WriteIni("[Keyer]\r\nWPM=99999999999999999999\r\nPTTDelayP=99999999999999999999\r\n"
             "PTTDelayA=-4294967296\r\nToneLevel=4294967303\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", 20));
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("20", IniText(Ini(), "Keyer", "WPM"));
    EXPECT_EQ("25", IniText(Ini(), "Keyer", "PTTDelayP"));
    EXPECT_EQ("200", IniText(Ini(), "Keyer", "PTTDelayA"));
    EXPECT_EQ("7", IniText(Ini(), "Keyer", "ToneLevel"));
}

// --- The keyer pulled out ---

// Pulls the emulated keyer out inside the program's process: its library's own control, run on a
// thread of that process.
bool UnplugEmulatedKeyer(const Program& program)
{
    const std::wstring dll = Join(EmulatedProgramDir(), L"morvik.dll");
    HMODULE local = LoadLibraryExW(dll.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!local)
        return false;
    const auto entry = reinterpret_cast<BYTE*>(GetProcAddress(local, "morvikEmuUnplug"));
    const std::ptrdiff_t offset = entry ? entry - reinterpret_cast<BYTE*>(local) : 0;
    FreeLibrary(local);
    if (!offset)
        return false;

    BYTE* remoteBase = nullptr;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, program.Pid());
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32W module = {};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
    {
        if (_wcsicmp(module.szModule, L"morvik.dll") == 0)
            remoteBase = module.modBaseAddr;
    }
    CloseHandle(snapshot);
    if (!remoteBase)
        return false;
    // The control takes the keyer's number, 0, as the thread's argument.
    HANDLE thread = CreateRemoteThread(program.Process(), nullptr, 0,
                                       reinterpret_cast<LPTHREAD_START_ROUTINE>(remoteBase + offset), nullptr,
                                       0, nullptr);
    if (!thread)
        return false;
    DWORD code = 1;
    const bool bDone =
        WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return bDone && code == 0;
}

TEST_F(Input, AKeyerPulledOutWhileKeyingIsShownInTheKeyerPaneUntilTheNextStart)
{
    WriteIni("[Bank-B]\r\nFn04=PARIS PARIS PARIS PARIS\r\n");
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kFnFirstButton + 3);
    ASSERT_GE(WaitKeyed(3, 10000).size(), 3u);
    ASSERT_TRUE(UnplugEmulatedKeyer(m_program));
    const std::size_t nKeyed = WaitKeyed(0, 5000, 1500).size();
    EXPECT_LT(nKeyed, 23u) << "the keyer went on after it was pulled out";

    // The operator stops: the keyer does not answer, and the pane says so.
    LoggerFieldValues esc;
    esc.rst = "599";
    esc.mode = "CW";
    esc.keyCode = VK_ESCAPE;
    ASSERT_TRUE(m_program.SendKeyRecord(esc));
    EXPECT_TRUE(m_program.WaitPane(0, kKeyerLost, 5000)) << Utf8(m_program.StatusPane(0));
    Shot(L"keyer-lost");

    // It stays so: a memory still goes to the log as the log keeps it, nothing is keyed.
    m_program.SendCommand(kFnFirstButton + 2);
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText().find(L"73 TU E E ") != std::wstring::npos; }, 3000));
    ASSERT_TRUE(WaitIdleUpdate(m_program));
    EXPECT_EQ(kKeyerLost, m_program.StatusPane(0));
    EXPECT_EQ(nKeyed, Keyed().size());
    ASSERT_TRUE(CloseAnsweringNo(m_program));

    // The next start finds the keyer again.
    Program again;
    ASSERT_TRUE(StartEmulated(again));
    EXPECT_TRUE(Settled(again, L"MORVIK Ver.2.3"));
    ASSERT_TRUE(CloseQuietly(again));
}

} // namespace
