#include "app/win/frame/main_frame.h"

#include "app/frame_options.h"
#include "app/keyer_operations.h"
#include "app/log_recovery.h"
#include "app/win/base/modal_scope.h"
#include "app/win/base/text_win32.h"
#include "app/win/resource.h"
#include "settings/settings_store.h"

#include <commctrl.h>
#include <dbt.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

const wchar_t kMainFrameClass[] = L"ZelkHLFrame";
const wchar_t kInstanceMarker[] = L"ZelkHlUniq";

namespace
{
constexpr int kDefaultWidth = 729;
constexpr int kDefaultHeight = 150;
// The MORVIK.DLL registered message: the keyer library's notifications.
const wchar_t kKeyerNotifyName[] = L"MORVIK.DLL";

// Says that the settings file could not be written (a folder the operator may not write to): the
// program runs with its own rights and is never redirected, so nothing else would tell the operator
// that this run's memories and settings are lost.
void SaySettingsNotWritten(const ProfileFile& file, HWND hOwner)
{
    AppMessageBox(hOwner,
                  FormatMessage1(LoadResourceString(IDS_SETTINGS_NOT_WRITTEN), WideFromCp932(file.Path())),
                  MB_OK | MB_ICONEXCLAMATION);
}

// Says that the settings file could not be read, so that this run worked with the defaults and left
// the file alone: told like a file that cannot be written.
void SaySettingsNotRead(const ProfileFile& file, HWND hOwner)
{
    const UINT nId =
        file.Check() == ProfileFile::State::Unicode ? IDS_SETTINGS_UNICODE : IDS_SETTINGS_NOT_READ;
    AppMessageBox(hOwner, FormatMessage1(LoadResourceString(nId), WideFromCp932(file.Path())),
                  MB_OK | MB_ICONEXCLAMATION);
}

WINDOWPLACEMENT ToPlacement(const WindowPlacementRecord& r)
{
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    wp.flags = static_cast<UINT>(r.nFlags);
    wp.showCmd = static_cast<UINT>(r.nShowCmd);
    wp.ptMinPosition = {r.nMinX, r.nMinY};
    wp.ptMaxPosition = {r.nMaxX, r.nMaxY};
    wp.rcNormalPosition = {r.nLeft, r.nTop, r.nRight, r.nBottom};
    return wp;
}

WindowPlacementRecord FromPlacement(const WINDOWPLACEMENT& wp)
{
    WindowPlacementRecord r;
    r.nLength = static_cast<std::int32_t>(kWindowPlacementBytes);
    r.nFlags = static_cast<std::int32_t>(wp.flags);
    r.nShowCmd = static_cast<std::int32_t>(wp.showCmd);
    r.nMinX = wp.ptMinPosition.x;
    r.nMinY = wp.ptMinPosition.y;
    r.nMaxX = wp.ptMaxPosition.x;
    r.nMaxY = wp.ptMaxPosition.y;
    r.nLeft = wp.rcNormalPosition.left;
    r.nTop = wp.rcNormalPosition.top;
    r.nRight = wp.rcNormalPosition.right;
    r.nBottom = wp.rcNormalPosition.bottom;
    return r;
}

void WriteStdout(const char* pszText)
{
    HANDLE hOut = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (hOut && hOut != INVALID_HANDLE_VALUE)
        WriteFile(hOut, pszText, static_cast<DWORD>(strlen(pszText)), &written, nullptr);
}

} // namespace

CMainFrame::CMainFrame(const std::string& strSettingsPath, RecentFileList& recent)
    : m_settings(strSettingsPath), m_recent(recent), m_core(m_state, *this, m_keyerLib.m_api),
      m_doc(m_view, m_settings, recent)
{
    m_bSettingsLoaded = LoadSettings(m_settings, m_state);
    m_wndStatusBar.m_nPaneId = ID_INDICATOR_WPM;
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, folder);
    if (n > 0 && n < MAX_PATH)
        m_strStartFolder = folder;
}

CMainFrame::~CMainFrame()
{
    ShutDown();
}

