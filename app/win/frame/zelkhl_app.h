// The application object: one instance per desktop, the settings file of the working folder, the
// single log document with its frame and view, and the message loop with the bars' idle update.
#pragma once

#include "app/shell_rules.h"

#include <windows.h>

#include <memory>
#include <string>

class CMainFrame;

class CZelkHLApp
{
public:
    CZelkHLApp();
    ~CZelkHLApp();

    // False when the program is to end at once (another instance, no settings path, no window).
    bool InitInstance();
    // The message loop; returns the exit code.
    int Run();

private:
    // Restores and brings forward a running instance, handing it the log this start was asked to
    // open; true when there is one.
    bool ActivateRunningInstance();
    // Takes the instance mutex before any window exists, so of parallel starts exactly one runs; the
    // others bring it forward once its window is marked. False when this start is to end.
    bool BecomeTheInstance();
    // The log file named on the command line, as a full path; empty when none is named.
    static std::wstring CommandLineFile();

    std::wstring m_strFile;

    std::string m_strSettingsPath;
    RecentFileList m_recent;
    std::unique_ptr<CMainFrame> m_pFrame;
    HANDLE m_hInstanceMutex = nullptr;
};
