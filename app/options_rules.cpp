#include "app/options_rules.h"

#include "app/frame_options.h"
#include "settings/profile_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

// 正の整数を入力してください。
const char kMsgPositiveInteger[] = "\x90\xB3\x82\xCC\x90\xAE\x90\x94\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4"
                                   "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 数字を入力してください。
const char kMsgNumber[] = "\x90\x94\x8E\x9A\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
                          "\x82\xA2\x81\x42";
// %1 から %2 までの整数を入力してください。
const char kMsgIntRange[] = "%1 \x82\xA9\x82\xE7 %2 \x82\xDC\x82\xC5\x82\xCC\x90\xAE\x90\x94\x82\xF0\x93\xFC"
                            "\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// %1 から %2 までの数字を入力してください。
const char kMsgRealRange[] = "%1 \x82\xA9\x82\xE7 %2 \x82\xDC\x82\xC5\x82\xCC\x90\x94\x8E\x9A\x82\xF0\x93\xFC"
                             "\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// %1 文字以内で入力してください。
const char kMsgMaxChars[] = "%1 \x95\xB6\x8E\x9A\x88\xC8\x93\xE0\x82\xC5\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82"
                            "\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

const char* const kPitchTexts[kPitchCount] = {"3906", "1953", "1302", "977", "781", "651", "558",
                                              "488",  "434",  "391",  "355", "326", "300"};

std::string FormatMessage2(const char* templ, const std::string& a1, const std::string& a2)
{
    // The templates are code page 932, but "%" never occurs as the second byte of a double-byte
    // character (those start at 0x40), so a byte scan finds only real place holders.
    std::string out;
    for (const char* p = templ; *p; ++p)
    {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2'))
        {
            out += p[1] == '1' ? a1 : a2;
            ++p;
        }
        else
            out += *p;
    }
    return out;
}

namespace
{
bool IsFieldBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<unsigned> ParseUnsignedField(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsFieldBlank(text[i]))
        ++i;
    if (i == n || !IsDigit(text[i]))
        return std::nullopt;
    unsigned value = 0;
    for (; i < n && IsDigit(text[i]); ++i)
    {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        value = value > (UINT_MAX - digit) / 10 ? UINT_MAX : value * 10 + digit;
    }
    while (i < n && IsFieldBlank(text[i]))
        ++i;
    if (i != n)
        return std::nullopt;
    return value;
}

std::optional<double> ParseRealField(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsFieldBlank(text[i]))
        ++i;
    bool bNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    const std::size_t start = i;
    // The decimal power of the leading digit, to tell a number too large from one too small when the
    // conversion cannot hold it.
    long nMagnitude = 0;
    bool bNonZeroSeen = false;
    std::size_t nDigits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++nDigits)
    {
        bNonZeroSeen = bNonZeroSeen || text[i] != '0';
        if (bNonZeroSeen && nMagnitude < LONG_MAX / 2)
            ++nMagnitude;
    }
    if (i < n && text[i] == '.')
    {
        for (++i; i < n && IsDigit(text[i]); ++i, ++nDigits)
        {
            if (!bNonZeroSeen && text[i] == '0' && nMagnitude > LONG_MIN / 2)
                --nMagnitude;
            bNonZeroSeen = bNonZeroSeen || text[i] != '0';
        }
    }
    if (nDigits == 0)
        return std::nullopt;
    long nExponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E'))
    {
        std::size_t j = i + 1;
        bool bExpNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            bExpNegative = text[j++] == '-';
        if (j < n && IsDigit(text[j]))
        {
            for (; j < n && IsDigit(text[j]); ++j)
                nExponent = nExponent > LONG_MAX / 20 ? LONG_MAX / 2 : nExponent * 10 + (text[j] - '0');
            if (bExpNegative)
                nExponent = -nExponent;
            i = j;
        }
        // An "e" without digits is not part of the number and fails below as a stray character.
    }
    const std::size_t end = i;
    while (i < n && IsFieldBlank(text[i]))
        ++i;
    if (i != n)
        return std::nullopt;

    double value = 0.0;
    const std::from_chars_result r =
        std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        value = bNonZeroSeen && nMagnitude + nExponent > 0 ? HUGE_VAL : 0.0;
    else if (r.ec != std::errc() || r.ptr != text.data() + end)
        return std::nullopt;
    return bNegative ? -value : value;
}

