#include "app/keyer_pane.h"

#include "common/cp932_bytes.h"

namespace
{
constexpr std::size_t kShownModeBytes = 16;
} // namespace

KeyerLibraryState KeyerLibraryStateOf(bool bFileExists, bool bLoaded, const KeyerApi& api)
{
    if (bLoaded)
    {
        // Without these nothing pressed is ever keyed, or text stays "on its way" for ever.
        if (!api.morvikOpen || !api.morvikPutChar || !api.morvikIsTxBusy)
            return KeyerLibraryState::Incomplete;
        return KeyerLibraryState::Usable;
    }
    return bFileExists ? KeyerLibraryState::NotLoadable : KeyerLibraryState::Missing;
}

std::string KeyerLibraryText(KeyerLibraryState state)
{
    switch (state)
    {
    case KeyerLibraryState::Missing:
        // morvik.dll がありません
        return "morvik.dll \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
    case KeyerLibraryState::NotLoadable:
        // morvik.dll を読み込めません（壊れているか種類の違うファイルです）
        return "morvik.dll \x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81\x69\x89\xF3"
               "\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xA9\x8E\xED\x97\xDE\x82\xCC\x88\xE1\x82\xA4\x83\x74"
               "\x83\x40\x83\x43\x83\x8B\x82\xC5\x82\xB7\x81\x6A";
    case KeyerLibraryState::Incomplete:
        // morvik.dll に送信に必要な関数がありません
        return "morvik.dll \x82\xC9\x91\x97\x90\x4D\x82\xC9\x95\x4B\x97\x76\x82\xC8\x8A\xD6\x90\x94\x82\xAA"
               "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
    case KeyerLibraryState::Usable:
        break;
    }
    return {};
}

std::string UnkeyedModeText(const std::string& mode)
{
    std::string shown;
    for (std::size_t i = 0; i < mode.size();)
    {
        const unsigned char c = static_cast<unsigned char>(mode[i]);
        const std::size_t n = IsCp932LeadByte(c) && i + 1 < mode.size() ? 2 : 1;
        if (shown.size() + n > kShownModeBytes)
            break;
        if (n == 2)
            shown.append(mode, i, 2);
        // A lone lead byte at the end would swallow the closing bracket.
        else if (c < 0x20 || c == 0x7F || IsCp932LeadByte(c))
            shown += '?';
        else
            shown += static_cast<char>(c);
        i += n;
    }
    // モード「 … 」では送信しません（CW のモードのときだけ送信します）
    return "\x83\x82\x81\x5B\x83\x68\x81\x75" + shown +
           "\x81\x76\x82\xC5\x82\xCD\x91\x97\x90\x4D\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x69"
           "CW \x82\xCC\x83\x82\x81\x5B\x83\x68\x82\xCC\x82\xC6\x82\xAB\x82\xBE\x82\xAF\x91\x97\x90\x4D\x82"
           "\xB5\x82\xDC\x82\xB7\x81\x6A";
}

std::string KeyerPaneChoice(KeyerLibraryState library, const std::optional<std::string>& unkeyedMode,
                            const std::string& keyerText)
{
    if (unkeyedMode)
        return UnkeyedModeText(*unkeyedMode);
    if (library != KeyerLibraryState::Usable)
        return KeyerLibraryText(library);
    return keyerText;
}
