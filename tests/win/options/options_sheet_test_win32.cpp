// The options sheet under Wine, driven through its windows as an operator would drive it: texts typed
// into the fields, tabs and radio buttons clicked, OK, Apply and Cancel pressed, message boxes answered.
// A fake main frame records every operation the pages call and keeps a real settings file in a folder
// of its own; each case then checks the calls, the frame's members and the file.
#include "app/keyer_operations.h"
#include "app/win/base/text_win32.h"
#include "app/win/options/options_resource.h"
#include "app/win/options/options_sheet.h"
#include "settings/settings_store.h"

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// MORVIK 連携 for Logger32のオプション
const wchar_t kSheetCaption[] = L"MORVIK \u9023\u643A for Logger32\u306E\u30AA\u30D7\u30B7\u30E7\u30F3";
// 5 から 50 までの整数を入力してください。
const wchar_t kSpeedRange[] =
    L"5 \u304B\u3089 50 \u307E\u3067\u306E\u6574\u6570\u3092\u5165\u529B\u3057\u3066"
    L"\u304F\u3060\u3055\u3044\u3002";
// 正の整数を入力してください。
const wchar_t kPositiveInteger[] = L"\u6B63\u306E\u6574\u6570\u3092\u5165\u529B\u3057\u3066\u304F\u3060\u3055"
                                   L"\u3044\u3002";
// 1 から 10 までの数字を入力してください。
const wchar_t kCqRange[] = L"1 \u304B\u3089 10 \u307E\u3067\u306E\u6570\u5B57\u3092\u5165\u529B\u3057\u3066"
                           L"\u304F\u3060\u3055\u3044\u3002";
// 9 から 15 までの整数を入力してください。
const wchar_t kGmRange[] = L"9 \u304B\u3089 15 \u307E\u3067\u306E\u6574\u6570\u3092\u5165\u529B\u3057\u3066"
                           L"\u304F\u3060\u3055\u3044\u3002";
// 1 文字以内で入力してください。
const wchar_t kOneChar[] = L"1 \u6587\u5B57\u4EE5\u5185\u3067\u5165\u529B\u3057\u3066\u304F\u3060\u3055\u3044"
                           L"\u3002";
// The tab texts: CWメッセージメモリ, キーヤ設定, その他
const wchar_t* const kTabTexts[] = {L"CW\u30E1\u30C3\u30BB\u30FC\u30B8\u30E1\u30E2\u30EA",
                                    L"\u30AD\u30FC\u30E4\u8A2D\u5B9A", L"\u305D\u306E\u4ED6"};

// The button ids of the platform's property sheet.
constexpr int kApplyButton = 0x3021;

// Indexes of the pages in the sheet's tab order. They are used with PSM_INDEXTOHWND and
// PSM_SETCURSEL and match the order of kTabTexts.
constexpr int kPageMemory = 0, kPageKeyer = 1, kPageOther = 2;

