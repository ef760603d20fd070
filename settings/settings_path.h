// Where the settings file lives: the directory that is current at start, a backslash and "ZelkL32.ini",
// in a buffer of 260 characters. A directory whose path leaves no room for the name is refused with a
// message for the operator instead of a cut or overlong path.
#pragma once

#include <string>

constexpr std::size_t kSettingsPathBuffer = 260; // characters, the terminating zero included
extern const char kSettingsFileName[];           // "ZelkL32.ini"
extern const char kMessageCaption[];             // "ZelkHL", the caption of the program's message boxes
extern const char kSettingsPathTooLongMessage[]; // code page 932
extern const char kWorkDirUnknownMessage[];      // code page 932

struct SettingsPathResult
{
    bool bOk = false;
    std::string strPath;    // the full path when bOk
    std::string strMessage; // when not: the text to show (caption kMessageCaption) before ending
};

// From the working directory as the platform gives it (code page 932 bytes, no terminating zero).
SettingsPathResult MakeSettingsPath(const std::string& strWorkDir);

// The working directory of this process and the path built from it (Windows only:
// settings_path_win32.cpp).
SettingsPathResult CurrentSettingsPath();
