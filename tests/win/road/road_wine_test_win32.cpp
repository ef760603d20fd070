// The road of one key press across three processes: ZelkL32.exe with the emulated keyer beside it and
// its hook installed; the Logger32 stand-in in front, its call sign, report and mode typed into its
// boxes; and this program, which presses keys through the system's input and reads what the program
// shows and what the emulated keyer keyed ("morvik_emulated.log" in the program's working folder).
//
// This program maps the very ZelkTap.dll that the program maps, so it shares the hook's block: the
// HAMLOG watcher called here sends its record to the program's window, as it would from HAMLOG.
#include "hook/hl_hook_win32.h"
#include "tests/win/road/logger32_stand_in_win32.h"
#include "tests/win/road/road_fixture_protocol.h"
#include "tests/win/road/road_test_support.h"

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace road;

namespace
{

const wchar_t kOptionsTitle[] = L"MORVIK 連携 for Logger32のオプション";
const wchar_t kSpyHlKeyLabel[] = L"Logger32側でのキー操作時にCW連携動作をする(&S)";
constexpr int kSpyHlKeyBox = 1058;
constexpr int kOptionsPageOther = 2;

// The settings every case starts from; the log never asks to be saved when the program closes.
std::string Ini(int nWpm, const std::string& more = "")
{
    return "[Keyer]\r\nWPM=" + std::to_string(nWpm) + "\r\nCQ_INT=1000\r\n[Window]\r\nCloseAnyway=1\r\n" +
           more;
}

std::vector<unsigned> FirstCodes(const std::vector<KeyedLine>& lines, std::size_t n)
{
    std::vector<unsigned> codes = Codes(lines);
    if (codes.size() > n)
        codes.resize(n);
    return codes;
}

class Road : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_fixture = new Logger32StandIn;
        s_bFixture = s_fixture->Start();
    }

    static void TearDownTestSuite()
    {
        delete s_fixture;
        s_fixture = nullptr;
    }

protected:
    void SetUp() override { m_program.PumpWhileWaiting(); }
    void TearDown() override
    {
        if (m_program.Process())
        {
            EXPECT_TRUE(m_program.Close()) << "the program did not end on WM_CLOSE";
        }
    }

    // Starts the program in a working folder of this case's name, then puts the stand-in in front.
    void StartProgram(const std::string& ini)
    {
        ASSERT_TRUE(s_bFixture) << s_fixture->Error();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(m_program.StartWithIni(Join(ExeDir(), L"ZelkL32.exe"), FreshWorkDir(Wide(name)), ini))
            << m_program.Error();
        ASSERT_TRUE(LoggerInFront());
    }

    // The program comes up in front: wait until the stand-in has the foreground and keeps it.
    static bool LoggerInFront() { return s_fixture->InFront(); }

    // Types the mode, the report and the call sign into their boxes, leaving the focus in the call box.
    void TypeFields(const std::string& call, const std::string& rst, const std::string& mode)
    {
        road::TypeFields(*s_fixture, {{kRoadModeBox, mode}, {kRoadRstBox, rst}, {kRoadCallBox, call}});
    }

    static Logger32StandIn* s_fixture;
    static bool s_bFixture;
    Program m_program;
};

Logger32StandIn* Road::s_fixture = nullptr;
bool Road::s_bFixture = false;

TEST_F(Road, F2InTheLoggerKeysTheMemoryWithItsCallAndReportPacedByTheKeyer)
{
    StartProgram(Ini(50));
    TypeFields("JA1ABC", "579", "CW");

    // The program starts on bank B; Shift+Ctrl+F in the logger shows bank A, whose F2 is "$C UR $R [KN]".
    const std::string bank = s_fixture->Press('F', kShift | kCtrl);
    EXPECT_EQ(0, Count(bank, WM_KEYDOWN, 'F')) << bank;
    EXPECT_EQ(2, Count(bank, WM_NULL, 'F')) << bank;
    EXPECT_EQ(L"$C UR $R [KN]", m_program.FnCaption(1));

    // F2 is taken from the logger, down and up; the record was handled before the key came out of the
    // logger's queue, so the log view already shows the memory, "$R" still unexpanded.
    EXPECT_EQ(Seen(WM_NULL, VK_F2) + Seen(WM_NULL, VK_F2), s_fixture->Press(VK_F2));
    EXPECT_EQ(L"JA1ABC UR $R [KN] ", m_program.LogText());

    std::vector<unsigned> expected = CodesOf("JA1ABC UR 579 ");
    expected.push_back(kKnCode);
    const std::vector<KeyedLine> keyed = m_program.WaitKeyed(expected.size(), 20000, 800);
    EXPECT_EQ(expected, Codes(keyed)) << Describe(keyed);
    EXPECT_TRUE(PumpUntil([this] { return m_program.LogText() == L"JA1ABC UR 579 [KN] "; }, 2000))
        << Utf8(m_program.LogText());
    for (std::size_t i = 0; i < keyed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(50, keyed[i].nWpm);
        EXPECT_FALSE(keyed[i].bCut);
        // Three characters went at once, the rest one per notification: the keyer never ran dry, so
        // each character starts where the one before ended.
        if (i > 0)
        {
            EXPECT_EQ(keyed[i - 1].nEndMs, keyed[i].nStartMs) << Describe(keyed);
        }
    }
}