// --- A folder of its own for the settings file ---
class Workspace
{
public:
    // Builds a fresh folder under the temp path, named from the process id and a counter seeded
    // from the tick count. Only a name that already exists moves the counter on to the next
    // number.
    Workspace()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        for (unsigned n = GetTickCount();; ++n)
        {
            m_dir = std::wstring(temp) + L"zelk-options-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(n);
            // The loop ends either on success or on any error other than ERROR_ALREADY_EXISTS. For
            // example, with process 1234 and tick 5000 it tries zelk-options-1234-5000, then
            // zelk-options-1234-5001 if that one is taken.
            if (CreateDirectoryW(m_dir.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    // Deletes only the settings file, then the folder. RemoveDirectoryW succeeds only on an empty
    // folder, so anything else written there keeps the folder in place.
    ~Workspace()
    {
        DeleteFileW(IniPathW().c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::wstring IniPathW() const { return m_dir + L"\\ZelkL32.ini"; }
    // The same path as IniPathW, converted to a narrow string through Cp932FromWide for
    // ProfileFile and the settings code.
    std::string IniPath() const { return Cp932FromWide(IniPathW()); }

private:
    std::wstring m_dir;
};

// --- The fake main frame ---
class FakeHost : public OptionsHost
{
public:
    // Stands in for the main frame. Each operation updates m_state as the frame would and records
    // one call text. Settings work on a real ProfileFile at the workspace's path, so cases can
    // read back what the pages saved.
    FakeHost(HWND hMain, const std::string& iniPath) : m_hMain(hMain), m_file(iniPath) {}

    HWND MainWindow() override { return m_hMain; }
    FrameState& State() override { return m_state; }
    ProfileFile& Settings() override { return m_file; }

    // Reads are not recorded, so only the operations that change something appear in Calls.
    int GetWpm() override { return m_state.m_nWpm; }
    void SetWpm(int nWpm) override
    {
        m_state.m_nWpm = nWpm;
        Record("SetWpm(" + std::to_string(nWpm) + ")");
    }
    // The arguments are recorded in the call text, for example "ApplyPttParams(1,30,150)", so a
    // case can compare both the values and their order against a plain list of strings.
    void ApplyPttParams(int bOn, int nBefore, int nAfter) override
    {
        m_state.m_bPtt = bOn;
        m_state.m_nPttDelayP = nBefore;
        m_state.m_nPttDelayA = nAfter;
        Record("ApplyPttParams(" + std::to_string(bOn) + "," + std::to_string(nBefore) + "," +
               std::to_string(nAfter) + ")");
    }
    void ApplyPaddleReverse(int bOn) override
    {
        m_state.m_bPaddleRvs = bOn;
        Record("ApplyPaddleReverse(" + std::to_string(bOn) + ")");
    }
    void ApplySideTone(int bOn, int nLevel) override
    {
        m_state.m_bSideTone = bOn;
        m_state.m_nToneLevel = nLevel;
        Record("ApplySideTone(" + std::to_string(bOn) + "," + std::to_string(nLevel) + ")");
    }
    // The weights are only recorded, not kept in m_state. FormatWeight gives the text the cases
    // expect, such as "ApplyWeights(1.5,4.0)".
    void ApplyWeights(double dDot, double dDash) override
    {
        Record("ApplyWeights(" + FormatWeight(dDot) + "," + FormatWeight(dDash) + ")");
    }
    void UpdateHookAction(int z) override
    {
        // HookActionFor is worked out from m_state as it stands at this call. Whatever the page
        // stored before calling, such as m_bSpyHlKey, decides the result: with key following off
        // it gives 2 although z is 1.
        m_nHookAction = HookActionFor(m_state, z);
        Record("UpdateHookAction(" + std::to_string(z) + ")");
    }
    void ApplyHookAnyway(int bOn) override
    {
        m_state.m_bHookAnyway = bOn;
        Record("ApplyHookAnyway(" + std::to_string(bOn) + ")");
    }
    void SetMemory(int nBank, int nIndex, const std::string& text) override
    {
        // Bank 0 is Bank-A and bank 1 is Bank-B, matching the call texts MemoryCalls builds, such
        // as "SetMemory(1,11,B11)".
        m_state.Bank(nBank)[nIndex] = text;
        Record("SetMemory(" + std::to_string(nBank) + "," + std::to_string(nIndex) + "," + text + ")");
    }
    void SetFn12(int bOn) override
    {
        // Any nonzero argument is stored as 1, so the member only ever holds 0 or 1.
        m_state.m_bFn12 = bOn ? 1 : 0;
        Record("SetFn12(" + std::to_string(bOn) + ")");
    }
    void SetTopmost(bool bTopmost) override
    {
        // Changes the real window's z-order as well as the member. IsTopmost reads the window, not
        // m_state, so the two agree only through this call.
        SetWindowPos(m_hMain, bTopmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_state.m_bViewTop = bTopmost ? 1 : 0;
        Record(std::string("SetTopmost(") + (bTopmost ? "1" : "0") + ")");
    }
    // Reads WS_EX_TOPMOST from the main window's extended style.
    bool IsTopmost() override { return (GetWindowLongW(m_hMain, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
    void SaveSettings() override
    {
        ::SaveSettings(m_file, m_state);
        Record("SaveSettings");
    }

    std::vector<std::string> Calls() const
    {
        // Returns a copy taken under the lock. The pages record on the sheet's thread while the
        // driver thread polls the list.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // The calls that are not SetMemory, in their order.
    std::vector<std::string> OtherCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& call : Calls())
            if (call.rfind("SetMemory(", 0) != 0)
                out.push_back(call);
        return out;
    }
    int HookAction() const { return m_nHookAction; }

private:
    void Record(const std::string& call)
    {
        // Record runs on the sheet's thread; the same lock guards every read of m_calls.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

    HWND m_hMain;
    FrameState m_state;
    ProfileFile m_file;
    // Mutable so that the const Calls can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    // Stays -1 until UpdateHookAction runs, so a case can tell "never called" apart from any
    // result of HookActionFor.
    int m_nHookAction = -1;
};

// --- Driving the sheet from a thread of its own ---
std::wstring WindowText(HWND hWnd)
{
    // Holds at most 1023 characters plus the terminator; longer texts come back cut short.
    wchar_t buffer[1024] = L"";
    // WM_GETTEXT, not GetWindowTextW: the window belongs to another thread.
    SendMessageW(hWnd, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

class SheetDriver
{
public:
    explicit SheetDriver(DWORD nUiThread) : m_nUiThread(nUiThread) {}

    // Polls every 10 ms for up to nMs, then checks once more, so a condition that becomes true
    // right at the deadline still counts. With the default 5000 ms that is up to 500 polls and a
    // final check.
    static bool WaitFor(const std::function<bool()>& done, int nMs = 5000)
    {
        for (int waited = 0; waited < nMs; waited += 10)
        {
            if (done())
                return true;
            Sleep(10);
        }
        return done();
    }

    // "#32770" is the dialog window class. The sheet is found by its caption, so any other window
    // with the same caption would be found as well.
    HWND FindSheet() const { return FindWindowW(L"#32770", kSheetCaption); }
    bool WaitSheet()
    {
        // The lambda stores each handle it finds in m_hSheet. WaitSheet only succeeds once the
        // start page exists too, because earlier messages to the page would reach nothing.
        WaitFor([&] { return (m_hSheet = FindSheet()) != nullptr; });
        // The start page exists once the sheet is up.
        return m_hSheet && WaitFor([&] { return Page(kPageMemory) != nullptr; });
    }
    HWND Sheet() const { return m_hSheet; }
    bool SheetOpen() const { return IsWindow(m_hSheet) != FALSE; }

    HWND Page(int nIndex) const
    {
        // A page that has not been shown yet has no window, so Item on it gives null, as the
        // opening case checks for the keyer page.
        return reinterpret_cast<HWND>(
            SendMessageW(m_hSheet, PSM_INDEXTOHWND, static_cast<WPARAM>(nIndex), 0));
    }
    HWND CurrentPage() const
    {
        return reinterpret_cast<HWND>(SendMessageW(m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // Every control is looked up afresh through its page's handle, so a page not yet created gives
    // null here.
    HWND Item(int nPage, int nId) const { return GetDlgItem(Page(nPage), nId); }

    void SetText(int nPage, int nId, const std::wstring& text)
    {
        // WM_SETTEXT puts text in directly, as if pasted. An edit's typing limit does not stop it,
        // which lets the substitute cases put in two characters.
        SendMessageW(Item(nPage, nId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    std::wstring Text(int nPage, int nId) const { return WindowText(Item(nPage, nId)); }
    bool Checked(int nPage, int nId) const
    {
        return SendMessageW(Item(nPage, nId), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    bool Enabled(int nPage, int nId) const { return IsWindowEnabled(Item(nPage, nId)) != FALSE; }
    bool Visible(int nPage, int nId) const
    {
        return (GetWindowLongW(Item(nPage, nId), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // A click as the mouse gives it; nothing here may raise a message box.
    void Click(int nPage, int nId) { SendMessageW(Item(nPage, nId), BM_CLICK, 0, 0); }
    // Posted rather than sent, so the driver thread is not held if the click raises a modal
    // message box.
    void PostClick(int nPage, int nId) { PostMessageW(Item(nPage, nId), BM_CLICK, 0, 0); }

    // Another tab, as the sheet's own call does; true once the page is in front.
    bool SelectPage(int nIndex)
    {
        // Posted, so the call returns even when the page being left refuses with a message box.
        // The wait then fails after five seconds instead of hanging.
        PostMessageW(m_hSheet, PSM_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
        return WaitFor(
            [&]
            {
                const HWND hPage = Page(nIndex);
                // True only once the target page exists and the sheet reports it as the current
                // page.
                return hPage && CurrentPage() == hPage;
            });
    }
    // A mouse click on a tab (the operator's way); may raise a message box, so nothing is awaited.
    void ClickTab(int nIndex)
    {
        const HWND hTab = reinterpret_cast<HWND>(SendMessageW(m_hSheet, PSM_GETTABCONTROL, 0, 0));
        RECT rc{};
        SendMessageW(hTab, TCM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rc));
        // The point at the middle of the tab's rectangle, with x in the low word and y in the high
        // word. For a tab spanning x 10 to 90 and y 2 to 22 that is (50, 12).
        const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        // The button-down and button-up are posted so a message box raised by the page being left
        // cannot block this thread.
        PostMessageW(hTab, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(hTab, WM_LBUTTONUP, 0, at);
    }
    std::wstring TabText(int nIndex) const
    {
        const HWND hTab = reinterpret_cast<HWND>(SendMessageW(m_hSheet, PSM_GETTABCONTROL, 0, 0));
        wchar_t buffer[128] = L"";
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        // The tab texts here are short, so 128 characters are enough; a longer text would come
        // back cut short.
        item.cchTextMax = 128;
        SendMessageW(hTab, TCM_GETITEMW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    // Posted, so an OK that raises a message box leaves the driver free to answer it. nButton
    // takes the PSBTN_ values.
    void Press(int nButton) { PostMessageW(m_hSheet, PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0); }
    // The Apply button is found by its id among the sheet's own children.
    bool ApplyEnabled() const { return IsWindowEnabled(GetDlgItem(m_hSheet, kApplyButton)) != FALSE; }
    bool WaitClosed()
    {
        return WaitFor([&] { return !SheetOpen(); });
    }

    // The message box the sheet raises: its text, after answering it with OK; nothing when none comes.
    std::optional<std::wstring> AnswerMessageBox(int nMs = 5000)
    {
        // Waits up to nMs for a box owned by the sheet, and gives nullopt if none comes.
        HWND hBox = nullptr;
        if (!WaitFor([&] { return (hBox = FindMessageBox()) != nullptr; }, nMs))
            return std::nullopt;
        // Wait until its text is in place.
        std::wstring text;
        // The box can exist before its static text is set, so this waits up to two seconds for
        // non-empty text. After that the text is taken as it stands, even if still empty.
        WaitFor([&] { return !(text = MessageBoxText(hBox)).empty(); }, 2000);
        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        // Waits for the box to go, so the next step sees the sheet's state after the answer.
        WaitFor([&] { return !IsWindow(hBox); });
        return text;
    }
    bool MessageBoxShown() const { return FindMessageBox() != nullptr; }

    HWND Focus() const
    {
        // GetGUIThreadInfo reads the focus of the sheet's thread. GetFocus would only report the
        // calling thread's focus, which here is the driver's.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(m_nUiThread, &info);
        return info.hwndFocus;
    }
    bool WaitFocus(int nPage, int nId)
    {
        return WaitFor([&] { return Focus() == Item(nPage, nId); }, 2000);
    }

    // Leaves nothing open: answers boxes, then cancels the sheet.
    void CloseAll()
    {
        // At most 20 rounds. Each round answers one box or presses Cancel, then waits up to 500
        // ms. For example, one refusal box followed by Cancel takes two rounds.
        for (int i = 0; i < 20 && SheetOpen(); ++i)
        {
            if (const HWND hBox = FindMessageBox())
                PostMessageW(hBox, WM_COMMAND, IDOK, 0);
            else
                Press(PSBTN_CANCEL);
            WaitFor([&] { return !SheetOpen(); }, 500);
        }
    }

private:
    HWND FindMessageBox() const
    {
        HWND hBox = nullptr;
        // Walks every top-level dialog titled "ZelkHL" and takes only one owned by this sheet, so
        // boxes from other owners are passed over.
        while ((hBox = FindWindowExW(nullptr, hBox, L"#32770", L"ZelkHL")) != nullptr)
            if (GetWindow(hBox, GW_OWNER) == m_hSheet)
                return hBox;
        return nullptr;
    }
    static std::wstring MessageBoxText(HWND hBox)
    {
        // The box's text is its static without an icon.
        std::wstring text;
        // Joins the text of every Static child without SS_ICON, skipping the icon so only the
        // message remains.
        for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        {
            wchar_t cls[32] = L"";
            GetClassNameW(h, cls, 32);
            if (lstrcmpiW(cls, L"Static") == 0 && !(GetWindowLongW(h, GWL_STYLE) & SS_ICON))
                text += WindowText(h);
        }
        return text;
    }

    // The thread that runs the sheet, whose focus Focus reads.
    DWORD m_nUiThread;
    HWND m_hSheet = nullptr;
};

// A screenshot pause for looking at the pages (ZELK_OPTIONS_PAUSE_MS); 0 in a normal run.
int PauseMs()
{
    wchar_t value[16] = L"";
    // An unset variable gives 0, and _wtoi gives 0 for text that is not a number, so a normal run
    // does not pause.
    return GetEnvironmentVariableW(L"ZELK_OPTIONS_PAUSE_MS", value, 16) ? _wtoi(value) : 0;
}

// --- The fixture: a main window, a settings file and a run of the sheet ---
class OptionsSheet : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The main window only needs default handling: it is an owner for the sheet and a target
        // for the topmost state.
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"ZelkOptionsTestMain";
        RegisterClassW(&wc);
        // One main window for every case: under Xvfb without a window manager, hiding a top-level
        // window waits two seconds for a change of state that never comes.
        s_hMain = CreateWindowExW(0, L"ZelkOptionsTestMain", L"ZelkL32 test", WS_OVERLAPPEDWINDOW, 10, 10,
                                  729, 150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Shown so that the sheet has a visible owner and the topmost style can be set and read on
        // it.
        ShowWindow(s_hMain, SW_SHOW);
    }
    static void TearDownTestSuite() { DestroyWindow(s_hMain); }

    void SetUp() override
    {
        m_hMain = s_hMain;
        ASSERT_TRUE(m_hMain);
        // Clears any topmost state a previous case left on the shared window, so each case starts
        // with the topmost box unchecked unless it sets it itself.
        SetWindowPos(m_hMain, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The workspace is made before the host because the host takes the settings path from it.
        m_workspace.emplace();
        m_host.emplace(m_hMain, m_workspace->IniPath());
        // Recognisable memories: "A0" ... "A11", "B0" ... "B11".
        for (int i = 0; i < kMemoriesPerBank; ++i)
        {
            // Bank-A's slot i holds "Ai" and Bank-B's holds "Bi", so each SetMemory text shows
            // which slot it came from.
            State().m_strMemA[i] = "A" + std::to_string(i);
            State().m_strMemB[i] = "B" + std::to_string(i);
        }
    }
    void TearDown() override
    {
        // Torn down in the reverse order of SetUp, so the host goes before the folder holding its
        // file.
        m_host.reset();
        m_workspace.reset();
    }

    FrameState& State() { return m_host->State(); }
    ProfileFile& File() { return m_host->Settings(); }
    void WriteIni(const std::string& text)
    {
        // CREATE_ALWAYS replaces any earlier file with exactly these bytes, CRLF line ends
        // included.
        HANDLE h = CreateFileW(m_workspace->IniPathW().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        // ASSERT_NE only returns from WriteIni; the case goes on with no file written.
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD written = 0;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(h);
    }
    bool IniExists() const
    {
        return GetFileAttributesW(m_workspace->IniPathW().c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Runs the sheet on this thread (as the frame does) while the driver works on another; the driver
    // closes whatever it leaves open, so a failed case cannot hang the run.
    void RunSheet(const std::function<void(SheetDriver&)>& drive)
    {
        // The id of this thread, which runs the sheet, so the driver can read its focus.
        const DWORD nUiThread = GetCurrentThreadId();
        std::thread driver(
            [&]
            {
                // The thread captures by reference; the driver object lives only inside the
                // thread.
                SheetDriver d(nUiThread);
                if (d.WaitSheet())
                    drive(d);
                else
                    ADD_FAILURE() << "the sheet did not open";
                // Runs even when drive returned early on a failed ASSERT. The sheet is still
                // closed then, so RunOptionsSheet returns and join does not wait forever.
                d.CloseAll();
            });
        // Blocks until the sheet closes; the driver thread is joined only after that.
        RunOptionsSheet(*m_host);
        driver.join();
    }

    // The 24 SetMemory calls OK makes for the memories as they now stand in the state.
    std::vector<std::string> MemoryCalls(const FrameState& expected) const
    {
        // Built slot by slot, with bank A before bank B for each slot: "SetMemory(0,0,A0)",
        // "SetMemory(1,0,B0)", and so on, ending with "SetMemory(1,11,B11)". That gives 12 × 2 =
        // 24 calls.
        std::vector<std::string> calls;
        for (int i = 0; i < kMemoriesPerBank; ++i)
            for (int nBank = 0; nBank < 2; ++nBank)
                calls.push_back("SetMemory(" + std::to_string(nBank) + "," + std::to_string(i) + "," +
                                expected.Bank(nBank)[i] + ")");
        return calls;
    }

    // One main window shared by every case, made in SetUpTestSuite.
    static HWND s_hMain;
    std::optional<Workspace> m_workspace;
    HWND m_hMain = nullptr;
    std::optional<FakeHost> m_host;
};

HWND OptionsSheet::s_hMain = nullptr;

TEST_F(OptionsSheet, OpensOwnedByTheMainWindowWithThreeTabsOnTheMemoryPage)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            // The sheet is owned by the main window, not a child of it.
            EXPECT_EQ(m_hMain, GetWindow(d.Sheet(), GW_OWNER));
            // What a second start of the program brings to the front.
            EXPECT_EQ(d.Sheet(), GetLastActivePopup(m_hMain));
            EXPECT_EQ(d.Page(kPageMemory), d.CurrentPage());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(kTabTexts[i], d.TabText(i)) << i;
            EXPECT_FALSE(d.ApplyEnabled());
            // Pages are made when first shown.
            EXPECT_EQ(nullptr, GetDlgItem(d.Page(kPageKeyer), IDC_OPT2_WPM));
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
    // Cancel straight away makes no call on the frame.
    EXPECT_TRUE(m_host->Calls().empty());
}

TEST_F(OptionsSheet, MemoryPageShowsTheFramesValues)
{
    State().m_nCqInterval = 1234;
    State().m_strMyCall = "JA1ZLK";
    State().m_strNumber = "25M";
    State().m_strSubst0 = "T";
    State().m_strSubst1 = "A";
    State().m_strSubst9 = "N";
    // The state holds text as code page 932 bytes, and the page is expected to show it converted
    // to wide characters.
    State().m_strMemA[3] = "\x83\x65\x83\x58\x83\x67 $M"; // テスト $M
    RunSheet(
        [&](SheetDriver& d)
        {
            // The interval is kept in milliseconds and shown in seconds: 1234 appears as "1.234".
            EXPECT_EQ(L"1.234", d.Text(kPageMemory, IDC_OPT1_CQ_INTERVAL));
            EXPECT_EQ(L"JA1ZLK", d.Text(kPageMemory, IDC_OPT1_MYCALL));
            EXPECT_EQ(L"25M", d.Text(kPageMemory, IDC_OPT1_NUMBER));
            EXPECT_EQ(L"T", d.Text(kPageMemory, IDC_OPT1_SUBST0));
            EXPECT_EQ(L"A", d.Text(kPageMemory, IDC_OPT1_SUBST1));
            EXPECT_EQ(L"N", d.Text(kPageMemory, IDC_OPT1_SUBST9));
            EXPECT_EQ(L"A0", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1));
            EXPECT_EQ(L"\u30C6\u30B9\u30C8 $M", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1 + 3));
            EXPECT_EQ(L"A11", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1 + 11));
            EXPECT_TRUE(d.Checked(kPageMemory, IDC_OPT1_BANK_A));
            EXPECT_FALSE(d.Checked(kPageMemory, IDC_OPT1_BANK_B));
            // The substitutes take one character while the page is shown.
            EXPECT_EQ(1, SendMessageW(d.Item(kPageMemory, IDC_OPT1_SUBST0), EM_GETLIMITTEXT, 0, 0));
            d.Press(PSBTN_CANCEL);
        });
}

TEST_F(OptionsSheet, OkAtOnceAppliesTheMemoryPageOnly)
{
    const FrameState before = State();
    RunSheet(
        [&](SheetDriver& d)
        {
            // OK before any other tab is visited: only the memory page exists, so only it applies.
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    const std::vector<std::string> calls = m_host->Calls();
    EXPECT_EQ(MemoryCalls(before), calls);
    ASSERT_EQ(24u, calls.size());
    EXPECT_EQ("SetMemory(1,11,B11)", calls.back()); // redraws the Fn bar, so it comes last
    EXPECT_EQ(before.m_nCqInterval, State().m_nCqInterval);
    EXPECT_EQ(before.m_strMyCall, State().m_strMyCall);
    // No settings file shows that nothing called SaveSettings and nothing wrote the other pages'
    // keys.
    EXPECT_FALSE(IniExists()); // neither weights nor the other page's keys were written
}

TEST_F(OptionsSheet, MemoryPageAppliesCallNumberSubstitutesAndInterval)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            d.SetText(kPageMemory, IDC_OPT1_MYCALL, L"JA1ZLK/1");
            d.SetText(kPageMemory, IDC_OPT1_NUMBER, L"");
            d.SetText(kPageMemory, IDC_OPT1_SUBST0, L"T");
            d.SetText(kPageMemory, IDC_OPT1_SUBST1, L"");
            d.SetText(kPageMemory, IDC_OPT1_SUBST9, L"\uFF8C"); // ﾌ: half-width, one byte
            // Seconds turned into milliseconds: "1.0004" is expected to end as 1000.
            d.SetText(kPageMemory, IDC_OPT1_CQ_INTERVAL, L"1.0004");
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_EQ("JA1ZLK/1", State().m_strMyCall);
    EXPECT_EQ("", State().m_strNumber);
    EXPECT_EQ("T", State().m_strSubst0);
    EXPECT_EQ("1", State().m_strSubst1); // empty: left as it was
    EXPECT_EQ("\xCC", State().m_strSubst9);
    EXPECT_EQ(1000, State().m_nCqInterval);
}

TEST_F(OptionsSheet, EmptyCallSignKeepsTheFramesCall)
{
    State().m_strNumber = "001";
    RunSheet(
        [&](SheetDriver& d)
        {
            d.SetText(kPageMemory, IDC_OPT1_MYCALL, L"");
            d.SetText(kPageMemory, IDC_OPT1_CQ_INTERVAL, L"2.5");
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_EQ("NOCALL/1", State().m_strMyCall);
    EXPECT_EQ("001", State().m_strNumber);
    // "2.5" seconds becomes 2500 ms in the state.
    EXPECT_EQ(2500, State().m_nCqInterval);
}

TEST_F(OptionsSheet, CqIntervalOutOfRangeIsRefusedWithTheFocusOnTheField)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            d.SetText(kPageMemory, IDC_OPT1_CQ_INTERVAL, L"0.5");
            d.Press(PSBTN_OK);
            // 0.5 is below the field's range of 1 to 10, so OK is refused with the range message.
            EXPECT_EQ(std::optional<std::wstring>(kCqRange), d.AnswerMessageBox());
            EXPECT_TRUE(d.WaitFocus(kPageMemory, IDC_OPT1_CQ_INTERVAL));
            EXPECT_TRUE(d.SheetOpen());
            d.SetText(kPageMemory, IDC_OPT1_CQ_INTERVAL, L"2.5");
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_EQ(2500, State().m_nCqInterval);
    // The refused OK made no call at all; the 24 come from the second OK alone.
    EXPECT_EQ(24u, m_host->Calls().size()); // applied once, after the correction
}

TEST_F(OptionsSheet, TwoCharactersInASubstituteAreRefused)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            // Typing stops at one character; a text put in by other means is still checked.
            d.SetText(kPageMemory, IDC_OPT1_SUBST1, L"AB");
            d.Press(PSBTN_OK);
            EXPECT_EQ(std::optional<std::wstring>(kOneChar), d.AnswerMessageBox());
            EXPECT_TRUE(d.WaitFocus(kPageMemory, IDC_OPT1_SUBST1));
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_TRUE(m_host->Calls().empty());
    EXPECT_EQ("1", State().m_strSubst1);
}

// The keyer keys one byte per character: a double-byte substitute would key its second byte alone.
TEST_F(OptionsSheet, ADoubleByteSubstituteIsRefused)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            // A full-width T is one character but two bytes in code page 932, so it fails the
            // one-byte test that the half-width letter passes.
            d.SetText(kPageMemory, IDC_OPT1_SUBST1, L"\uFF34"); // Ｔ: one character of two bytes
            d.Press(PSBTN_OK);
            EXPECT_EQ(std::optional<std::wstring>(kOneChar), d.AnswerMessageBox());
            EXPECT_TRUE(d.WaitFocus(kPageMemory, IDC_OPT1_SUBST1));
            d.SetText(kPageMemory, IDC_OPT1_SUBST1, L"T");
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_EQ("T", State().m_strSubst1);
}

TEST_F(OptionsSheet, BankRadiosKeepTheEditsOfBothBanks)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            d.SetText(kPageMemory, IDC_OPT1_MEMORY_F1, L"EDIT A1");
            // Switching banks keeps the shown edits for the bank being left and fills the fields
            // from the other bank.
            d.Click(kPageMemory, IDC_OPT1_BANK_B);
            EXPECT_FALSE(d.Checked(kPageMemory, IDC_OPT1_BANK_A));
            EXPECT_TRUE(d.Checked(kPageMemory, IDC_OPT1_BANK_B));
            EXPECT_EQ(L"B0", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1));
            EXPECT_EQ(L"B11", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1 + 11));
            d.SetText(kPageMemory, IDC_OPT1_MEMORY_F1 + 11, L"EDIT B12");
            // The radio that is checked already changes nothing.
            d.Click(kPageMemory, IDC_OPT1_BANK_B);
            EXPECT_EQ(L"EDIT B12", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1 + 11));
            d.Click(kPageMemory, IDC_OPT1_BANK_A);
            EXPECT_TRUE(d.Checked(kPageMemory, IDC_OPT1_BANK_A));
            EXPECT_EQ(L"EDIT A1", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1));
            EXPECT_EQ(L"A11", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1 + 11));
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    FrameState expected;
    for (int i = 0; i < kMemoriesPerBank; ++i)
    {
        expected.m_strMemA[i] = "A" + std::to_string(i);
        expected.m_strMemB[i] = "B" + std::to_string(i);
    }
    expected.m_strMemA[0] = "EDIT A1";
    expected.m_strMemB[11] = "EDIT B12";
    // The whole list is compared: with only the memory page shown, OK makes the 24 memory calls
    // and nothing else.
    EXPECT_EQ(MemoryCalls(expected), m_host->Calls());
}

TEST_F(OptionsSheet, CancelThrowsEveryEditAway)
{
    const FrameState before = State();
    RunSheet(
        [&](SheetDriver& d)
        {
            d.SetText(kPageMemory, IDC_OPT1_MEMORY_F1, L"EDIT A1");
            d.Click(kPageMemory, IDC_OPT1_BANK_B);
            d.SetText(kPageMemory, IDC_OPT1_MEMORY_F1, L"EDIT B1");
            d.SetText(kPageMemory, IDC_OPT1_MYCALL, L"JA1ZLK");
            // Visiting the other pages creates them, yet Cancel still applies none of them.
            ASSERT_TRUE(d.SelectPage(kPageKeyer));
            d.SetText(kPageKeyer, IDC_OPT2_WPM, L"33");
            ASSERT_TRUE(d.SelectPage(kPageOther));
            d.Click(kPageOther, IDC_OPT3_TOPMOST);
            d.Click(kPageOther, IDC_OPT3_FN12);
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_TRUE(m_host->Calls().empty());
    EXPECT_EQ(before.m_strMemA, State().m_strMemA);
    EXPECT_EQ(before.m_strMemB, State().m_strMemB);
    EXPECT_EQ(before.m_strMyCall, State().m_strMyCall);
    EXPECT_EQ(before.m_nWpm, State().m_nWpm);
    // IsTopmost reads the real window, so this also proves SetTopmost was never called.
    EXPECT_FALSE(m_host->IsTopmost());
    EXPECT_FALSE(IniExists());
}

TEST_F(OptionsSheet, ApplyStoresTheMemoriesAndShowsTheOtherBank)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            d.SetText(kPageMemory, IDC_OPT1_MEMORY_F1 + 1, L"APPLIED A2");
            d.Press(PSBTN_APPLYNOW);
            // Apply sends the 24 memory calls and leaves the sheet open.
            ASSERT_TRUE(SheetDriver::WaitFor([&] { return m_host->Calls().size() == 24u; }));
            EXPECT_TRUE(d.SheetOpen());
            // After Apply the page is expected to show Bank-B; the wait covers the time until that
            // happens.
            EXPECT_TRUE(SheetDriver::WaitFor([&] { return d.Checked(kPageMemory, IDC_OPT1_BANK_B); }));
            EXPECT_FALSE(d.Checked(kPageMemory, IDC_OPT1_BANK_A));
            EXPECT_EQ(L"B1", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1 + 1));
            // Bank-A, switched back to, holds the applied text.
            d.Click(kPageMemory, IDC_OPT1_BANK_A);
            EXPECT_EQ(L"APPLIED A2", d.Text(kPageMemory, IDC_OPT1_MEMORY_F1 + 1));
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
    // Cancel after Apply neither undoes the applied text nor makes further calls.
    EXPECT_EQ(24u, m_host->Calls().size()); // Cancel after Apply adds nothing
    EXPECT_EQ("APPLIED A2", State().m_strMemA[1]);
}

TEST_F(OptionsSheet, KeyerPageShowsTheFrameAndTheFileAndOkResendsEverything)
{
    State().m_nWpm = 22;
    State().m_bPtt = 1;
    State().m_nPttDelayP = 30;
    State().m_nPttDelayA = 150;
    State().m_bPaddleRvs = 0;
    State().m_bPaddleKbd = 1;
    State().m_bSideTone = 1;
    State().m_nToneLevel = 5;
    State().m_bPttCqMachine = 1;
    // The weights come from the file, while the other keyer values come from the state.
    WriteIni("[Keyer]\r\nWeightDot=1.5\r\nWeightDash=4.0\r\n");
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageKeyer));
            EXPECT_EQ(L"22", d.Text(kPageKeyer, IDC_OPT2_WPM));
            EXPECT_TRUE(d.Checked(kPageKeyer, IDC_OPT2_PTT));
            EXPECT_EQ(L"30", d.Text(kPageKeyer, IDC_OPT2_PTT_BEFORE));
            EXPECT_EQ(L"150", d.Text(kPageKeyer, IDC_OPT2_PTT_AFTER));
            EXPECT_FALSE(d.Checked(kPageKeyer, IDC_OPT2_PADDLE_REVERSE));
            EXPECT_TRUE(d.Checked(kPageKeyer, IDC_OPT2_PADDLE_DECODE));
            EXPECT_TRUE(d.Checked(kPageKeyer, IDC_OPT2_SIDE_TONE));
            EXPECT_EQ(L"1.5", d.Text(kPageKeyer, IDC_OPT2_WEIGHT_DOT));
            // The file's "4.0" is shown as "4".
            EXPECT_EQ(L"4", d.Text(kPageKeyer, IDC_OPT2_WEIGHT_DASH));
            const HWND hPitch = d.Item(kPageKeyer, IDC_OPT2_PITCH);
            // The pitch list has 13 entries; tone level 5 selects entry 5, whose text is "651".
            EXPECT_EQ(13, SendMessageW(hPitch, CB_GETCOUNT, 0, 0));
            EXPECT_EQ(5, SendMessageW(hPitch, CB_GETCURSEL, 0, 0));
            EXPECT_EQ(L"651", WindowText(hPitch));
            EXPECT_TRUE(d.Checked(kPageKeyer, IDC_OPT2_PTT_CQ_MACHINE));
            // The PTT CQ machine box is set from the state although it is hidden.
            EXPECT_FALSE(d.Visible(kPageKeyer, IDC_OPT2_PTT_CQ_MACHINE));
            d.Click(kPageKeyer, IDC_OPT2_PADDLE_REVERSE);
            // Clicking off paddle decode makes no call of its own. It shows only in m_bPaddleKbd
            // and in the saved file.
            d.Click(kPageKeyer, IDC_OPT2_PADDLE_DECODE);
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    // The keyer page's calls in order, after the memory page's. The weights go out after
    // SaveSettings.
    const std::vector<std::string> expected = {
        "SetWpm(22)",   "ApplyPttParams(1,30,150)", "ApplyPaddleReverse(1)", "ApplySideTone(1,5)",
        "SaveSettings", "ApplyWeights(1.5,4.0)"};
    EXPECT_EQ(expected, m_host->OtherCalls());
    // The memory page, shown first, applied first.
    const std::vector<std::string> calls = m_host->Calls();
    // 24 memory calls plus 6 keyer calls give 30; index 23 is the last memory call.
    ASSERT_EQ(30u, calls.size());
    EXPECT_EQ("SetMemory(1,11,B11)", calls[23]);
    EXPECT_EQ(0, State().m_bPaddleKbd);
    EXPECT_EQ(1, State().m_bPttCqMachine);
    // SaveSettings wrote the whole set; the weights went in with one decimal.
    const IniDocument doc = File().Load();
    EXPECT_EQ(22, doc.ReadInt("Keyer", "WPM", 0));
    EXPECT_EQ(1, doc.ReadInt("Keyer", "PaddleRvs", -1));
    EXPECT_EQ(0, doc.ReadInt("Keyer", "PaddleKbd", -1)); // taken over before the save
    EXPECT_EQ("B11", doc.ReadText("Bank-B", "Fn12", ""));
    EXPECT_EQ("1.5", doc.ReadText("Keyer", "WeightDot", ""));
    EXPECT_EQ("4.0", doc.ReadText("Keyer", "WeightDash", ""));
}

TEST_F(OptionsSheet, WeightsGoToTheNearestHalfWithTheDotBelowTheDash)
{
    const struct
    {
        const wchar_t* dot;
        const wchar_t* dash;
        const char* applied;
        const char* fileDot;
        const char* fileDash;
    } cases[] = {
        {L"2.2", L"2.1", "ApplyWeights(1.0,3.0)", "1.0", "3.0"},
        {L"0", L"3.2", "ApplyWeights(0.5,3.0)", "0.5", "3.0"},
        {L"1.3", L"4.76", "ApplyWeights(1.5,5.0)", "1.5", "5.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.applied);
        // A hand-run TearDown and SetUp give every case a fresh file, host and call list inside
        // this one test.
        TearDown();
        SetUp();
        RunSheet(
            [&](SheetDriver& d)
            {
                ASSERT_TRUE(d.SelectPage(kPageKeyer));
                d.SetText(kPageKeyer, IDC_OPT2_WEIGHT_DOT, c.dot);
                d.SetText(kPageKeyer, IDC_OPT2_WEIGHT_DASH, c.dash);
                d.Press(PSBTN_OK);
                EXPECT_TRUE(d.WaitClosed());
            });
        // ApplyWeights comes after SaveSettings, so the last non-memory call holds the weights.
        const std::vector<std::string> calls = m_host->OtherCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(c.applied, calls.back());
        EXPECT_EQ(c.fileDot, File().ReadText("Keyer", "WeightDot", ""));
        EXPECT_EQ(c.fileDash, File().ReadText("Keyer", "WeightDash", ""));
    }
}

TEST_F(OptionsSheet, SpeedAboveFiftyKeepsThePageWithTheRangeMessage)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageKeyer));
            d.SetText(kPageKeyer, IDC_OPT2_WPM, L"51");
            // Leaving the page by its tab is refused.
            d.ClickTab(kPageMemory);
            EXPECT_EQ(std::optional<std::wstring>(kSpeedRange), d.AnswerMessageBox());
            EXPECT_TRUE(d.WaitFocus(kPageKeyer, IDC_OPT2_WPM));
            EXPECT_EQ(d.Page(kPageKeyer), d.CurrentPage());
            // So is OK.
            d.Press(PSBTN_OK);
            EXPECT_EQ(std::optional<std::wstring>(kSpeedRange), d.AnswerMessageBox());
            EXPECT_TRUE(d.WaitFocus(kPageKeyer, IDC_OPT2_WPM));
            EXPECT_TRUE(d.SheetOpen());
            // Neither refusal applied anything, not even the memory page's values.
            EXPECT_TRUE(m_host->Calls().empty());
            d.SetText(kPageKeyer, IDC_OPT2_WPM, L"50");
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_EQ(50, State().m_nWpm);
}

TEST_F(OptionsSheet, WholeNumberFieldsAskForAPositiveWholeNumber)
{
    const struct
    {
        int nId;
        const wchar_t* text;
    } cases[] = {{IDC_OPT2_WPM, L"-1"},
                 {IDC_OPT2_WPM, L"2O"},
                 {IDC_OPT2_PTT_BEFORE, L"-25"},
                 {IDC_OPT2_PTT_AFTER, L""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nId);
        TearDown();
        SetUp();
        RunSheet(
            [&](SheetDriver& d)
            {
                ASSERT_TRUE(d.SelectPage(kPageKeyer));
                d.SetText(kPageKeyer, c.nId, c.text);
                d.Press(PSBTN_OK);
                EXPECT_EQ(std::optional<std::wstring>(kPositiveInteger), d.AnswerMessageBox());
                EXPECT_TRUE(d.WaitFocus(kPageKeyer, c.nId));
                EXPECT_TRUE(d.SheetOpen());
                d.Press(PSBTN_CANCEL);
                EXPECT_TRUE(d.WaitClosed());
            });
        // Each refused OK followed by Cancel leaves the frame untouched.
        EXPECT_TRUE(m_host->Calls().empty());
    }
}

TEST_F(OptionsSheet, OnlyThePitchListEnablesApply)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageKeyer));
            // Changing the speed or PTT does not enable Apply; only a change of pitch selection
            // does.
            d.SetText(kPageKeyer, IDC_OPT2_WPM, L"30");
            d.Click(kPageKeyer, IDC_OPT2_PTT);
            EXPECT_FALSE(d.ApplyEnabled());
            // One step down the list, as the arrow key gives it.
            const HWND hPitch = d.Item(kPageKeyer, IDC_OPT2_PITCH);
            // The arrow key moves the selection one step, from the default entry 7 to entry 8.
            // ApplySideTone then receives that index, 8.
            PostMessageW(hPitch, WM_KEYDOWN, VK_DOWN, 0);
            EXPECT_TRUE(SheetDriver::WaitFor([&] { return d.ApplyEnabled(); }));
            EXPECT_EQ(8, SendMessageW(hPitch, CB_GETCURSEL, 0, 0));
            d.Press(PSBTN_APPLYNOW);
            EXPECT_TRUE(SheetDriver::WaitFor([&] { return !d.ApplyEnabled(); }));
            EXPECT_TRUE(d.SheetOpen());
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
    // Apply sends every keyer value, changed or not: speed 30, PTT off after the click, and the
    // default weights. The Cancel that follows adds nothing.
    const std::vector<std::string> expected = {
        "SetWpm(30)",   "ApplyPttParams(0,25,200)", "ApplyPaddleReverse(1)", "ApplySideTone(1,8)",
        "SaveSettings", "ApplyWeights(1.0,3.0)"};
    EXPECT_EQ(expected, m_host->OtherCalls());
}

TEST_F(OptionsSheet, ToneLevelOutsideTheListLeavesNoSelectionAndPassesMinusOne)
{
    // 13 is past the last entry, index 12, so no entry can be selected.
    State().m_nToneLevel = 13;
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageKeyer));
            EXPECT_EQ(CB_ERR, SendMessageW(d.Item(kPageKeyer, IDC_OPT2_PITCH), CB_GETCURSEL, 0, 0));
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    const std::vector<std::string> calls = m_host->OtherCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "ApplySideTone(1,-1)"));
    // The -1 sent with ApplySideTone is also what ends up in the file.
    EXPECT_EQ(-1, File().ReadInt("Keyer", "ToneLevel", 99));
}

TEST_F(OptionsSheet, OtherPageShowsTheFileAndTheFrame)
{
    // The file gives the window options, CwAlways and the three hours; the boxes from the state
    // come from the lines below.
    WriteIni("[Window]\r\nCloseAnyway=1\r\nLogTime=1\r\n[Keyer]\r\nCwAlways=1\r\nend_GM=11\r\nend_GA=19\r\n"
             "end_GE=2\r\n");
    State().m_bFn12 = 1;
    State().m_bHookAnyway = 1;
    State().m_bZLogKey = 5;
    State().m_nEndGM = 99; // the page shows the file's hours, not the members
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageOther));
            // Opening the page with these values raises no complaint.
            EXPECT_FALSE(d.MessageBoxShown());
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_LOG_TIME));
            EXPECT_FALSE(d.Checked(kPageOther, IDC_OPT3_TOPMOST));
            EXPECT_FALSE(d.Checked(kPageOther, IDC_OPT3_FN8));
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_FN12));
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_SPY_HL_KEY)); // default 1
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_ZLOG_KEY));
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_CW_ALWAYS));
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_HOOK_ANYWAY));
            // The hook-anyway box reflects the state even though it is hidden.
            EXPECT_FALSE(d.Visible(kPageOther, IDC_OPT3_HOOK_ANYWAY));
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_CLOSE_ANYWAY));
            EXPECT_EQ(L"11", d.Text(kPageOther, IDC_OPT3_END_GM));
            EXPECT_EQ(L"19", d.Text(kPageOther, IDC_OPT3_END_GA));
            EXPECT_EQ(L"2", d.Text(kPageOther, IDC_OPT3_END_GE));
            EXPECT_TRUE(d.Enabled(kPageOther, IDC_OPT3_ZLOG_KEY));
            EXPECT_TRUE(d.Enabled(kPageOther, IDC_OPT3_CW_ALWAYS));
            EXPECT_TRUE(d.Enabled(kPageOther, IDC_OPT3_HOOK_ANYWAY));
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
}

