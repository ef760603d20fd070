/*
 * Fits text to a column width with the edit control's soft break. SoftBreakPlaces sums ColumnsOf
 * over one paragraph to pick break offsets, and WithSoftBreaks splits text at LF and splices
 * kSoftBreak at those offsets. WithoutSoftBreaks and CountSoftBreaks scan for the break itself.
 */
#include "app/soft_breaks.h"

int ColumnsOf(wchar_t c)
{
    // A high surrogate falls through to the two-column case, so a whole pair counts two columns.
    if (c >= 0xDC00 && c <= 0xDFFF)
        return 0; // the second half of a pair: the first counts for both
    const bool bHalf = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
    return bHalf ? 1 : 2;
}

std::vector<std::size_t> SoftBreakPlaces(std::wstring_view paragraph, int nColumns)
{
    std::vector<std::size_t> places;
    // Two is the least width, so a two-column character fits a line by itself.
    if (nColumns < 2)
        nColumns = 2;
    std::size_t lineStart = 0;
    int used = 0;
    std::size_t afterBlank = 0; // the place after the last blank of the line, 0 when none
    for (std::size_t i = 0; i < paragraph.size(); ++i)
    {
        const int w = ColumnsOf(paragraph[i]);
        // Example, width 10, "abc def ghij": the overflow comes at index 10 with afterBlank 8, so
        // the result is {8} and used restarts at 2 for "gh".
        if (used + w > nColumns && i > lineStart)
        {
            // The walk back below stops at lineStart + 1, so each line keeps at least one
            // character and the breaks strictly ascend.
            std::size_t at = afterBlank > lineStart ? afterBlank : i;
            // Not inside a surrogate pair nor right after "$".
            while (at > lineStart + 1 &&
                   ((paragraph[at] >= 0xDC00 && paragraph[at] <= 0xDFFF) || paragraph[at - 1] == L'$'))
                --at;
            places.push_back(at);
            lineStart = at;
            afterBlank = 0;
            used = 0;
            // The part of the new line before i is counted again, because the break can lie well
            // before the overflowing character.
            for (std::size_t j = lineStart; j < i; ++j)
                used += ColumnsOf(paragraph[j]);
        }
        used += w;
        if (paragraph[i] == L' ')
            afterBlank = i + 1;
    }
    return places;
}

std::wstring WithSoftBreaks(std::wstring_view text, int nColumns)
{
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    // Testing with <= lets a text ending with LF, or an empty text, still give a last, empty
    // paragraph.
    while (start <= text.size())
    {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        // The paragraph without its line end (a CR before the LF belongs to the end).
        std::size_t body = end;
        if (end < text.size() && body > start && text[body - 1] == L'\r')
            --body;
        const std::wstring_view paragraph = text.substr(start, body - start);
        std::size_t from = 0;
        for (std::size_t at : SoftBreakPlaces(paragraph, nColumns))
        {
            out.append(paragraph.substr(from, at - from));
            out.append(kSoftBreak);
            from = at;
        }
        out.append(paragraph.substr(from));
        if (end == text.size())
            break;
        // Copies the real line end, CR LF or LF, from body up to and including the LF.
        out.append(text.substr(body, end + 1 - body));
        start = end + 1;
    }
    return out;
}

std::wstring WithoutSoftBreaks(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(kSoftBreak); at != std::wstring_view::npos;
         at = text.find(kSoftBreak, from))
    {
        out.append(text.substr(from, at - from));
        from = at + kSoftBreak.size();
    }
    out.append(text.substr(from));
    return out;
}

std::size_t CountSoftBreaks(std::wstring_view text)
{
    std::size_t n = 0;
    // The next search starts at at + 3, past the three characters of kSoftBreak, so matches never
    // overlap.
    for (std::size_t at = text.find(kSoftBreak); at != std::wstring_view::npos;
         at = text.find(kSoftBreak, at + 3))
        ++n;
    return n;
}
