// The keyer pane's choice: the mode that kept a memory back, the keyer library's trouble, the keyer's
// own text.
#include "app/keyer_pane.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

int Stub(int)
{
    return 0;
}
int Stub2(int, int)
{
    return 0;
}

KeyerApi FullApi()
{
    KeyerApi api;
    api.morvikOpen = reinterpret_cast<decltype(api.morvikOpen)>(&Stub);
    api.morvikPutChar = reinterpret_cast<decltype(api.morvikPutChar)>(&Stub2);
    api.morvikIsTxBusy = reinterpret_cast<decltype(api.morvikIsTxBusy)>(&Stub);
    return api;
}

TEST(KeyerPane, LibraryStateFromWhatLoadingFound)
{
    KeyerApi noOpen = FullApi();
    noOpen.morvikOpen = nullptr;
    KeyerApi noPutChar = FullApi();
    noPutChar.morvikPutChar = nullptr;
    KeyerApi noTxBusy = FullApi();
    noTxBusy.morvikIsTxBusy = nullptr;
    const struct
    {
        const char* name;
        bool bExists;
        bool bLoaded;
        KeyerApi api;
        KeyerLibraryState expected;
    } cases[] = {
        {"usable", true, true, FullApi(), KeyerLibraryState::Usable},
        {"missing", false, false, KeyerApi(), KeyerLibraryState::Missing},
        {"refused by the loader", true, false, KeyerApi(), KeyerLibraryState::NotLoadable},
        {"no exports at all", true, true, KeyerApi(), KeyerLibraryState::Incomplete},
        {"no morvikOpen", true, true, noOpen, KeyerLibraryState::Incomplete},
        {"no morvikPutChar", true, true, noPutChar, KeyerLibraryState::Incomplete},
        {"no morvikIsTxBusy", true, true, noTxBusy, KeyerLibraryState::Incomplete},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, KeyerLibraryStateOf(c.bExists, c.bLoaded, c.api)) << c.name;
}

TEST(KeyerPane, LibraryTextsAreDistinctAndNoneForAUsableLibrary)
{
    EXPECT_EQ("", KeyerLibraryText(KeyerLibraryState::Usable));
    // morvik.dll がありません
    EXPECT_EQ("morvik.dll \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
              KeyerLibraryText(KeyerLibraryState::Missing));
    const std::string missing = KeyerLibraryText(KeyerLibraryState::Missing);
    const std::string refused = KeyerLibraryText(KeyerLibraryState::NotLoadable);
    const std::string lacking = KeyerLibraryText(KeyerLibraryState::Incomplete);
    for (const std::string* t : {&missing, &refused, &lacking})
    {
        EXPECT_EQ(0u, t->rfind("morvik.dll ", 0)) << *t;
        EXPECT_NE("MORVIK Ver.?", *t);
    }
    EXPECT_NE(missing, refused);
    EXPECT_NE(refused, lacking);
    EXPECT_NE(missing, lacking);
}

const std::string kModeHead = "\x83\x82\x81\x5B\x83\x68\x81\x75"; // モード「
const std::string kModeTail =
    "\x81\x76\x82\xC5\x82\xCD\x91\x97\x90\x4D\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x69"
    "CW \x82\xCC\x83\x82\x81\x5B\x83\x68\x82\xCC\x82\xC6\x82\xAB\x82\xBE\x82\xAF\x91"
    "\x97\x90\x4D\x82\xB5\x82\xDC\x82\xB7\x81\x6A";

TEST(KeyerPane, TheUnkeyedModeIsShownSafely)
{
    const struct
    {
        std::string mode;
        std::string shown;
    } cases[] = {
        {"RTTY", "RTTY"},
        {"", ""},
        {"SSB\r\n\x01", "SSB???"},
        {"\x7F", "?"},
        // At most 16 bytes.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
        // Never cut inside a double-byte character: ７ (82 56) at bytes 16-17 is left out whole.
        {"ABCDEFGHIJKLMNO\x82\x56Z", "ABCDEFGHIJKLMNO"},
        {"\x82\x56\x82\x56", "\x82\x56\x82\x56"},
        // A lead byte at the end has no second byte: it would take the closing bracket's first byte.
        {"SSB\x82", "SSB?"},
        // Half-width katakana are single bytes.
        {"\xB1\xB2", "\xB1\xB2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kModeHead + c.shown + kModeTail, UnkeyedModeText(c.mode)) << c.mode;
}

TEST(KeyerPane, ChoiceOrder)
{
    const std::string keyer = "MORVIK Ver.2.3";
    const std::optional<std::string> none;
    const std::optional<std::string> rtty = std::string("RTTY");
    EXPECT_EQ(keyer, KeyerPaneChoice(KeyerLibraryState::Usable, none, keyer));
    EXPECT_EQ(KeyerLibraryText(KeyerLibraryState::Missing),
              KeyerPaneChoice(KeyerLibraryState::Missing, none, keyer));
    EXPECT_EQ(KeyerLibraryText(KeyerLibraryState::NotLoadable),
              KeyerPaneChoice(KeyerLibraryState::NotLoadable, none, keyer));
    EXPECT_EQ(KeyerLibraryText(KeyerLibraryState::Incomplete),
              KeyerPaneChoice(KeyerLibraryState::Incomplete, none, keyer));
    // The memory just kept back is the freshest news, over the library and the keyer alike.
    EXPECT_EQ(UnkeyedModeText("RTTY"), KeyerPaneChoice(KeyerLibraryState::Usable, rtty, keyer));
    EXPECT_EQ(UnkeyedModeText("RTTY"), KeyerPaneChoice(KeyerLibraryState::Missing, rtty, keyer));
    EXPECT_EQ(UnkeyedModeText(""), KeyerPaneChoice(KeyerLibraryState::Usable, std::string(), keyer));
}

} // namespace
