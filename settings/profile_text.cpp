#include "settings/profile_text.h"

#include "common/cp932_bytes.h"

#include <climits>

namespace
{

bool IsAsciiUpper(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}
unsigned char FoldAscii(unsigned char c)
{
    return IsAsciiUpper(c) ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
bool IsNameBlank(unsigned char c)
{
    return IsProfileBlank(c) || c == '\r' || c == '\n';
}

// The text without the bytes that isBlank accepts at either end.
template <typename IsBlank> std::string TrimWhere(const std::string& text, IsBlank isBlank)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isBlank(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string CutAtZero(const std::string& text)
{
    std::size_t zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
}

std::string StripMatchingQuotes(const std::string& text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

int DigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

} // namespace

bool IsProfileBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A;
}

std::size_t Cp932CharLength(const std::string& text, std::size_t pos)
{
    if (pos + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[pos])) &&
        IsCp932TrailByte(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

std::string TrimProfileBlanks(const std::string& text)
{
    return TrimWhere(text, IsProfileBlank);
}

std::string ProfileName(const std::string& name)
{
    return TrimWhere(CutAtZero(name), IsNameBlank);
}

bool ProfileNamesEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    while (i < a.size())
    {
        std::size_t n = Cp932CharLength(a, i);
        if (n != Cp932CharLength(b, i))
            return false;
        if (n == 2)
        {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        }
        else if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
        i += n;
    }
    return true;
}

std::string CleanStoredValue(const std::string& stored)
{
    // Blanks go first (a zero byte inside stays part of the value until then), then the zero cut, then
    // the quotes: the order the platform's reader follows.
    return StripMatchingQuotes(CutAtZero(TrimProfileBlanks(stored)));
}

std::string CleanDefaultText(const std::string& def)
{
    std::string text = CutAtZero(def);
    while (text.size() > 1 && text.back() == ' ')
        text.pop_back();
    return StripMatchingQuotes(text);
}

std::string TruncateProfileText(const std::string& text, std::size_t nMax)
{
    if (text.size() <= nMax)
        return text;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t n = Cp932CharLength(text, pos);
        if (pos + n > nMax)
            break;
        pos += n;
    }
    return text.substr(0, pos);
}

int ParseProfileInt(const std::string& text, int nDefault)
{
    if (text.empty())
        return nDefault;
    const std::string digits = text.substr(0, kProfileNumberMax);
    std::size_t i = 0;
    while (i < digits.size() && static_cast<unsigned char>(digits[i]) <= ' ')
        ++i;
    bool bNegative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+'))
    {
        bNegative = digits[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < digits.size() && digits[i] == '0')
    {
        switch (digits[i + 1])
        {
        case 'x':
            base = 16;
            break;
        case 'o':
            base = 8;
            break;
        case 'b':
            base = 2;
            break;
        default:
            break;
        }
        if (base != 10)
            i += 2;
    }
    // A number beyond the range of int is no value the program wrote: the key's default stands for it,
    // rather than the remainder the platform's 32-bit arithmetic would leave.
    const std::int64_t nLimit = bNegative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < digits.size(); ++i)
    {
        int d = DigitValue(static_cast<unsigned char>(digits[i]));
        if (d >= static_cast<int>(base))
            break;
        value = value * base + d;
        if (value > nLimit)
            return nDefault;
    }
    return static_cast<int>(bNegative ? -value : value);
}

std::string SanitizeValueForWrite(const std::string& value)
{
    const std::string cut = CutAtZero(value);
    std::string out;
    out.reserve(cut.size());
    for (std::size_t i = 0; i < cut.size(); ++i)
    {
        if (cut[i] == '\r' || cut[i] == '\n')
        {
            if (cut[i] == '\r' && i + 1 < cut.size() && cut[i + 1] == '\n')
                ++i;
            out += ' ';
        }
        else
            out += cut[i];
    }
    return out;
}

std::string EncodeProfileBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes)
    {
        text += static_cast<char>('A' + (b & 0x0F));
        text += static_cast<char>('A' + (b >> 4));
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> DecodeProfileBytes(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        const int low = text[i] - 'A';
        const int high = text[i + 1] - 'A';
        if (low < 0 || low > 15 || high < 0 || high > 15)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}
