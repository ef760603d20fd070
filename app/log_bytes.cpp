#include "app/log_bytes.h"

#include "common/cp932_bytes.h"
#include "settings/profile_text.h"

#include <algorithm>

namespace
{

// The start of each character: a lead byte with a trail byte after it is one; any other byte is one.
std::vector<std::size_t> CharacterStarts(std::string_view bytes)
{
    std::vector<std::size_t> starts;
    starts.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();)
    {
        starts.push_back(i);
        const bool bPair = IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() &&
                           IsCp932TrailByte(static_cast<unsigned char>(bytes[i + 1]));
        i += bPair ? 2 : 1;
    }
    return starts;
}

} // namespace

void LogBytes::Clear()
{
    m_bytes.clear();
    m_text.clear();
    m_offsets.assign(1, 0);
    m_odd.clear();
}

void LogBytes::Load(std::string bytes, const Decode& decode)
{
    Clear();
    m_bytes = std::move(bytes);
    const std::vector<std::size_t> starts = CharacterStarts(m_bytes);
    // Most files decode whole, one unit for each character, and hold no NUL.
    std::wstring whole;
    if (decode(m_bytes, whole) && whole.size() == starts.size() && whole.find(L'\0') == std::wstring::npos)
    {
        m_text = std::move(whole);
        m_offsets = starts;
        m_offsets.push_back(m_bytes.size());
        return;
    }
    m_text.reserve(starts.size());
    m_offsets.clear();
    m_offsets.reserve(starts.size() + 1);
    std::wstring one;
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : m_bytes.size();
        const std::string_view character(m_bytes.data() + starts[i], end - starts[i]);
        one.clear();
        if (decode(character, one) && one.size() == 1 && one[0] != L'\0')
        {
            m_offsets.push_back(starts[i]);
            m_text += one;
            continue;
        }
        for (std::size_t b = starts[i]; b < end; ++b)
        {
            m_odd.push_back(m_text.size());
            m_offsets.push_back(b);
            m_text += kOddByteStandIn;
        }
    }
    m_offsets.push_back(m_bytes.size());
}

std::string LogBytes::BytesFor(std::wstring_view text, const Encode& encode, bool& bLosesOdd) const
{
    const std::size_t n = m_text.size();
    std::size_t head = 0;
    while (head < n && head < text.size() && m_text[head] == text[head])
        ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < text.size() - head &&
           m_text[n - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const std::size_t headBytes = m_offsets[head];
    const std::size_t tailBytes = m_offsets[n - tail];

    const auto firstOdd = std::lower_bound(m_odd.begin(), m_odd.end(), head);
    bLosesOdd = firstOdd != m_odd.end() && *firstOdd < n - tail;

    std::string bytes = m_bytes.substr(0, headBytes);
    bytes += encode(text.substr(head, text.size() - head - tail));
    const std::size_t tailStart = bytes.size();
    bytes.append(m_bytes, tailBytes, std::string::npos);
    // A kept byte that would read as one character with the byte next to it (a lone lead byte before
    // a typed letter) would not come back as it was either.
    if (!bLosesOdd && !m_odd.empty() && (head < n || text.size() > n))
    {
        const std::vector<std::size_t> starts = CharacterStarts(bytes);
        const auto isStart = [&](std::size_t at)
        { return at == bytes.size() || std::binary_search(starts.begin(), starts.end(), at); };
        bLosesOdd = !isStart(headBytes) || !isStart(tailStart);
    }
    return bytes;
}

std::size_t FittingPrefix(std::wstring_view text, std::size_t room,
                          const std::function<std::size_t(std::wstring_view)>& bytesOf)
{
    if (bytesOf(text) <= room)
        return text.size();
    // Bytes grow with the length: the longest start that fits, found by halving.
    std::size_t fits = 0, over = text.size();
    while (over - fits > 1)
    {
        const std::size_t mid = fits + (over - fits) / 2;
        if (bytesOf(text.substr(0, mid)) <= room)
            fits = mid;
        else
            over = mid;
    }
    if (fits > 0 && fits < text.size())
    {
        const wchar_t last = text[fits - 1];
        if ((last == L'\r' && text[fits] == L'\n') || (last >= 0xD800 && last <= 0xDBFF))
            --fits;
    }
    return fits;
}
