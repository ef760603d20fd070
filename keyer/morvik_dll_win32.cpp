#include "keyer/morvik_dll_win32.h"

#include "keyer/keyer_instance.h"
#include "keyer/keyer_platform_win32.h"

namespace
{
struct LoadedLibrary
{
    std::shared_ptr<HidPort> port;
    WinKeyerPlatform platform;
    std::unique_ptr<KeyerLibrary> library;
};

LoadedLibrary* g_pLoaded = nullptr;

// "MORVIKはWindows95では動作しません。" in code page 932.
const char kWindows95Text[] =
    "MORVIK\x82\xcdWindows95\x82\xc5\x82\xcd\x93\xae\x8d\xec\x82\xb5\x82\xdc\x82\xb9"
    "\x82\xf1\x81\x42";

bool ReadSystemVersion(OSVERSIONINFOEXA* pInfo)
{
    ZeroMemory(pInfo, sizeof *pInfo);
    pInfo->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(pInfo)))
        return true;
    pInfo->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(pInfo)) != FALSE;
}
} // namespace

KeyerLibrary* TheKeyerLibrary()
{
    return g_pLoaded ? g_pLoaded->library.get() : nullptr;
}

BOOL MorvikProcessAttach(std::shared_ptr<HidPort> port)
{
    OSVERSIONINFOEXA info;
    if (!ReadSystemVersion(&info))
        return FALSE;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMajorVersion == 4 &&
        info.dwMinorVersion == 0)
        MessageBoxA(nullptr, kWindows95Text, "MORVIK", MB_ICONWARNING | MB_OK);
    try
    {
        g_pLoaded = new LoadedLibrary;
        g_pLoaded->port = std::move(port);
        g_pLoaded->library.reset(new KeyerLibrary(*g_pLoaded->port, g_pLoaded->platform));
    }
    catch (...)
    {
        return FALSE;
    }
    return TRUE;
}

void MorvikProcessDetach(LPVOID pReserved)
{
    // At process exit the other threads are gone already and the system reclaims everything.
    if (pReserved || !g_pLoaded)
        return;
    // Readers hold the library loaded while they run, so none is left in its code now; still,
    // nothing here waits for one, as the loader lock would keep it from ending.
    const bool bAllEnded = g_pLoaded->library->CloseAllWithoutWaiting();
    g_pLoaded->library.reset();
    if (bAllEnded)
        delete g_pLoaded;
    g_pLoaded = nullptr;
}
