#include "keyer/keyer_version.h"

// "MORVIKのバージョンを特定できません。" in code page 932.
const char kVersionUnknownText[] =
    "MORVIK\x82\xcc\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xf0\x93\xc1\x92\xe8"
    "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
const char kVersionUnknownCaption[] = "MORVIK.DLL";

std::string ReduceToEightBit(const std::u16string& text)
{
    std::string out;
    for (size_t k = 0; k < text.size() && k < 128; ++k)
    {
        const char c = static_cast<char>(text[k] & 0xFF);
        if (c == 0)
            break;
        out.push_back(c);
    }
    return out;
}

static bool IsDigitAt(const std::string& s, size_t pos)
{
    return pos < s.size() && s[pos] >= '0' && s[pos] <= '9';
}

int ParseVersionNumber(const std::string& strProduct, const std::string& strManufacturer, bool* pbUnknown)
{
    *pbUnknown = false;
    if (IsDigitAt(strProduct, 13) && IsDigitAt(strProduct, 15))
        return 10 * (strProduct[13] - '0') + (strProduct[15] - '0');
    if (!strManufacturer.empty() && strManufacturer[0] == 'J')
        return 10;
    *pbUnknown = true;
    return 0;
}
