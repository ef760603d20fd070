// Removing keys and sections from a settings file, leaving every other line as it was.
#include "settings/ini_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(IniDocumentRemove, RemoveKeyTakesOnlyTheFirstMatchingLine)
{
    const struct
    {
        std::string file, section, key;
        bool bRemoved;
        std::string expected;
    } cases[] = {
        {"[A]\r\nk=1\r\nj=2\r\n", "A", "k", true, "[A]\r\nj=2\r\n"},
        {"[A]\r\nK = 1\r\nj=2\r\n", "a", " k", true, "[A]\r\nj=2\r\n"}, // names as the reader compares
        {"[A]\r\nk=1\r\nk=2\r\n", "A", "k", true, "[A]\r\nk=2\r\n"},    // the first one only
        {"[A]\r\nk\r\nj=2\r\n", "A", "k", true, "[A]\r\nj=2\r\n"},      // a key without "="
        {"[A]\r\nj=2\r\n[B]\r\nk=1\r\n", "A", "k", false, "[A]\r\nj=2\r\n[B]\r\nk=1\r\n"},
        {"[A]\r\nk=1\r\n", "B", "k", false, "[A]\r\nk=1\r\n"},
        {"k=0\r\n[A]\r\nk=1\r\n", "", "k", true, "[A]\r\nk=1\r\n"}, // before the first header
        {"[A]\nk=1\nj=2", "A", "j", true, "[A]\nk=1\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        IniDocument doc = IniDocument::Parse(c.file);
        EXPECT_EQ(c.bRemoved, doc.RemoveKey(c.section, c.key));
        EXPECT_EQ(c.expected, doc.Bytes());
    }
}

TEST(IniDocumentRemove, RemoveSectionTakesHeaderAndLinesUpToTheNextHeader)
{
    const struct
    {
        std::string file, section;
        bool bRemoved;
        std::string expected;
    } cases[] = {
        {"[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n", "A", true, "[B]\r\nb=2\r\n"},
        {"[A]\r\na=1\r\n[B]\r\nb=2\r\n", " b ", true, "[A]\r\na=1\r\n"},
        {"[A]\r\na=1\r\n[B]\r\nb=2\r\n[A]\r\nc=3\r\n", "a", true, "[B]\r\nb=2\r\n[A]\r\nc=3\r\n"},
        {"top=1\r\n[A]\r\na=1\r\n", "", false, "top=1\r\n[A]\r\na=1\r\n"}, // no header to remove
        {"[A]\r\na=1\r\n", "C", false, "[A]\r\na=1\r\n"},
        {"\xef\xbb\xbf[A]\r\na=1\r\n[B]\r\n", "A", true, "\xef\xbb\xbf[B]\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        IniDocument doc = IniDocument::Parse(c.file);
        EXPECT_EQ(c.bRemoved, doc.RemoveSection(c.section));
        EXPECT_EQ(c.expected, doc.Bytes());
    }
}

TEST(IniDocumentRemove, WritingAfterRemovalStillWorks)
{
    IniDocument doc = IniDocument::Parse("[A]\r\na=1\r\n[B]\r\nb=2");
    ASSERT_TRUE(doc.RemoveSection("A"));
    ASSERT_TRUE(doc.WriteText("A", "x", "y"));
    ASSERT_TRUE(doc.WriteText("B", "c", "3"));
    EXPECT_EQ("[B]\r\nb=2\r\nc=3\r\n[A]\r\nx=y\r\n", doc.Bytes());
    EXPECT_EQ("y", doc.ReadText("A", "x", ""));
}

TEST(IniDocumentRemove, SectionNamesInFileOrder)
{
    IniDocument doc = IniDocument::Parse("k=1\r\n[ A ]\r\n[B]\r\nx\r\n[A]\r\n");
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A"}), doc.SectionNames());
    EXPECT_TRUE(IniDocument().SectionNames().empty());
}

} // namespace
