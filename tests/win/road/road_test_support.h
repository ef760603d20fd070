// What the road's tests share: the program's driver with the stand-ins' (in namespace road), what
// the stand-ins report, what the keyer keyed, and the fields typed into a logger's boxes.
#pragma once

#include "keyer/morse_table.h"
#include "tests/win/program/keyed_log.h"
#include "tests/win/program/program_driver_win32.h"
#include "tests/win/road/stand_in_driver_win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace road
{

using namespace drive;

constexpr unsigned kKnCode = 0xB4; // [KN]

// One key message as the stand-ins report it.
inline std::string Seen(UINT kind, UINT key)
{
    char text[32];
    std::snprintf(text, sizeof text, "%X:%X;", kind, key);
    return text;
}

// How often kind:key stands in what a stand-in's windows got.
inline int Count(const std::string& seen, UINT kind, UINT key)
{
    const std::string item = Seen(kind, key);
    int n = 0;
    for (std::size_t pos = seen.find(item); pos != std::string::npos; pos = seen.find(item, pos + 1))
    {
        if (pos == 0 || seen[pos - 1] == ';')
            ++n;
    }
    return n;
}

// The element codes the keyer gets for text (a space is the word space).
inline std::vector<unsigned> CodesOf(const std::string& text)
{
    std::vector<unsigned> codes;
    for (unsigned char ch : text)
    {
        const int i = MorseCharIndex(ch);
        codes.push_back(i < 0 ? 0u : MorseCodeTable[i]);
    }
    return codes;
}

// The lines from the first-th on.
inline std::vector<KeyedLine> From(const std::vector<KeyedLine>& lines, std::size_t first)
{
    return first < lines.size()
               ? std::vector<KeyedLine>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end())
               : std::vector<KeyedLine>();
}

inline std::string Describe(const std::vector<KeyedLine>& lines)
{
    std::string text;
    for (const KeyedLine& k : lines)
        text += std::to_string(k.nStartMs) + "-" + std::to_string(k.nEndMs) + " '" + k.ch + "' " +
                std::to_string(k.nWpm) + (k.bCut ? " cut" : "") + "\n";
    return text;
}

// Types each field's text into its box, emptied first, in turn (the focus stays in the last box);
// with bCheck each box must then hold what was typed.
template <typename Logger>
void TypeFields(const Logger& logger, const std::vector<std::pair<int, std::string>>& fields,
                bool bCheck = true)
{
    for (const auto& f : fields)
    {
        logger.SetText(f.first, "");
        ASSERT_TRUE(logger.Focus(f.first));
        ASSERT_NE("<no answer>", logger.Type(f.second));
        if (bCheck)
        {
            ASSERT_EQ(f.second, logger.BoxText(f.first));
        }
    }
}

} // namespace road