TEST_F(Road, EscInTheLoggerStopsTheSending)
{
    StartProgram(Ini(40, "[Bank-B]\r\nFn02=$C UR $R [KN]\r\n"));
    TypeFields("JA1ABC", "579", "CW");

    EXPECT_EQ(Seen(WM_NULL, VK_F2) + Seen(WM_NULL, VK_F2), s_fixture->Press(VK_F2));
    ASSERT_GE(m_program.WaitKeyed(2).size(), 2u);
    // Esc in the call box is taken from the logger too.
    EXPECT_EQ(Seen(WM_NULL, VK_ESCAPE) + Seen(WM_NULL, VK_ESCAPE), s_fixture->Press(VK_ESCAPE));
    const std::vector<KeyedLine> stopped = m_program.WaitKeyed(0, 5000, 1500);
    ASSERT_FALSE(stopped.empty());
    EXPECT_LT(stopped.size(), 8u) << Describe(stopped);
    EXPECT_TRUE(stopped.back().bCut) << Describe(stopped);

    // Nothing of the stopped memory waits any more: the next F2 starts from its own beginning.
    EXPECT_EQ(Seen(WM_NULL, VK_F2) + Seen(WM_NULL, VK_F2), s_fixture->Press(VK_F2));
    const std::vector<KeyedLine> again = From(m_program.WaitKeyed(stopped.size() + 2), stopped.size());
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(CodesOf("JA"), Codes({again[0], again[1]})) << Describe(again);
    s_fixture->Press(VK_ESCAPE);
}

struct SpeedRow
{
    const char* name;
    std::vector<std::pair<WORD, int>> keys; // key and modifiers, pressed in the logger in turn
    int nWpm;                               // speed of what F3 then keys
};

TEST_F(Road, CtrlPageUpAndDownInTheLoggerChangeTheSpeedAtTheKeyer)
{
    // The rows follow each other from 24 WPM; 600 / speed byte, which the log shows, is exact here.
    StartProgram(Ini(24, "[Bank-B]\r\nFn03=TEST\r\n"));
    TypeFields("JA1ABC", "579", "CW");
    const SpeedRow rows[] = {
        {"Ctrl+Page Up twice", {{VK_PRIOR, kCtrl}, {VK_PRIOR, kCtrl}}, 26},
        {"Ctrl+Page Down three times", {{VK_NEXT, kCtrl}, {VK_NEXT, kCtrl}, {VK_NEXT, kCtrl}}, 23},
        {"Page Up and Page Down alone are the logger's", {{VK_PRIOR, 0}, {VK_NEXT, 0}}, 23},
        {"Shift+Ctrl+Page Up is not Ctrl only", {{VK_PRIOR, kShift | kCtrl}}, 23},
        {"Ctrl+Alt+Page Up is not Ctrl only", {{VK_PRIOR, kCtrl | kAlt}}, 23},
        {"Ctrl+Page Up once", {{VK_PRIOR, kCtrl}}, 24},
    };
    std::size_t nKeyed = 0;
    for (const SpeedRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (const auto& key : row.keys)
            ASSERT_NE("<no answer>", s_fixture->Press(key.first, key.second));
        ASSERT_EQ(Seen(WM_NULL, VK_F3) + Seen(WM_NULL, VK_F3), s_fixture->Press(VK_F3));
        const std::vector<KeyedLine> test = From(m_program.WaitKeyed(nKeyed + 4, 20000, 300), nKeyed);
        nKeyed += test.size();
        EXPECT_EQ(CodesOf("TEST"), Codes(test)) << Describe(test);
        for (const KeyedLine& k : test)
            EXPECT_EQ(row.nWpm, k.nWpm) << Describe(test);
    }
}

