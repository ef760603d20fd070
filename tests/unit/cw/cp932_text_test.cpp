#include "cw/cp932_text.h"

#include <gtest/gtest.h>

namespace
{

struct ReplaceCase
{
    const char* name;
    std::string text, from, to, expected;
};

TEST(Cp932TextTest, ReplaceAllStartsOnlyOnCharacterBoundaries)
{
    const ReplaceCase cases[] = {
        {"every occurrence", "$C DE $C", "$C", "JA1ABC", "JA1ABC DE JA1ABC"},
        {"non-overlapping from the left", "aaa", "aa", "X", "Xa"},
        {"replacement not rescanned", "$C", "$C", "$C$C", "$C$C"},
        {"empty value removes", "5NN $R K", "$R", "", "5NN  K"},
        {"empty pattern changes nothing", "ABC", "", "X", "ABC"},
        {"full-width space",
         "A\x81\x40"
         "B",
         "\x81\x40", " ", "A B"},
        // 0x88 0x81 is one kanji; the 0x40 after it is a plain "@", not the end of a full-width space.
        {"trail 0x81 then 0x40", "\x88\x81\x40", "\x81\x40", " ", "\x88\x81\x40"},
        // ソ is 0x83 0x5C: its trail byte is the backslash, never matched alone.
        {"trail byte equal to a pattern", "\x83\x5C\\", "\\", "/", "\x83\x5C/"},
        {"pattern after a double-byte character", "\x8A\xBF$R", "$R", "599",
         "\x8A\xBF"
         "599"},
        {"half-width katakana are single bytes", "\xCE$R", "$R", "5",
         "\xCE"
         "5"},
        {"lone lead byte at the end", "AB\x88", "B\x88", "X", "AX"},
    };
    for (const ReplaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ReplaceAllCp932(c.text, c.from, c.to));
    }
}

TEST(Cp932TextTest, UpperCaseConvertsLettersAndDoubleByteCharactersAsUnits)
{
    const ReplaceCase cases[] = {
        {"single-byte letters", "cq de ja1abc [ar] $r", "", "", "CQ DE JA1ABC [AR] $R"},
        {"full-width small a and z", "\x82\x81\x82\x9A", "", "", "\x82\x60\x82\x79"},
        {"full-width capitals stay", "\x82\x60\x82\x79", "", "", "\x82\x60\x82\x79"},
        // ッ is 0x83 0x62: its trail byte looks like "b" and must stay.
        {"trail byte like a small letter", "\x83\x62", "", "", "\x83\x62"},
        {"half-width katakana stay", "[\xCE\xDA]\xB1", "", "", "[\xCE\xDA]\xB1"},
        {"other bytes stay", "\x7F\xFD\xFE\xFF{|}", "", "", "\x7F\xFD\xFE\xFF{|}"},
        {"lone lead byte at the end", "a\x82", "", "", "A\x82"},
    };
    for (const ReplaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ToUpperCp932(c.text));
    }
}

} // namespace