TEST_F(OptionsSheet, OtherPageAppliesInItsOrderAndWritesItsKeys)
{
    WriteIni("[Window]\r\nCloseAnyway=0\r\n");
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageOther));
            d.Click(kPageOther, IDC_OPT3_TOPMOST);
            d.Click(kPageOther, IDC_OPT3_FN12);
            d.Click(kPageOther, IDC_OPT3_ZLOG_KEY);
            d.Click(kPageOther, IDC_OPT3_CW_ALWAYS);
            d.Click(kPageOther, IDC_OPT3_CLOSE_ANYWAY);
            d.Click(kPageOther, IDC_OPT3_LOG_TIME);
            d.SetText(kPageOther, IDC_OPT3_END_GM, L"10");
            d.SetText(kPageOther, IDC_OPT3_END_GA, L"20");
            d.SetText(kPageOther, IDC_OPT3_END_GE, L"3");
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    // The other page's calls in their order. Its remaining options reach the frame only through
    // the state and the file, checked below.
    const std::vector<std::string> expected = {"SetTopmost(1)", "SetFn12(1)", "UpdateHookAction(1)",
                                               "ApplyHookAnyway(0)"};
    EXPECT_EQ(expected, m_host->OtherCalls());
    // (The main window's own topmost mark is the frame's business: Wine hands it to the owned sheet
    // while the sheet is open, so it is not checked here.)
    EXPECT_EQ(1, State().m_bViewTop);
    EXPECT_EQ(1, State().m_bFn12);
    EXPECT_EQ(1, State().m_bZLogKey);
    // m_bSpyHlKey is 1 although the page never had it clicked.
    EXPECT_EQ(1, State().m_bSpyHlKey);
    EXPECT_EQ(1, m_host->HookAction());
    EXPECT_EQ(1, State().m_bCwAlways);
    EXPECT_EQ(1, State().m_bLogTime);
    EXPECT_EQ(10, State().m_nEndGM);
    EXPECT_EQ(20, State().m_nEndGA);
    EXPECT_EQ(3, State().m_nEndGE);
    const IniDocument doc = File().Load();
    EXPECT_EQ(1, doc.ReadInt("Keyer", "SpyHlKey", -1));
    EXPECT_EQ(1, doc.ReadInt("Window", "CloseAnyway", -1));
    EXPECT_EQ(1, doc.ReadInt("Keyer", "CwAlways", -1));
    EXPECT_EQ(10, doc.ReadInt("Keyer", "end_GM", -1));
    EXPECT_EQ(20, doc.ReadInt("Keyer", "end_GA", -1));
    EXPECT_EQ(3, doc.ReadInt("Keyer", "end_GE", -1));
    EXPECT_EQ(1, doc.ReadInt("Window", "LogTime", -1));
}