TEST_F(Road, CtrlZInTheLoggerRepeatsTheCqUntilANewCallSignIsTyped)
{
    StartProgram(Ini(50, "[Bank-A]\r\nFn01=CQ\r\n"));
    TypeFields("JA1ABC", "579", "CW");

    const std::string cq = s_fixture->Press('Z', kCtrl);
    EXPECT_EQ(0, Count(cq, WM_KEYDOWN, 'Z')) << cq;
    EXPECT_EQ(2, Count(cq, WM_NULL, 'Z')) << cq;
    EXPECT_EQ(L"CQ", m_program.FnCaption(0)); // bank A is shown

    // Three calls: each starts the CQ interval (1000 ms) after the one before has ended.
    const std::vector<KeyedLine> calls = m_program.WaitKeyed(6, 20000);
    ASSERT_GE(calls.size(), 6u) << Describe(calls);
    EXPECT_EQ(CodesOf("CQCQCQ"), FirstCodes(calls, 6)) << Describe(calls);
    for (std::size_t i = 2; i < 6; i += 2)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i - 2].nEndMs, calls[i - 1].nStartMs) << Describe(calls);
        const long long pause = calls[i].nStartMs - calls[i - 1].nEndMs;
        EXPECT_GE(pause, 995) << Describe(calls);
        EXPECT_LE(pause, 1500) << Describe(calls);
    }

    // A call sign typed anew in the logger ends the repeat at once, in the middle of a call or between.
    s_fixture->SetText(kRoadCallBox, "");
    ASSERT_NE("<no answer>", s_fixture->Type("JH1XYZ"));
    const std::size_t nAtStop = m_program.Keyed().size();
    const std::vector<KeyedLine> after = m_program.WaitKeyed(0, 10000, 2500);
    EXPECT_EQ(nAtStop, after.size()) << Describe(after);
    const std::size_t nCut = static_cast<std::size_t>(
        std::count_if(after.begin(), after.end(), [](const KeyedLine& k) { return k.bCut; }));
    EXPECT_LE(nCut, 1u) << Describe(after);
}

TEST_F(Road, WithKeyFollowingOffF2StaysWithTheLoggerAndNothingIsKeyed)
{
    StartProgram(Ini(24, "[Bank-B]\r\nFn02=$C UR $R [KN]\r\nFn03=TEST\r\n"));

    // Options, page "その他": key following off, OK.
    m_program.PostCommand(kCmdOptions);
    const HWND sheet = m_program.WaitDialog(kOptionsTitle, 15000);
    ASSERT_NE(nullptr, sheet) << "no options sheet";
    PostMessageW(sheet, PSM_SETCURSEL, kOptionsPageOther, 0);
    HWND page = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, kOptionsPageOther, 0));
            return page && reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == page;
        }));
    HWND spy = GetDlgItem(page, kSpyHlKeyBox);
    ASSERT_NE(nullptr, spy);
    EXPECT_EQ(kSpyHlKeyLabel, drive::Text(spy));
    EXPECT_EQ(BST_CHECKED, SendMessageW(spy, BM_GETCHECK, 0, 0));
    PostMessageW(spy, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(spy, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(sheet); })) << "the options sheet stays open";

    ASSERT_TRUE(LoggerInFront());
    TypeFields("JA1ABC", "579", "CW");
    // F2 goes on to the logger, down and up, and the program does nothing with it.
    EXPECT_EQ(Seen(WM_KEYDOWN, VK_F2) + Seen(WM_KEYUP, VK_F2), s_fixture->Press(VK_F2));
    PumpFor(1500);
    EXPECT_TRUE(m_program.Keyed().empty()) << Describe(m_program.Keyed());
    EXPECT_EQ(L"", m_program.LogText());

    // The hook still follows the logger for the other keys: Ctrl+Page Up raises the speed, which the
    // next memory, sent from the program's own Fn button, is keyed at.
    ASSERT_NE("<no answer>", s_fixture->Press(VK_PRIOR, kCtrl));
    PostMessageW(m_program.FnButton(2), BM_CLICK, 0, 0);
    const std::vector<KeyedLine> test = m_program.WaitKeyed(4, 20000, 300);
    EXPECT_EQ(CodesOf("TEST"), Codes(test)) << Describe(test);
    for (const KeyedLine& k : test)
        EXPECT_EQ(25, k.nWpm) << Describe(test);
}

