// Start-up and shutdown: the first start's window and defaults, the settings file written at the end
// and read at the next start, a second instance, and where the keyer library is (and is not) taken from.
#include "tests/win/program/program_test_support_win32.h"

#include <commctrl.h>

using namespace drive;

namespace
{

struct IniValue
{
    const char* section;
    const char* key;
    const char* value;
};

// What the end of a first start writes: every member key with its default.
const IniValue kFirstStartIni[] = {
    {"Keyer", "WPM", "20"},        {"Keyer", "CQ_INT", "2500"},   {"Keyer", "0", "0"},
    {"Keyer", "1", "1"},           {"Keyer", "9", "9"},           {"Profile", "MyCallSign", "NOCALL/1"},
    {"Profile", "No", ""},         {"Keyer", "PTT", "1"},         {"Keyer", "PTT_CQ_machine", "0"},
    {"Keyer", "PTTDelayP", "25"},  {"Keyer", "PTTDelayA", "200"}, {"Keyer", "PaddleRvs", "1"},
    {"Keyer", "PaddleKbd", "0"},   {"Keyer", "SideTone", "1"},    {"Keyer", "ToneLevel", "7"},
    {"Window", "HookAnyway", "0"}, {"Window", "ViewTop", "0"},    {"Window", "Fn12", "0"},
    {"Window", "zLogKey", "0"},    {"Keyer", "SpyHlKey", "1"},
};

// Keys with writers of their own (options pages): a first start never writes them.
const IniValue kNotWrittenAtShutdown[] = {
    {"Keyer", "CwAlways", nullptr},  {"Window", "LogTime", nullptr},   {"Keyer", "end_GM", nullptr},
    {"Keyer", "end_GA", nullptr},    {"Keyer", "end_GE", nullptr},     {"Window", "CloseAnyway", nullptr},
    {"Keyer", "WeightDot", nullptr}, {"Keyer", "WeightDash", nullptr},
};

// Window/pos: 88 letters, each byte low nibble first, as 11 little-endian 32-bit fields.
bool DecodePlacement(const std::string& text, std::vector<int>& fields)
{
    if (text.size() != 88)
        return false;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        if (text[i] < 'A' || text[i] > 'P' || text[i + 1] < 'A' || text[i + 1] > 'P')
            return false;
        bytes.push_back(static_cast<unsigned char>((text[i] - 'A') | ((text[i + 1] - 'A') << 4)));
    }
    fields.clear();
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        fields.push_back(static_cast<int>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                          static_cast<unsigned>(bytes[i + 3]) << 24));
    return true;
}

std::string MemoryKey(int i)
{
    char key[8];
    std::snprintf(key, sizeof key, "Fn%02d", i + 1);
    return key;
}

using StartUp = ProgramTest;