TEST_F(OptionsSheet, TopmostBoxFollowsTheMainWindow)
{
    // The main window is made topmost before the sheet opens, so the page starts with its box
    // checked.
    SetWindowPos(m_hMain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    State().m_bViewTop = 1;
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageOther));
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_TOPMOST));
            d.Click(kPageOther, IDC_OPT3_TOPMOST);
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    const std::vector<std::string> calls = m_host->OtherCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("SetTopmost(0)", calls.front());
    EXPECT_EQ(0, State().m_bViewTop);
}

TEST_F(OptionsSheet, KeyFollowingOffGreysItsOptionsAndTheHookActionBecomesTwo)
{
    // Key following off from the file greys the three dependent boxes as soon as the page opens.
    WriteIni("[Keyer]\r\nSpyHlKey=0\r\n");
    State().m_bZLogKey = 1;
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageOther));
            EXPECT_FALSE(d.Checked(kPageOther, IDC_OPT3_SPY_HL_KEY));
            EXPECT_FALSE(d.Enabled(kPageOther, IDC_OPT3_ZLOG_KEY));
            EXPECT_FALSE(d.Enabled(kPageOther, IDC_OPT3_CW_ALWAYS));
            EXPECT_FALSE(d.Enabled(kPageOther, IDC_OPT3_HOOK_ANYWAY));
            // A greyed box keeps its checked state.
            EXPECT_TRUE(d.Checked(kPageOther, IDC_OPT3_ZLOG_KEY));
            // A click on 1058 brings them back, a second greys them again.
            d.Click(kPageOther, IDC_OPT3_SPY_HL_KEY);
            EXPECT_TRUE(d.Enabled(kPageOther, IDC_OPT3_ZLOG_KEY));
            EXPECT_TRUE(d.Enabled(kPageOther, IDC_OPT3_CW_ALWAYS));
            EXPECT_TRUE(d.Enabled(kPageOther, IDC_OPT3_HOOK_ANYWAY));
            d.Click(kPageOther, IDC_OPT3_SPY_HL_KEY);
            EXPECT_FALSE(d.Enabled(kPageOther, IDC_OPT3_ZLOG_KEY));
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    const std::vector<std::string> calls = m_host->OtherCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "UpdateHookAction(1)"));
    EXPECT_EQ(0, State().m_bSpyHlKey);
    EXPECT_EQ(2, m_host->HookAction()); // the frame's decision with key following off
    EXPECT_EQ(0, File().ReadInt("Keyer", "SpyHlKey", -1));
}

