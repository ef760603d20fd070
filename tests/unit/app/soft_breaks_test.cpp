// The soft line breaks of the log view under Wine: lines within the width, broken after blanks, and
// nothing of them left in the text read back.
#include "app/soft_breaks.h"

#include <gtest/gtest.h>

namespace
{

struct BreakCase
{
    const char* name;
    const wchar_t* text;
    int nColumns;
    const wchar_t* broken;
};

const BreakCase kCases[] = {
    {"Short", L"CQ DE JA1ABC K", 20, L"CQ DE JA1ABC K"},
    {"AfterTheLastBlank", L"CQ DE JA1ABC K", 10, L"CQ DE \r\r\nJA1ABC K"},
    {"ExactlyTheWidth", L"CQ DE", 5, L"CQ DE"},
    {"ALongWordIsCut", L"ABCDEFGHIJ", 4, L"ABCD\r\r\nEFGH\r\r\nIJ"},
    {"DoubleByteTakesTwoColumns", L"\x4E9C\x4E9C\x4E9C", 4, L"\x4E9C\x4E9C\r\r\n\x4E9C"},
    {"HalfWidthKanaTakesOne", L"\xFF76\xFF85\xFF76\xFF85", 4, L"\xFF76\xFF85\xFF76\xFF85"},
    {"EachParagraphOnItsOwn", L"AAAA BBBB\r\nCC DD", 5, L"AAAA \r\r\nBBBB\r\nCC DD"},
    {"ATagStaysWhole", L"ABC$R", 4, L"ABC\r\r\n$R"},
    {"ASurrogatePairStaysWhole", L"AB\xD83D\xDE00", 3, L"AB\r\r\n\xD83D\xDE00"},
    {"Empty", L"", 10, L""},
    {"OnlyLineEnds", L"\r\n\r\n", 10, L"\r\n\r\n"},
};

class SoftBreaks : public testing::TestWithParam<BreakCase>
{
};

TEST_P(SoftBreaks, CutLinesToTheWidthAndComeOutAgain)
{
    const BreakCase& c = GetParam();
    const std::wstring broken = WithSoftBreaks(c.text, c.nColumns);
    EXPECT_EQ(std::wstring(c.broken), broken);
    EXPECT_EQ(std::wstring(c.text), WithoutSoftBreaks(broken));
}

INSTANTIATE_TEST_SUITE_P(Texts, SoftBreaks, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

TEST(SoftBreaks, ALongParagraphHasNoLineWiderThanTheWidth)
{
    std::wstring text;
    for (int i = 0; i < 2000; ++i)
        text += i % 3 ? L"CQ DE JA1ABC " : L"\x65E5\x672C ";
    const std::wstring broken = WithSoftBreaks(text, 40);
    std::size_t lines = 0;
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t at = broken.find(kSoftBreak, from);
        const std::wstring_view line =
            std::wstring_view(broken).substr(from, at == std::wstring::npos ? std::wstring::npos : at - from);
        int columns = 0;
        for (wchar_t c : line)
            columns += ColumnsOf(c);
        EXPECT_LE(columns, 40);
        ++lines;
        if (at == std::wstring::npos)
            break;
        from = at + kSoftBreak.size();
    }
    EXPECT_EQ(lines - 1, CountSoftBreaks(broken));
    EXPECT_EQ(text, WithoutSoftBreaks(broken));
}

} // namespace
