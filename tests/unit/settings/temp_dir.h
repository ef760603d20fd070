// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>

class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        // Loops until create_directory makes a new directory; a false return means the random name
        // already exists, so another is drawn, while other failures throw.
        for (;;)
        {
            m_path = base / ("zelk-settings-" + std::to_string(random()) + std::to_string(random()));
            if (std::filesystem::create_directory(m_path))
                break;
        }
    }
    ~TempDir()
    {
        // The error_code overload keeps remove_all from throwing inside the destructor; a failed
        // removal is silently ignored.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted so no two objects remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::filesystem::path Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Returns an empty string when the file cannot be opened, so a missing file reads like an empty
// one.
inline std::string ReadBytesOf(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// If opening fails, nothing is written and no error is reported; otherwise existing content is
// replaced.
inline void WriteBytesTo(const std::string& path, const std::string& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