void CMainFrame::ShutDown()
{
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    SetModalOwnerWindow(nullptr);
    m_hook.Stop();
    // Defaults loaded from a file that could not be read must not replace the operator's file.
    const bool bSaved = !m_bSettingsLoaded || ::SaveSettings(m_settings, m_state);
    m_core.ReleaseCqMachinePtt();
    CloseKeyer(m_state, m_keyerLib.m_api);
    if (!m_keyerLib.Unload())
        WriteStdout("MORVIK.DLL Load Error\n");
    IniDocument doc;
    if (m_settings.LoadForWrite(doc))
    {
        m_recent.Store(doc);
        m_settings.Store(doc);
    }
    // Only once the transmitter is released and the keyer closed: the message waits for the operator.
    // At the end of the session nobody is left to answer it.
    if (!m_bSettingsLoaded && !m_bSessionEnding)
        SaySettingsNotRead(m_settings, nullptr);
    else if (!bSaved && !m_bSessionEnding)
        SaySettingsNotWritten(m_settings, nullptr);
}

bool CMainFrame::LoadFrame()
{
    HICON hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    if (!RegisterWindowClass(kMainFrameClass, hIcon, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), CS_DBLCLKS))
        return false;
    m_hAccel = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    HMENU hMenu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    // The window title is the first field of document string 127.
    const std::wstring title = PromptLine(IDR_MAINFRAME, 0);
    // The frame paints only where no bar or view is: its children draw themselves.
    const DWORD dwStyle =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    if (!CreateWnd(0, kMainFrameClass, title.c_str(), dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, kDefaultWidth,
                   kDefaultHeight, nullptr, hMenu))
    {
        if (hMenu && !m_hWnd)
            DestroyMenu(hMenu);
        return false;
    }
    m_doc.SetOwner(m_hWnd);
    return true;
}

LRESULT CMainFrame::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == m_state.m_nKeyerNotifyMsg && msg != 0)
    {
        const int bWasLost = m_state.m_bKeyerLost;
        m_core.OnKeyerNotify(wParam, lParam);
        ShowKeyerLostSoon(bWasLost);
        return 0;
    }
    switch (msg)
    {
    case WM_CREATE:
        return OnCreate();
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_QUERYENDSESSION:
        return OnQueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
        OnEndSession(wParam != FALSE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_SIZING:
        OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_GETMINMAXINFO:
        if (m_view.GetSafeHwnd())
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.y = MinHeight();
        return 0;
    case kMsgOpenPendingLog:
        OpenPendingLog();
        return 0;
    case kMsgKeepOwnedAbove:
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
        return OnOrderMessage(msg, wParam, lParam);
    case WM_SETFOCUS:
        SetFocus(m_view.GetSafeHwnd());
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY:
        return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_EXITMENULOOP:
        m_bInMenu = false;
        m_strPrompt.clear();
        return 0;
    case WM_TIMER:
        m_core.OnTimer(static_cast<unsigned>(wParam));
        return 0;
    case WM_DEVICECHANGE:
        OnDeviceChange(wParam);
        return TRUE;
    case WM_COPYDATA:
        OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    default:
        return WndProcDefault(msg, wParam, lParam);
    }
}

void CMainFrame::OnCopyData(const COPYDATASTRUCT* pData)
{
    if (!pData || OnOpenRequest(*pData))
        return;
    const int bWasLost = m_state.m_bKeyerLost;
    m_core.OnCopyData(static_cast<std::uintptr_t>(pData->dwData), pData->lpData, pData->cbData);
    ShowKeyerLostSoon(bWasLost);
}

void CMainFrame::ShowKeyerLostSoon(int bWasLost)
{
    // A sent message runs no idle update: a keyer found gone is shown after the next posted one.
    if (m_state.m_bKeyerLost != bWasLost)
        PostNullToMainWindow();
}

