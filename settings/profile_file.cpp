#include "settings/profile_file.h"

#include "settings/file_replace.h"

IniDocument ProfileFile::Load() const
{
    std::string bytes;
    if (ReadWholeFile(m_strPath, bytes) != FileReadResult::Ok)
        return IniDocument();
    return IniDocument::Parse(bytes);
}

bool ProfileFile::LoadForWrite(IniDocument& doc) const
{
    std::string bytes;
    switch (ReadWholeFile(m_strPath, bytes))
    {
    case FileReadResult::Ok:
        doc = IniDocument::Parse(bytes);
        return true;
    case FileReadResult::Missing:
        doc = IniDocument();
        return true; // the first write creates the file
    case FileReadResult::Failed:
        break;
    }
    return false;
}

bool ProfileFile::Store(const IniDocument& doc)
{
    return ReplaceFileContents(m_strPath, doc.Bytes());
}

template <typename Change> bool ProfileFile::Modify(Change change)
{
    IniDocument doc;
    return LoadForWrite(doc) && change(doc) && Store(doc);
}

std::string ProfileFile::ReadText(const std::string& section, const std::string& key,
                                  const std::string& def) const
{
    return Load().ReadText(section, key, def);
}

int ProfileFile::ReadInt(const std::string& section, const std::string& key, int nDefault) const
{
    return Load().ReadInt(section, key, nDefault);
}

std::optional<std::vector<std::uint8_t>> ProfileFile::ReadBytes(const std::string& section,
                                                                const std::string& key) const
{
    return Load().ReadBytes(section, key);
}

bool ProfileFile::WriteText(const std::string& section, const std::string& key, const std::string& value)
{
    return Modify([&](IniDocument& doc) { return doc.WriteText(section, key, value); });
}

bool ProfileFile::WriteInt(const std::string& section, const std::string& key, int nValue)
{
    return Modify([&](IniDocument& doc) { return doc.WriteInt(section, key, nValue); });
}

bool ProfileFile::WriteBytes(const std::string& section, const std::string& key,
                             const std::vector<std::uint8_t>& bytes)
{
    return Modify([&](IniDocument& doc) { return doc.WriteBytes(section, key, bytes); });
}
