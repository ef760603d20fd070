/*
 * Loads the keyer library from the executable's folder by full path, binds its exported entry
 * points into the API table by name, and records a library state for the keyer pane. The
 * destructor ends the device-arrival registration and unloads.
 */
#include "app/win/base/keyer_binding.h"

#include <dbt.h>

#include <string>

namespace
{

// The folder of ZelkL32.exe with a trailing backslash.
std::wstring ProgramFolder()
{
    // A result as long as the buffer means the path may be cut, so the buffer doubles and the call
    // repeats, e.g. 260, 520, 1040.
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size())
        {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Either separator is accepted; a path with none gives an empty folder, which Load treats as
    // failure.
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

// GetProcAddress gives null for a name the library does not export, so a missing entry stays null
// in the table.
template <typename Entry> void Bind(HMODULE hModule, const char* pszName, Entry& entry)
{
    entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(hModule, pszName)));
}

} // namespace

KeyerBinding::~KeyerBinding()
{
    if (m_hArrivals)
        UnregisterDeviceNotification(m_hArrivals);
    Unload();
}

void KeyerBinding::WatchArrivals(HWND hWnd)
{
    // The HID interface class (hidclass.h's GUID_DEVINTERFACE_HID), named here so that no HID
    // library is linked into the program.
    static const GUID kHidInterface = {
        0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
    // Registered only once per binding.
    if (m_hArrivals)
        return;
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterface;
    m_hArrivals = RegisterDeviceNotificationW(hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

bool KeyerBinding::Load()
{
    const std::wstring folder = ProgramFolder();
    if (folder.empty())
        return false;
    const std::wstring path = folder + L"morvik.dll";
    // Checked before loading so the state can tell a missing file from one that exists but would
    // not load.
    const bool bExists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    // A file the loader refuses is told in the keyer pane, not by the system's own error box.
    DWORD dwOldMode = 0;
    // The previous error mode is put back only if it was read.
    const bool bModeSet = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &dwOldMode) != FALSE;
    // The library's own imports come from its folder and the system, never from the working folder.
    m_hModule = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (bModeSet)
        SetThreadErrorMode(dwOldMode, nullptr);
    if (!m_hModule)
    {
        // Built from the file's presence, the failed load and the table as it stands.
        m_state = KeyerLibraryStateOf(bExists, false, m_api);
        return false;
    }
    Bind(m_hModule, "morvikOpen", m_api.morvikOpen);
    Bind(m_hModule, "morvikClose", m_api.morvikClose);
    Bind(m_hModule, "morvikWriteData", m_api.morvikWriteData);
    Bind(m_hModule, "morvikPutChar", m_api.morvikPutChar);
    Bind(m_hModule, "morvikPutCode", m_api.morvikPutCode);
    Bind(m_hModule, "morvikSetWPM", m_api.morvikSetWPM);
    Bind(m_hModule, "morvikTxCancel", m_api.morvikTxCancel);
    Bind(m_hModule, "morvikSetCallbackWindow", m_api.morvikSetCallbackWindow);
    Bind(m_hModule, "morvikGetVersion", m_api.morvikGetVersion);
    Bind(m_hModule, "morvikSetPTTParam", m_api.morvikSetPTTParam);
    Bind(m_hModule, "morvikSetWeight", m_api.morvikSetWeight);
    Bind(m_hModule, "morvikSetPaddle", m_api.morvikSetPaddle);
    Bind(m_hModule, "morvikSetSideTone", m_api.morvikSetSideTone);
    Bind(m_hModule, "morvikIsTxBusy", m_api.morvikIsTxBusy);
    // The file exists and loaded; the state then depends on which entries were found.
    m_state = KeyerLibraryStateOf(true, true, m_api);
    return true;
}

bool KeyerBinding::Unload()
{
    if (!m_hModule)
        return false;
    // The table is cleared before the module is freed, so no entry points into unloaded code.
    m_api = KeyerApi();
    FreeLibrary(m_hModule);
    m_hModule = nullptr;
    return true;
}
