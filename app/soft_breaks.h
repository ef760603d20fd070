// Soft line breaks for the log view under Wine. Wine's edit control lays out a paragraph in a time that
// grows with its square, so a long log (one paragraph: the program writes no line breaks) would take
// minutes to show. There the view cuts each paragraph into lines that fit its width with the edit
// control's own soft line break, CR CR LF, which the control shows as a line end and which never reaches
// the log's text: it is taken out of everything read from the view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::wstring_view kSoftBreak = L"\r\r\n";

// Columns a character takes in the log's fixed-pitch font: one for half-width characters, two for the
// others.
int ColumnsOf(wchar_t c);

// Where soft breaks go in one paragraph (text without line ends) so that no line is wider than nColumns:
// after the last blank that keeps the line within the width, else at the width (never between the
// halves of a surrogate pair, nor after a "$", so that a macro tag stays whole). Offsets into paragraph,
// ascending.
std::vector<std::size_t> SoftBreakPlaces(std::wstring_view paragraph, int nColumns);

// text with soft breaks in each of its paragraphs.
std::wstring WithSoftBreaks(std::wstring_view text, int nColumns);
// text without them.
std::wstring WithoutSoftBreaks(std::wstring_view text);
std::size_t CountSoftBreaks(std::wstring_view text);
