// The yardstick of the keying-continuity figures: how long a text takes in Morse when every element
// and gap is exactly as long as the default weights make it.
#pragma once

#include "keyer/morse_table.h"

#include <string>

// Ideal duration in dot units with the default weights: dot 1, dash 3, one unit between
// elements, three between characters, seven between words.
inline int IdealUnits(const std::string& text)
{
    int nUnits = 0;
    for (char c : text)
    {
        const unsigned char code = MorseCodeOf(static_cast<unsigned char>(c));
        const int nElements = MorseElementCount(code);
        if (nElements == 0)
        {
            nUnits += 4; // the word gap beyond the character gap before it
            continue;
        }
        for (int i = 0; i < nElements; ++i)
            nUnits += ((code >> (7 - i)) & 1 ? 3 : 1) + 1;
        nUnits += 2;
    }
    return nUnits;
}
