#include "settings/file_replace.h"

#include <cstdio>

namespace
{

const char kPrefix[] = "~ZL";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;

// FNV-1a, 64 bits.
class Hash
{
public:
    void Add(const void* data, std::size_t n)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            m_h = (m_h ^ p[i]) * 0x100000001B3ull;
    }
    std::uint64_t Value() const { return m_h; }

private:
    std::uint64_t m_h = 0xCBF29CE484222325ull;
};

// The hash of size and head that every try's name derives from.
std::uint32_t BaseHash(std::uint64_t nSize, const std::string& head)
{
    Hash h;
    h.Add("ZelkL32 temporary file", 22);
    unsigned char size[8];
    for (int i = 0; i < 8; ++i)
        size[i] = static_cast<unsigned char>(nSize >> (8 * i));
    h.Add(size, sizeof size);
    h.Add(head.data(), head.size() < kTemporaryNameHead ? head.size() : kTemporaryNameHead);
    return static_cast<std::uint32_t>(h.Value() ^ (h.Value() >> 32));
}

std::string NameOf(std::uint32_t nBase, unsigned nTry)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%08X", kPrefix, static_cast<unsigned>(nBase ^ (nTry * 0x9E3779B9u)));
    return name;
}

} // namespace

FileReadResult ReadAllChunks(const std::function<long long(char*, std::size_t)>& readSome, std::string& bytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;)
    {
        const long long n = readSome(buffer, sizeof buffer);
        if (n == 0)
            return FileReadResult::Ok;
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxFileBytes)
        {
            bytes.clear();
            return FileReadResult::Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string TemporaryNameFor(std::uint64_t nSize, const std::string& head, unsigned nTry)
{
    return NameOf(BaseHash(nSize, head), nTry);
}

std::string TemporaryPathFor(const std::string& path, const std::string& bytes, unsigned nTry)
{
    const std::size_t slash = path.find_last_of("\\/");
    std::string temp = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return temp + TemporaryNameFor(bytes.size(), bytes, nTry);
}

bool IsTemporaryFileName(const std::string& name)
{
    if (name.size() != kTemporaryNameLength || name.compare(0, kPrefixLength, kPrefix) != 0)
        return false;
    for (std::size_t i = kPrefixLength; i < name.size(); ++i)
    {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

bool IsOwnTemporaryFile(const std::string& name, std::uint64_t nSize, const std::string& head)
{
    if (!IsTemporaryFileName(name))
        return false;
    const std::uint32_t nBase = BaseHash(nSize, head);
    for (unsigned n = 0; n < kTemporaryNameTries; ++n)
    {
        if (NameOf(nBase, n) == name)
            return true;
    }
    return false;
}
