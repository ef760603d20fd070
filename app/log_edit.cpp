#include "app/log_edit.h"

#include "app/log_bytes.h"
#include "app/soft_breaks.h"

#include <algorithm>

namespace
{

constexpr std::size_t kBreakLength = kSoftBreak.size();

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// text cut into lines by soft breaks, paragraph by paragraph; where each break starts in raw.
void BreakParagraphs(std::wstring_view text, int nColumns, std::wstring& raw,
                     std::vector<std::size_t>& breaks)
{
    raw.clear();
    breaks.clear();
    raw.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view paragraph = text.substr(start, end - start);
        std::size_t from = 0;
        for (std::size_t at : SoftBreakPlaces(paragraph, nColumns))
        {
            raw.append(paragraph.substr(from, at - from));
            breaks.push_back(raw.size());
            raw.append(kSoftBreak);
            from = at;
        }
        raw.append(paragraph.substr(from));
        if (end == text.size())
            break;
        raw.push_back(L'\n');
        start = end + 1;
    }
}

// How many code units of text make the character at its start: 2 for a line end or a surrogate pair.
std::size_t CharacterWidth(const std::wstring& text)
{
    const bool bPair = text.size() >= 2 && ((text[0] == L'\r' && text[1] == L'\n') ||
                                            (IsHighSurrogate(text[0]) && IsLowSurrogate(text[1])));
    return bPair ? 2 : 1;
}
} // namespace

LogEdit::LogEdit(LogTextBuffer& buffer, std::size_t nByteLimit, bool bSoftBreaks)
    : m_buffer(buffer), m_nLimit(nByteLimit), m_bSoftBreaks(bSoftBreaks)
{
}

std::size_t LogEdit::ToText(std::size_t raw) const
{
    // Breaks before raw; a place inside a break counts as its start.
    const auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), raw);
    std::size_t n = static_cast<std::size_t>(it - m_breaks.begin());
    if (n > 0 && m_breaks[n - 1] + kBreakLength > raw)
        return m_breaks[n - 1] - (n - 1) * kBreakLength;
    return raw - n * kBreakLength;
}

std::size_t LogEdit::ToRaw(std::size_t text, bool bAfterBreak) const
{
    // Before a break that stands at text (the end of the upper line), or after it (where the character
    // at text is).
    std::size_t lo = 0, hi = m_breaks.size();
    while (lo < hi)
    {
        const std::size_t mid = (lo + hi) / 2;
        const std::size_t place = m_breaks[mid] - mid * kBreakLength;
        if (place < text || (bAfterBreak && place == text))
            lo = mid + 1;
        else
            hi = mid;
    }
    return text + lo * kBreakLength;
}

void LogEdit::Selection(std::size_t& start, std::size_t& end)
{
    m_buffer.GetSelection(start, end);
    if (end < start)
        std::swap(start, end);
    // A selection that ends inside a soft break takes all of it; a caret inside one stands after it.
    const auto inside = [this](std::size_t raw) -> std::size_t
    {
        const auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), raw);
        if (it != m_breaks.begin() && *(it - 1) + kBreakLength > raw)
            return *(it - 1) + kBreakLength;
        return raw;
    };
    if (start == end)
        start = end = inside(start);
    else
    {
        const std::size_t fixed = inside(start);
        start = fixed != start ? fixed - kBreakLength : start;
        end = inside(end);
    }
}

std::wstring LogEdit::TextBetween(std::size_t rawStart, std::size_t rawEnd)
{
    std::wstring out;
    if (rawEnd <= rawStart)
        return out;
    m_buffer.Read(
        [&](std::wstring_view raw)
        {
            rawEnd = std::min(rawEnd, raw.size());
            auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), rawStart);
            std::size_t from = rawStart;
            for (; it != m_breaks.end() && *it < rawEnd; ++it)
            {
                if (*it > from)
                    out.append(raw.substr(from, *it - from));
                from = *it + kBreakLength;
            }
            if (from < rawEnd)
                out.append(raw.substr(from, rawEnd - from));
        });
    return out;
}

std::wstring LogEdit::Text()
{
    return TextBetween(0, m_buffer.Length());
}

std::size_t LogEdit::TextLength()
{
    const std::size_t length = m_buffer.Length();
    const std::size_t breaks = m_breaks.size() * kBreakLength;
    return length > breaks ? length - breaks : 0;
}