TEST_F(OptionsSheet, HoursOutOfRangeInTheFileOpenAsTheirDefaults)
{
    // An hour no page could have written reads as its default, as it does for the frame: the page shows
    // what is in force and opens without a complaint.
    WriteIni("[Keyer]\r\nend_GM=20\r\nend_GA=14\r\nend_GE=-1\r\n");
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageOther));
            EXPECT_FALSE(d.MessageBoxShown());
            // Hours outside their ranges read as defaults: 20 for GM becomes 12, 14 for GA becomes
            // 18, and -1 for GE becomes 0.
            EXPECT_EQ(L"12", d.Text(kPageOther, IDC_OPT3_END_GM));
            EXPECT_EQ(L"18", d.Text(kPageOther, IDC_OPT3_END_GA));
            EXPECT_EQ(L"0", d.Text(kPageOther, IDC_OPT3_END_GE));
            // Typed, the same hour is refused until corrected.
            d.SetText(kPageOther, IDC_OPT3_END_GM, L"20");
            d.Press(PSBTN_OK);
            EXPECT_EQ(std::optional<std::wstring>(kGmRange), d.AnswerMessageBox());
            EXPECT_TRUE(d.WaitFocus(kPageOther, IDC_OPT3_END_GM));
            d.SetText(kPageOther, IDC_OPT3_END_GM, L"11");
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    EXPECT_EQ(11, State().m_nEndGM);
    EXPECT_EQ(11, File().ReadInt("Keyer", "end_GM", -1));
    // The save writes the default 18 in place of the 14 that was in the file.
    EXPECT_EQ(18, File().ReadInt("Keyer", "end_GA", -1));
}

