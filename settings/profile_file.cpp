#include "settings/profile_file.h"

#include "settings/file_replace.h"

namespace
{
// Notepad's "Unicode" and "Unicode big endian": the platform's own reader would take these as UTF-16;
// read as code page 932 every key would be missed, and a write would add code page 932 lines to a
// UTF-16 file.
bool IsUtf16WithMark(const std::string& bytes)
{
    return bytes.size() >= 2 &&
           ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}
} // namespace

ProfileFile::State ProfileFile::Read(IniDocument& doc) const
{
    std::string bytes;
    switch (ReadWholeFile(m_strPath, bytes))
    {
    case FileReadResult::Ok:
        if (IsUtf16WithMark(bytes))
            return State::Unicode;
        doc = IniDocument::Parse(bytes);
        return State::Ok;
    case FileReadResult::Missing:
        doc = IniDocument();
        return State::Ok; // the first write creates the file
    case FileReadResult::Failed:
        break;
    }
    return State::Failed;
}

ProfileFile::State ProfileFile::Check() const
{
    IniDocument doc;
    return Read(doc);
}

IniDocument ProfileFile::Load() const
{
    IniDocument doc;
    return Read(doc) == State::Ok ? doc : IniDocument();
}

bool ProfileFile::LoadForWrite(IniDocument& doc) const
{
    IniDocument read;
    if (Read(read) != State::Ok)
        return false;
    doc = std::move(read);
    return true;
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
