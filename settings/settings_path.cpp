#include "settings/settings_path.h"

#include "settings/profile_text.h"

const char kSettingsFileName[] = "ZelkL32.ini";
const char kMessageCaption[] = "ZelkHL";
// 作業フォルダーのパスが長すぎるため、設定ファイル ZelkL32.ini を開けません。
// 短いパスのフォルダーから起動してください。
const char kSettingsPathTooLongMessage[] =
    "\x8D\xEC\x8B\xC6\x83t\x83H\x83\x8B\x83_\x81["
    "\x82\xCC\x83p\x83X\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xE9\x82"
    "\xBD\x82\xDF\x81"
    "A\x90\xDD\x92\xE8\x83t\x83@\x83"
    "C\x83\x8B ZelkL32.ini \x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\n\x92Z\x82\xA2\x83p\x83X\x82\xCC\x83t\x83H\x83\x8B\x83_\x81["
    "\x82\xA9\x82\xE7\x8BN\x93\xAE\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B";
// 作業フォルダーを取得できないため、設定ファイル ZelkL32.ini を開けません。
const char kWorkDirUnknownMessage[] =
    "\x8D\xEC\x8B\xC6\x83t\x83H\x83\x8B\x83_\x81[\x82\xF0\x8E\xE6\x93\xBE\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x82"
    "\xBD\x82\xDF\x81"
    "A\x90\xDD\x92\xE8\x83t\x83@\x83"
    "C\x83\x8B ZelkL32.ini \x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

namespace
{

// True when the last character is a backslash of its own: in code page 932 the byte 0x5C is also the
// second byte of many double-byte characters (a directory named "表" ends in it).
bool EndsWithBackslash(const std::string& text)
{
    std::size_t pos = 0;
    std::size_t last = std::string::npos;
    while (pos < text.size())
    {
        last = pos;
        pos += Cp932CharLength(text, pos);
    }
    return last != std::string::npos && Cp932CharLength(text, last) == 1 && text[last] == '\\';
}

} // namespace

SettingsPathResult MakeSettingsPath(const std::string& strWorkDir)
{
    SettingsPathResult result;
    if (strWorkDir.empty() || strWorkDir.find('\0') != std::string::npos)
    {
        result.strMessage = kWorkDirUnknownMessage;
        return result;
    }
    // A drive's root already ends in a backslash ("C:\"): no second one.
    std::string path = strWorkDir;
    if (!EndsWithBackslash(path))
        path += '\\';
    path += kSettingsFileName;
    if (path.size() + 1 > kSettingsPathBuffer)
    {
        result.strMessage = kSettingsPathTooLongMessage;
        return result;
    }
    result.bOk = true;
    result.strPath = std::move(path);
    return result;
}
