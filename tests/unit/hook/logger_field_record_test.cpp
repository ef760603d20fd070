#include "hook/logger_field_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

LoggerFieldRecord Parse(const std::string& text)
{
    return ParseLoggerFieldRecord(text.data(), text.size());
}

struct FormatCase
{
    const char* name;
    LoggerFieldValues values;
    std::size_t field5Limit;
    std::string expected;
};

LoggerFieldValues Values(std::string call, std::string rst, std::string mode, std::string f4, std::string f5,
                         unsigned check, unsigned key, std::int16_t shift, std::int16_t ctrl,
                         std::int16_t alt, int left, int bottom, int focus)
{
    LoggerFieldValues v;
    v.call = call;
    v.rst = rst;
    v.mode = mode;
    v.field4 = f4;
    v.field5 = f5;
    v.checkState = check;
    v.keyCode = key;
    v.shiftState = shift;
    v.ctrlState = ctrl;
    v.altState = alt;
    v.windowLeft = left;
    v.windowBottom = bottom;
    v.focusCode = focus;
    return v;
}

const std::string k40(40, 'A');
const std::string k70(70, 'b');
const std::string k130(130, 'c');

TEST(LoggerFieldRecordFormat, Table)
{
    const std::vector<FormatCase> cases = {
        {"all up, F2", Values("JA1ABC", "599", "CW", "25", "", 0, 0x71, 0, 0, 0, 100, 700, 1), 63,
         "JA1ABC|599|CW|25||0|71|0|0|0|100|700|1|"},
        {"toggle bits show as 1", Values("K1", "", "", "", "", 0, 0, 1, 0, 1, 0, 0, 0), 63,
         "K1|||||0|0|1|0|1|0|0|0|"},
        {"pressed keys widen to eight digits",
         Values("K1", "", "", "", "", 0, 0x74, -128, -127, -128, 0, 0, 0), 63,
         "K1|||||0|74|FFFFFF80|FFFFFF81|FFFFFF80|0|0|0|"},
        {"negative window edges and check state",
         Values("", "59", "", "", "", 2, 0x3B, 0, 0, 0, -32000, -31000, 6), 127,
         "|59||||2|3B|0|0|0|-32000|-31000|6|"},
        {"texts cut at their limits", Values(k40, k40, k40, k70, k70, 0, 0, 0, 0, 0, 0, 0, 0), 63,
         (std::string(31, 'A') + "|" + std::string(15, 'A') + "|" + std::string(15, 'A') + "|" +
          std::string(63, 'b') + "|" + std::string(63, 'b') + "|0|0|0|0|0|0|0|0|")},
        {"remark of the second logger keeps 127 bytes",
         Values("K1", "", "", "", k130, 1, 0, 0, 0, 0, 0, 0, 0), 127,
         ("K1||||" + std::string(127, 'c') + "|1|0|0|0|0|0|0|0|")},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FormatLoggerFieldRecord(c.values, c.field5Limit));
    }
}

TEST(LoggerFieldRecordFormat, CallSignOfFortyCharactersKeepsFirst31Bytes)
{
    std::string call = "JA1ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string record = FormatLoggerFieldRecord(Values(call, "", "", "", "", 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(call.substr(0, 31), Parse(record)[Call]);
}