TEST_F(StartUp, FirstStartShowsTheWindowAndTheDefaults)
{
    ASSERT_TRUE(StartEmulated(m_program));
    const HWND main = m_program.Main();
    EXPECT_EQ(kMainTitle, Text(main));
    EXPECT_EQ(reinterpret_cast<HANDLE>(1), GetPropW(main, L"ZelkHlUniq"));
    const RECT r = WindowRect(main);
    EXPECT_EQ(729, Width(r));
    EXPECT_EQ(150, Height(r));
    const LONG style = GetWindowLongW(main, GWL_STYLE);
    EXPECT_EQ(WS_CAPTION, style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The keyer library of the program's own folder was loaded although the working folder is elsewhere.
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND status = m_program.StatusBar();
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(L"msctls_statusbar32", ClassOf(status));
    EXPECT_EQ(6, StatusParts(status));
    // The lock indicators show their names while the lock is on and nothing while it is off.
    const wchar_t* indicators[] = {L"ｶﾅ", L"CAP", L"NUM", L"SCRL"};
    for (int i = 0; i < 4; ++i)
    {
        const std::wstring pane = m_program.StatusPane(2 + i);
        EXPECT_TRUE(pane.empty() || pane == indicators[i]) << i << ": " << Utf8(pane);
    }

    // Bank-B on the Fn bar, the CW bar and the tool bar hidden.
    const HWND fnBar = m_program.FnBar();
    ASSERT_NE(nullptr, fnBar);
    EXPECT_TRUE(IsWindowVisible(fnBar));
    for (int i = 0; i < 12; ++i)
    {
        ASSERT_NE(nullptr, m_program.FnButton(i)) << i;
        EXPECT_EQ(kDefaultBankB[i], Text(m_program.FnButton(i))) << "Fn" << i + 1;
    }
    ASSERT_NE(nullptr, m_program.CwBar());
    EXPECT_FALSE(IsWindowVisible(m_program.CwBar()));
    const HWND toolBar = m_program.Child(kToolBarId);
    EXPECT_TRUE(toolBar == nullptr || !IsWindowVisible(toolBar));

    // The log view: an empty multi-line edit that wraps its lines and holds up to 0xFFFFF characters.
    const HWND log = m_program.LogView();
    ASSERT_NE(nullptr, log);
    EXPECT_EQ(L"Edit", ClassOf(log));
    EXPECT_EQ(L"", Text(log));
    const LONG logStyle = GetWindowLongW(log, GWL_STYLE);
    EXPECT_TRUE(logStyle & ES_MULTILINE);
    EXPECT_TRUE(logStyle & WS_VSCROLL);
    EXPECT_TRUE(logStyle & ES_AUTOVSCROLL);
    EXPECT_TRUE(logStyle & ES_NOHIDESEL);
    EXPECT_TRUE(logStyle & ES_UPPERCASE);
    EXPECT_FALSE(logStyle & WS_HSCROLL);
    EXPECT_FALSE(logStyle & ES_AUTOHSCROLL);
    EXPECT_EQ(0xFFFFF, static_cast<int>(SendMessageW(log, EM_GETLIMITTEXT, 0, 0)));
    Shot(L"first-start");

    // The emulated keyer opened its log in the working folder and has keyed nothing.
    EXPECT_TRUE(Exists(InDir(L"morvik_emulated.log")));
    EXPECT_TRUE(Keyed().empty());
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("", m_program.Output());
}

TEST_F(StartUp, ShutdownWritesTheSettingsWithTheirDefaults)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    EXPECT_FALSE(Exists(Ini())) << "nothing is written before the end";
    const RECT r = WindowRect(m_program.Main());
    ASSERT_TRUE(CloseQuietly(m_program));

    ASSERT_TRUE(Exists(Ini()));
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(Cp932(kDefaultBankA[i]), IniText(Ini(), "Bank-A", MemoryKey(i).c_str())) << "Bank-A " << i;
        EXPECT_EQ(Cp932(kDefaultBankB[i]), IniText(Ini(), "Bank-B", MemoryKey(i).c_str())) << "Bank-B " << i;
    }
    for (const IniValue& v : kFirstStartIni)
        EXPECT_EQ(v.value, IniText(Ini(), v.section, v.key)) << v.section << "/" << v.key;
    for (const IniValue& v : kNotWrittenAtShutdown)
        EXPECT_FALSE(IniHas(Ini(), v.section, v.key)) << v.section << "/" << v.key;

    // The placement: a 44-byte record, shown normally, the window's size.
    std::vector<int> pos;
    const std::string text = IniText(Ini(), "Window", "pos");
    ASSERT_TRUE(DecodePlacement(text, pos)) << text;
    EXPECT_EQ(44, pos[0]);
    EXPECT_EQ(SW_SHOWNORMAL, pos[2]);
    EXPECT_EQ(Width(r), pos[9] - pos[7]);
    EXPECT_EQ(Height(r), pos[10] - pos[8]);
}

TEST_F(StartUp, TheNextStartComesBackAsTheLastOneWasLeft)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kCmdViewCwBar);
    m_program.SendCommand(kCmdFn12);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_program.CwBar()) != 0; }, 3000));
    SetWindowPos(m_program.Main(), nullptr, 120, 90, 800, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return Width(WindowRect(m_program.Main())) == 800; }, 3000));
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ("1", IniText(Ini(), "Window", "Fn12"));

    Program again;
    ASSERT_TRUE(StartEmulated(again));
    ASSERT_TRUE(Settled(again, L"MORVIK Ver.2.3"));
    const RECT r = WindowRect(again.Main());
    EXPECT_EQ(120, r.left);
    EXPECT_EQ(90, r.top);
    EXPECT_EQ(800, Width(r));
    EXPECT_EQ(200, Height(r));
    EXPECT_TRUE(IsWindowVisible(again.CwBar())) << "the CW bar was left shown";
    EXPECT_TRUE(IsWindowVisible(again.FnBar()));
    // Twelve buttons over 800 pixels: (800 - 10) / 12 = 65 per slot.
    EXPECT_EQ(63, Width(WindowRect(again.FnButton(0))));
    Shot(L"restored");

    // Hiding it again is remembered too.
    again.SendCommand(kCmdViewCwBar);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(again.CwBar()); }, 3000));
    ASSERT_TRUE(CloseQuietly(again));
    Program third;
    ASSERT_TRUE(StartEmulated(third));
    ASSERT_TRUE(Settled(third, L"MORVIK Ver.2.3"));
    EXPECT_FALSE(IsWindowVisible(third.CwBar()));
    ASSERT_TRUE(CloseQuietly(third));
}

