// The settings path from the working directory: whole or refused, never cut.
#include "settings/settings_path.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace std::string_literals;

TEST(SettingsPath, IsTheWorkingDirectoryABackslashAndTheFileName)
{
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Ham\\ZelkL32", "C:\\Ham\\ZelkL32\\ZelkL32.ini"},
        {"C:\\", "C:\\ZelkL32.ini"},                   // a drive's root ends in a backslash
        {"C:\\\x95\x5c", "C:\\\x95\x5c\\ZelkL32.ini"}, // "表": its second byte is 0x5C
        {"D:\\\x83\x6e\x83\x80", "D:\\\x83\x6e\x83\x80\\ZelkL32.ini"},
        {"\\\\server\\share", "\\\\server\\share\\ZelkL32.ini"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        SettingsPathResult r = MakeSettingsPath(c.first);
        ASSERT_TRUE(r.bOk);
        EXPECT_EQ(c.second, r.strPath);
        EXPECT_TRUE(r.strMessage.empty());
    }
}

TEST(SettingsPath, FitsIn260CharactersOrIsRefused)
{
    // 247 characters of directory + "\" + 11 of name = 259, the most a 260-character buffer holds.
    const std::string fits = "C:\\" + std::string(244, 'd');
    SettingsPathResult ok = MakeSettingsPath(fits);
    ASSERT_TRUE(ok.bOk);
    EXPECT_EQ(259u, ok.strPath.size());

    SettingsPathResult tooLong = MakeSettingsPath(fits + "d");
    EXPECT_FALSE(tooLong.bOk);
    EXPECT_TRUE(tooLong.strPath.empty());
    EXPECT_EQ(kSettingsPathTooLongMessage, tooLong.strMessage);

    // A double-byte character counts two.
    EXPECT_FALSE(MakeSettingsPath("C:\\" + std::string(243, 'd') + "\x83\x6e").bOk);
    EXPECT_FALSE(MakeSettingsPath("C:\\" + std::string(1000, 'd')).bOk);
}

TEST(SettingsPath, NoDirectoryIsRefused)
{
    SettingsPathResult r = MakeSettingsPath("");
    EXPECT_FALSE(r.bOk);
    EXPECT_EQ(kWorkDirUnknownMessage, r.strMessage);
    EXPECT_FALSE(MakeSettingsPath("C:\\a\0b"s).bOk);
}

TEST(SettingsPath, MessagesAreCodePage932)
{
    // "ZelkHL" is the caption; the texts begin with "作業フォルダー" in code page 932.
    EXPECT_STREQ("ZelkHL", kMessageCaption);
    EXPECT_EQ(0,
              std::string(kSettingsPathTooLongMessage).find("\x8D\xEC\x8B\xC6\x83t\x83H\x83\x8B\x83_\x81["));
    EXPECT_NE(std::string::npos, std::string(kSettingsPathTooLongMessage).find(" ZelkL32.ini "));
}

} // namespace
