// The settings file on disk. Every read looks at the file as it is now, every write reaches the file
// before it returns, and nothing is cached between calls. A write reads the file, changes its one line
// and replaces the whole file safely (file_replace.h); several writes that belong together can be made
// on one IniDocument and stored in one replace.
#pragma once

#include "settings/ini_document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ProfileFile
{
public:
    explicit ProfileFile(std::string path) : m_strPath(std::move(path)) {}

    const std::string& Path() const { return m_strPath; }

    enum class State
    {
        Ok,      // read, or missing (a first start: the first write creates it)
        Failed,  // it exists but could not be read (a folder, too large, no rights)
        Unicode, // UTF-16 text with its byte-order mark, which this store neither reads nor writes
    };
    // What a load of the file finds now.
    State Check() const;

    // The file as it is now; a missing or unreadable file reads as an empty one (every key its default).
    IniDocument Load() const;
    // The file for changing (an empty document when there is none yet): false, doc untouched, when it
    // exists but cannot be read or is UTF-16, so that a write never replaces a file whose other sections it
    // could not see, and a load can tell defaults of a first start from defaults of a failed read.
    bool LoadForWrite(IniDocument& doc) const;
    // Replaces the file with the document; false (the old file whole) on any failure.
    bool Store(const IniDocument& doc);

    std::string ReadText(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInt(const std::string& section, const std::string& key, int nDefault) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& section,
                                                       const std::string& key) const;

    bool WriteText(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInt(const std::string& section, const std::string& key, int nValue);
    bool WriteBytes(const std::string& section, const std::string& key,
                    const std::vector<std::uint8_t>& bytes);

private:
    template <typename Change> bool Modify(Change change);
    State Read(IniDocument& doc) const;

    std::string m_strPath;
};