FieldResult TakeUnsignedField(const std::string& text, unsigned nMin, unsigned nMax, unsigned& nValue)
{
    const std::optional<unsigned> value = ParseUnsignedField(text);
    if (!value)
        return FieldResult{false, kMsgPositiveInteger};
    if (*value < nMin || *value > nMax)
        return FieldResult{false, FormatMessage2(kMsgIntRange, std::to_string(nMin), std::to_string(nMax))};
    nValue = *value;
    return FieldResult{};
}

FieldResult TakeRealField(const std::string& text, double dMin, double dMax, double& dValue)
{
    const std::optional<double> value = ParseRealField(text);
    if (!value)
        return FieldResult{false, kMsgNumber};
    if (!(*value >= dMin && *value <= dMax))
        return FieldResult{false,
                           FormatMessage2(kMsgRealRange, FormatRealField(dMin), FormatRealField(dMax))};
    dValue = *value;
    return FieldResult{};
}

FieldResult CheckMaxBytes(const std::string& text, std::size_t nMax)
{
    if (text.size() > nMax)
        return FieldResult{false, FormatMessage2(kMsgMaxChars, std::to_string(nMax), std::string())};
    return FieldResult{};
}

std::string FormatIntField(int nValue)
{
    return std::to_string(nValue);
}

std::string FormatRealField(double dValue)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", dValue);
    return buffer;
}

int PitchSelection(int nToneLevel)
{
    return nToneLevel >= 0 && nToneLevel < kPitchCount ? nToneLevel : -1;
}

MemoryPageCopy::MemoryPageCopy(const FrameState& state)
{
    for (int nBank = 0; nBank < 2; ++nBank)
        for (int i = 0; i < kMemoriesPerBank; ++i)
            m_entries[nBank * kMemoriesPerBank + i] = GetMemory(state, nBank, i);
}

const std::string& MemoryPageCopy::Entry(int nBank, int nIndex) const
{
    return m_entries[nBank * kMemoriesPerBank + nIndex];
}

MemoryBank MemoryPageCopy::Shown() const
{
    MemoryBank bank;
    const int nBank = m_bShowsBankA ? 0 : 1;
    for (int i = 0; i < kMemoriesPerBank; ++i)
        bank[i] = Entry(nBank, i);
    return bank;
}

std::optional<MemoryBank> MemoryPageCopy::ClickBankA(const MemoryBank& edits)
{
    if (m_bShowsBankA)
        return std::nullopt;
    for (int i = 0; i < kMemoriesPerBank; ++i)
        m_entries[kMemoriesPerBank + i] = edits[i];
    m_bShowsBankA = true;
    return Shown();
}

std::optional<MemoryBank> MemoryPageCopy::ClickBankB(const MemoryBank& edits)
{
    if (!m_bShowsBankA)
        return std::nullopt;
    for (int i = 0; i < kMemoriesPerBank; ++i)
        m_entries[i] = edits[i];
    m_bShowsBankA = false;
    return Shown();
}

MemoryBank MemoryPageCopy::TakeEditsAndSwitch(const MemoryBank& edits)
{
    return m_bShowsBankA ? *ClickBankB(edits) : *ClickBankA(edits);
}

std::array<MemorySlot, kMemoryCount> MemoryStoreOrder()
{
    std::array<MemorySlot, kMemoryCount> order;
    for (int i = 0; i < kMemoriesPerBank; ++i)
        for (int nBank = 0; nBank < 2; ++nBank)
            order[i * 2 + nBank] = MemorySlot{nBank, i};
    return order;
}
