// The program's other windows: the options sheet brought forward by a second start, the about box,
// printing on a machine without a printer, and characters typed into the log view.
#include "tests/win/program/program_test_support_win32.h"

#include <algorithm>

using namespace drive;

namespace
{

using Windows = ProgramTest;

const wchar_t kOptionsTitle[] = L"MORVIK \x9023\x643A for Logger32\x306E\x30AA\x30D7\x30B7\x30E7\x30F3";
const wchar_t kAboutTitle[] =
    L"\x300CMORVIK \x9023\x643A for Logger32\x300D\x306E\x30D0\x30FC\x30B8\x30E7\x30F3"
    L"\x60C5\x5831";
constexpr int kCmdPrint = 57607;
constexpr int kCmdAbout = 57664;

// The texts of a dialog's static controls, in order (not its icons).
std::vector<std::wstring> Statics(HWND dialog)
{
    std::vector<std::wstring> texts;
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (ClassOf(h) == L"Static" && (GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            texts.push_back(Text(h));
    return texts;
}

TEST_F(Windows, ASecondStartBringsTheOpenOptionsSheetForward)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.PostCommand(kCmdOptions);
    const HWND sheet = m_program.WaitDialog(kOptionsTitle);
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(m_program.Main(), GetWindow(sheet, GW_OWNER)) << "the sheet must be owned by the main window";

    // Another window takes the front, then the operator starts the program again.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 5000));

    Program second;
    ASSERT_TRUE(second.Launch(Join(EmulatedProgramDir(), L"ZelkL32.exe"), Dir()));
    EXPECT_TRUE(second.WaitExit(20000)) << "the second instance stays";
    EXPECT_TRUE(second.MainWindows().empty());
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == sheet; }, 5000))
        << "the sheet, not only the main window, comes forward";
    Shot(L"sheet-brought-forward");
    DestroyWindow(other);

    Program::Answer(sheet, IDCANCEL);
    ASSERT_TRUE(m_program.WaitNoDialog());
    ASSERT_TRUE(CloseQuietly(m_program));
}

TEST_F(Windows, TheAboutBoxShowsTheVersionAndANotice)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.PostCommand(kCmdAbout);
    const HWND about = m_program.WaitDialog(kAboutTitle);
    ASSERT_NE(nullptr, about);
    const std::vector<std::wstring> texts = Statics(about);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(L"ZelkL32 - MORVIK \x9023\x643A for Logger32\n    Ver.1.00a (Aug. 22, 2013)", texts[0]);
    EXPECT_EQ(4, std::count(texts[1].begin(), texts[1].end(), L'\n') + 1) << Utf8(texts[1]);
    Shot(L"about");
    Program::Answer(about, IDOK);
    ASSERT_TRUE(m_program.WaitNoDialog());
    ASSERT_TRUE(CloseQuietly(m_program));
}

// No printer here: the platform's print dialog says so itself, once, and the program goes on with its
// log untouched.
TEST_F(Windows, PrintingWithoutAPrinterSaysSoOnceAndKeepsTheLog)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kFnFirstButton + 2);
    ASSERT_EQ(L"73 TU E E ", m_program.LogText());
    m_program.PostCommand(kCmdPrint);
    const HWND asked = m_program.WaitDialog(L"");
    ASSERT_NE(nullptr, asked) << "nothing told the operator that there is no printer";
    const std::vector<std::wstring> texts = Statics(asked);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::wstring& t)
                            {
                                return t.find(L"\x30D7\x30EA\x30F3\x30BF") != std::wstring::npos; // プリンタ
                            }));
    Shot(L"print");
    Program::Answer(asked, IDOK);
    ASSERT_TRUE(m_program.WaitNoDialog());
    // What the print command did after the message has been done: a second message would exist by now.
    ASSERT_TRUE(WorkedOff(m_program));
    EXPECT_TRUE(AllDialogs(m_program).empty()) << "a second message followed the platform's";
    EXPECT_TRUE(m_program.Running());
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// Letters typed into the log view appear as capitals and are keyed at once.
TEST_F(Windows, LettersTypedIntoTheLogAreCapitalsAndKeyed)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    SetForegroundWindow(m_program.Main());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == m_program.Main(); }, 5000));
    // A click in the view gives it the focus, as the operator's does.
    const RECT view = WindowRect(m_program.LogView());
    SetCursorPos((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
    // Typed keys go where the program's focus is: in the view (input is handled in order, so the click
    // comes first and leaves it there).
    ASSERT_TRUE(WaitFor(
        [&]
        {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(GetWindowThreadProcessId(m_program.Main(), nullptr), &info) &&
                   info.hwndFocus == m_program.LogView();
        },
        5000));
    KeyPress('T');
    KeyPress('E');
    ASSERT_TRUE(WaitFor([&] { return m_program.LogText() == L"TE"; }, 5000)) << Utf8(m_program.LogText());
    const std::vector<KeyedLine> keyed = WaitKeyed(2, 10000, 300);
    EXPECT_EQ(std::vector<unsigned>({0xC0, 0x40}), Codes(keyed)) << KeyedText(keyed);
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

} // namespace
