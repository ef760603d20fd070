// The log's bytes kept through open and save: unchanged parts come back as they were read, whatever the
// view shows for them. A small stand-in for code page 932 holds the codes that matter here.
#include "app/log_bytes.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// Double-byte codes of the stand-in code page, with the two codes that read as one character.
const std::map<std::string, wchar_t> kPairs = {
    {"\x88\x9F", L'\x4E9C'},                          // 亜
    {"\xED\x40", L'\x7E8A'},                          // 纊, NEC-selected IBM extension
    {"\xFA\x5C", L'\x7E8A'},                          // 纊, IBM extension: the code written for it
    {"\xEE\xEF", L'\x2170'},                          // ⅰ
    {"\xFA\x40", L'\x2170'}, {"\xFA\x54", L'\xFFE2'}, // ￢
    {"\x81\xCA", L'\xFFE2'}, {"\x87\x90", L'\x2252'}, // ≒, NEC row 13
    {"\x81\xE0", L'\x2252'},
};

bool Decode(std::string_view bytes, std::wstring& text)
{
    for (std::size_t i = 0; i < bytes.size();)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
        {
            text += static_cast<wchar_t>(c);
            ++i;
        }
        else if (c >= 0xA1 && c <= 0xDF)
        {
            text += static_cast<wchar_t>(0xFF61 + (c - 0xA1));
            ++i;
        }
        else
        {
            const auto found =
                i + 1 < bytes.size() ? kPairs.find(std::string(bytes.substr(i, 2))) : kPairs.end();
            if (found == kPairs.end())
                return false;
            text += found->second;
            i += 2;
        }
    }
    return true;
}

// Writes the code the platform prefers for each character; '?' for what the code page lacks.
std::string Encode(std::wstring_view text)
{
    std::string bytes;
    for (wchar_t w : text)
    {
        if (w < 0x80)
            bytes += static_cast<char>(w);
        else if (w >= 0xFF61 && w <= 0xFF9F)
            bytes += static_cast<char>(0xA1 + (w - 0xFF61));
        else if (w == L'\x4E9C')
            bytes += "\x88\x9F";
        else if (w == L'\x7E8A')
            bytes += "\xFA\x5C";
        else if (w == L'\x2170')
            bytes += "\xFA\x40";
        else if (w == L'\xFFE2')
            bytes += "\x81\xCA";
        else if (w == L'\x2252')
            bytes += "\x81\xE0";
        else
            bytes += '?';
    }
    return bytes;
}

struct FileCase
{
    const char* name;
    std::string bytes;
    std::wstring shown;
    std::size_t nOdd;
    bool bAppendJoins = false; // its last byte is a lone lead byte: text added after it joins it
};

const FileCase kFiles[] = {
    {"TwoCodesForOneCharacter", "\xED\x40\xFA\x5C\xEE\xEF\xFA\x40\xFA\x54\x81\xCA\x87\x90\x81\xE0",
     L"\x7E8A\x7E8A\x2170\x2170\xFFE2\xFFE2\x2252\x2252", 0},
    {"HalfWidthKana", "CQ \xB6\xC5\r\n", L"CQ \xFF76\xFF85\r\n", 0},
    {"Nul", std::string("DE JA1ABC\0 599", 14), L"DE JA1ABC\xFF65 599", 1},
    {"LeadByteBeforeDel",
     "A\x81\x7F"
     "B",
     L"A\xFF65\x7F"
     "B",
     1},
    {"LeadByteBeforeLineFeed", "A\x81\nB", L"A\xFF65\nB", 1},
    {"LeadByteAtTheEnd", "73 TU\x81", L"73 TU\xFF65", 1, true},
    {"UnassignedPair", "X\x85\x40Y", L"X\xFF65\xFF65Y", 2},
    {"Empty", "", L"", 0},
};

class OpenedFile : public testing::TestWithParam<FileCase>
{
};