TEST_F(OptionsSheet, EveryShownPageAppliesInPageOrderWhateverTheOrderOfVisits)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            ASSERT_TRUE(d.SelectPage(kPageOther));
            ASSERT_TRUE(d.SelectPage(kPageKeyer));
            d.Press(PSBTN_OK);
            EXPECT_TRUE(d.WaitClosed());
        });
    const std::vector<std::string> calls = m_host->Calls();
    // 24 memory calls, 6 keyer calls and 4 other-page calls. Although the other page was visited
    // first, the memory calls sit at 0 to 23, the keyer calls at 24 to 29 and the other page's
    // calls at 30 to 33.
    ASSERT_EQ(24u + 6u + 4u, calls.size());
    EXPECT_EQ("SetMemory(0,0,A0)", calls[0]);
    EXPECT_EQ("SetMemory(1,11,B11)", calls[23]);
    EXPECT_EQ("SetWpm(20)", calls[24]);
    EXPECT_EQ("ApplyWeights(1.0,3.0)", calls[29]);
    EXPECT_EQ("SetTopmost(0)", calls[30]);
    EXPECT_EQ("ApplyHookAnyway(0)", calls[33]);
}

// What the operator sees of one control: its place on the page and whether its label fits.
struct ControlView
{
    // The control's window, its class name, its rectangle in the page's client coordinates, and
    // its style bits.
    HWND hWnd;
    std::wstring cls;
    RECT rc; // in the page's client coordinates
    LONG nStyle;
};

