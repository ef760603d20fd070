// The log kept when the session ends before it was saved: the platform ends the program without a
// question answered, so the changed log is written beside the settings file and offered at the next
// start.
#pragma once

#include <string>

// The file's name: the settings file's, so that a path the settings file fits in fits it too.
constexpr char kRecoveryFileName[] = "ZelkL32.rcv";

// The recovery file in the folder of the settings file settingsPath.
std::string RecoveryPathFor(const std::string& settingsPath);

// What the recovery file is to hold when log is added to it: a log kept earlier and not yet taken back
// stays before the new one, on a line of its own.
std::string RecoveryBytes(const std::string& earlier, const std::string& log);
