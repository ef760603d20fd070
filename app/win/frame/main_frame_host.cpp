// What the CW core and the options sheet ask of the main window, on the frame's real windows and the keyer.
#include "app/win/frame/main_frame.h"

#include "app/frame_options.h"
#include "app/keyer_operations.h"
#include "app/win/base/text_win32.h"
#include "app/win/dialogs/fn_edit_dlg.h"
#include "app/win/resource.h"

// The core works in CP932 bytes and the view in wide characters, so each log method here converts
// at that boundary, both ways.
void CMainFrame::AppendLog(const std::string& text)
{
    m_view.AppendText(WideFromCp932(text));
}

std::string CMainFrame::GetLogText()
{
    return Cp932FromWide(m_view.GetText());
}

void CMainFrame::SetLogText(const std::string& text)
{
    m_view.SetText(WideFromCp932(text));
}

void CMainFrame::ReplaceInLog(const std::string& tag, const std::string& value)
{
    m_view.ReplaceAll(WideFromCp932(tag), WideFromCp932(value));
}

void CMainFrame::MoveLogCaretToEnd()
{
    m_view.MoveCaretToEnd();
}

bool CMainFrame::IsLogViewFocused()
{
    return GetFocus() == m_view.GetSafeHwnd();
}

bool CMainFrame::LogTakesTypedCharacter()
{
    // Asked for each byte of the character in hand: one beep for it.
    if (m_view.HasRoomFor(std::wstring(1, m_chTyped)))
        return true;
    // PreTranslateMessage clears this flag for every message, so a refused character beeps once. A
    // double-byte character asks twice, once for each byte, and the second ask finds the flag
    // already set and stays silent.
    if (!m_bTypedRefused)
        MessageBeep(MB_OK);
    m_bTypedRefused = true;
    return false;
}

std::string CMainFrame::GetFnCaption(int nId)
{
    return GetWindowTextCp932(m_wndFnBar.Button(nId));
}

void CMainFrame::ShowBank(int nBank, int nButtons)
{
    // Only banks 0 and 1 are shown, and nothing happens before the Fn bar exists. The bar gets the
    // frame's outer width: a window from left 100 to right 700 passes 600.
    if (nBank > 1 || nBank < 0 || !m_wndFnBar.GetSafeHwnd())
        return;
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    m_wndFnBar.ShowBank(m_state.Bank(nBank), nButtons, rc.right - rc.left);
}

void CMainFrame::EditMemory(int nId)
{
    HWND hButton = m_wndFnBar.Button(nId);
    if (!hButton || BringOpenDialogForward())
        return;
    CFnEditDlg dlg;
    // The dialog shows a 1-based number, while SetMemory below takes a 0-based index. For nId =
    // kFirstFnButton + 2, the dialog shows 3 and memory index 2 is written.
    dlg.m_nFn = nId - (kFirstFnButton - 1);
    dlg.m_strText = GetWindowTextCp932(hButton);
    // Cancel leaves both the button caption and the stored memory as they were.
    if (dlg.DoModal(m_hWnd) != IDOK)
        return;
    SetWindowTextCp932(hButton, dlg.m_strText);
    SetMemory(m_state.ShownBank(), nId - kFirstFnButton, dlg.m_strText);
}

bool CMainFrame::GetFnButtonRect(int nId, ScreenRect& rect)
{
    HWND hButton = m_wndFnBar.Button(nId);
    RECT rc = {};
    if (!hButton || !GetWindowRect(hButton, &rc))
        return false;
    rect = {rc.left, rc.top, rc.right, rc.bottom};
    return true;
}

std::string CMainFrame::GetCwBarText()
{
    return GetWindowTextCp932(m_wndCwBar.TextBox());
}

void CMainFrame::ClearCwBarText()
{
    SetWindowTextW(m_wndCwBar.TextBox(), L"");
}

bool CMainFrame::IsCwBarTextFocused()
{
    // The second test is needed because GetFocus may return null. When no text box exists and
    // nothing has the focus, both sides would be null and the first test alone would be true.
    return GetFocus() == m_wndCwBar.TextBox() && m_wndCwBar.TextBox() != nullptr;
}

void CMainFrame::SetTimer(unsigned nId, unsigned nMilliseconds)
{
    ::SetTimer(m_hWnd, nId, nMilliseconds, nullptr);
}

void CMainFrame::KillTimer(unsigned nId)
{
    ::KillTimer(m_hWnd, nId);
}