TEST(LoggerFieldRecordFormat, DoubleByteCharacterCutAtLimitIsDroppedWhole)
{
    // 14 single bytes then "設" (0x90 0xDD): byte 15 is the lead byte, the trail would be byte 16.
    std::string rst = std::string(14, '5') + "\x90\xdd";
    std::string record = FormatLoggerFieldRecord(Values("K1", rst, "", "", "", 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(std::string(14, '5'), Parse(record)[Rst]);
    // A half-width katakana is one byte and stays.
    rst = std::string(14, '5') + "\xb1";
    record = FormatLoggerFieldRecord(Values("K1", rst, "", "", "", 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(rst, Parse(record)[Rst]);
}

TEST(Cp932Cut, KeepsWholeCharactersWithinTheLimit)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"fits", "abc", 5, "abc"},
        {"cut single bytes", "abcdef", 4, "abcd"},
        {"double-byte character across the limit is dropped", "ab\x93\xfa", 3, "ab"},
        {"double-byte character ending at the limit stays", "ab\x93\xfa", 4, "ab\x93\xfa"},
        // A trail byte may look like a lead byte: only the position from the start tells.
        {"trail byte in the lead range", "\x81\x81\x81\x81x", 4, "\x81\x81\x81\x81"},
        {"trail byte in the lead range, cut", "\x81\x81\x81\x81x", 3, "\x81\x81"},
        {"lone lead byte at the end of the text", "ab\x93", 9, "ab"},
        {"half-width katakana are single bytes", "\xb1\xb2\xdf", 2, "\xb1\xb2"},
        {"stops at a NUL byte", std::string("ab\0cd", 5), 9, "ab"},
        {"limit zero", "abc", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, CutCp932(c.text, c.limit));
    }
}

TEST(LoggerFieldRecordFormat, TripleBarRecordsAreNotWorthSending)
{
    EXPECT_FALSE(IsLoggerFieldRecordWorthSending(
        FormatLoggerFieldRecord(Values("", "", "", "25", "x", 0, 0x70, 0, 0, 0, 0, 0, 1))));
    EXPECT_TRUE(IsLoggerFieldRecordWorthSending(
        FormatLoggerFieldRecord(Values("", "", "CW", "", "", 0, 0x70, 0, 0, 0, 0, 0, 1))));
    EXPECT_TRUE(IsLoggerFieldRecordWorthSending("K1||"));
    EXPECT_FALSE(IsLoggerFieldRecordWorthSending("|||"));
}

struct ParseCase
{
    const char* name;
    std::string text;
    std::vector<std::string> fields; // the first fields; the rest must be empty
};

TEST(LoggerFieldRecordParse, Table)
{
    const std::vector<ParseCase> cases = {
        {"full record",
         "JA1ABC|599|CW|25|hi|0|71|FFFFFF80|0|1|100|700|1|",
         {"JA1ABC", "599", "CW", "25", "hi", "0", "71", "FFFFFF80", "0", "1", "100", "700", "1"}},
        {"CQ machine record",
         "|a|a|a|a|a|a|a|a|a|a|a|9|",
         {"", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "9"}},
        {"empty", "", {}},
        {"no bar at all", "JA1ABC", {"JA1ABC"}},
        {"missing fields are empty", "K1|59|", {"K1", "59"}},
        {"last field without bar",
         "1|2|3|4|5|6|7|8|9|10|11|12|13",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}},
        {"after the 13th bar is ignored",
         "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}},
        {"double-byte text passes through", "\x90\xdd\x92\xe8|||", {"\x90\xdd\x92\xe8"}},
        {"NUL bytes are data", std::string("a\0b|c", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoggerFieldRecord r = Parse(c.text);
        for (int i = 0; i < kLoggerFieldCount; ++i)
        {
            std::string expected = i < static_cast<int>(c.fields.size()) ? c.fields[i] : std::string();
            EXPECT_EQ(expected, r.fields[i]) << "field " << i + 1;
        }
    }
}

TEST(LoggerFieldRecordParse, ReadsOnlyTheGivenSize)
{
    const char text[] = "K1|599|CW|";
    LoggerFieldRecord r = ParseLoggerFieldRecord(text, 5); // "K1|59"
    EXPECT_EQ("K1", r[Call]);
    EXPECT_EQ("59", r[Rst]);
    EXPECT_EQ("", r[Mode]);
    EXPECT_EQ("", ParseLoggerFieldRecord(nullptr, 0)[Call]);
}

TEST(LoggerFieldRecordParse, RoundTripsWhatTheFormatterWrites)
{
    LoggerFieldValues v = Values("JA1ABC", "599", "CW", "25", "rem", 1, 0x7B, -127, 1, 0, -5, 1024, 10);
    LoggerFieldRecord r = Parse(FormatLoggerFieldRecord(v));
    EXPECT_EQ("JA1ABC", r[Call]);
    EXPECT_EQ("rem", r[Field5]);
    EXPECT_EQ("1", r[CheckState]);
    EXPECT_EQ("7B", r[KeyCode]);
    EXPECT_TRUE(IsLoggerModifierDown(r[ShiftState]));
    EXPECT_FALSE(IsLoggerModifierDown(r[CtrlState]));
    EXPECT_EQ("-5", r[WindowLeft]);
    EXPECT_EQ("1024", r[WindowBottom]);
    EXPECT_EQ("10", r[FocusCode]);
}

} // namespace
