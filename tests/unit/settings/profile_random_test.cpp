// Random settings files of any bytes: reading, loading every setting and writing must neither crash nor
// trip the sanitizers, and must keep their promises: an unchanged file comes back byte for byte, a write
// reads back as written and changes no other key. Bounded and seeded, so every run is the same.
#include "settings/ini_document.h"
#include "settings/profile_text.h"
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Pieces that make the parser's decisions: brackets, "=", line ends, blanks, quotes, zero bytes,
// double-byte lead bytes, the program's own names, and plain random bytes.
const char* const kPieces[] = {
    "[",    "]",        "=",    "\r",           "\n",    "\r\n",   " ",   "\t",   "\x1a", "\"",     "'",
    "\x81", "\x82\xa0", "\xb1", "\xef\xbb\xbf", "Keyer", "Window", "WPM", "Fn12", "pos",  "Bank-A", "Fn01",
    "0x",   "-",        "1",    "ABCP"};

std::string RandomText(std::mt19937& rng, std::size_t maxPieces)
{
    std::string text;
    const std::size_t n = rng() % (maxPieces + 1);
    for (std::size_t i = 0; i < n; ++i)
    {
        if (rng() % 4 == 0)
            text += static_cast<char>(rng() & 0xFF);
        else if (rng() % 16 == 0)
            text += '\0';
        else
            text += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    }
    return text;
}

const std::pair<const char*, const char*> kProbes[] = {
    {"Keyer", "WPM"}, {"Window", "Fn12"}, {"Window", "pos"}, {"Bank-A", "Fn01"}, {"", "1"}, {"Keyer", "ABCP"},
};

TEST(ProfileRandom, AnyFileReadsLoadsAndWritesSafely)
{
    std::mt19937 rng(20130822);
    for (int round = 0; round < 8000; ++round)
    {
        const std::string bytes = RandomText(rng, 60);
        IniDocument doc = IniDocument::Parse(bytes);
        ASSERT_EQ(bytes, doc.Bytes());

        FrameState state;
        LoadSettings(doc, state);
        for (const auto& probe : kProbes)
        {
            std::optional<std::string> value = doc.Find(probe.first, probe.second);
            if (value)
            {
                ASSERT_LE(value->size(), kProfileTextMax);
            }
            doc.ReadInt(probe.first, probe.second, 5);
            doc.ReadBytes(probe.first, probe.second);
        }
        ParseWeight(RandomText(rng, 8));
        DecodeProfileBytes(RandomText(rng, 8));

        // One write; then the written key reads back as written, every other probe as before.
        const auto& target = kProbes[rng() % (sizeof kProbes / sizeof kProbes[0])];
        const std::string value = RandomText(rng, 6);
        std::vector<std::optional<std::string>> before;
        for (const auto& probe : kProbes)
            before.push_back(doc.Find(probe.first, probe.second));
        ASSERT_TRUE(doc.WriteText(target.first, target.second, value));
        IniDocument reread = IniDocument::Parse(doc.Bytes());
        const std::string expected =
            TruncateProfileText(CleanStoredValue(SanitizeValueForWrite(value)), kProfileTextMax);
        ASSERT_EQ(expected, reread.Find(target.first, target.second)) << bytes;
        for (std::size_t i = 0; i < before.size(); ++i)
        {
            if (ProfileNamesEqual(kProbes[i].first, target.first) &&
                ProfileNamesEqual(kProbes[i].second, target.second))
                continue;
            ASSERT_EQ(before[i], reread.Find(kProbes[i].first, kProbes[i].second)) << bytes;
        }
        SaveSettings(reread, state);
    }
}

TEST(ProfileRandom, RandomNamesAreWrittenOrRefusedNeverMisplaced)
{
    std::mt19937 rng(4095);
    for (int round = 0; round < 5000; ++round)
    {
        IniDocument doc = IniDocument::Parse(RandomText(rng, 30));
        const std::string section = RandomText(rng, 3);
        const std::string key = RandomText(rng, 3);
        const std::string before = doc.Bytes();
        if (doc.WriteText(section, key, "v"))
            ASSERT_EQ("v", IniDocument::Parse(doc.Bytes()).Find(section, key))
                << before << "|" << section << "|" << key;
        else
            ASSERT_EQ(before, doc.Bytes());
    }
}

} // namespace
