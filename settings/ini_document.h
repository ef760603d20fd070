// One settings file held in memory as its lines, each kept byte for byte with its own line end, so that
// a write changes the one line of its key and nothing else: sections and keys that the program does not
// know (the bar layout, the recent-file list, anything an operator added) stay exactly as they were.
// Lookups follow the platform's private-profile rules (see profile_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IniDocument
{
public:
    IniDocument() = default;
    // Any bytes at all: nothing in them can make the parse fail.
    static IniDocument Parse(const std::string& bytes);
    // The file's bytes: the parsed lines unchanged, with the writes made since.
    std::string Bytes() const;

    // The stored value of a key after the read rules (blanks, zero byte, quotes; at most 4,095 bytes),
    // or nothing when the section or key is missing or the key's line has no "=".
    std::optional<std::string> Find(const std::string& section, const std::string& key) const;

    // Reads as the platform's private-profile functions read.
    std::string ReadText(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInt(const std::string& section, const std::string& key, int nDefault) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& section,
                                                       const std::string& key) const;

    // Writes the value in place of the key's first line, or as a new line at the end of the first section
    // of that name, or in a new section at the end of the file. False (and nothing changed) for a name
    // that could not be read back as itself: empty key, a key with "=" or starting with "[", a line break.
    bool WriteText(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInt(const std::string& section, const std::string& key, int nValue);
    bool WriteBytes(const std::string& section, const std::string& key,
                    const std::vector<std::uint8_t>& bytes);

    // Removes the key's line from the first section of that name, as writing no value does on the
    // platform. False when the section or key is missing.
    bool RemoveKey(const std::string& section, const std::string& key);
    // Removes the first section of that name: its header and every line up to the next header. False
    // when it is missing or the name is empty (the lines before the first header have no header).
    bool RemoveSection(const std::string& section);
    // The names of the sections in file order, as compared (trimmed), duplicates included.
    std::vector<std::string> SectionNames() const;

private:
    enum class LineKind
    {
        Blank,   // only blanks
        Section, // "[name]"
        Entry,   // anything else: a key, with or without "="
    };
    struct Line
    {
        std::string text; // without the line end
        std::string eol;  // "\r\n", "\n", "\r" or "" on a last line without one
        LineKind kind = LineKind::Blank;
        std::string name; // section or key name as compared (trimmed, cut at a zero byte)
        bool bHasValue = false;
    };
    struct Range
    {
        std::size_t first; // first line after the header (0 for the lines before any header)
        std::size_t end;   // the next header or the end
    };

    static Line ParseLine(std::string text, std::string eol);
    std::optional<Range> FindSection(const std::string& name) const;
    std::optional<std::size_t> FindKeyLine(const Range& range, const std::string& key) const;
    void InsertLine(std::size_t pos, std::string text);

    std::vector<Line> m_lines;
    bool m_bUtf8Mark = false; // a UTF-8 byte-order mark before the first line, kept as it was
};