// A form of Turbo HAMLOG/Win's shape in this process: the check box first, HAMLOG's "&Save" button,
// then the boxes W to W+13.
class HamlogForm
{
public:
    HamlogForm()
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = instance;
        for (const char* cls : {"TForm_A", "TButton"})
        {
            wc.lpszClassName = cls;
            RegisterClassA(&wc);
        }
        m_form = CreateWindowExA(0, "TForm_A", "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 560, 40, 300, 400,
                                 nullptr, nullptr, instance, nullptr);
        Child("BUTTON", "QSL", BS_AUTOCHECKBOX, kCheckId);
        Child("TButton", "&Save", 0, 1002);
        for (int n = 0; n < 14; ++n)
            m_w.push_back(Child("EDIT", "", 0, 1100 + n));
    }
    ~HamlogForm() { DestroyWindow(m_form); }
    HamlogForm(const HamlogForm&) = delete;
    HamlogForm& operator=(const HamlogForm&) = delete;

    HWND Form() const { return m_form; }
    HWND W(int n) const { return m_w[static_cast<std::size_t>(n)]; }
    UINT Checked() const { return IsDlgButtonChecked(m_form, kCheckId); }

    bool InFront() const
    {
        return PumpUntil(
            [this]
            {
                SetForegroundWindow(m_form);
                return GetForegroundWindow() == m_form;
            },
            5000);
    }

    // One key-down as HAMLOG would retrieve it, given to the exported watcher with the modifiers held;
    // the kind HAMLOG then gets.
    UINT KeyDown(WORD vk, int modifiers = 0) const
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = (modifiers & kShift) ? 0x80 : 0;
        keys[VK_CONTROL] = keys[VK_LCONTROL] = (modifiers & kCtrl) ? 0x80 : 0;
        keys[VK_MENU] = keys[VK_LMENU] = (modifiers & kAlt) ? 0x80 : 0;
        SetKeyboardState(keys);
        MSG msg = {};
        msg.hwnd = GetFocus();
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        msg.lParam = 1;
        Hook().DispatchHL(PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
        keys[VK_SHIFT] = keys[VK_LSHIFT] = keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_MENU] =
            keys[VK_LMENU] = 0;
        SetKeyboardState(keys);
        return msg.message;
    }

    static constexpr int kCheckId = 1001;

private:
    // Never destroyed: its destructor would stop the hook, and the hook is the program's, in the block
    // this process shares with it.
    static CHlHook& Hook()
    {
        static CHlHook* s_hook = new CHlHook;
        return *s_hook;
    }

    HWND Child(const char* cls, const char* title, DWORD style, int id)
    {
        const int y = 4 + 22 * m_nChildren++;
        return CreateWindowExA(0, cls, title, WS_CHILD | WS_VISIBLE | style, 4, y, 200, 20, m_form,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                               nullptr);
    }

    HWND m_form = nullptr;
    std::vector<HWND> m_w;
    int m_nChildren = 0;
};

TEST_F(Road, HamlogRecordBringsTheFormAndTheBankIsMirroredIntoItsCheckBox)
{
    StartProgram(Ini(50, "[Bank-A]\r\nFn01=CQ\r\n[Bank-B]\r\nFn02=$C UR $R [KN]\r\n"));
    HamlogForm hamlog;
    SetWindowTextA(hamlog.W(13), "JA1XYZ");
    SetWindowTextA(hamlog.W(10), "59");
    SetWindowTextA(hamlog.W(7), "CW");
    ASSERT_TRUE(hamlog.InFront());
    SetFocus(hamlog.W(13));
    ASSERT_EQ(BST_UNCHECKED, hamlog.Checked());

    // Shift+Ctrl+F in HAMLOG's call box: the record carries the form; the program shows bank A and ticks
    // the form's check box while the watcher waits for its send.
    EXPECT_EQ(static_cast<UINT>(WM_NULL), hamlog.KeyDown('F', kShift | kCtrl));
    EXPECT_EQ(BST_CHECKED, hamlog.Checked());
    EXPECT_EQ(L"CQ", m_program.FnCaption(0));

    // The program's own bank switch mirrors into the form it remembers.
    m_program.PostCommand(kCmdBankSwitch);
    EXPECT_TRUE(PumpUntil([&] { return hamlog.Checked() == BST_UNCHECKED; }, 5000));
    EXPECT_EQ(L"$C UR $R [KN]", m_program.FnCaption(1));

    // The form's fields reach the macros: F2 keys HAMLOG's call sign.
    EXPECT_EQ(static_cast<UINT>(WM_NULL), hamlog.KeyDown(VK_F2));
    EXPECT_EQ(L"JA1XYZ UR $R [KN] ", m_program.LogText());
    const std::vector<KeyedLine> keyed = m_program.WaitKeyed(3);
    ASSERT_GE(keyed.size(), 3u);
    EXPECT_EQ(CodesOf("JA1"), FirstCodes(keyed, 3)) << Describe(keyed);
    hamlog.KeyDown(VK_ESCAPE);

    // A record from Logger32 names no form: a bank switch from there leaves HAMLOG's check box alone.
    ASSERT_TRUE(LoggerInFront());
    ASSERT_TRUE(s_fixture->Focus(kRoadCallBox));
    s_fixture->SetText(kRoadCallBox, "JA1ABC");
    ASSERT_NE("<no answer>", s_fixture->Press('F', kShift | kCtrl));
    EXPECT_EQ(L"CQ", m_program.FnCaption(0));
    PumpFor(300);
    EXPECT_EQ(BST_UNCHECKED, hamlog.Checked());
}

} // namespace
