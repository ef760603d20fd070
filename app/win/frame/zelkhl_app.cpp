#include "app/win/frame/zelkhl_app.h"

#include "app/log_recovery.h"
#include "app/win/base/text_win32.h"
#include "app/win/frame/main_frame.h"
#include "app/win/resource.h"
#include "settings/settings_path.h"
#include "settings/settings_store.h"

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

// Held by the running instance from before its window is made until it has written its files.
const wchar_t kInstanceMutexName[] = L"Local\\ZelkL32.Instance";
// How long a second start waits for the running instance's window before it gives up quietly.
constexpr DWORD kWaitForInstanceMs = 30000;
constexpr DWORD kInstancePollMs = 50;

CZelkHLApp::CZelkHLApp() = default;

CZelkHLApp::~CZelkHLApp()
{
    // The frame's files are written before another start may take over.
    m_pFrame.reset();
    if (m_hInstanceMutex)
    {
        ReleaseMutex(m_hInstanceMutex);
        CloseHandle(m_hInstanceMutex);
    }
}

bool CZelkHLApp::BecomeTheInstance()
{
    m_hInstanceMutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
    if (!m_hInstanceMutex)
        return !ActivateRunningInstance(); // no mutex to be had: the window marker alone decides
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return true;
    // Another instance holds it: it comes forward as soon as its window is marked. Should it end
    // before that, the mutex is handed to this start, which then runs as the instance.
    const DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < kWaitForInstanceMs)
    {
        if (ActivateRunningInstance())
            break;
        const DWORD dwWait = WaitForSingleObject(m_hInstanceMutex, kInstancePollMs);
        if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED)
            return true;
    }
    CloseHandle(m_hInstanceMutex);
    m_hInstanceMutex = nullptr;
    return false;
}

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
        // The log this start was asked to open (a log double-clicked while the program runs) is the
        // running instance's to open. It only takes the path here; it asks its questions later.
        if (!m_strFile.empty())
        {
            const std::string bytes = OpenRequestBytes(std::u16string(m_strFile.begin(), m_strFile.end()));
            COPYDATASTRUCT cds = {};
            cds.dwData = kOpenRequestData;
            cds.cbData = static_cast<DWORD>(bytes.size());
            cds.lpData = const_cast<char*>(bytes.data());
            DWORD_PTR result = 0;
            SendMessageTimeoutW(hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                                kWaitForInstanceMs, &result);
        }
        return true;
    }
    return false;
}

std::wstring CZelkHLApp::CommandLineFile()
{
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
    // Taken as a full path now, against the folder the program started in: the file dialogs may
    // change the current folder later, saves and the recent files must still find this file, and a
    // running instance started elsewhere opens it.
    if (!file.empty())
    {
        const DWORD n = GetFullPathNameW(file.c_str(), 0, nullptr, nullptr);
        std::wstring full(n, L'\0');
        if (n > 0 && GetFullPathNameW(file.c_str(), n, full.data(), nullptr) == n - 1)
            file.assign(full.c_str());
    }
    return file;
}

bool CZelkHLApp::InitInstance()
{
    // Nothing is ever loaded from the working folder, where the settings and logs live.
    SetDllDirectoryW(L"");

    m_strFile = CommandLineFile();
    if (!BecomeTheInstance())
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

    const std::wstring& file = m_strFile;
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
    // A log the last session's end kept is offered, unless a log was asked for by name.
    if (file.empty())
        m_pFrame->Document().OfferRecovery(RecoveryPathFor(m_strSettingsPath));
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
                // The frame's end writes the settings and the recent files.
                m_pFrame.reset();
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

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CZelkHLApp app;
    if (!app.InitInstance())
        return 0;
    return app.Run();
}