std::vector<ControlView> VisibleControls(HWND hPage)
{
    std::vector<ControlView> views;
    for (HWND h = GetWindow(hPage, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    {
        const LONG nStyle = GetWindowLongW(h, GWL_STYLE);
        // Hidden controls are skipped, so a hidden box may lie anywhere without failing the layout
        // case.
        if (!(nStyle & WS_VISIBLE))
            continue;
        wchar_t cls[32] = L"";
        GetClassNameW(h, cls, 32);
        RECT rc;
        GetWindowRect(h, &rc);
        // Maps both corners of the screen rectangle into the page's client coordinates, which the
        // bounds check compares with the page's client rectangle.
        MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&rc), 2);
        views.push_back(ControlView{h, cls, rc, nStyle});
    }
    return views;
}

bool IsGroupBox(const ControlView& v)
{
    // A Button whose style type bits are BS_GROUPBOX; push buttons, check boxes and radios fail
    // the test.
    return lstrcmpiW(v.cls.c_str(), L"Button") == 0 && (v.nStyle & BS_TYPEMASK) == BS_GROUPBOX;
}

// The width the label needs in the control's own font, "&" marks left out.
int LabelWidth(HWND hControl)
{
    std::wstring text = WindowText(hControl);
    // Every "&" is removed because it only marks the mnemonic and is not drawn.
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    const HDC hdc = GetDC(hControl);
    const HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hControl, WM_GETFONT, 0, 0));
    // The control's own font is selected so the measured width matches the drawn label; the old
    // object is put back before the DC is released.
    const HGDIOBJ hOld = SelectObject(hdc, hFont);
    SIZE size{};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(hdc, hOld);
    ReleaseDC(hControl, hdc);
    return size.cx;
}