std::size_t LogEdit::CopyText(wchar_t* to, std::size_t room)
{
    if (!to || room == 0)
        return 0;
    std::size_t n = 0;
    m_buffer.Read(
        [&](std::wstring_view raw)
        {
            std::size_t from = 0;
            for (std::size_t b = 0; from < raw.size() && n + 1 < room; ++b)
            {
                const std::size_t at = b < m_breaks.size() ? std::min(m_breaks[b], raw.size()) : raw.size();
                const std::size_t take = std::min(at - std::min(at, from), room - 1 - n);
                std::copy_n(raw.data() + from, take, to + n);
                n += take;
                from = at + kBreakLength;
            }
        });
    to[n] = L'\0';
    return n;
}

std::wstring LogEdit::SelectedText()
{
    std::size_t start = 0, end = 0;
    m_buffer.GetSelection(start, end);
    return TextBetween(start, end);
}

void LogEdit::SetText(std::wstring_view text)
{
    const std::size_t n = FittingPrefix(text, m_nLimit, [this](std::wstring_view t) { return Bytes(t); });
    const std::wstring_view fitting = text.substr(0, n);
    m_breaks.clear();
    m_undo = {};
    if (m_bSoftBreaks)
    {
        std::wstring raw;
        BreakParagraphs(fitting, m_buffer.Columns(), raw, m_breaks);
        m_buffer.SetAll(raw);
    }
    else
    {
        m_buffer.SetAll(fitting);
    }
    m_nBytes = Bytes(fitting);
    m_nRaw = fitting.size() + m_breaks.size() * kBreakLength;
    if (m_buffer.Length() != m_nRaw)
        Resync();
}

bool LogEdit::HasRoomFor(std::wstring_view text)
{
    std::size_t start = 0, end = 0;
    Selection(start, end);
    const std::size_t removed = Bytes(TextBetween(start, end));
    const std::size_t kept = m_nBytes - std::min(m_nBytes, removed);
    return kept <= m_nLimit && Bytes(text) <= m_nLimit - kept;
}

bool LogEdit::ReplaceSelection(std::wstring_view text, Source source, bool bUndoable)
{
    std::size_t start = 0, end = 0;
    Selection(start, end);
    const std::size_t removed = Bytes(TextBetween(start, end));
    const std::size_t kept = m_nBytes - std::min(m_nBytes, removed);
    const std::size_t room = kept < m_nLimit ? m_nLimit - kept : 0;
    std::wstring_view fitting = text;
    if (Bytes(text) > room)
    {
        if (source == Source::Typed)
        {
            m_buffer.Beep();
            return false;
        }
        fitting = text.substr(0, FittingPrefix(text, room, [this](std::wstring_view t) { return Bytes(t); }));
        if (source == Source::Pasted)
            m_buffer.Beep();
    }
    if (fitting.empty() && start == end)
        return false;
    return Apply(start, end, fitting, bUndoable, source == Source::Typed && !fitting.empty());
}

bool LogEdit::Apply(std::size_t rawStart, std::size_t rawEnd, std::wstring_view text, bool bUndoable,
                    bool bTyping)
{
    const std::wstring removed = TextBetween(rawStart, rawEnd);
    const std::size_t at = ToText(rawStart);
    const std::size_t lengthBefore = m_buffer.Length();
    const bool bTaken = m_buffer.Replace(rawStart, rawEnd, text);

    // The breaks inside the replaced part go with it; the later ones move.
    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), rawStart);
    const auto last = std::lower_bound(first, m_breaks.end(), rawEnd);
    const auto next = m_breaks.erase(first, last);
    for (auto it = next; it != m_breaks.end(); ++it)
        *it = *it - (rawEnd - rawStart) + text.size();
    m_nRaw = lengthBefore - (rawEnd - rawStart) + text.size();
    if (!bTaken || m_buffer.Length() != m_nRaw)
    {
        Resync();
        return bTaken;
    }
    m_nBytes = m_nBytes - std::min(m_nBytes, Bytes(removed)) + Bytes(text);

    if (!bUndoable)
        m_undo = {};
    else if (bTyping && removed.empty() && m_undo.bValid && m_undo.bTyping &&
             at == m_undo.at + m_undo.nInserted)
        m_undo.nInserted += text.size(); // typing in a row is undone at once
    else
        m_undo = {true, at, removed, text.size(), bTyping};
    BreakTail();
    return true;
}

