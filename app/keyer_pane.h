// What the status bar's message pane says about keying when no prompt is shown: why the last memory
// pressed was not keyed, the keyer library's trouble, or the keyer's own text (its version, or that it
// is gone). One function chooses, so every text of the pane has its place in one order.
#pragma once

#include "cw/keyer_api.h"

#include <optional>
#include <string>

// The keyer library as the program found it at start-up.
enum class KeyerLibraryState
{
    Usable,      // loaded, with what sending needs
    Missing,     // no morvik.dll beside the program
    NotLoadable, // a file the platform would not load: garbage, empty, corrupt or of the other bitness
    Incomplete,  // loaded, but without morvikOpen, morvikPutChar or morvikIsTxBusy
};

// The state from what loading found: bFileExists (a file of that name is there), bLoaded (the platform
// loaded it) and the entries bound from it.
KeyerLibraryState KeyerLibraryStateOf(bool bFileExists, bool bLoaded, const KeyerApi& api);

// "morvik.dll がありません", "morvik.dll を読み込めません（壊れているか種類の違うファイルです）",
// "morvik.dll に送信に必要な関数がありません"; empty for a usable library.
std::string KeyerLibraryText(KeyerLibraryState state);

// "モード「<mode>」では送信しません（CW のモードのときだけ送信します）". The mode comes from another
// program's record: control bytes show as "?", and it is cut to 16 bytes, never inside a character.
std::string UnkeyedModeText(const std::string& mode);

// The pane: UnkeyedModeText of the mode that kept the last memory from being keyed, when there is
// one; else the library's trouble; else `keyerText`.
std::string KeyerPaneChoice(KeyerLibraryState library, const std::optional<std::string>& unkeyedMode,
                            const std::string& keyerText);
