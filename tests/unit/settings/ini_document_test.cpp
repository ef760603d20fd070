// Finding keys in a file and changing one key without disturbing anything else in it.
#include "settings/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using namespace std::string_literals;

struct FindCase
{
    std::string file;
    std::string section;
    std::string key;
    std::optional<std::string> expected; // nothing: the key reads as missing
};

TEST(IniDocument, FindsKeysByThePlatformsRules)
{
    const FindCase cases[] = {
        {"[K]\r\nk=v\r\n", "K", "k", "v"},
        {"[K]\r\nK=v\r\n", "k", "K", "v"},           // case of names
        {"[K]\r\n k = v \r\n", "K", "k", "v"},       // blanks around key and value
        {"[K]\r\n\tk\t=\tv\r\n", " K ", " k ", "v"}, // and around the asked names
        {" [ K ] x\r\nk=v\r\n", "K", "k", "v"},      // blanks in the header, text after it
        {"x[K]\r\nk=v\r\n", "K", "k", std::nullopt}, // not a header
        {"[K\r\nk=v\r\n", "K", "k", std::nullopt},   // no closing bracket: not a header
        {"[a]b]\r\nk=v\r\n", "a]b", "k", "v"},       // the last bracket closes
        {"[\x81]]\r\nk=v\r\n", "\x81]", "k", "v"},   // a double-byte character ending in "]"
        {"[K]\r\n;k=v\r\n", "K", ";k", "v"},         // no comment lines
        {"[K]\r\nk\r\n", "K", "k", std::nullopt},    // a key without "="
        {"[K]\r\nk=\r\n", "K", "k", ""},             // an empty value is a value
        {"[K]\r\nk=a=b\r\n", "K", "k", "a=b"},
        {"[K]\r\nk=v\r\nk=w\r\n", "K", "k", "v"},                 // the first key counts
        {"[K]\r\nk=v\r\n[K]\r\nj=x\r\n", "K", "j", std::nullopt}, // only the first section
        {"k=top\r\n[K]\r\nk=v\r\n", "", "k", "top"},              // lines before any header
        {"[K]\r\n[]\r\nk=v\r\n", "", "k", std::nullopt},          // "" is the part before the first header
        {"[K]\nk=v\n", "K", "k", "v"},                            // LF line ends
        {"[K]\rk=v\rj=w", "K", "j", "w"},                         // CR line ends, no end on the last line
        {"[K]\r\nk=a\0z\r\nj=2\r\n"s, "K", "j", "2"},             // a zero byte does not end the file
        {"[K]\r\nk\0x=v\r\n"s, "K", "k", "v"},
        {"\xef\xbb\xbf[K]\r\nk=v\r\n", "K", "k", "v"}, // a UTF-8 mark before the first header
        {"[K]\r\nk=\xb6\xc5 \x83\x4a\x83\x69\r\n", "K", "k", "\xb6\xc5 \x83\x4a\x83\x69"},
    };
    for (const FindCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.expected, IniDocument::Parse(c.file).Find(c.section, c.key));
    }
}

TEST(IniDocument, ReadsTypedValuesWithDefaults)
{
    IniDocument doc = IniDocument::Parse("[K]\r\nn=0x10\r\nq=\"\"\r\ne=\r\nb=MCAAPP\r\nbad=MCA\r\n");
    EXPECT_EQ(16, doc.ReadInt("K", "n", 7));
    EXPECT_EQ(7, doc.ReadInt("K", "q", 7)); // empty after the quotes
    EXPECT_EQ(7, doc.ReadInt("K", "e", 7));
    EXPECT_EQ(7, doc.ReadInt("K", "missing", 7));
    EXPECT_EQ("", doc.ReadText("K", "e", "d"));
    EXPECT_EQ("d", doc.ReadText("K", "missing", "d"));
    EXPECT_EQ(3u, doc.ReadBytes("K", "b").value().size());
    EXPECT_FALSE(doc.ReadBytes("K", "bad"));
    EXPECT_FALSE(doc.ReadBytes("K", "missing"));
}

TEST(IniDocument, ReadsAtMost4095Bytes)
{
    IniDocument doc = IniDocument::Parse("[K]\r\nk=" + std::string(5000, 'x') + "\r\n");
    EXPECT_EQ(4095u, doc.ReadText("K", "k", "").size());
}

TEST(IniDocument, ParseThenBytesGivesTheFileBack)
{
    const std::string files[] = {
        "",
        "[K]\r\nk=v",
        " [K] \n\n\r\r\n;c\r\nk = v \r\n[ToolBar-Bar0]\r\nBarID=130\r\n",
        "\xef\xbb\xbf\0[\x81]]\r\n"s,
    };
    for (const std::string& file : files)
        EXPECT_EQ(file, IniDocument::Parse(file).Bytes());
}