// A bar dragged to the lower edge docks there, below the log, and stays there at the next start.
TEST_F(StartUp, ABarDraggedToTheBottomStaysThereAtTheNextStart)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    SetWindowPos(m_program.Main(), nullptr, 0, 0, 729, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND bar = m_program.FnBar();
    ASSERT_LT(RectIn(bar, m_program.Main()).top, RectIn(m_program.LogView(), m_program.Main()).top);
    // Pressed on the bar's background, let go low in the window.
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 2));
    PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(400, 220));
    auto below = [](const Program& p)
    { return RectIn(p.FnBar(), p.Main()).top >= RectIn(p.LogView(), p.Main()).bottom; };
    ASSERT_TRUE(WaitFor([&] { return below(m_program); }, 5000)) << "the bar did not move below the log";
    const RECT status = RectIn(m_program.StatusBar(), m_program.Main());
    const RECT fnBar = RectIn(bar, m_program.Main());
    EXPECT_TRUE(IsWindowVisible(m_program.StatusBar()));
    EXPECT_GE(status.top, fnBar.bottom) << "the status bar stays below the bar";
    Sleep(300); // the moved windows paint before the picture is taken
    Shot(L"bar-at-bottom");
    ASSERT_TRUE(CloseQuietly(m_program));

    Program again;
    ASSERT_TRUE(StartEmulated(again));
    ASSERT_TRUE(Settled(again, L"MORVIK Ver.2.3"));
    EXPECT_TRUE(below(again));
    // Dragged back up, it goes back to the top.
    PostMessageW(again.FnBar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 2));
    PostMessageW(again.FnBar(), WM_LBUTTONUP, 0, MAKELPARAM(400, -200));
    EXPECT_TRUE(WaitFor(
        [&] { return RectIn(again.FnBar(), again.Main()).top < RectIn(again.LogView(), again.Main()).top; },
        5000));
    ASSERT_TRUE(CloseQuietly(again));
}

TEST_F(StartUp, ASecondInstanceBringsTheFirstForwardAndEnds)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    const HWND main = m_program.Main();
    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(main) != 0; }, 5000));

    Program second;
    ASSERT_TRUE(second.Launch(Join(EmulatedProgramDir(), L"ZelkL32.exe"), Dir()));
    DWORD code = 0;
    EXPECT_TRUE(second.WaitExit(20000, &code)) << "the second instance stays";
    EXPECT_TRUE(second.MainWindows().empty());
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(main); }, 5000)) << "the first instance was not restored";
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, 5000));
    EXPECT_TRUE(m_program.Running());
    EXPECT_EQ(1u, m_program.MainWindows().size());
    Shot(L"first-brought-forward");
    ASSERT_TRUE(CloseQuietly(m_program));
}

// The program's folder without a keyer library: the program runs without a keyer.
TEST_F(StartUp, WithoutTheKeyerLibraryTheProgramRunsAndSaysSoAtTheEnd)
{
    const std::wstring bin = FreshDir(L"program-work", L"StartUp.no-keyer-bin");
    ASSERT_TRUE(CopyInto(EmulatedProgramDir(), L"ZelkL32.exe", bin));
    ASSERT_TRUE(CopyInto(EmulatedProgramDir(), L"ZelkTap.dll", bin));
    ASSERT_TRUE(StartExe(m_program, Join(bin, L"ZelkL32.exe")));
    // Told apart from a keyer that is not plugged in.
    ASSERT_TRUE(Settled(m_program, L"morvik.dll がありません"));
    EXPECT_EQ(kDefaultBankB[2], Text(m_program.FnButton(2)));

    // Memories still go to the log; nothing is keyed anywhere.
    m_program.SendCommand(kFnFirstButton + 2);
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    ASSERT_TRUE(WorkedOff(m_program)); // and whatever sending it posted
    EXPECT_FALSE(Exists(InDir(L"morvik_emulated.log")));
    EXPECT_TRUE(m_program.Dialogs().empty());

    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    // The log was changed: the question comes, and No ends the program.
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    Program::Answer(ask, IDNO);
    DWORD code = 1;
    ASSERT_TRUE(m_program.WaitExit(15000, &code));
    EXPECT_EQ(0u, code);
    const std::string out = m_program.Output();
    EXPECT_TRUE(out == "MORVIK.DLL Load Error\n" || out == "MORVIK.DLL Load Error\r\n") << "[" << out << "]";
}

// A morvik.dll in the working folder is never loaded: only the program's own folder counts.
TEST_F(StartUp, AKeyerLibraryInTheWorkingFolderIsNotLoaded)
{
    const std::wstring bin = FreshDir(L"program-work", L"StartUp.planted-bin");
    ASSERT_TRUE(CopyInto(EmulatedProgramDir(), L"ZelkL32.exe", bin));
    ASSERT_TRUE(CopyInto(EmulatedProgramDir(), L"ZelkTap.dll", bin));
    ASSERT_TRUE(CopyFileW(EmulatedKeyerDll().c_str(), InDir(L"morvik.dll").c_str(), FALSE));

    ASSERT_TRUE(StartExe(m_program, Join(bin, L"ZelkL32.exe")));
    ASSERT_TRUE(Settled(m_program, L"morvik.dll がありません"));
    m_program.SendCommand(kFnFirstButton + 2);
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    ASSERT_TRUE(WorkedOff(m_program)); // and whatever sending it posted
    // Loading it would have opened its log here.
    EXPECT_FALSE(Exists(InDir(L"morvik_emulated.log")));

    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    Program::Answer(ask, IDNO);
    ASSERT_TRUE(m_program.WaitExit(15000));
    const std::string out = m_program.Output();
    EXPECT_TRUE(out == "MORVIK.DLL Load Error\n" || out == "MORVIK.DLL Load Error\r\n") << "[" << out << "]";
    EXPECT_FALSE(Exists(InDir(L"morvik_emulated.log")));
}

} // namespace
