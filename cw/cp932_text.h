// Byte-string operations on CP932 text that respect double-byte characters: a lead byte and the
// byte after it are one character, so nothing is ever matched or changed from inside one.
#pragma once

#include <string>

#include "common/cp932_bytes.h"

// Every non-overlapping occurrence of `from`, scanning from the left, replaced by `to`. A match only
// starts on a character boundary. An empty `from` changes nothing.
std::string ReplaceAllCp932(const std::string& text, const std::string& from, const std::string& to);

// Upper case by the code page's rules: a..z become A..Z, a double-byte character is converted as one
// unit (full-width ａ..ｚ become Ａ..Ｚ), half-width katakana and every other byte stay.
std::string ToUpperCp932(const std::string& text);

// True when text begins with prefix (byte-exact).
inline bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