struct WriteCase
{
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

TEST(IniDocument, WriteChangesOnlyItsOwnLine)
{
    const WriteCase cases[] = {
        {"", "K", "k", "v", "[K]\r\nk=v\r\n"},
        {"[K]\r\nk=old\r\n", "K", "k", "new", "[K]\r\nk=new\r\n"},
        {"[K]\r\n k = old \r\n", "K", "k", "new", "[K]\r\n k =new\r\n"},
        {"[K]\r\nK=old\r\n", "k", "k", "new", "[K]\r\nK=new\r\n"},
        {"[K]\r\nk\r\n", "K", "k", "new", "[K]\r\nk=new\r\n"},
        {"[K]\r\nk=old\r\nk=dup\r\n", "K", "k", "new", "[K]\r\nk=new\r\nk=dup\r\n"},
        // a new key goes after the section's last line that is not blank
        {"[K]\r\nk=old\r\n;c\r\n\r\n[L]\r\nx=1\r\n", "K", "j", "new",
         "[K]\r\nk=old\r\n;c\r\nj=new\r\n\r\n[L]\r\nx=1\r\n"},
        {"[K]\nk=old", "K", "j", "new", "[K]\nk=old\r\nj=new\r\n"},
        {"[K]\r\n", "K", "j", "new", "[K]\r\nj=new\r\n"},
        {"[K]\r\nk=old\r\n[K]\r\nj=1\r\n", "K", "j", "new", "[K]\r\nk=old\r\nj=new\r\n[K]\r\nj=1\r\n"},
        // a new section at the end
        {"[K]\r\nk=old", "L", "j", "new", "[K]\r\nk=old\r\n[L]\r\nj=new\r\n"},
        {"\xef\xbb\xbf", "K", "k", "v", "\xef\xbb\xbf[K]\r\nk=v\r\n"},
        // the value is written as it is, only line breaks become spaces
        {"[K]\r\nk=old\r\n", "K", "k", "  sp  ", "[K]\r\nk=  sp  \r\n"},
        {"[K]\r\nk=old\r\n", "K", "k", "a\r\n[X]\r\ny=1", "[K]\r\nk=a [X] y=1\r\n"},
        {"[K]\r\nk=\xb1\xb2\r\n", "K", "k", "\x83\x41\xb3", "[K]\r\nk=\x83\x41\xb3\r\n"},
        {"[K]\r\nk=old\r\n", " K ", " k ", "v", "[K]\r\nk=v\r\n"},
    };
    for (const WriteCase& c : cases)
    {
        SCOPED_TRACE(c.before + " <- " + c.key + "=" + c.value);
        IniDocument doc = IniDocument::Parse(c.before);
        ASSERT_TRUE(doc.WriteText(c.section, c.key, c.value));
        EXPECT_EQ(c.after, doc.Bytes());
    }
}

TEST(IniDocument, NamesThatCannotBeReadBackAreRefused)
{
    const std::string before = "[K]\r\nk=v\r\n";
    const std::pair<std::string, std::string> names[] = {
        {"K", ""}, {"K", "  "}, {"K", "a=b"}, {"K", "[x]"}, {"K", "a\nb"}, {"K\r\n[L]", "k"}, {"K", "a\0b"s},
    };
    for (const auto& n : names)
    {
        SCOPED_TRACE(n.first + "/" + n.second);
        IniDocument doc = IniDocument::Parse(before);
        EXPECT_FALSE(doc.WriteText(n.first, n.second, "x"));
        EXPECT_EQ(before, doc.Bytes());
    }
}

TEST(IniDocument, WrittenValuesReadBackAsThePlatformWould)
{
    IniDocument doc;
    ASSERT_TRUE(doc.WriteText("Bank-A", "Fn01", "  CQ DE $M  "));
    ASSERT_TRUE(doc.WriteText("Bank-A", "Fn02", "\"quoted\""));
    ASSERT_TRUE(doc.WriteText("Bank-A", "Fn03", "line\r\nbreak"));
    ASSERT_TRUE(doc.WriteText("Bank-A", "Fn04", "\xba\xdd\xc6\xc1\xca")); // half-width katakana
    ASSERT_TRUE(doc.WriteInt("Keyer", "WPM", -12));
    IniDocument back = IniDocument::Parse(doc.Bytes());
    EXPECT_EQ("CQ DE $M", back.ReadText("Bank-A", "Fn01", ""));
    EXPECT_EQ("quoted", back.ReadText("Bank-A", "Fn02", ""));
    EXPECT_EQ("line break", back.ReadText("Bank-A", "Fn03", ""));
    EXPECT_EQ("\xba\xdd\xc6\xc1\xca", back.ReadText("Bank-A", "Fn04", ""));
    EXPECT_EQ(-12, back.ReadInt("Keyer", "WPM", 0));
    EXPECT_EQ("[Bank-A]", back.Bytes().substr(0, 8));
}

} // namespace
