// The byte-level reading rules, with the platform's answers for each case (found by running its own
// private-profile functions on the same text), except numbers beyond int, which read as the default.
#include "settings/profile_text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace std::string_literals;

struct IntCase
{
    const char* text;
    int expected;
};

TEST(ProfileText, NumbersReadLikeThePlatform)
{
    const IntCase cases[] = {
        {"12abc", 12},
        {"-5", -5},
        {"+7", 7},
        {"0x10", 16},
        {"-0x10", -16},
        {"0X1F", 0}, // only a lower-case prefix counts
        {"0o17", 15},
        {"0b101", 5},
        {"0xg", 0},
        {"0x", 0},
        {"010", 10}, // a leading zero is not octal
        {"08", 8},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // Beyond int the key's default stands, where the platform would wrap modulo 2^32.
        {"2147483648", 77},
        {"4294967295", 77},
        {"4294967296", 77},
        {"99999999999", 77},
        {"99999999999999999999", 77},
        {"-2147483649", 77},
        {"0xffffffff", 77},
        {"0x7fffffff", 2147483647},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"1 2", 1},
        {"3.9", 3},
        {"1e3", 1},
        {"\x01\x1f 5", 5}, // control characters before the number are skipped
        {"   ", 0},        // not empty: no digits
        {"\x82\x4f", 0},   // a full-width digit is not a digit
    };
    for (const IntCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, ParseProfileInt(c.text, 77));
    }
    EXPECT_EQ(77, ParseProfileInt("", 77));
    // Only the first 29 characters are read as a number.
    EXPECT_EQ(5, ParseProfileInt(std::string(28, '0') + "5", 77));
    EXPECT_EQ(0, ParseProfileInt(std::string(29, '0') + "5", 77));
}

struct TextCase
{
    std::string stored;
    std::string expected;
};

TEST(ProfileText, StoredValuesLoseBlanksAndOnePairOfQuotes)
{
    const TextCase cases[] = {
        {"  abc  ", "abc"},
        {"\t\v\f\x1a"
         "abc\x1a",
         "abc"},
        {"\"abc\"", "abc"},
        {"'abc'", "abc"},
        {"\"abc'", "\"abc'"},
        {"\"", "\""},
        {"\"\"", ""},
        {"\" abc \"", " abc "},
        {" \" abc \" ", " abc "},
        {"\"a\"b\"", "a\"b"},
        {"\"abc\" x", "\"abc\" x"},
        {"\x81\x40v\x81\x40", "\x81\x40v\x81\x40"}, // the full-width space is text
        {"a \0z"s, "a "},                           // blanks go before the zero cut
        {" \0 x"s, ""},
        {"\"a\0b\""s, "\"a"}, // quotes after it
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(c.expected, CleanStoredValue(c.stored));
    }
}

TEST(ProfileText, DefaultsLoseTrailingSpacesAndQuotes)
{
    EXPECT_EQ("  def", CleanDefaultText("  def  "));
    EXPECT_EQ(" ", CleanDefaultText("  "));
    EXPECT_EQ("de f", CleanDefaultText("\"de f\""));
    EXPECT_EQ(" x ", CleanDefaultText("\" x \""));
    EXPECT_EQ("\t a\t", CleanDefaultText("\t a\t"));
    EXPECT_EQ("NOCALL/1", CleanDefaultText("NOCALL/1"));
}

TEST(ProfileText, TruncationNeverSplitsADoubleByteCharacter)
{
    EXPECT_EQ("abc", TruncateProfileText("abcdef", 3));
    EXPECT_EQ("\x82\xa0", TruncateProfileText("\x82\xa0\x82\xa2", 3));
    EXPECT_EQ("\xb1\xb2\xb3", TruncateProfileText("\xb1\xb2\xb3\xb4", 3)); // half-width kana are one byte
    std::string pairs;
    for (int i = 0; i < 2500; ++i)
        pairs += "\x82\xa0";
    EXPECT_EQ(4094u, TruncateProfileText(pairs, kProfileTextMax).size());
    EXPECT_EQ(4095u, TruncateProfileText("x" + pairs, kProfileTextMax).size());
}

TEST(ProfileText, NamesCompareWithoutCaseOfAsciiLettersOnly)
{
    EXPECT_TRUE(ProfileNamesEqual("keyer", "KEYER"));
    EXPECT_TRUE(ProfileNamesEqual("Bank-A", "bank-a"));
    EXPECT_FALSE(ProfileNamesEqual("\x82\x60", "\x82\x81")); // full-width A and a differ
    EXPECT_FALSE(ProfileNamesEqual("\x82\x41", "\x82\x61")); // a second byte is never folded
    EXPECT_EQ("K", ProfileName(" \tK\r\n"));
    EXPECT_EQ("k", ProfileName("k\0x"s));
}

TEST(ProfileText, WrittenValuesCannotStartANewLine)
{
    EXPECT_EQ("a [X] y=1", SanitizeValueForWrite("a\r\n[X]\r\ny=1"));
    EXPECT_EQ("a b c", SanitizeValueForWrite("a\nb\rc"));
    EXPECT_EQ("ab", SanitizeValueForWrite("ab\0\r\n[X]"s));
    EXPECT_EQ("  sp \"q\" ", SanitizeValueForWrite("  sp \"q\" "));
}

TEST(ProfileText, BytesAreTwoLettersLowNibbleFirst)
{
    EXPECT_EQ("MCAAPP", EncodeProfileBytes({0x2C, 0x00, 0xFF}));
    auto bytes = DecodeProfileBytes("MCAAPP");
    ASSERT_TRUE(bytes);
    EXPECT_EQ((std::vector<std::uint8_t>{0x2C, 0x00, 0xFF}), *bytes);
    EXPECT_FALSE(DecodeProfileBytes("MCA"));  // odd length
    EXPECT_FALSE(DecodeProfileBytes("MCAQ")); // a letter after P
    EXPECT_FALSE(DecodeProfileBytes("mc"));   // lower case
    EXPECT_TRUE(DecodeProfileBytes("").has_value());
}

} // namespace
