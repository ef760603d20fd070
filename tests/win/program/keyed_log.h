// What the emulated keyer wrote to "morvik_emulated.log", one line per keyed character:
// "keyer start-ms end-ms code char speed WPM[ cut]", and the ideal PARIS duration of what was keyed.
#pragma once

#include <string>
#include <vector>

struct KeyedLine
{
    int nKeyer = 0;
    long long nStartMs = 0; // the emulated keyer's clock: ms since the library was loaded
    long long nEndMs = 0;   // end of the character with the gap that follows it, or when it was cut off
    unsigned nCode = 0;     // element code
    char ch = '?';
    int nWpm = 0;
    bool bCut = false; // a cancel ended it early
};

// Parses the lines of the log text; a line that does not read as a keyed character is skipped.
std::vector<KeyedLine> ParseKeyedLog(const std::string& text);
// The file from byte offset on (nothing when it cannot be read).
std::vector<KeyedLine> ReadKeyedLog(const std::string& path, long long nOffset = 0);
// The characters keyed, a word space as ' '.
std::string KeyedText(const std::vector<KeyedLine>& lines);
// The element codes keyed, in order.
std::vector<unsigned> Codes(const std::vector<KeyedLine>& lines);

// PARIS units of one element code with the gap that follows it: a dot 1, a dash 3, 1 between
// elements, 3 after the character; the word space (0x80) stretches the gap before it to 7, so it
// counts 4. 0 for a code without elements (0 or a lone end bit).
int MorseUnitsWithGap(unsigned nCode);
// The ideal time from the start of the first character to the end of the last one's gap, each
// character at the speed it was keyed with (a unit lasts 1200 / WPM ms), or at nWpm when given: the
// log shows 600 / speed byte as a whole number, which is not the set speed where 600 / WPM is not.
double IdealMs(const std::vector<KeyedLine>& lines, int nWpm = 0);
// The time the keyer took for the same span.
long long MeasuredMs(const std::vector<KeyedLine>& lines);
