// The HAMLOG watcher on real windows, called directly as the exported interface allows: a form of
// HAMLOG's shape in this process, its check box read through the dialog functions, the TAB turned
// into an Enter that arrives through the system's input, and the focus moved on its release.
#include "hook/hl_hook_win32.h"
#include "hook/logger_field_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_records;
std::vector<ULONG_PTR> g_data;
std::vector<WPARAM> g_keysDown;

LRESULT CALLBACK ReceiverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA)
    {
        const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_records.emplace_back(static_cast<const char*>(cds->lpData), cds->cbData);
        g_data.push_back(cds->dwData);
        return TRUE;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

class HamlogOnRealWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = instance;
        wc.lpszClassName = "TForm_A";
        RegisterClassA(&wc);
        wc.lpfnWndProc = ReceiverProc;
        wc.lpszClassName = "ZelkHamlogReceiver";
        RegisterClassA(&wc);

        m_receiver = CreateWindowExA(0, "ZelkHamlogReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                     nullptr, instance, nullptr);
        m_form = CreateWindowExA(0, "TForm_A", "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 400, 500,
                                 nullptr, nullptr, instance, nullptr);
        m_check = Child("BUTTON", "QSL", BS_AUTOCHECKBOX, 1001);
        Child("BUTTON", "&Cancel", 0, 1002);
        Child("BUTTON", "&Save", 0, 1003); // a plain button: the watcher asks for HAMLOG's class
        m_save = Child("TButton", "&Save", 0, 1004);
        for (int n = 0; n < 14; ++n)
            m_w.push_back(Child("EDIT", "", 0, 1100 + n));
        SetWindowTextA(m_w[13], "JA1XYZ");
        SetWindowTextA(m_w[10], "59");
        SetWindowTextA(m_w[7], "SSB 1");
        SetWindowTextA(m_w[3], "1001");
        SetWindowTextA(m_w[0], std::string(130, 'r').c_str());
        SetForegroundWindow(m_form);

        m_hook.SetDisplayWindow(m_receiver);
        m_hook.SetAction(1);
        m_hook.SetHookAnyway(0);
        g_records.clear();
        g_data.clear();
    }

    void TearDown() override
    {
        m_hook.SetDisplayWindow(nullptr);
        m_hook.SetAction(0);
        DestroyWindow(m_form);
        DestroyWindow(m_receiver);
    }

    HWND Child(const char* cls, const char* title, DWORD style, int id)
    {
        if (std::string(cls) == "TButton")
        {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "TButton";
            RegisterClassA(&wc);
        }
        int y = 4 + 22 * m_children++;
        return CreateWindowExA(0, cls, title, WS_CHILD | WS_VISIBLE | style, 4, y, 300, 20, m_form,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                               nullptr);
    }

    // Runs the watcher on one message for `target`; returns the kind the logger would then get.
    UINT Dispatch(UINT kind, WPARAM key)
    {
        MSG msg = {};
        msg.hwnd = GetFocus();
        msg.message = kind;
        msg.wParam = key;
        EXPECT_FALSE(m_hook.DispatchHL(PM_REMOVE, reinterpret_cast<LPARAM>(&msg)));
        return msg.message;
    }

    LoggerFieldRecord Last() const
    {
        return g_records.empty() ? LoggerFieldRecord()
                                 : ParseLoggerFieldRecord(g_records.back().data(), g_records.back().size());
    }

    CHlHook m_hook;
    HWND m_receiver = nullptr;
    HWND m_form = nullptr;
    HWND m_check = nullptr;
    HWND m_save = nullptr;
    std::vector<HWND> m_w;
    int m_children = 0;
};

TEST_F(HamlogOnRealWindows, TickedCheckBoxIsReportedWithTheForm)
{
    ASSERT_EQ(m_form, GetForegroundWindow());
    SetFocus(m_w[13]);
    Dispatch(WM_MOUSEMOVE, 0); // the first message in this process: the form "moved"
    SendMessageA(m_check, BM_SETCHECK, BST_CHECKED, 0);
    g_records.clear();
    g_data.clear();
    Dispatch(WM_MOUSEMOVE, 0);
    ASSERT_EQ(1u, g_records.size());
    LoggerFieldRecord r = Last();
    EXPECT_EQ("1", r[CheckState]);
    EXPECT_EQ("0", r[KeyCode]);
    EXPECT_EQ("JA1XYZ", r[Call]);
    EXPECT_EQ("59", r[Rst]);
    EXPECT_EQ("SSB 1", r[Mode]);
    EXPECT_EQ("1001", r[Field4]);
    EXPECT_EQ(std::string(127, 'r'), r[Field5]);
    EXPECT_EQ("1", r[FocusCode]);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(m_form), g_data.back());
}

TEST_F(HamlogOnRealWindows, TabInCallBoxBecomesEnterAndTheFocusMovesToTheReportOnRelease)
{
    SetFocus(m_w[13]);
    ASSERT_EQ(m_w[13], GetFocus());
    EXPECT_EQ(static_cast<UINT>(WM_NULL), Dispatch(WM_KEYDOWN, VK_TAB));
    EXPECT_EQ("9", Last()[KeyCode]);

    // The synthesized Enter comes back through this thread's input.
    bool down = false, up = false;
    DWORD start = GetTickCount();
    while (!(down && up) && GetTickCount() - start < 5000)
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN)
                down = true;
            if (msg.message == WM_KEYUP && msg.wParam == VK_RETURN)
                up = true;
            if (msg.message != WM_KEYUP && msg.message != WM_KEYDOWN && msg.message != WM_CHAR)
                DispatchMessageA(&msg);
        }
    }
    EXPECT_TRUE(down && up) << "the Enter never arrived";
    EXPECT_EQ(m_w[13], GetFocus());
    EXPECT_EQ(static_cast<UINT>(WM_KEYUP), Dispatch(WM_KEYUP, VK_RETURN)); // the Enter itself stays
    EXPECT_EQ(m_w[10], GetFocus());
}

TEST_F(HamlogOnRealWindows, FunctionKeyInTheQthBoxStaysUnlessHookAnyway)
{
    SetFocus(m_w[6]);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), Dispatch(WM_KEYDOWN, VK_F3));
    for (const std::string& r : g_records)
        EXPECT_EQ(std::string::npos, r.find("|72|")) << r;
    m_hook.SetHookAnyway(1);
    EXPECT_EQ(static_cast<UINT>(WM_NULL), Dispatch(WM_KEYDOWN, VK_F3));
    EXPECT_EQ("72", Last()[KeyCode]);
    EXPECT_EQ("7", Last()[FocusCode]);
    m_hook.SetHookAnyway(0);
}

} // namespace
