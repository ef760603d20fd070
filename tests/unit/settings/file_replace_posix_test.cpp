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
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(path, 0)));
    ASSERT_TRUE(SaveSettings(file, state)); // with room again
    EXPECT_EQ(30, file.ReadInt("Keyer", "WPM", 0));
    EXPECT_EQ(3, file.ReadInt("ToolBar-Summary", "Bars", 0));
}

} // namespace
