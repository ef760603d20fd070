#include "settings/ini_document.h"

#include "settings/profile_text.h"

namespace
{

const char kNewLine[] = "\r\n";
const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Position of the last "]" that is a character of its own (not the second byte of a double-byte one).
std::size_t FindLastCloseBracket(const std::string& text, std::size_t from)
{
    std::size_t found = std::string::npos;
    for (std::size_t i = from; i < text.size(); i += Cp932CharLength(text, i))
    {
        if (text[i] == ']')
            found = i;
    }
    return found;
}

// Not empty, no "=" or line break, and nothing a reader takes for a header or, at the top of the file,
// for the UTF-8 mark.
bool IsValidKey(const std::string& key)
{
    return !key.empty() && key[0] != '[' && key.compare(0, 3, kUtf8Bom) != 0 &&
           key.find_first_of("=\r\n") == std::string::npos;
}

bool IsValidSection(const std::string& section)
{
    return section.find_first_of("\r\n") == std::string::npos;
}

} // namespace

IniDocument IniDocument::Parse(const std::string& bytes)
{
    IniDocument doc;
    std::size_t pos = 0;
    if (bytes.compare(0, 3, kUtf8Bom) == 0)
    {
        pos = 3;
        doc.m_bUtf8Mark = true;
    }
    while (pos < bytes.size())
    {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
        {
            doc.m_lines.push_back(ParseLine(bytes.substr(pos), ""));
            break;
        }
        std::size_t next = end + 1;
        if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        doc.m_lines.push_back(ParseLine(bytes.substr(pos, end - pos), bytes.substr(end, next - end)));
        pos = next;
    }
    return doc;
}

IniDocument::Line IniDocument::ParseLine(std::string text, std::string eol)
{
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    const std::string trimmed = TrimProfileBlanks(line.text);
    if (trimmed.empty())
        return line;
    if (trimmed[0] == '[')
    {
        std::size_t close = FindLastCloseBracket(trimmed, 1);
        if (close != std::string::npos)
        {
            line.kind = LineKind::Section;
            line.name = ProfileName(trimmed.substr(1, close - 1));
            return line;
        }
    }
    line.kind = LineKind::Entry;
    std::size_t equals = line.text.find('=');
    line.bHasValue = equals != std::string::npos;
    line.name = ProfileName(line.text.substr(0, equals));
    return line;
}

std::string IniDocument::Bytes() const
{
    std::string bytes;
    if (m_bUtf8Mark)
        bytes = kUtf8Bom;
    for (const Line& line : m_lines)
        bytes += line.text + line.eol;
    return bytes;
}

