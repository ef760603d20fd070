// The main frame: owns the program's state (FrameState), the CW core, the hook controller and the
// keyer binding; lays out its bars and the log view; turns every window event into a core call.
#pragma once

#include "app/bar_layout.h"
#include "app/frame_commands.h"
#include "app/shell_rules.h"
#include "app/win/bars/bar_docking.h"
#include "app/win/bars/cw_bar.h"
#include "app/win/bars/fn_bar.h"
#include "app/win/bars/tool_bar.h"
#include "app/win/bars/wpm_status_bar.h"
#include "app/win/base/keyer_binding.h"
#include "app/win/base/window_base.h"
#include "app/win/log/log_document.h"
#include "app/win/log/log_view.h"
#include "app/win/options/options_host.h"
#include "cw/cw_core.h"
#include "hook/hl_hook_win32.h"
#include "settings/profile_file.h"

#include <string>

extern const wchar_t kMainFrameClass[]; // "ZelkHLFrame"
extern const wchar_t kInstanceMarker[]; // "ZelkHlUniq"

class CMainFrame : public CWnd, public FrameHost, public OptionsHost, public FrameCommands
{
public:
    CMainFrame(const std::string& strSettingsPath, RecentFileList& recent);
    ~CMainFrame() override;

    // Creates the window (hidden); false when it could not be created.
    bool LoadFrame();
    // Decides a message of the thread before it is translated: true when it is used up.
    bool PreTranslateMessage(MSG& msg);
    // The bars' idle update: runs whenever the message queue has run empty.
    void OnIdle();
    // The end of the program, once: hook stopped, settings written (unless the file could not be
    // read), the CQ machine's PTT released, the keyer closed and its library unloaded, the recent
    // files written. Run by the destructor, and at once when the session ends.
    void ShutDown();
    CZelkHLDoc& Document() { return m_doc; }
    void OnInitialUpdate();

    // --- Keyer and hook operations ---
    int GetWpm() override { return m_state.m_nWpm; }
    void SetWpm(int nWpm) override;
    void ApplyPttParams(int bOn, int nBefore, int nAfter) override;
    void ApplyPaddleReverse(int bOn) override;
    void ApplySideTone(int bOn, int nLevel) override;
    void ApplyWeights(double dDot, double dDash) override;
    void UpdateHookAction(int z) override;
    void ApplyHookAnyway(int bOn) override;

    // --- Fn bar ---
    void SetMemory(int nBank, int nIndex, const std::string& text) override;
    void SetFn12(int bOn) override;

    // --- OptionsHost ---
    HWND MainWindow() override { return m_hWnd; }
    FrameState& State() override { return m_state; }
    ProfileFile& Settings() override { return m_settings; }
    void SetTopmost(bool bTopmost) override;
    bool IsTopmost() override;
    void SaveSettings() override;

    // --- FrameHost ---
    void AppendLog(const std::string& text) override;
    std::string GetLogText() override;
    void SetLogText(const std::string& text) override;
    void ReplaceInLog(const std::string& tag, const std::string& value) override;
    void MoveLogCaretToEnd() override;
    bool LogTakesTypedCharacter() override;
    bool IsLogViewFocused() override;
    std::string GetFnCaption(int nId) override;
    void ShowBank(int nBank, int nButtons) override;
    void EditMemory(int nId) override;
    bool GetFnButtonRect(int nId, ScreenRect& rect) override;
    std::string GetCwBarText() override;
    void ClearCwBarText() override;
    bool IsCwBarTextFocused() override;
    void SetTimer(unsigned nId, unsigned nMilliseconds) override;
    void KillTimer(unsigned nId) override;
    bool IsShiftDown() override;
    bool IsCtrlDown() override;
    bool IsAltDown() override;
    bool IsKanaLockOn() override;
    void PressKanaKey() override;
    CqMachineState GetCqMachineState() override;
    void CheckLoggerFormBox(std::uintptr_t hForm, bool bChecked) override;
    void PostNullToMainWindow() override;
    LocalTime GetLocalTime() override;

