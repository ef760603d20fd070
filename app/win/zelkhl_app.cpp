#include "app/win/zelkhl_app.h"

#include "settings/settings_path.h"
#include "settings/settings_store.h"
#include "app/win/main_frame.h"
#include "app/win/resource.h"
#include "app/win/text_win32.h"

#include <commctrl.h>
#include <shellapi.h>

namespace
{

// Messages after which the bars need no new idle update: painting, the caret's blink, and a mouse
// that has not moved.
bool IsIdleMessage(const MSG& msg, POINT& lastMouse, UINT& lastMouseMsg)
{
    constexpr UINT kSysTimer = 0x0118;
    if (msg.message == WM_PAINT || msg.message == kSysTimer)
        return false;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
    {
        if (lastMouseMsg == msg.message && lastMouse.x == msg.pt.x && lastMouse.y == msg.pt.y)
            return false;
        lastMouse = msg.pt;
        lastMouseMsg = msg.message;
    }
    return true;
}

} // namespace

CZelkHLApp::CZelkHLApp() = default;

CZelkHLApp::~CZelkHLApp() = default;

bool CZelkHLApp::ActivateRunningInstance()
{
    for (HWND hWnd = GetWindow(GetDesktopWindow(), GW_CHILD); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT))
    {
        if (!GetPropW(hWnd, kInstanceMarker))
            continue;
        if (IsIconic(hWnd))
            ShowWindow(hWnd, SW_RESTORE);
        // Its open dialog, such as the options, comes forward with it.
        SetForegroundWindow(GetLastActivePopup(hWnd));
        return true;
    }
    return false;
}

bool CZelkHLApp::InitInstance()
{
    // Nothing is ever loaded from the working folder, where the settings and logs live.
    SetDllDirectoryW(L"");

    if (ActivateRunningInstance())
        return false;

    const SettingsPathResult path = CurrentSettingsPath();
    if (!path.bOk)
    {
        AppMessageBox(nullptr, WideFromCp932(path.strMessage), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_strSettingsPath = path.strPath;

    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    m_recent.Load(ProfileFile(m_strSettingsPath).Load());

    m_pFrame = std::make_unique<CMainFrame>(m_strSettingsPath, m_recent);
    if (!m_pFrame->LoadFrame())
    {
        AppMessageBox(nullptr, LoadResourceString(IDS_CREATE_FAILED), MB_OK | MB_ICONEXCLAMATION);
        m_pFrame.reset();
        return false;
    }

    // A log file named on the command line is opened into the view; the platform's switches are not
    // ours.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring file;
    for (int i = 1; argv && i < argc; ++i)
        if (argv[i][0] != L'/' && argv[i][0] != L'-')
        {
            file = argv[i];
            break;
        }
    if (argv)
        LocalFree(argv);
    const bool bOpened =
        file.empty() ? m_pFrame->Document().OnNewDocument() : m_pFrame->Document().OnOpenDocument(file);
    if (!bOpened)
    {
        DestroyWindow(m_pFrame->GetSafeHwnd());
        m_pFrame.reset();
        return false;
    }

    m_pFrame->OnInitialUpdate();
    HWND hWnd = m_pFrame->GetSafeHwnd();
    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);
    SetPropW(hWnd, kInstanceMarker, reinterpret_cast<HANDLE>(1));
    return true;
}

int CZelkHLApp::Run()
{
    MSG msg = {};
    POINT lastMouse = {-1, -1};
    UINT lastMouseMsg = 0;
    bool bIdle = true;
    for (;;)
    {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                m_pFrame.reset();
                SaveRecentFiles();
                return static_cast<int>(msg.wParam);
            }
            if (!m_pFrame->PreTranslateMessage(msg))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (IsIdleMessage(msg, lastMouse, lastMouseMsg))
                bIdle = true;
        }
        if (bIdle)
        {
            bIdle = false;
            if (m_pFrame->GetSafeHwnd())
                m_pFrame->OnIdle();
            continue;
        }
        // Nothing to do until the next message: no timer, no polling.
        WaitMessage();
    }
}

void CZelkHLApp::SaveRecentFiles()
{
    ProfileFile file(m_strSettingsPath);
    IniDocument doc;
    if (!file.LoadForWrite(doc))
        return;
    m_recent.Store(doc);
    file.Store(doc);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CZelkHLApp app;
    if (!app.InitInstance())
        return 0;
    return app.Run();
}
