// The keyer pane tells what keeps the program from keying: a keyer library that is missing, that the
// platform will not load or that lacks what sending needs (each distinct from "no keyer found"), and a
// memory kept from the keyer by the logger's mode.
#include "tests/win/program/program_test_support_win32.h"

#include <random>

using namespace drive;

namespace
{

const wchar_t kMissingText[] = L"morvik.dll がありません";
const wchar_t kNotLoadableText[] = L"morvik.dll を読み込めません（壊れているか種類の違うファイルです）";
const wchar_t kIncompleteText[] = L"morvik.dll に送信に必要な関数がありません";
const char kLoadError[] = "MORVIK.DLL Load Error";

std::string EmulatedLibraryBytes()
{
    std::string bytes;
    ReadBytes(Join(EmulatedProgramDir(), L"morvik.dll"), bytes);
    return bytes;
}

// The library with the machine of its PE header turned to the other bitness's.
std::string OtherBitness()
{
    std::string bytes = EmulatedLibraryBytes();
    if (bytes.size() < 0x40)
        return {};
    const std::size_t pe = static_cast<unsigned char>(bytes[0x3C]) | static_cast<unsigned char>(bytes[0x3D])
                                                                         << 8;
    if (pe + 6 > bytes.size() || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return {};
    const bool bAmd64 = static_cast<unsigned char>(bytes[pe + 4]) == 0x64;
    bytes[pe + 4] = static_cast<char>(bAmd64 ? 0x4C : 0x64);
    bytes[pe + 5] = static_cast<char>(bAmd64 ? 0x01 : 0x86);
    return bytes;
}

std::string Garbage()
{
    std::mt19937 rng(661);
    std::string bytes(8192, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng() & 0xFF);
    return bytes;
}

enum class Library
{
    None,
    Bytes,
    Lacking,
};

struct LibraryCase
{
    const char* name;
    Library kind;
    std::string (*bytes)();
    const wchar_t* lackingFolder;
    const wchar_t* pane;
    bool bLoadError; // "MORVIK.DLL Load Error" at the end: the library was never loaded
};

class KeyerLibrary : public ProgramTest, public testing::WithParamInterface<LibraryCase>
{
};

TEST_P(KeyerLibrary, IsToldInTheKeyerPane)
{
    const LibraryCase& c = GetParam();
    const std::wstring bin = FreshDir(L"program-work", L"KeyerLibrary." + Wide(c.name));
    ASSERT_TRUE(CopyInto(EmulatedProgramDir(), L"ZelkL32.exe", bin));
    ASSERT_TRUE(CopyInto(EmulatedProgramDir(), L"ZelkTap.dll", bin));
    if (c.kind == Library::Bytes)
    {
        const std::string bytes = c.bytes();
        if (std::string(c.name) != "empty")
        {
            ASSERT_FALSE(bytes.empty());
        }
        ASSERT_TRUE(WriteBytes(Join(bin, L"morvik.dll"), bytes));
    }
    else if (c.kind == Library::Lacking)
    {
        ASSERT_TRUE(CopyInto(Join(BuildDir(), c.lackingFolder), L"morvik.dll", bin));
    }

    ASSERT_TRUE(StartExe(m_program, Join(bin, L"ZelkL32.exe")));
    EXPECT_TRUE(Settled(m_program, c.pane));
    // Told in the pane, not by a box of the system's loader.
    EXPECT_TRUE(m_program.Dialogs().empty());
    Shot(L"pane");

    // Memories still go to the log; the program stays usable.
    m_program.SendCommand(kFnFirstButton + 2);
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    ASSERT_TRUE(CloseAnsweringNo(m_program));
    const std::string out = m_program.Output();
    EXPECT_EQ(c.bLoadError, out.find(kLoadError) != std::string::npos) << "[" << out << "]";
}

std::string Empty()
{
    return {};
}
std::string FirstHalf()
{
    const std::string bytes = EmulatedLibraryBytes();
    return bytes.substr(0, bytes.size() / 2);
}
// A text file named like the library.
std::string TextFile()
{
    return "MORVIK keyer library\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Program, KeyerLibrary,
    testing::Values(
        LibraryCase{"missing", Library::None, nullptr, nullptr, kMissingText, true},
        LibraryCase{"garbage", Library::Bytes, Garbage, nullptr, kNotLoadableText, true},
        LibraryCase{"empty", Library::Bytes, Empty, nullptr, kNotLoadableText, true},
        LibraryCase{"text", Library::Bytes, TextFile, nullptr, kNotLoadableText, true},
        LibraryCase{"other-bitness", Library::Bytes, OtherBitness, nullptr, kNotLoadableText, true},
        LibraryCase{"truncated", Library::Bytes, FirstHalf, nullptr, kNotLoadableText, true},
        LibraryCase{"no-open", Library::Lacking, nullptr, L"keyer-lacking-open", kIncompleteText, false},
        LibraryCase{"no-putchar", Library::Lacking, nullptr, L"keyer-lacking-putchar", kIncompleteText,
                    false},
        LibraryCase{"no-txbusy", Library::Lacking, nullptr, L"keyer-lacking-txbusy", kIncompleteText, false}),
    [](const testing::TestParamInfo<LibraryCase>& info)
    {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

// --- A memory kept from the keyer by the logger's mode ---

class UnkeyedMode : public ProgramTest
{
};

constexpr unsigned kF3 = 0x72, kF8 = 0x77;

TEST_F(UnkeyedMode, IsToldUntilAMemoryIsKeyed)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));

    KeyRecord k;
    k.nKey = kF8;
    k.mode = "RTTY";
    ASSERT_TRUE(m_program.SendKeyRecord(RecordValues(k)));
    const std::wstring told = L"モード「RTTY」では送信しません（CW のモードのときだけ送信します）";
    EXPECT_TRUE(m_program.WaitPane(0, told)) << Utf8(m_program.StatusPane(0));
    EXPECT_FALSE(m_program.LogText().empty());

    // Still told while records of other modes come and go without a memory keyed.
    k.nKey = kF3;
    k.mode = "FT8";
    ASSERT_TRUE(m_program.SendKeyRecord(RecordValues(k)));
    EXPECT_TRUE(m_program.WaitPane(0, L"モード「FT8」では送信しません（CW のモードのときだけ送信します）"))
        << Utf8(m_program.StatusPane(0));
    Shot(L"unkeyed");
    Sleep(500);
    EXPECT_TRUE(Keyed().empty());

    // A memory keyed in CW: the keyer's own text again.
    k.mode = "CW";
    ASSERT_TRUE(m_program.SendKeyRecord(RecordValues(k)));
    EXPECT_TRUE(m_program.WaitPane(0, L"MORVIK Ver.2.3")) << Utf8(m_program.StatusPane(0));
    EXPECT_EQ("73 TU E E", KeyedText(WaitKeyed(9, 30000, 1000)));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

} // namespace
