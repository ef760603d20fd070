// The keyer's firmware version, read from its product and manufacturer strings.
#pragma once

#include <string>

// The device strings come as UTF-16; the keyer's texts are plain ASCII, so each code unit's low
// byte is kept (at most 128 of them), up to the first zero.
std::string ReduceToEightBit(const std::u16string& text);

// 10 x d1 + d2 when product positions 13 and 15 are digits, else 10 when the manufacturer starts
// with 'J', else 0 (unknown) and *pbUnknown is set.
int ParseVersionNumber(const std::string& strProduct, const std::string& strManufacturer, bool* pbUnknown);

// Texts of the box shown when the version cannot be read (code page 932 at run time).
extern const char kVersionUnknownText[];
extern const char kVersionUnknownCaption[];