bool LogEdit::RemoveSelection(std::size_t& start)
{
    std::size_t end = 0;
    Selection(start, end);
    if (start == end)
        return false;
    ReplaceSelection(L"", Source::Typed);
    return true;
}

void LogEdit::Backspace()
{
    std::size_t start = 0;
    if (RemoveSelection(start))
        return;
    const std::size_t caret = ToText(start);
    if (caret == 0)
        return;
    // The character before the caret, beyond a soft break if one stands there: a line end or a
    // surrogate pair as a whole.
    const std::wstring before = TextBetween(ToRaw(caret >= 2 ? caret - 2 : 0), ToRaw(caret));
    const std::size_t n = CharacterWidth(before);
    // A caret at the start of a line after a break stands past it: the break goes with the character.
    Apply(ToRaw(caret - n, true), start, L"", true, false);
}

void LogEdit::Delete()
{
    std::size_t start = 0;
    if (RemoveSelection(start))
        return;
    const std::size_t caret = ToText(start);
    const std::size_t length = TextLength();
    if (caret >= length)
        return;
    const std::size_t n = CharacterWidth(TextBetween(ToRaw(caret), ToRaw(std::min(caret + 2, length))));
    // ToRaw(caret + n) stands before a break there: it stays, the one at the caret goes.
    Apply(ToRaw(caret), ToRaw(caret + n), L"", true, false);
}

void LogEdit::Undo()
{
    if (!m_undo.bValid)
        return;
    const UndoStep step = m_undo;
    // Applying the step records its inverse: a second undo makes the change again.
    Apply(ToRaw(step.at), ToRaw(step.at + step.nInserted), step.removed, true, false);
}

void LogEdit::BreakTail()
{
    if (!m_bSoftBreaks || m_bHold)
        return;
    std::size_t selStart = 0, selEnd = 0;
    m_buffer.GetSelection(selStart, selEnd);
    const std::size_t length = m_buffer.Length();
    if (selEnd != length)
        return;
    std::size_t from = 0;
    std::vector<std::size_t> places;
    const int nColumns = m_buffer.Columns();
    m_buffer.Read(
        [&](std::wstring_view raw)
        {
            const std::size_t nl = raw.rfind(L'\n');
            from = nl == std::wstring_view::npos ? 0 : nl + 1;
            places = SoftBreakPlaces(raw.substr(from), nColumns);
        });
    if (places.empty())
        return;
    for (auto it = places.rbegin(); it != places.rend(); ++it)
    {
        if (!m_buffer.Replace(from + *it, from + *it, kSoftBreak))
        {
            Resync();
            return;
        }
        m_nRaw += kBreakLength;
    }
    for (std::size_t k = 0; k < places.size(); ++k)
        m_breaks.push_back(from + places[k] + k * kBreakLength);
    const std::size_t end = length + places.size() * kBreakLength;
    m_buffer.SetSelection(selStart == selEnd ? end : selStart, end);
}

void LogEdit::Resync()
{
    m_undo = {};
    // One change made elsewhere: the breaks before it stand where they were, the ones after it moved by
    // what it added or took.
    const std::size_t length = m_buffer.Length();
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(m_nRaw);
    m_buffer.Read(
        [&](std::wstring_view raw)
        {
            std::vector<std::size_t> kept;
            auto standsAt = [&](std::ptrdiff_t at)
            {
                return at >= 0 && static_cast<std::size_t>(at) + kBreakLength <= raw.size() &&
                       (kept.empty() || kept.back() + kBreakLength <= static_cast<std::size_t>(at)) &&
                       raw.substr(static_cast<std::size_t>(at), kBreakLength) == kSoftBreak;
            };
            for (std::size_t at : m_breaks)
            {
                const std::ptrdiff_t place = static_cast<std::ptrdiff_t>(at);
                if (standsAt(place))
                    kept.push_back(at);
                else if (delta != 0 && standsAt(place + delta))
                    kept.push_back(static_cast<std::size_t>(place + delta));
            }
            m_breaks.swap(kept);
        });
    m_nRaw = length;
    m_nBytes = Bytes(Text());
}

void LogEdit::Follow()
{
    if (m_buffer.Length() != m_nRaw)
        Resync();
}