    // --- FrameCommands (main_frame_commands.cpp; IsTopmost and IsKanaLockOn are above) ---
    void OnFnButton(int nIndex) override;
    void OnRecentFile(int nIndex) override;
    void OnSendText() override;
    // A click on the speed pane: the speed pop-up.
    void OnSpeedPane() override;
    void OnOptions() override;
    void OnFileNew() override;
    void OnFileOpen() override;
    void OnFileSave() override;
    void OnFileSaveAs() override;
    void OnFilePrint() override;
    void OnAppExit() override;
    void OnAbout() override;
    void OnEditUndo() override;
    void OnEditCut() override;
    void OnEditCopy() override;
    void OnEditPaste() override;
    void OnKanaKey() override;
    void OnToggleToolBar() override;
    void OnToggleStatusBar() override;
    void OnToggleFnBar() override;
    void OnToggleCwBar() override;
    void OnAlwaysOnTop() override;
    void OnFnBar8() override;
    void OnFnBar12() override;
    void OnBankSwitch() override;
    void OnShowManual() override;
    bool IsToolBarShown() override;
    bool IsStatusBarShown() override;
    bool IsFnBarShown() override;
    bool IsCwBarShown() override;
    bool IsFn8() override;
    bool IsFn12() override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    int OnCreate();
    void OnClose();
    // WM_QUERYENDSESSION: the save prompt of a close; false keeps the session from ending.
    bool OnQueryEndSession();
    // WM_ENDSESSION: when the session really ends, the shutdown of a close, before the platform ends
    // the process.
    void OnEndSession(bool bEnding);
    // True when a modal dialog of the program is open: it is brought to the front instead of another.
    bool BringOpenDialogForward();
    void OnSize();
    void OnSizing(WPARAM nEdge, RECT* pRect);
    // main_frame_window.cpp: the least height that keeps two lines of the log below the shown bars,
    // and the window grown to it when a bar shown or a saved size leaves less.
    int MinHeight() const;
    void KeepLogVisible();
    // A log handed over by a second start (WM_COPYDATA): opened as the Open command would, once no
    // dialog of the program is open.
    bool OnOpenRequest(const COPYDATASTRUCT& data);
    void OpenPendingLog();
    // The frame's visible owned windows (floating bars, an open dialog) put back above it, in their
    // order, topmost when it is: Wine leaves them under their owner when the owner is shown, restored
    // or made topmost after them.
    void KeepOwnedAbove();
    void PostKeepOwnedAbove();
    // The messages after which the owned windows may lie under the frame: they are put back above.
    LRESULT OnOrderMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // WM_COPYDATA: a log handed over by a second start, or a record of the logger's hook.
    void OnCopyData(const COPYDATASTRUCT* pData);
    // After a sent message that found the keyer gone: an idle update comes to show it.
    void ShowKeyerLostSoon(int bWasLost);
    // The message pane: a prompt while its menu item or tool bar button is pointed at, else the
    // keyer's version.
    std::wstring MessagePaneNow();
    void OnCommand(int nId, int nCode, HWND hControl);
    LRESULT OnNotify(NMHDR* pHeader);
    void OnInitMenuPopup(HMENU hMenu);
    void OnMenuSelect(UINT nId, UINT nFlags, HMENU hMenu);
    bool CreateBars();
    void RecalcLayout();
    void RestoreBarLayout();
    void SaveBarLayoutAndPlacement();
    void StartHookAndKeyer();
    // WM_DEVICECHANGE: a HID device arrived; a keyer is opened and set up as at start-up when none is.
    void OnDeviceChange(WPARAM nEvent);
    void UpdateRecentFileMenu(HMENU hFileMenu);
    void SpeedPaneUpdate();

    // Undo, cut, copy or paste: to the log view, or to the CW bar's edit box that has the focus.
    void SendToEditTarget(UINT msg);
    void OnSpinDelta(int nDelta);

    int ButtonCount() const { return m_state.m_bFn12 ? 12 : 8; }

    FrameState m_state;
    ProfileFile m_settings;
    bool m_bSettingsLoaded = false;
    bool m_bShutDown = false;
    bool m_bSessionEnding = false;
    bool m_bLogSettled = false;   // the session's end asked about the log and the operator answered
    wchar_t m_chTyped = 0;        // the character PreTranslateMessage hands to the core
    bool m_bTypedRefused = false; // the log refused it (beeped once)
    // The working folder at start-up, where the manual lives, whatever folder a file dialog leaves.
    std::wstring m_strStartFolder;
    RecentFileList& m_recent;
    KeyerBinding m_keyerLib;
    std::string m_strKeyerVersion = kUnknownKeyerVersion;
    CHlHook m_hook;
    CwCore m_core;

    CToolBar m_wndToolBar;
    CWpmStatusBar m_wndStatusBar;
    CFnBar m_wndFnBar;
    CCwBar m_wndCwBar;
    // Where the tool bar, Fn bar and CW bar lie; declared after them, so it lets go of them first.
    CBarDocking m_docking;
    CZelkHLView m_view;
    CZelkHLDoc m_doc;
    HACCEL m_hAccel = nullptr;
    // The prompt shown in the message pane while a menu item or tool bar button is pointed at.
    std::wstring m_strPrompt;
    int m_nPromptButton = 0; // the tool bar button whose prompt is shown; 0 for a menu item's
    bool m_bInMenu = false;
    bool m_bGrowing = false;
    static constexpr UINT kMsgOpenPendingLog = WM_APP + 1;
    static constexpr UINT kMsgKeepOwnedAbove = WM_APP + 3;
    bool m_bOwnedAbovePosted = false;
    bool m_bOwnedPlaced = false;
    // A log a second start asked to open, not yet opened.
    std::wstring m_strPendingOpen;
};
