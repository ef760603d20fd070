#include "cw/cp932_text.h"

namespace
{

// Bytes taken by the character starting at text[i]: 2 for a lead byte with its trail, else 1.
std::size_t CharLength(const std::string& text, std::size_t i)
{
    return IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

} // namespace

std::string ReplaceAllCp932(const std::string& text, const std::string& from, const std::string& to)
{
    // The log view may hold a whole log file: skip it quickly when the pattern is not there at all.
    if (from.empty() || text.find(from) == std::string::npos)
        return text;
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0; // text before this position is in result already
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == from[0] && text.compare(i, from.size(), from) == 0)
        {
            result.append(text, copied, i - copied);
            result += to;
            i += from.size();
            copied = i;
            continue;
        }
        i += CharLength(text, i);
    }
    result.append(text, copied, std::string::npos);
    return result;
}

std::string ToUpperCp932(const std::string& text)
{
    std::string result = text;
    std::size_t i = 0;
    while (i < result.size())
    {
        const unsigned char c = static_cast<unsigned char>(result[i]);
        const std::size_t n = CharLength(result, i);
        if (n == 2)
        {
            // Full-width small letters 0x8281..0x829A sit 0x21 above their capitals 0x8260..0x8279.
            const unsigned char trail = static_cast<unsigned char>(result[i + 1]);
            if (c == 0x82 && trail >= 0x81 && trail <= 0x9A)
                result[i + 1] = static_cast<char>(trail - 0x21);
        }
        else if (c >= 'a' && c <= 'z')
        {
            result[i] = static_cast<char>(c - 'a' + 'A');
        }
        i += n;
    }
    return result;
}
