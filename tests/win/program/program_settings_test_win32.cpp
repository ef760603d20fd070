// Settings files the program cannot take as they are, met by the running program: files it cannot read
// (too large, a folder, UTF-16 text) are left alone and told at close; numbers outside their key's
// range run and are written back as the key's default; a folder full of temporary-looking files, and
// leftovers of killed saves, do not stop the settings from being saved.
#include "tests/win/program/program_test_support_win32.h"

#include "settings/file_replace.h"

using namespace drive;

namespace
{

std::string FileBytes(const std::wstring& path)
{
    std::string bytes;
    ReadBytes(path, bytes);
    return bytes;
}

std::wstring Widen(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

// The temporary names of the replace in the folder.
std::vector<std::string> TemporaryFilesIn(const std::wstring& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(Join(dir, L"~ZL*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::string name = Utf8(found.cFileName);
        if (IsTemporaryFileName(name))
            names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

std::string Utf16(const std::string& ascii, bool bBigEndian)
{
    std::string bytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii)
        bytes += bBigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

class Settings : public ProgramTest
{
protected:
    // Closes the program: the one message that comes is answered OK and its text returned.
    std::wstring CloseTakingMessage()
    {
        PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
        const HWND box = m_program.WaitDialog(kMessageTitle);
        if (!box)
            return L"<no message at close>";
        const std::wstring text = Program::DialogMessage(box);
        Shot(L"message");
        Program::Answer(box, IDOK);
        DWORD code = 1;
        EXPECT_TRUE(m_program.WaitExit(15000, &code)) << "still running";
        EXPECT_EQ(0u, code);
        return text;
    }
};

// --- A settings file that cannot be read ---

struct UnreadableCase
{
    const char* name;
    bool bFolder;
    std::string (*content)();
    const wchar_t* told; // a part of the message at close
};

// 読み込めませんでした / Unicode (UTF-16)
const wchar_t kNotRead[] = L"\u8AAD\u307F\u8FBC\u3081\u307E\u305B\u3093\u3067\u3057\u305F";
const wchar_t kUnicode[] = L"Unicode (UTF-16)";

const UnreadableCase kUnreadableCases[] = {
    {"TooLarge", false, [] { return "[Keyer]\r\nWPM=33\r\n;" + std::string(kMaxFileBytes, 'x') + "\r\n"; },
     kNotRead},
    {"Folder", true, nullptr, kNotRead},
    {"Utf16", false, [] { return Utf16("[Keyer]\r\nWPM=33\r\n[Bank-B]\r\nFn01=UTF16\r\n", false); },
     kUnicode},
    {"Utf16BigEndian", false, [] { return Utf16("[Keyer]\r\nWPM=33\r\n", true); }, kUnicode},
};

class Unreadable : public Settings, public testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(Unreadable, RunsOnTheDefaultsLeavesTheFileAndSaysSoAtClose)
{
    const UnreadableCase c = GetParam();
    std::string before;
    if (c.bFolder)
        ASSERT_TRUE(CreateDirectoryW(Ini().c_str(), nullptr));
    else
    {
        before = c.content();
        ASSERT_TRUE(WriteBytes(Ini(), before));
    }
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", 20)); // the defaults, not the file's 33
    const std::wstring text = CloseTakingMessage();
    EXPECT_NE(std::wstring::npos, text.find(c.told)) << Utf8(text);
    EXPECT_NE(std::wstring::npos, text.find(L"ZelkL32.ini")) << Utf8(text);
    if (c.bFolder)
        EXPECT_TRUE(GetFileAttributesW(Ini().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    else
        EXPECT_TRUE(FileBytes(Ini()) == before) << "the settings file was changed";
    EXPECT_TRUE(TemporaryFilesIn(Dir()).empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, Unreadable, testing::ValuesIn(kUnreadableCases),
                         [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// --- Numbers outside their key's range ---

struct RangeCase
{
    const char* name;
    const char* ini;
    const char* key;
    const char* written; // what the close writes back
};

const RangeCase kRangeCases[] = {
    {"WpmIntMin", "[Keyer]\r\nWPM=-2147483648\r\n", "WPM", "20"},
    {"WpmZero", "[Keyer]\r\nWPM=0\r\n", "WPM", "20"},
    {"WpmFour", "[Keyer]\r\nWPM=4\r\n", "WPM", "20"},
    {"WpmFiftyOne", "[Keyer]\r\nWPM=51\r\n", "WPM", "20"},
    {"WpmIntMax", "[Keyer]\r\nWPM=2147483647\r\n", "WPM", "20"},
    {"CqIntervalTooShort", "[Keyer]\r\nCQ_INT=999\r\n", "CQ_INT", "2500"},
    {"DelayTooLong", "[Keyer]\r\nPTTDelayA=256\r\n", "PTTDelayA", "200"},
    {"ToneLevelThirteen", "[Keyer]\r\nToneLevel=13\r\n", "ToneLevel", "7"},
    {"PaddleKbdTwo", "[Keyer]\r\nPaddleKbd=2\r\n", "PaddleKbd", "0"},
    {"SideToneTwo", "[Keyer]\r\nSideTone=2\r\n", "SideTone", "1"},
};

class OutOfRange : public Settings, public testing::WithParamInterface<RangeCase>
{
};

TEST_P(OutOfRange, RunsAndIsWrittenBackAsTheDefault)
{
    const RangeCase c = GetParam();
    WriteIni(c.ini);
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", 20));
    ASSERT_TRUE(CloseQuietly(m_program));
    EXPECT_EQ(c.written, IniText(Ini(), "Keyer", c.key));
}

INSTANTIATE_TEST_SUITE_P(Settings, OutOfRange, testing::ValuesIn(kRangeCases),
                         [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// --- Temporary names ---

TEST_F(Settings, TakenNamesAndLeftoversDoNotStopTheSave)
{
    // Every name an earlier version could take for its temporary file, names of the present form that
    // are not the program's, and leftovers of saves killed half-way that are.
    WriteIni("[Keyer]\r\nWPM=33\r\n");
    for (unsigned n = 0; n < 100; ++n)
    {
        char name[16];
        wsprintfA(name, "~ZL%04X.tmp", n);
        ASSERT_TRUE(WriteBytes(InDir(Widen(name)), "old"));
        wsprintfA(name, "~ZL%08X", n * 0x01020304u);
        ASSERT_TRUE(WriteBytes(InDir(Widen(name)), "mine"));
    }
    const std::string log(200000, 'E');
    const std::string cut =
        log.substr(0, kTemporaryNameHead) + std::string(log.size() - kTemporaryNameHead, '\0');
    const std::wstring leftovers[] = {InDir(Widen(TemporaryNameFor(log.size(), log, 0))),
                                      InDir(Widen(TemporaryNameFor(log.size() + 2, log + "73", 1)))};
    ASSERT_TRUE(WriteBytes(leftovers[0], cut));
    ASSERT_TRUE(WriteBytes(leftovers[1], log + "73"));
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", 33));
    ASSERT_TRUE(CloseQuietly(m_program)); // no "cannot be written"
    EXPECT_EQ("33", IniText(Ini(), "Keyer", "WPM"));
    EXPECT_TRUE(IniHas(Ini(), "Window", "pos"));
    for (const std::wstring& l : leftovers)
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(l.c_str())) << Utf8(l);
    for (unsigned n = 0; n < 100; ++n)
    {
        char name[16];
        wsprintfA(name, "~ZL%04X.tmp", n);
        EXPECT_EQ("old", FileBytes(InDir(Widen(name)))) << name;
    }
    EXPECT_EQ(100u, TemporaryFilesIn(Dir()).size());
}

} // namespace
