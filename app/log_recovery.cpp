#include "app/log_recovery.h"

std::string RecoveryPathFor(const std::string& settingsPath)
{
    const std::size_t at = settingsPath.find_last_of("\\/");
    return (at == std::string::npos ? std::string() : settingsPath.substr(0, at + 1)) + kRecoveryFileName;
}

std::string RecoveryBytes(const std::string& earlier, const std::string& log)
{
    if (earlier.empty())
        return log;
    const bool bLineEnded = earlier.size() >= 2 && earlier.compare(earlier.size() - 2, 2, "\r\n") == 0;
    return earlier + (bLineEnded ? "" : "\r\n") + log;
}
