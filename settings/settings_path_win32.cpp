#include "settings/settings_path.h"

#include <windows.h>

SettingsPathResult CurrentSettingsPath()
{
    char buffer[kSettingsPathBuffer];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n == 0)
    {
        SettingsPathResult result;
        result.strMessage = kWorkDirUnknownMessage;
        return result;
    }
    if (n >= sizeof buffer)
    {
        // The directory alone does not fit: n is the size it would need.
        SettingsPathResult result;
        result.strMessage = kSettingsPathTooLongMessage;
        return result;
    }
    return MakeSettingsPath(std::string(buffer, n));
}