int CMainFrame::OnCreate()
{
    if (!CreateBars())
        return -1;

    // The system menu can restore, never maximize.
    HMENU hSysMenu = GetSystemMenu(m_hWnd, FALSE);
    if (hSysMenu)
    {
        EnableMenuItem(hSysMenu, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
        DeleteMenu(hSysMenu, SC_MAXIMIZE, MF_BYCOMMAND);
    }

    if (const auto pos = ReadWindowPos(m_settings))
    {
        WINDOWPLACEMENT wp = ToPlacement(*pos);
        // The window is not shown yet: the start-up shows it once, at the placement's size.
        if (wp.showCmd != SW_SHOWMINIMIZED && wp.showCmd != SW_MINIMIZE && wp.showCmd != SW_SHOWMAXIMIZED)
            wp.showCmd = SW_HIDE;
        SetWindowPlacement(m_hWnd, &wp);
    }
    if (m_state.m_bViewTop == 1)
        OnAlwaysOnTop();

    m_docking.ShowBar(m_wndToolBar, false);
    m_docking.ShowBar(m_wndCwBar, false);
    RestoreBarLayout();

    SetModalOwnerWindow(m_hWnd);
    StartHookAndKeyer();
    return 0;
}

bool CMainFrame::CreateBars()
{
    if (!m_wndToolBar.Create(m_hWnd, IDW_TOOLBAR) || !m_wndStatusBar.Create(m_hWnd, IDW_STATUS_BAR))
        return false;
    if (!m_wndFnBar.CreateBar(m_hWnd, true) || !m_wndCwBar.CreateBar(m_hWnd, false))
        return false;
    // Their titles show while they float.
    SetWindowTextW(m_wndFnBar.GetSafeHwnd(), L"Fn\x30E1\x30C3\x30BB\x30FC\x30B8");       // Fnメッセージ
    SetWindowTextW(m_wndCwBar.GetSafeHwnd(), L"CW\x30E1\x30CB\x30E5\x30FC");             // CWメニュー
    SetWindowTextW(m_wndToolBar.GetSafeHwnd(), L"\x30C4\x30FC\x30EB\x3000\x30D0\x30FC"); // ツール　バー
    m_docking.SetFrame(m_hWnd, [this] { RecalcLayout(); });
    m_docking.AddBar(m_wndToolBar, IDW_TOOLBAR, kDockAnySide, true, kDockTop, 0);
    m_docking.AddBar(m_wndFnBar, IDD_FNBAR, kDockTopOrBottom, false, kDockTop, 1);
    m_docking.AddBar(m_wndCwBar, IDD_CWBAR, kDockTopOrBottom, false, kDockTop, 2);
    return m_view.Create(m_hWnd, IDW_LOG_VIEW);
}

void CMainFrame::StartHookAndKeyer()
{
    m_hook.SetDisplayWindow(m_hWnd);
    UpdateHookAction(m_state.m_bZLogKey ? 1 : 0);
    m_hook.SetHookAnyway(m_state.m_bHookAnyway);
    m_hook.Start();

    m_keyerLib.Load();
    m_strKeyerVersion = OpenKeyer(m_state, m_keyerLib.m_api, ReadWeights(m_settings));
    m_state.m_nKeyerNotifyMsg = RegisterWindowMessageW(kKeyerNotifyName);
    if (m_state.m_nKeyerId != -1 && m_keyerLib.m_api.morvikSetCallbackWindow)
        m_keyerLib.m_api.morvikSetCallbackWindow(m_state.m_nKeyerId, m_hWnd);
    if (m_keyerLib.IsLoaded())
        m_keyerLib.WatchArrivals(m_hWnd);
}

void CMainFrame::OnDeviceChange(WPARAM nEvent)
{
    std::string strVersion;
    if (nEvent != DBT_DEVICEARRIVAL ||
        !ReopenKeyerOnArrival(m_state, m_keyerLib.m_api, ReadWeights(m_settings), &strVersion))
        return;
    m_strKeyerVersion = strVersion;
    if (m_keyerLib.m_api.morvikSetCallbackWindow)
        m_keyerLib.m_api.morvikSetCallbackWindow(m_state.m_nKeyerId, m_hWnd);
}

void CMainFrame::OnInitialUpdate()
{
    m_view.OnInitialUpdate();
    ShowBank(m_state.ShownBank(), ButtonCount());
}

void CMainFrame::OnClose()
{
    // Closing under an open dialog would destroy the window the dialog's loop still runs on.
    if (BringOpenDialogForward())
        return;
    SaveBarLayoutAndPlacement();
    if (!m_doc.CanCloseFrame())
        return;
    DestroyWindow(m_hWnd);
}

bool CMainFrame::OnQueryEndSession()
{
    // The operator is in the middle of a dialog: the session waits for it.
    m_bLogSettled = false;
    if (BringOpenDialogForward())
        return false;
    m_bLogSettled = m_doc.CanCloseFrame();
    return m_bLogSettled;
}

void CMainFrame::OnEndSession(bool bEnding)
{
    if (!bEnding)
        return;
    // The platform ends the process once this returns: everything a close writes is written now.
    m_bSessionEnding = true;
    // Ended although the log's question was not answered (a dialog open, or forced): nothing is lost.
    if (!m_bLogSettled)
        m_doc.KeepForRecovery(RecoveryPathFor(m_settings.Path()));
    SaveBarLayoutAndPlacement();
    ShutDown();
    DestroyWindow(m_hWnd);
}

bool CMainFrame::BringOpenDialogForward()
{
    // Counted, not read from the frame's enabled state: a dialog ended by a posted command enables the
    // frame while its own message box is still open.
    return BringModalForward();
}

void CMainFrame::SaveBarLayoutAndPlacement()
{
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    GetWindowPlacement(m_hWnd, &wp);
    IniDocument doc;
    if (!m_settings.LoadForWrite(doc))
        return;
    doc.WriteBytes(settings::kWindow, "pos", PlacementToBytes(FromPlacement(wp)));
    std::vector<BarPlacement> bars = m_docking.Placements();
    bars.push_back({IDW_STATUS_BAR, IsWindowVisible(m_wndStatusBar.GetSafeHwnd()) != FALSE, kDockBottom, 0});
    WriteBarLayout(doc, settings::kBarStatePrefix, bars);
    m_settings.Store(doc);
}

void CMainFrame::RestoreBarLayout()
{
    for (const BarPlacement& bar : ReadBarLayout(m_settings.Load(), settings::kBarStatePrefix))
    {
        if (bar.nBarId == IDW_STATUS_BAR)
            ShowWindow(m_wndStatusBar.GetSafeHwnd(), bar.bVisible ? SW_SHOWNA : SW_HIDE);
        else
            m_docking.Restore(bar);
    }
    RecalcLayout();
}

void CMainFrame::RecalcLayout()
{
    if (!m_view.GetSafeHwnd())
        return;
    RECT rc = {};
    GetClientRect(m_hWnd, &rc);
    HWND hStatus = m_wndStatusBar.GetSafeHwnd();
    if (IsWindowVisible(hStatus))
    {
        SendMessageW(hStatus, WM_SIZE, 0, 0);
        rc.bottom -= m_wndStatusBar.Height();
    }
    const RECT view = m_docking.LayOut(rc);
    SetWindowPos(m_view.GetSafeHwnd(), nullptr, view.left, view.top, view.right - view.left,
                 view.bottom - view.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    KeepLogVisible();
}

void CMainFrame::OnSize()
{
    RecalcLayout();
    if (m_wndFnBar.GetSafeHwnd())
        ShowBank(m_state.ShownBank(), ButtonCount());
}

void CMainFrame::OnSizing(WPARAM, RECT* pRect)
{
    if (pRect)
        pRect->bottom = SizingBottom(pRect->top, pRect->bottom, MinHeight());
}

// --- Idle update of the bars ---

void CMainFrame::OnIdle()
{
    if (!m_hWnd)
        return;
    m_wndCwBar.ShowWpm(m_state.m_nWpm);
    SpeedPaneUpdate();
    m_wndStatusBar.SetPaneText(CWpmStatusBar::kPaneMessage, MessagePaneNow());
    // The first idle update after the window is shown: the bars restored floating come above it.
    if (!m_bOwnedPlaced && IsWindowVisible(m_hWnd))
    {
        m_bOwnedPlaced = true;
        KeepOwnedAbove();
    }
    // A log handed over while a dialog was open: opened now that none is.
    if (!m_strPendingOpen.empty() && IsWindowEnabled(m_hWnd) && !m_bInMenu)
        PostMessageW(m_hWnd, kMsgOpenPendingLog, 0, 0);
    auto indicator = [](int vk, UINT nId)
    { return (GetKeyState(vk) & 1) ? LoadResourceString(nId) : std::wstring(); };
    m_wndStatusBar.SetPaneText(CWpmStatusBar::kPaneKana, indicator(VK_KANA, ID_INDICATOR_KANA));
    m_wndStatusBar.SetPaneText(CWpmStatusBar::kPaneCaps, indicator(VK_CAPITAL, ID_INDICATOR_CAPS));
    m_wndStatusBar.SetPaneText(CWpmStatusBar::kPaneNum, indicator(VK_NUMLOCK, ID_INDICATOR_NUM));
    m_wndStatusBar.SetPaneText(CWpmStatusBar::kPaneScroll, indicator(VK_SCROLL, ID_INDICATOR_SCRL));

    // Cut and copy need a selection in the log.
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(m_view.GetSafeHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
    m_wndToolBar.EnableButton(ID_EDIT_CUT, selStart != selEnd);
    m_wndToolBar.EnableButton(ID_EDIT_COPY, selStart != selEnd);
    m_wndToolBar.EnableButton(ID_EDIT_PASTE, IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE);
}

void CMainFrame::SpeedPaneUpdate()
{
    m_wndStatusBar.SetWpmPane(WideFromCp932(SpeedPaneText(m_state.m_nWpm)));
}

// --- Settings ---

void CMainFrame::SaveSettings()
{
    if (m_bSettingsLoaded && !::SaveSettings(m_settings, m_state))
        SaySettingsNotWritten(m_settings, GetActiveWindow());
}