TEST_F(OptionsSheet, EveryControlLiesInsideItsPageAndShowsItsWholeLabel)
{
    RunSheet(
        [&](SheetDriver& d)
        {
            for (int nPage : {kPageMemory, kPageKeyer, kPageOther})
            {
                ASSERT_TRUE(d.SelectPage(nPage));
                const HWND hPage = d.Page(nPage);
                RECT page;
                GetClientRect(hPage, &page);
                const std::vector<ControlView> views = VisibleControls(hPage);
                EXPECT_GT(views.size(), 10u);
                for (std::size_t i = 0; i < views.size(); ++i)
                {
                    const ControlView& v = views[i];
                    SCOPED_TRACE(std::to_string(nPage) + " id " + std::to_string(GetDlgCtrlID(v.hWnd)));
                    // The rectangle has to lie entirely within the page's client area.
                    EXPECT_TRUE(v.rc.left >= 0 && v.rc.top >= 0 && v.rc.right <= page.right &&
                                v.rc.bottom <= page.bottom);
                    const bool bStatic = lstrcmpiW(v.cls.c_str(), L"Static") == 0;
                    const LONG nType = v.nStyle & BS_TYPEMASK;
                    const bool bCheck = lstrcmpiW(v.cls.c_str(), L"Button") == 0 && !IsGroupBox(v) &&
                                        nType != BS_PUSHBUTTON && nType != BS_DEFPUSHBUTTON;
                    // A check box or radio button draws its box and a gap before the label.
                    if (bStatic || bCheck)
                    {
                        // Check boxes and radios get 16 extra pixels for the box and gap. For
                        // example, an 80-pixel label needs a control at least 96 pixels wide.
                        EXPECT_LE(LabelWidth(v.hWnd) + (bCheck ? 16 : 0), v.rc.right - v.rc.left);
                    }
                    // Group boxes enclose other controls, so they are left out of the overlap
                    // check on both sides.
                    if (IsGroupBox(v))
                        continue;
                    // Starting at i + 1 checks each pair of controls only once.
                    for (std::size_t j = i + 1; j < views.size(); ++j)
                    {
                        RECT overlap;
                        if (!IsGroupBox(views[j]))
                        {
                            EXPECT_FALSE(IntersectRect(&overlap, &v.rc, &views[j].rc))
                                << "overlaps id " << GetDlgCtrlID(views[j].hWnd);
                        }
                    }
                }
            }
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
}

// Visits every page, pausing on each when ZELK_OPTIONS_PAUSE_MS asks for time to take a screenshot.
TEST_F(OptionsSheet, EveryPageCanBeVisitedAndLeftAsItOpened)
{
    // 0 unless the environment variable asks for a pause, so a normal run does not wait on each
    // page.
    const int nPause = PauseMs();
    RunSheet(
        [&](SheetDriver& d)
        {
            // Ends back on the memory page, so leaving each page once is also covered.
            for (int nPage : {kPageMemory, kPageKeyer, kPageOther, kPageMemory})
            {
                ASSERT_TRUE(d.SelectPage(nPage)) << nPage;
                EXPECT_FALSE(d.MessageBoxShown());
                Sleep(nPause);
            }
            d.Press(PSBTN_CANCEL);
            EXPECT_TRUE(d.WaitClosed());
        });
    // Merely visiting the pages and cancelling makes no call on the frame.
    EXPECT_TRUE(m_host->Calls().empty());
}

} // namespace
