#include "keyer/morse_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Element code from dots and dashes, built independently of the table.
unsigned char Encode(const std::string& elements)
{
    unsigned code = 0;
    int bit = 7;
    for (char e : elements)
        code |= (e == '-' ? 1u : 0u) << bit--;
    return static_cast<unsigned char>(code | (1u << bit));
}

struct Known
{
    unsigned char ch;
    const char* elements;
};

// International Morse for letters, digits and punctuation; Wabun for a sample of the kana and
// the six signs at the end of the table.
const Known kKnown[] = {
    {'A', ".-"},      {'B', "-..."},   {'C', "-.-."},    {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},     {'H', "...."},   {'I', ".."},      {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},      {'N', "-."},     {'O', "---"},     {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},     {'T', "-"},      {'U', "..-"},     {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},    {'Z', "--.."},   {'0', "-----"},   {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},   {'5', "....."},  {'6', "-...."},   {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'(', "-.--."},   {'+', ".-.-."},  {'=', "-...-"},   {'@', ".--.-."}, {'.', ".-.-.-"}, {',', "--..--"},
    {'/', "-..-."},   {'"', ".-..-."}, {'\'', ".----."}, {'?', "..--.."}, {'-', "-....-"}, {')', "-.--.-"},
    {':', "---..."},  {0xB1, "--.--"}, {0xB2, ".-"},     {0xB3, "..-"},   {0xB6, ".-.."},  {0xBB, "-.-.-"},
    {0xC0, "-."},     {0xC5, ".-."},   {0xCA, "-..."},   {0xCF, "-..-"},  {0xD4, ".--"},   {0xD7, "..."},
    {0xDC, "-.-"},    {0xA6, ".---"},  {0xDD, ".-.-."},  {0xB0, ".--.-"}, {0xDE, ".."},    {0xDF, "..--."},
    {0xA3, ".-.-.."},
};

// Bytes the keyer cannot be handed: the printable ASCII signs without a code, the kana block's
// punctuation and small kana, control characters, and the double-byte lead and other high bytes.
bool Refused(int b)
{
    const std::string signs = "!#$%&*;<>[\\]^_{|}~`";
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0xA0) || b >= 0xE0)
        return true;
    if (b == 0xA1 || b == 0xA2 || b == 0xA4 || b == 0xA5 || (b >= 0xA7 && b <= 0xAF))
        return true;
    return b < 0x80 && signs.find(static_cast<char>(b)) != std::string::npos;
}
} // namespace

TEST(MorseTable, KnownCharactersCarryTheirCodes)
{
    for (const Known& k : kKnown)
    {
        SCOPED_TRACE(testing::Message() << "char 0x" << std::hex << int(k.ch) << " " << k.elements);
        EXPECT_EQ(MorseCodeOf(k.ch), Encode(k.elements));
        EXPECT_EQ(MorseElementCount(MorseCodeOf(k.ch)), int(std::string(k.elements).size()));
    }
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_EQ(MorseCodeOf(c), MorseCodeOf(c - 'a' + 'A')) << c;
    EXPECT_EQ(MorseCodeOf(' '), kWordSpaceCode);
    EXPECT_EQ(MorseElementCount(0x80), 0);
    EXPECT_EQ(MorseElementCount(0x8B), 7); // BK
    EXPECT_EQ(MorseElementCount(0x00), -1);
}

TEST(MorseTable, EveryByteIsEitherSendableOrRefused)
{
    int nSendable = 0;
    for (int b = 0; b < 256; ++b)
    {
        SCOPED_TRACE(b);
        const bool bInTable = MorseCharIndex(static_cast<unsigned char>(b)) >= 0;
        EXPECT_NE(bInTable, Refused(b));
        nSendable += bInTable;
    }
    EXPECT_EQ(nSendable, kMorseTableSize); // so every character occurs once
}

TEST(MorseTable, OrderOfTheTables)
{
    EXPECT_EQ(MorseCharTable[0], 'A');
    EXPECT_EQ(MorseCharTable[26], 'a');
    EXPECT_EQ(MorseCharTable[52], '(');
    EXPECT_EQ(MorseCharTable[55], '0');
    EXPECT_EQ(MorseCharTable[66], ' ');
    EXPECT_EQ(MorseCharTable[76], 0xB1);
    EXPECT_EQ(MorseCharTable[119], 0xDC);
    EXPECT_EQ(MorseCharTable[120], 0xA6);
    EXPECT_EQ(MorseCharTable[125], 0xA3);
    for (int i = 0; i < kMorseTableSize; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GE(MorseElementCount(MorseCodeTable[i]), 0);
    }
}

TEST(MorseTable, DecodingPrefersTableOrder)
{
    EXPECT_EQ(MorseCharOf(0x60), 'A');  // not the kana I
    EXPECT_EQ(MorseCharOf(0xB4), '(');  // not the kana RU
    EXPECT_EQ(MorseCharOf(0x54), '+');  // not the kana N
    EXPECT_EQ(MorseCharOf(0xDC), 0xB1); // kana A
    EXPECT_EQ(MorseCharOf(0x80), ' ');
    EXPECT_EQ(MorseCharOf(0xFF), 0); // seven dashes: no character
}
