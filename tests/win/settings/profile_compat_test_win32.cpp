// The same settings files read by our store and by the platform's GetPrivateProfileStringA and
// GetPrivateProfileIntA must give the same answers; files written by our store must read the same as
// files written by WritePrivateProfileStringA; and the Windows file replace must keep the old file whole
// when it cannot be replaced.
#include "settings/file_replace.h"
#include "settings/profile_file.h"
#include "settings/profile_text.h"
#include "settings/settings_path.h"
#include "settings/settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using namespace std::string_literals;

std::string Escaped(const std::string& s)
{
    std::string out;
    for (unsigned char c : s)
    {
        if (c < 0x20 || c >= 0x7F || c == '\\')
        {
            char b[8];
            wsprintfA(b, "\\x%02x", c);
            out += b;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

// A directory of its own for the whole program, with a file name per case: the platform keeps recently
// read files in memory, so no name is used twice.
class Workspace
{
public:
    Workspace()
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // A directory no earlier run has used: process ids repeat from one Wine session to the next, and
        // a directory left behind would make the tests below find their files and folders already there.
        const std::string base = std::string(temp) + "zelk-profile-" + std::to_string(GetCurrentProcessId());
        for (unsigned n = GetTickCount();; ++n)
        {
            m_dir = base + "-" + std::to_string(n);
            if (CreateDirectoryA(m_dir.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    ~Workspace() { RemoveTree(m_dir); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::string NewFile()
    {
        std::string path = m_dir + "\\c" + std::to_string(m_nNext++) + ".ini";
        DeleteFileA(path.c_str());
        return path;
    }
    const std::string& Dir() const { return m_dir; }

private:
    // The directory and everything in it, marks such as read-only cleared first.
    static void RemoveTree(const std::string& dir)
    {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                const std::string path = dir + "\\" + name;
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(dir.c_str());
    }

    std::string m_dir;
    int m_nNext = 0;
};

Workspace& Files()
{
    static Workspace workspace;
    return workspace;
}

void Put(const std::string& path, const std::string& bytes)
{
    HANDLE h =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

std::string Get(const std::string& path)
{
    std::string bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<none>";
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    CloseHandle(h);
    return bytes;
}

// The temporary names of the replace in the folder.
std::vector<std::string> TemporaryFilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\~ZL*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        if (IsTemporaryFileName(found.cFileName))
            names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

std::string PlatformText(const std::string& path, const std::string& section, const std::string& key,
                         const std::string& def)
{
    std::vector<char> buffer(4096, '\0');
    DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer.data(), 4096,
                                       path.c_str());
    return std::string(buffer.data(), n);
}

int PlatformInt(const std::string& path, const std::string& section, const std::string& key, int def)
{
    return static_cast<int>(GetPrivateProfileIntA(section.c_str(), key.c_str(), def, path.c_str()));
}

struct Probe
{
    std::string section;
    std::string key;
};

// Compares every probe of one file; the default "<D>" shows where a key reads as missing.
void ExpectSameReads(const std::string& file, const std::vector<Probe>& probes)
{
    const std::string path = Files().NewFile();
    Put(path, file);
    ProfileFile ours(path);
    for (const Probe& p : probes)
    {
        SCOPED_TRACE("file <" + Escaped(file) + "> [" + Escaped(p.section) + "] " + Escaped(p.key));
        EXPECT_EQ(Escaped(PlatformText(path, p.section, p.key, "<D>")),
                  Escaped(ours.ReadText(p.section, p.key, "<D>")));
        // A number beyond int reads as the default, where the platform wraps it modulo 2^32.
        const std::string text = PlatformText(path, p.section, p.key, "");
        const bool bBeyondInt = ParseProfileInt(text, 77) == 77 && ParseProfileInt(text, 78) == 78;
        if (bBeyondInt)
            EXPECT_EQ(77, ours.ReadInt(p.section, p.key, 77));
        else
            EXPECT_EQ(PlatformInt(path, p.section, p.key, 77), ours.ReadInt(p.section, p.key, 77));
    }
}

TEST(ProfileCompat, ValuesReadAlike)
{
    const std::string values[] = {
        "12abc",
        " -5",
        "0x10",
        "-0x10",
        "0X1F",
        "0o17",
        "0b101",
        "0xg",
        "2147483648",
        "4294967295",
        "99999999999",
        "-2147483649",
        "",
        "  ",
        "+7",
        "- 5",
        "abc",
        "1 2",
        "\"5\"",
        "'6'",
        "\" 5\"",
        "\"\"",
        "\t8\t",
        "010",
        "3.9",
        "\x82\x4f\x82\x50",
        "  abc  ",
        "\"abc\"",
        "'abc'",
        "\"abc'",
        "\"",
        "\" abc \"",
        " \" abc \" ",
        "\"a\"b\"",
        "\"abc\" x",
        "\x0b"
        "v\x0c",
        "\x1a"
        "v\x1a",
        "\x81\x40v\x81\x40",
        "\xb1\xb2\xb3\xdf",
        "\x83\x4a\x83\x69 \xba\xdd",
        "a=b",
        "C:\\\x95\x5c\\x",
        std::string(28, '0') + "5",
        std::string(29, '0') + "5",
        std::string(5000, 'x'),
        "x" + std::string(4200, '\xb1'),
        "\"\x01 5\"",
        "a \0z"s,
        " \0 x"s,
    };
    for (const std::string& v : values)
        ExpectSameReads("[K]\r\nk=" + v + "\r\n", {{"K", "k"}});
}

TEST(ProfileCompat, FileLayoutsReadAlike)
{
    const std::pair<std::string, std::vector<Probe>> cases[] = {
        {"[K]\r\n k = v \r\n", {{"K", "k"}, {" K ", " k "}, {"k", "K"}}},
        {" [ K ] x\r\nk=v\r\n", {{"K", "k"}, {" K ", "k"}}},
        {"x[K]\r\nk=v\r\n", {{"K", "k"}, {"", "x[K]"}}},
        {"[K\r\nk=v\r\n", {{"K", "k"}, {"", "k"}, {"", "[K"}}},
        {"[a]b]x]y\r\nk=v\r\n", {{"a", "k"}, {"a]b", "k"}, {"a]b]x", "k"}}},
        {"[\x81]]\r\nk=v\r\n[\x83[]\r\nj=w\r\n", {{"\x81]", "k"}, {"\x83[", "j"}}},
        {"[K]\r\n;k=v\r\n#j=w\r\n", {{"K", ";k"}, {"K", "#j"}, {"K", "k"}}},
        {"[K]\r\nk=v\r\n[K]\r\nk=w\r\nj=x\r\n", {{"K", "k"}, {"K", "j"}}},
        {"[K]\r\nk=v\r\nk=w\r\n", {{"K", "k"}}},
        {"k=top\r\n[K]\r\nk=v\r\n[]\r\nm=1\r\n", {{"", "k"}, {"K", "k"}, {"", "m"}}},
        {"[K]\nk=v\n[L]\rj=w\rm=1", {{"K", "k"}, {"L", "j"}, {"L", "m"}}},
        {"[K]\r\nk\r\nj=\r\n=v\r\n", {{"K", "k"}, {"K", "j"}, {"K", ""}}},
        {"[K]\r\nk=a\0z\r\nj=2\r\n"s, {{"K", "k"}, {"K", "j"}}},
        {"[K\0]\r\nk\0=v\r\n"s, {{"K", "k"}}},
        {"\xef\xbb\xbf[K]\r\nk=v\r\n", {{"K", "k"}}},
        {"[Bank-A]\r\nFn01=CQ DE $M\r\n[bank-a]\r\nFn02=x\r\n[Window]\r\npos=MCAA\r\nFn12=2\r\n",
         {{"BANK-A", "fn01"}, {"Bank-A", "Fn02"}, {"window", "POS"}, {"Window", "Fn12"}}},
        {"", {{"K", "k"}, {"", ""}}},
        {"[K]\r\nk\r\nk=v\r\n", {{"K", "k"}}},
        {"[\x82\x60]\r\n\x82\x60=v\r\n", {{"\x82\x81", "\x82\x60"}, {"\x82\x60", "\x82\x81"}}},
        {"[\x83\x9f]\r\nk=v\r\n", {{"\x83\xbf", "k"}}},
    };
    for (const auto& c : cases)
        ExpectSameReads(c.first, c.second);
}

TEST(ProfileCompat, DefaultsReadAlike)
{
    const std::string path = Files().NewFile();
    Put(path, "[K]\r\nk=v\r\n");
    ProfileFile ours(path);
    for (const char* def :
         {"", "NOCALL/1", "  def  ", "  ", "\"de f\"", "'x'", "\" x \"", "\"x", "\t a\t", "1.0"})
    {
        SCOPED_TRACE(def);
        EXPECT_EQ(PlatformText(path, "K", "missing", def), ours.ReadText("K", "missing", def));
    }
}

TEST(ProfileCompat, LongDoubleByteValuesAreCutBeforeASplitCharacter)
{
    // 2,500 double-byte characters: the platform here fills 4,094 bytes and leaves the 4,095th unwritten;
    // ours ends at the last whole character.
    std::string pairs;
    for (int i = 0; i < 2500; ++i)
        pairs += "\x82\xa0";
    const std::string path = Files().NewFile();
    Put(path, "[K]\r\nk=" + pairs + "\r\n");
    const std::string ours = ProfileFile(path).ReadText("K", "k", "");
    EXPECT_EQ(4094u, ours.size());
    EXPECT_EQ(PlatformText(path, "K", "k", "").substr(0, 4094), ours);
}

// Random files made of the pieces that decide a parse, with only valid code page 932 text (the platform
// converts the file to Unicode first, so invalid byte sequences come back changed there).
TEST(ProfileCompat, RandomFilesReadAlike)
{
    const char* const pieces[] = {"[",        "]",        "=",        "\r\n", "\n",       "\r", " ",
                                  "\t",       "\"",       "'",        "\x1a", ";",        "K",  "k",
                                  "L",        "j",        "0x",       "-",    "7",        "12", "\xb1",
                                  "\x82\xa0", "\x81\x5d", "\x83\x5b", "x",    "\x81\x40", "a b"};
    const std::vector<Probe> probes = {{"K", "k"}, {"K", "j"}, {"L", "k"}, {"L", "j"}, {"", "k"}, {"k", "K"}};
    std::mt19937 rng(1394);
    for (int round = 0; round < 300; ++round)
    {
        std::string file;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            file += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        ExpectSameReads(file, probes);
        if (HasFailure())
            break;
    }
}

struct Write
{
    std::string section;
    std::string key;
    std::string value;
};

TEST(ProfileCompat, WrittenFilesReadLikeThePlatformsOwn)
{
    const std::string starts[] = {
        "",
        "[K]\r\nk=old\r\n",
        "[ToolBar-Summary]\r\nBars=3\r\n\r\n[K]\r\n  k = old  \r\n;note\r\n\r\n[L]\r\nx=1\r\n",
        "[K]\nK=old\nj",
        "x=top\r\n[K]\r\nk=old\r\n[K]\r\nj=1\r\n",
    };
    const Write writes[] = {
        {"K", "k", "new"},
        {"K", "j", "\xba\xdd\xc6\xc1\xca"},
        {"L", "j", "\"q\""},
        {"M", "Fn01", "CQ DE $M"},
        {"k", "K", "case"},
        {"K", "m", ""},
        {"Window", "pos", "MCAAAAAA"},
        {" L ", " x ", "trimmed names"},
        {"K", "k", "a\"b'"},
    };
    const std::vector<Probe> probes = {{"K", "k"}, {"K", "j"},        {"K", "m"},
                                       {"L", "j"}, {"L", "x"},        {"M", "Fn01"},
                                       {"", "x"},  {"Window", "pos"}, {"ToolBar-Summary", "Bars"}};
    for (const std::string& start : starts)
    {
        SCOPED_TRACE("start <" + Escaped(start) + ">");
        const std::string mine = Files().NewFile();
        const std::string theirs = Files().NewFile();
        Put(mine, start);
        Put(theirs, start);
        ProfileFile file(mine);
        for (const Write& w : writes)
        {
            ASSERT_TRUE(file.WriteText(w.section, w.key, w.value));
            ASSERT_TRUE(WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), w.value.c_str(),
                                                   theirs.c_str()));
        }
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str()); // to the disk
        for (const Probe& p : probes)
        {
            SCOPED_TRACE("[" + p.section + "] " + p.key);
            const std::string expected = PlatformText(theirs, p.section, p.key, "<D>");
            EXPECT_EQ(expected, PlatformText(mine, p.section, p.key, "<D>"));
            EXPECT_EQ(expected, file.ReadText(p.section, p.key, "<D>"));
        }
    }
}

TEST(ProfileCompat, SavedSettingsReadBackThroughThePlatform)
{
    const std::string path = Files().NewFile();
    ProfileFile file(path);
    FrameState state;
    LoadSettings(file, state);
    state.m_strMemA[0] = "CQ \xba\xdd\xc3\xbd\xc4 DE $M"; // half-width katakana
    state.m_strMemB[11] = "\x83\x65\x83\x58\x83\x67 \x95\x5c";
    state.m_strMyCall = "JA1ZZZ";
    state.m_nWpm = 27;
    state.m_bFn12 = 1;
    ASSERT_TRUE(SaveSettings(file, state));
    for (int i = 0; i < kMemoriesPerBank; ++i)
    {
        EXPECT_EQ(state.m_strMemA[i], PlatformText(path, "Bank-A", MemoryKey(i), ""));
        EXPECT_EQ(state.m_strMemB[i], PlatformText(path, "Bank-B", MemoryKey(i), ""));
    }
    EXPECT_EQ("JA1ZZZ", PlatformText(path, "Profile", "MyCallSign", ""));
    EXPECT_EQ(27, PlatformInt(path, "Keyer", "WPM", 0));
    EXPECT_EQ(1, PlatformInt(path, "Window", "Fn12", 0));
    EXPECT_EQ(25, PlatformInt(path, "Keyer", "PTTDelayP", 0));

    ASSERT_TRUE(WriteWeights(file, RoundWeightsForPage({1.3, 3.0})));
    EXPECT_EQ("1.5", PlatformText(path, "Keyer", "WeightDot", ""));
    EXPECT_EQ("3.0", PlatformText(path, "Keyer", "WeightDash", ""));
}

class HeldFile : public ::testing::Test
{
protected:
    std::string m_strPath = Files().NewFile();
    const std::string m_strBefore = "[ToolBar-Bar0]\r\nBarID=130\r\n[Keyer]\r\nWPM=25\r\n";

    void SetUp() override { Put(m_strPath, m_strBefore); }
    void ExpectOldFileWhole()
    {
        EXPECT_EQ(m_strBefore, Get(m_strPath));
        EXPECT_EQ(std::vector<std::string>(), TemporaryFilesIn(Files().Dir()));
    }
};

TEST_F(HeldFile, OpenWithoutDeleteSharingIsNotReplaced)
{
    // Another program reading the file without letting it be replaced.
    HANDLE h = CreateFileA(m_strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ProfileFile file(m_strPath);
    EXPECT_EQ(25, file.ReadInt("Keyer", "WPM", 0)); // reading still works
    EXPECT_FALSE(file.WriteInt("Keyer", "WPM", 30));
    EXPECT_FALSE(SaveSettings(file, FrameState{}));
    CloseHandle(h);
    ExpectOldFileWhole();
    EXPECT_TRUE(file.WriteInt("Keyer", "WPM", 30));
    EXPECT_EQ(30, PlatformInt(m_strPath, "Keyer", "WPM", 0));
}

TEST_F(HeldFile, ReadOnlyFileIsNotReplaced)
{
    ASSERT_TRUE(SetFileAttributesA(m_strPath.c_str(), FILE_ATTRIBUTE_READONLY));
    ProfileFile file(m_strPath);
    EXPECT_FALSE(file.WriteInt("Keyer", "WPM", 30));
    SetFileAttributesA(m_strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    ExpectOldFileWhole();
}

TEST_F(HeldFile, AHiddenFileStaysHidden)
{
    // The replace puts a new file in place: it must carry the old one's hidden and system marks.
    const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesA(m_strPath.c_str(), marks));
    ProfileFile file(m_strPath);
    EXPECT_TRUE(file.WriteInt("Keyer", "WPM", 30));
    EXPECT_EQ(30, PlatformInt(m_strPath, "Keyer", "WPM", 0));
    EXPECT_EQ(marks, GetFileAttributesA(m_strPath.c_str()) & marks);
    SetFileAttributesA(m_strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(HeldFile, FilesWithTemporaryNamesThatAreNotOursAreKept)
{
    // A read-only file with the first name the write would try, a file of the present form whose bytes
    // do not give its name, and the names of an earlier version: passed over, never removed.
    ProfileFile file(m_strPath);
    IniDocument next = file.Load();
    ASSERT_TRUE(next.WriteInt("Keyer", "WPM", 30));
    const std::string temp = TemporaryPathFor(m_strPath, next.Bytes(), 0);
    const std::string others[] = {Files().Dir() + "\\~ZL00000000", Files().Dir() + "\\~ZL0000.tmp",
                                  m_strPath.substr(0, m_strPath.size() - 1) + "~"};
    Put(temp, "stale");
    ASSERT_TRUE(SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    for (const std::string& other : others)
        Put(other, "mine");
    EXPECT_TRUE(file.WriteInt("Keyer", "WPM", 30));
    EXPECT_EQ(30, PlatformInt(m_strPath, "Keyer", "WPM", 0));
    SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ("stale", Get(temp));
    DeleteFileA(temp.c_str());
    for (const std::string& other : others)
    {
        EXPECT_EQ("mine", Get(other)) << other;
        DeleteFileA(other.c_str());
    }
    EXPECT_EQ(std::vector<std::string>(), TemporaryFilesIn(Files().Dir()));
}

TEST_F(HeldFile, LeftoversOfKilledSavesAreRemovedUnlessHeldOpen)
{
    // Two saves killed half-way (one after its head, one before its rename) and a third still being
    // written by someone (held open): the first two go with the next write, the third stays.
    std::string log(3 * kTemporaryNameHead, 'E');
    for (std::size_t i = 0; i < log.size(); i += 101)
        log[i] = static_cast<char>('A' + i % 19);
    const std::string dir = Files().Dir() + "\\";
    const std::string cut = log.substr(0, kTemporaryNameHead) + std::string(2 * kTemporaryNameHead, '\0');
    const std::string gone[] = {dir + TemporaryNameFor(log.size(), log, 0),
                                dir + TemporaryNameFor(log.size() + 1, log + "K", 2)};
    Put(gone[0], cut);
    Put(gone[1], log + "K");
    const std::string held = dir + TemporaryNameFor(log.size() + 2, log + "KN", 0);
    Put(held, log + "KN");
    HANDLE h = CreateFileA(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ProfileFile file(m_strPath);
    EXPECT_TRUE(file.WriteInt("Keyer", "WPM", 30));
    for (const std::string& g : gone)
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g.c_str())) << g;
    CloseHandle(h);
    EXPECT_EQ(log + "KN", Get(held));
    EXPECT_TRUE(file.WriteInt("Keyer", "WPM", 31)); // no longer held: provably ours, removed
    EXPECT_EQ(std::vector<std::string>(), TemporaryFilesIn(Files().Dir()));
}

// Notepad's "Unicode": the platform's reader takes it as UTF-16; this store neither reads nor writes it,
// and the program says so at close.
TEST(ProfileCompat, AUtf16FileIsReadByThePlatformAndRefusedByTheStore)
{
    const std::string text = "[Keyer]\r\nWPM=33\r\n[Profile]\r\nMyCallSign=JA1ZZZ\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text)
        utf16 += std::string{c, '\0'};
    const std::string path = Files().NewFile();
    Put(path, utf16);
    EXPECT_EQ(33, PlatformInt(path, "Keyer", "WPM", 20));
    EXPECT_EQ("JA1ZZZ", PlatformText(path, "Profile", "MyCallSign", ""));
    ProfileFile ours(path);
    EXPECT_EQ(ProfileFile::State::Unicode, ours.Check());
    FrameState state;
    EXPECT_FALSE(LoadSettings(ours, state));
    EXPECT_EQ(20, state.m_nWpm);
    EXPECT_FALSE(SaveSettings(ours, state));
    EXPECT_FALSE(ours.WriteInt("Window", "CloseAnyway", 1));
    EXPECT_EQ(utf16, Get(path));
}

// A settings file or log that is a symbolic link (made by the test's set-up step, as Wine cannot make
// one itself; ZELK_LINK_DIR names its folder): the file it points to gets the new bytes and the link
// stays a link (the step after the test checks that on the host).
TEST(LinkedFile, TheFileALinkPointsToIsReplaced)
{
    char dir[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("ZELK_LINK_DIR", dir, MAX_PATH);
    ASSERT_TRUE(n > 0 && n < MAX_PATH) << "ZELK_LINK_DIR is not set";
    const std::string link = std::string(dir) + "\\ZelkL32.ini";
    const std::string target = std::string(dir) + "\\real\\ZelkL32.ini";
    ASSERT_EQ("[Keyer]\r\nWPM=25\r\n", Get(target));
    ProfileFile file(link);
    ASSERT_TRUE(file.WriteInt("Keyer", "WPM", 30));
    EXPECT_EQ("[Keyer]\r\nWPM=30\r\n", Get(target));
    const std::wstring log = std::wstring(dir, dir + n) + L"\\qso.txt";
    ASSERT_TRUE(ReplaceFileContents(log, "CQ CQ"));
    EXPECT_EQ("CQ CQ", Get(std::string(dir) + "\\real\\qso.txt"));
    EXPECT_EQ(std::vector<std::string>(), TemporaryFilesIn(dir));
    EXPECT_EQ(std::vector<std::string>(), TemporaryFilesIn(std::string(dir) + "\\real"));
}

TEST(SettingsPathWin, IsBuiltFromTheCurrentDirectory)
{
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryA(Files().Dir().c_str()));
    SettingsPathResult r = CurrentSettingsPath();
    SetCurrentDirectoryA(old);
    ASSERT_TRUE(r.bOk);
    EXPECT_EQ(Files().Dir() + "\\ZelkL32.ini", r.strPath);
}

TEST(SettingsPathWin, ADirectoryEndingInByte5CWorks)
{
    // "表" ends in the byte of a backslash; the path must still get its own one.
    const std::string dir = Files().Dir() + "\\\x95\x5c";
    if (!CreateDirectoryA(dir.c_str(), nullptr))
        GTEST_SKIP() << "no Japanese file names here (the host lacks a UTF-8 locale for them), error "
                     << GetLastError();
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    SettingsPathResult r = CurrentSettingsPath();
    SetCurrentDirectoryA(old);
    ASSERT_TRUE(r.bOk);
    EXPECT_EQ(dir + "\\ZelkL32.ini", r.strPath);
    ProfileFile file(r.strPath);
    ASSERT_TRUE(file.WriteText("Profile", "MyCallSign", "JA1ZZZ"));
    EXPECT_EQ("JA1ZZZ", PlatformText(r.strPath, "Profile", "MyCallSign", ""));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir + "\\ZelkL32.ini").c_str()));
}

TEST(SettingsPathWin, ADeepDirectoryIsRefusedNotCut)
{
    // Directories nested until the working directory is 248 characters: one too many for the name.
    std::string dir = Files().Dir();
    while (dir.size() < 248)
    {
        const std::size_t room = 248 - dir.size() - 1; // after the backslash
        std::size_t length = room < 40 ? room : 40;
        if (room - length == 1)
            --length; // never leave room for a backslash alone
        if (length == 0)
            break;
        dir += "\\" + std::string(length, 'd');
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    if (dir.size() != 248 || !SetCurrentDirectoryA(dir.c_str()))
        GTEST_SKIP() << "this system would not enter a directory of 248 characters";
    SettingsPathResult r = CurrentSettingsPath();
    SetCurrentDirectoryA(old);
    EXPECT_FALSE(r.bOk);
    EXPECT_EQ(kSettingsPathTooLongMessage, r.strMessage);
}

} // namespace