std::optional<IniDocument::Range> IniDocument::FindSection(const std::string& name) const
{
    // The lines before the first header form a section without a name; only the first section of a
    // name counts, as the platform reads it.
    const std::string wanted = ProfileName(name);
    std::size_t first = 0;
    bool bMatch = wanted.empty();
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        if (m_lines[i].kind != LineKind::Section)
            continue;
        if (bMatch)
            return Range{first, i};
        bMatch = ProfileNamesEqual(m_lines[i].name, wanted);
        first = i + 1;
    }
    if (bMatch)
        return Range{first, m_lines.size()};
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKeyLine(const Range& range, const std::string& key) const
{
    const std::string wanted = ProfileName(key);
    for (std::size_t i = range.first; i < range.end; ++i)
    {
        if (m_lines[i].kind == LineKind::Entry && ProfileNamesEqual(m_lines[i].name, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Find(const std::string& section, const std::string& key) const
{
    std::optional<Range> range = FindSection(section);
    if (!range)
        return std::nullopt;
    std::optional<std::size_t> index = FindKeyLine(*range, key);
    if (!index || !m_lines[*index].bHasValue)
        return std::nullopt; // a key without "=" reads as missing
    const std::string& text = m_lines[*index].text;
    return TruncateProfileText(CleanStoredValue(text.substr(text.find('=') + 1)), kProfileTextMax);
}

std::string IniDocument::ReadText(const std::string& section, const std::string& key,
                                  const std::string& def) const
{
    std::optional<std::string> value = Find(section, key);
    return value ? *value : TruncateProfileText(CleanDefaultText(def), kProfileTextMax);
}

int IniDocument::ReadInt(const std::string& section, const std::string& key, int nDefault) const
{
    std::optional<std::string> value = Find(section, key);
    return value ? ParseProfileInt(*value, nDefault) : nDefault;
}

std::optional<std::vector<std::uint8_t>> IniDocument::ReadBytes(const std::string& section,
                                                                const std::string& key) const
{
    std::optional<std::string> value = Find(section, key);
    if (!value)
        return std::nullopt;
    return DecodeProfileBytes(*value);
}

void IniDocument::InsertLine(std::size_t pos, std::string text)
{
    // The line before must end, or the new one would join it.
    if (pos > 0 && m_lines[pos - 1].eol.empty())
        m_lines[pos - 1].eol = kNewLine;
    Line line = ParseLine(std::move(text), kNewLine);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
}

bool IniDocument::WriteText(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string sectionName = ProfileName(section);
    const std::string keyName = ProfileName(key);
    if (!IsValidKey(keyName) || !IsValidSection(sectionName) || section.find('\0') != std::string::npos ||
        key.find('\0') != std::string::npos)
        return false;
    const std::string stored = SanitizeValueForWrite(value);
    // The lines written must read back as this section and this key (a name ending in a lead byte, for
    // one, would swallow the closing bracket).
    const Line header = ParseLine("[" + sectionName + "]", "");
    const Line entry = ParseLine(keyName + "=" + stored, "");
    if (header.kind != LineKind::Section || !ProfileNamesEqual(header.name, sectionName) ||
        entry.kind != LineKind::Entry || !ProfileNamesEqual(entry.name, keyName))
        return false;

    std::optional<Range> range = FindSection(sectionName);
    if (!range)
    {
        // A new section at the end of the file.
        InsertLine(m_lines.size(), "[" + sectionName + "]");
        InsertLine(m_lines.size(), keyName + "=" + stored);
        return true;
    }
    if (std::optional<std::size_t> index = FindKeyLine(*range, keyName))
    {
        // Only the value changes: the key keeps its spelling and layout.
        Line& line = m_lines[*index];
        std::size_t equals = line.text.find('=');
        std::string head = equals == std::string::npos ? line.text + "=" : line.text.substr(0, equals + 1);
        line.text = head + stored;
        line.bHasValue = true;
        return true;
    }
    // A new key after the last non-blank line of the section.
    std::size_t pos = range->end;
    while (pos > range->first && m_lines[pos - 1].kind == LineKind::Blank)
        --pos;
    InsertLine(pos, keyName + "=" + stored);
    return true;
}

bool IniDocument::WriteInt(const std::string& section, const std::string& key, int nValue)
{
    return WriteText(section, key, std::to_string(nValue));
}

bool IniDocument::WriteBytes(const std::string& section, const std::string& key,
                             const std::vector<std::uint8_t>& bytes)
{
    return WriteText(section, key, EncodeProfileBytes(bytes));
}

bool IniDocument::RemoveKey(const std::string& section, const std::string& key)
{
    std::optional<Range> range = FindSection(section);
    if (!range)
        return false;
    std::optional<std::size_t> index = FindKeyLine(*range, key);
    if (!index)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

bool IniDocument::RemoveSection(const std::string& section)
{
    if (ProfileName(section).empty())
        return false;
    std::optional<Range> range = FindSection(section);
    if (!range)
        return false;
    // The header is the line just before the range.
    const std::size_t header = range->first - 1;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines)
    {
        if (line.kind == LineKind::Section)
            names.push_back(line.name);
    }
    return names;
}
