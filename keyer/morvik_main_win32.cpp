// morvik.dll: the keyer library over the system's HID devices.
#include "keyer/hid_port_win32.h"
#include "keyer/morvik_dll_win32.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID pReserved)
{
    switch (dwReason)
    {
    case DLL_PROCESS_ATTACH:
        return MorvikProcessAttach(MakeWindowsHidPort());
    case DLL_PROCESS_DETACH:
        MorvikProcessDetach(pReserved);
        return TRUE;
    default:
        return TRUE; // thread start and end need nothing
    }
}
