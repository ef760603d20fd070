/*
 * Turns the text the emulated keyer logs into KeyedLine records and measures what was keyed.
 * ParseKeyedLog does strict per-line parsing; the other functions work only on its result. Codes
 * and text are pulled out in log order, and IdealMs (from element codes at the keyed speed) is set
 * against MeasuredMs (from the first start to the last end) to compare the ideal and actual keying
 * time.
 */
#include "tests/win/program/keyed_log.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Example "1 100 340 60 A 20 WPM": sscanf reads the four numbers, and nUsed counts up to the end
// of "60", so the character is read at nUsed + 1.
std::vector<KeyedLine> ParseKeyedLog(const std::string& text)
{
    std::vector<KeyedLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        KeyedLine k;
        int nUsed = 0;
        if (std::sscanf(line.c_str(), "%d %lld %lld %x%n", &k.nKeyer, &k.nStartMs, &k.nEndMs, &k.nCode,
                        &nUsed) != 4)
            continue;
        // The character stands after exactly one blank and may itself be a blank (the word space).
        const std::size_t pos = static_cast<std::size_t>(nUsed) + 1;
        // Exactly one blank must stand before the character, so a line with two blanks there, or
        // one that ends after the code, is dropped.
        if (pos >= line.size() || line[pos - 1] != ' ')
            continue;
        k.ch = line[pos];
        int nTail = 0;
        // A zero nTail would mean " WPM" did not follow the speed, so the line is dropped.
        if (std::sscanf(line.c_str() + pos + 1, " %d WPM%n", &k.nWpm, &nTail) != 1 || nTail == 0)
            continue;
        // Nothing else may follow but the mark of a character a cancel cut off.
        const std::string rest = line.substr(pos + 1 + static_cast<std::size_t>(nTail));
        if (!rest.empty() && rest != " cut")
            continue;
        k.bCut = rest == " cut";
        lines.push_back(k);
    }
    return lines;
}

std::vector<KeyedLine> ReadKeyedLog(const std::string& path, long long nOffset)
{
    // Opened in binary so that nOffset counts bytes exactly as the file holds them, CR included.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    file.seekg(nOffset);
    std::ostringstream text;
    text << file.rdbuf();
    return ParseKeyedLog(text.str());
}

std::string KeyedText(const std::vector<KeyedLine>& lines)
{
    std::string text;
    for (const KeyedLine& k : lines)
        text += k.ch;
    return text;
}

std::vector<unsigned> Codes(const std::vector<KeyedLine>& lines)
{
    std::vector<unsigned> codes;
    for (const KeyedLine& k : lines)
        codes.push_back(k.nCode);
    return codes;
}

// Only the low 8 bits count. Example 0x60 (0110 0000): the lowest set bit is 5, so there are 2
// elements. Bit 7 is 0, a dot (1), and bit 6 is 1, a dash (3). That gives 4 + 1 between the
// elements + 3 after = 8 units.
int MorseUnitsWithGap(unsigned nCode)
{
    nCode &= 0xFF;
    if (nCode == 0x80)
        return 4;
    // The elements stand above the lowest 1 bit (the end mark).
    int nEnd = -1;
    for (int bit = 0; bit < 8; ++bit)
    {
        if (nCode & (1u << bit))
        {
            nEnd = bit;
            break;
        }
    }
    const int nElements = 7 - nEnd;
    if (nEnd < 0 || nElements <= 0)
        return 0;
    int nUnits = 0;
    for (int i = 0; i < nElements; ++i)
        nUnits += ((nCode >> (7 - i)) & 1) ? 3 : 1;
    return nUnits + (nElements - 1) + 3;
}

// Example: a code of 8 units at 20 WPM adds 8 * 1200 / 20 = 480 ms. A line whose speed is 0, with
// no nWpm given, adds nothing.
double IdealMs(const std::vector<KeyedLine>& lines, int nWpm)
{
    double ms = 0;
    for (const KeyedLine& k : lines)
    {
        const int nSpeed = nWpm > 0 ? nWpm : k.nWpm;
        if (nSpeed > 0)
            ms += MorseUnitsWithGap(k.nCode) * 1200.0 / nSpeed;
    }
    return ms;
}

// Relies on the lines being in keying order; 0 for an empty list.
long long MeasuredMs(const std::vector<KeyedLine>& lines)
{
    return lines.empty() ? 0 : lines.back().nEndMs - lines.front().nStartMs;
}