bool CMainFrame::IsShiftDown()
{
    // Bit 0x8000 of GetKeyState is the key's down state as the thread's input saw it when the
    // current message was made, not the live keyboard.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool CMainFrame::IsCtrlDown()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool CMainFrame::IsAltDown()
{
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

bool CMainFrame::IsKanaLockOn()
{
    // The low bit of GetKeyState is the key's toggle state, not whether it is held down.
    return (GetKeyState(VK_KANA) & 1) != 0;
}

void CMainFrame::PressKanaKey()
{
    // A press followed by a release makes one full key stroke, which toggles the kana lock.
    keybd_event(VK_KANA, 0, 0, 0);
    keybd_event(VK_KANA, 0, KEYEVENTF_KEYUP, 0);
}

CqMachineState CMainFrame::GetCqMachineState()
{
    // The CQ machine is Absent when no top-level window has its class and title. It is Playing
    // only while its stop button child exists and is visible, and Idle otherwise.
    const std::wstring cls = WideFromCp932(kCqMachineClass);
    HWND hMachine = FindWindowW(cls.c_str(), WideFromCp932(kCqMachineTitle).c_str());
    if (!hMachine)
        return CqMachineState::Absent;
    HWND hStop = FindWindowExW(hMachine, nullptr, WideFromCp932(kCqMachineStopClass).c_str(),
                               WideFromCp932(kCqMachineStopCaption).c_str());
    return hStop && IsWindowVisible(hStop) ? CqMachineState::Playing : CqMachineState::Idle;
}

void CMainFrame::CheckLoggerFormBox(std::uintptr_t hForm, bool bChecked)
{
    // The form arrives as an integer handle. A handle that no longer names a window is ignored,
    // and only its first child control is checked or cleared.
    HWND hWnd = reinterpret_cast<HWND>(hForm);
    if (!hWnd || !IsWindow(hWnd))
        return;
    HWND hChild = GetWindow(hWnd, GW_CHILD);
    if (hChild)
        CheckDlgButton(hWnd, GetDlgCtrlID(hChild), bChecked ? BST_CHECKED : BST_UNCHECKED);
}

void CMainFrame::PostNullToMainWindow()
{
    PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

LocalTime CMainFrame::GetLocalTime()
{
    // Only the month, day, hour and minute reach the core.
    SYSTEMTIME st = {};
    ::GetLocalTime(&st);
    LocalTime t;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    return t;
}

// --- Keys and clicks, decided before the frame translates them ---

bool CMainFrame::PreTranslateMessage(MSG& msg)
{
    FrameMessage frameMsg;
    frameMsg.message = msg.message;
    frameMsg.wParam = msg.wParam;
    frameMsg.x = msg.pt.x;
    frameMsg.y = msg.pt.y;

    MessageDecision decision = MessageDecision::PassOn;
    // m_chTyped is set for every message, not just WM_CHAR, so LogTakesTypedCharacter always sees
    // the message in hand.
    m_chTyped = static_cast<wchar_t>(msg.wParam);
    m_bTypedRefused = false;
    if (msg.message == WM_CHAR && msg.wParam >= 0x80)
    {
        // The core types CP932 bytes: a double-byte character reaches it as its two bytes, in order.
        const std::string bytes = Cp932FromWide(std::wstring(1, static_cast<wchar_t>(msg.wParam)));
        for (unsigned char byte : bytes)
        {
            frameMsg.wParam = byte;
            // The message is used up if any one of its bytes is handled. For example, a kana
            // character becomes two bytes, and if the core takes the second, the whole WM_CHAR
            // goes no further.
            if (m_core.PreTranslateMessage(frameMsg) == MessageDecision::Handled)
                decision = MessageDecision::Handled;
        }
    }
    else
    {
        decision = m_core.PreTranslateMessage(frameMsg);
    }
    if (decision == MessageDecision::Handled)
        return true;
    // With wParam cleared, the message still goes on to translation and dispatch, but it carries
    // no key or character.
    if (decision == MessageDecision::Neutralise)
        msg.wParam = 0;

    // The accelerators belong to the main window and its bars, floating or not, and view.
    if (m_hAccel && (msg.hwnd == m_hWnd || IsChild(m_hWnd, msg.hwnd) || m_docking.IsFloatingWindow(msg.hwnd)))
        return TranslateAcceleratorW(m_hWnd, m_hAccel, &msg) != 0;
    // Messages for other windows, such as a dialog's, pass on untranslated.
    return false;
}

// --- Keyer and hook operations ---

void CMainFrame::SetWpm(int nWpm)
{
    ::SetWpm(m_state, m_keyerLib.m_api, nWpm);
}

void CMainFrame::ApplyPttParams(int bOn, int nBefore, int nAfter)
{
    ::ApplyPttParams(m_state, m_keyerLib.m_api, bOn, nBefore, nAfter);
}

void CMainFrame::ApplyPaddleReverse(int bOn)
{
    ::ApplyPaddleReverse(m_state, m_keyerLib.m_api, bOn);
}

void CMainFrame::ApplySideTone(int bOn, int nLevel)
{
    ::ApplySideTone(m_state, m_keyerLib.m_api, bOn, nLevel);
}

void CMainFrame::ApplyWeights(double dDot, double dDash)
{
    ::ApplyWeights(m_state, m_keyerLib.m_api, dDot, dDash);
}

void CMainFrame::UpdateHookAction(int z)
{
    // HookActionFor derives the action from the state and z, and the hook receives it as a UINT.
    m_hook.SetAction(static_cast<UINT>(HookActionFor(m_state, z)));
}

void CMainFrame::ApplyHookAnyway(int bOn)
{
    // The state is written before the hook is told, so a settings save at any time after this
    // agrees with what the hook does.
    m_state.m_bHookAnyway = bOn;
    m_hook.SetHookAnyway(bOn);
}

void CMainFrame::SetMemory(int nBank, int nIndex, const std::string& text)
{
    // The shown bank is redrawn, with its current 8 or 12 buttons, only when ::SetMemory reports
    // that a memory changed.
    if (::SetMemory(m_state, nBank, nIndex, text))
        ShowBank(m_state.ShownBank(), ButtonCount());
}
