// A full disk while the settings are written: the old file stays whole. The file-size limit of the
// process stands in for the disk running out of space at any point of the write.
#include "settings/file_replace.h"
#include "settings/profile_file.h"
#include "settings/settings_store.h"
#include "tests/unit/settings/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace
{

// Lowers the process's file-size limit for its lifetime; writes past it fail with EFBIG.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_bOk = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool Ok() const { return m_bOk; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_bOk = false;
};

TEST(FileReplace, AFullDiskLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir.File("ZelkL32.ini");
    const std::string before = "[ToolBar-Summary]\r\nBars=3\r\n[Keyer]\r\nWPM=25\r\n";
    WriteBytesTo(path, before);
    ProfileFile file(path);
    FrameState state;
    LoadSettings(file, state);
    state.m_nWpm = 30;
    for (rlim_t limit : {rlim_t{0}, rlim_t{10}, rlim_t{30}})
    {
        SCOPED_TRACE(limit);
        FileSizeLimit full(limit);
        ASSERT_TRUE(full.Ok());
        EXPECT_FALSE(SaveSettings(file, state));
        EXPECT_FALSE(file.WriteInt("Keyer", "WPM", 31));
    }
    EXPECT_EQ(before, ReadBytesOf(path));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
    ASSERT_TRUE(SaveSettings(file, state)); // with room again
    EXPECT_EQ(30, file.ReadInt("Keyer", "WPM", 0));
    EXPECT_EQ(3, file.ReadInt("ToolBar-Summary", "Bars", 0));
}

// A settings file or log that is a symbolic link: the file it points to gets the new bytes, in a replace
// of its own folder, and the link stays a link.
TEST(FileReplace, ALinkIsFollowedAndKept)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "real");
    const std::string target = dir.File("real/ZelkL32.ini");
    const std::string link = dir.File("ZelkL32.ini");
    WriteBytesTo(target, "[Keyer]\r\nWPM=25\r\n");
    std::filesystem::create_symlink("real/ZelkL32.ini", link); // relative, as an operator would make it
    const std::string chained = dir.File("chained.ini");
    std::filesystem::create_symlink(link, chained); // a link to the link
    ProfileFile file(link);
    ASSERT_TRUE(file.WriteInt("Keyer", "WPM", 30));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ("[Keyer]\r\nWPM=30\r\n", ReadBytesOf(target));
    ASSERT_TRUE(ReplaceFileContents(chained, "[Keyer]\r\nWPM=31\r\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(chained));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ("[Keyer]\r\nWPM=31\r\n", ReadBytesOf(target));
    for (const char* sub : {"", "real"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / sub))
            EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
    }
}

TEST(FileReplace, ALinkToAMissingFileCreatesThatFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "real");
    const std::string link = dir.File("qso.txt");
    std::filesystem::create_symlink(dir.File("real/qso.txt"), link);
    ASSERT_TRUE(ReplaceFileContents(link, "CQ"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ("CQ", ReadBytesOf(dir.File("real/qso.txt")));
}

} // namespace