TEST_P(OpenedFile, IsShownWithAStandInForEachOddByteAndSavedUnchangedByteForByte)
{
    const FileCase& c = GetParam();
    LogBytes log;
    log.Load(c.bytes, Decode);
    EXPECT_EQ(c.shown, log.Text());
    EXPECT_EQ(c.nOdd, log.OddBytes());
    bool bLoses = true;
    EXPECT_EQ(c.bytes, log.BytesFor(log.Text(), Encode, bLoses));
    EXPECT_FALSE(bLoses);
    // A memory appended at the end changes nothing before it (but is told when it would read as one
    // character with a lone lead byte there).
    EXPECT_EQ(c.bytes + "CQ TEST", log.BytesFor(log.Text() + L"CQ TEST", Encode, bLoses));
    EXPECT_EQ(c.bAppendJoins, bLoses);
    // Nor does a character typed at the start change what follows it.
    EXPECT_EQ("X" + c.bytes, log.BytesFor(L"X" + log.Text(), Encode, bLoses));
    EXPECT_FALSE(bLoses);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenedFile, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(LogBytes, AChangeInTheMiddleKeepsTheBytesOnBothSides)
{
    LogBytes log;
    log.Load("\xED\x40 UR 5NN \x87\x90", Decode);
    bool bLoses = true;
    std::wstring text = log.Text();
    text.replace(text.find(L"5NN"), 3, L"599");
    EXPECT_EQ("\xED\x40 UR 599 \x87\x90", log.BytesFor(text, Encode, bLoses));
    EXPECT_FALSE(bLoses);
}

TEST(LogBytes, ChangedTextIsWrittenInThePreferredCode)
{
    LogBytes log;
    log.Load("A \xED\x40 B", Decode);
    bool bLoses = true;
    // The same character typed after it: the old one keeps its code, the new one gets the platform's.
    EXPECT_EQ("A \xED\x40 B\xFA\x5C", log.BytesFor(log.Text() + L"\x7E8A", Encode, bLoses));
    EXPECT_FALSE(bLoses);
}

TEST(LogBytes, AnEditOverAnOddByteIsReported)
{
    LogBytes log;
    log.Load(std::string("AB\0CD", 5), Decode);
    bool bLoses = false;
    // The stand-in deleted: the NUL would go.
    EXPECT_EQ("ABCD", log.BytesFor(L"ABCD", Encode, bLoses));
    EXPECT_TRUE(bLoses);
    // Text typed on one side of it keeps it.
    EXPECT_EQ(std::string("ABx\0CD", 6), log.BytesFor(L"ABx\xFF65"
                                                      L"CD",
                                                      Encode, bLoses));
    EXPECT_FALSE(bLoses);
    EXPECT_EQ(std::string("AB\0yCD", 6), log.BytesFor(L"AB\xFF65yCD", Encode, bLoses));
    EXPECT_FALSE(bLoses);
    // Changes on both sides are seen as one change over it: reported, so the operator is asked.
    log.BytesFor(L"ABx\xFF65yCD", Encode, bLoses);
    EXPECT_TRUE(bLoses);
}

struct JoinCase
{
    const char* name;
    std::string bytes;
    const wchar_t* before; // the text changed: inserted where
    const wchar_t* typed;
    bool bJoins;
};

const JoinCase kJoins[] = {
    {"LetterAfterALoneLeadByte", "\x82", L"", L"XY", true},
    {"DoubleByteAfterALoneLeadByte", "AB\x82", L"AB", L"\x4E9C", true},
    {"LineEndAfterALoneLeadByte", "\x82", L"", L"\r\n", false},
    {"LetterAfterANul", std::string("A\0", 2), L"A", L"X", false},
    {"LetterBeforeALoneLeadByte", "\x82", nullptr, L"X", false},
};

class JoinedOddByte : public testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinedOddByte, IsToldAsALostByte)
{
    const JoinCase& c = GetParam();
    LogBytes log;
    log.Load(c.bytes, Decode);
    std::wstring text = log.Text();
    if (c.before)
        text += c.typed; // after the odd byte(s), at the end
    else
        text.insert(0, c.typed);
    bool bLoses = !c.bJoins;
    log.BytesFor(text, Encode, bLoses);
    EXPECT_EQ(c.bJoins, bLoses);
}

INSTANTIATE_TEST_SUITE_P(Typed, JoinedOddByte, testing::ValuesIn(kJoins),
                         [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST(LogBytes, ALetterTypedBetweenALeadByteAndTheByteAfterItJoinsTheFirst)
{
    LogBytes log;
    log.Load("\x81\x7F", Decode);
    bool bLoses = false;
    std::wstring text = log.Text();
    text.insert(1, L"Z");
    EXPECT_EQ("\x81Z\x7F", log.BytesFor(text, Encode, bLoses));
    EXPECT_TRUE(bLoses);
}

TEST(LogBytes, AfterASaveTheWrittenBytesAreKept)
{
    LogBytes log;
    log.Load(std::string("\xED\x40\0", 3), Decode);
    bool bLoses = true;
    const std::string written = log.BytesFor(log.Text() + L"K", Encode, bLoses);
    log.Load(written, Decode);
    EXPECT_EQ(written + "K", log.BytesFor(log.Text() + L"K", Encode, bLoses));
    EXPECT_FALSE(bLoses);
}

TEST(LogBytes, ANewLogIsEncodedWhole)
{
    LogBytes log;
    log.Clear();
    bool bLoses = true;
    EXPECT_EQ("CQ \xFA\x5C", log.BytesFor(L"CQ \x7E8A", Encode, bLoses));
    EXPECT_FALSE(bLoses);
}

std::size_t Bytes(std::wstring_view text)
{
    return Encode(text).size();
}

struct FitCase
{
    const wchar_t* text;
    std::size_t room;
    std::size_t fits;
};

class Fitting : public testing::TestWithParam<FitCase>
{
};

TEST_P(Fitting, TakesTheLongestStartThatFits)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(c.fits, FittingPrefix(c.text, c.room, [](std::wstring_view t) { return Bytes(t); }));
}

INSTANTIATE_TEST_SUITE_P(Texts, Fitting,
                         testing::Values(FitCase{L"CQ TEST", 7, 7}, FitCase{L"CQ TEST", 100, 7},
                                         FitCase{L"CQ TEST", 3, 3}, FitCase{L"CQ TEST", 0, 0},
                                         FitCase{L"\x4E9C\x4E9C\x4E9C", 5, 2}, FitCase{L"\x4E9C\x4E9C", 1, 0},
                                         FitCase{L"A\xFF76\x4E9C", 3, 2}, FitCase{L"AB\r\nCD", 3, 2},
                                         FitCase{L"AB\r\nCD", 4, 4}, FitCase{L"A\xD83D\xDE00Z", 2, 1}));

} // namespace
