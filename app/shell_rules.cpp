#include "app/shell_rules.h"

#include "settings/profile_text.h"
#include "settings/settings_store.h"

#include <algorithm>
#include <cstring>

std::string KeyerVersionText(int nVersion)
{
    if (nVersion <= 0)
        return kUnknownKeyerVersion;
    std::string text = "MORVIK Ver." + std::to_string(nVersion);
    text.insert(text.size() - 1, ".");
    return text;
}

std::array<ButtonPlace, 12> FnButtonLayout(int nWindowWidth, int nButtons)
{
    std::array<ButtonPlace, 12> places{};
    if (nButtons <= 0)
        return places;
    const int w = (nWindowWidth - 10) / nButtons;
    for (int i = 0; i < kFnButtonCount; ++i)
    {
        ButtonPlace& place = places[static_cast<std::size_t>(i)];
        // Three groups of four, 5 pixels apart.
        place.x = 5 + i * w + (i > 3 ? 5 : 0) + (i > 7 ? 5 : 0);
        place.y = 4;
        place.cx = w - 2;
        place.cy = 19;
    }
    return places;
}

const char kKeyerLostText[] =
    "MORVIK \x82\xCC\x90\xDA\x91\xB1\x82\xAA\x90\xD8\x82\xEA\x82\xDC\x82\xB5\x82\xBD"
    "\x81i\x8D\xC4\x8BN\x93\xAE\x82\xC5\x8D\xC4\x90\xDA\x91\xB1\x81j";

std::string KeyerPaneText(const std::string& strVersion, bool bLost)
{
    return bLost ? kKeyerLostText : strVersion;
}

int SpeedAfterSpinDelta(int nWpm, int nDelta)
{
    // With the control's default range the up arrow proposes a negative change.
    if (nDelta < 0 && nWpm < kMaxWpm)
        return nWpm + 1;
    if (nDelta > 0 && nWpm > kMinWpm)
        return nWpm - 1;
    return nWpm;
}

std::string SpeedPaneText(int nWpm)
{
    return "WPM: " + std::to_string(nWpm);
}

void ModalGuard::Enter()
{
    ++m_nDepth;
}

bool ModalGuard::Leave()
{
    if (m_nDepth == 0)
        return false;
    return --m_nDepth == 0;
}

DialogToRaise PickDialogToRaise(const std::vector<OpenDialogFacts>& dialogs)
{
    const int n = static_cast<int>(dialogs.size());
    for (int i = 0; i < n; ++i)
    {
        if (dialogs[static_cast<std::size_t>(i)].bVisible && dialogs[static_cast<std::size_t>(i)].bEnabled)
            return {i, false};
    }
    // None to answer: one still hidden (the innermost is the enabled one) is shown.
    for (int i = 0; i < n; ++i)
    {
        if (!dialogs[static_cast<std::size_t>(i)].bVisible && dialogs[static_cast<std::size_t>(i)].bEnabled)
            return {i, true};
    }
    for (int i = 0; i < n; ++i)
    {
        if (dialogs[static_cast<std::size_t>(i)].bVisible)
            return {i, false};
    }
    // Hidden and disabled: something of its own is open over it, or it has ended; left as it is.
    return n > 0 ? DialogToRaise{0, false} : DialogToRaise{};
}

int MinFrameHeight(int nAroundLog, int nLineHeight)
{
    const long long llHeight = static_cast<long long>(std::max(nAroundLog, 0)) +
                               kMinLogLines * static_cast<long long>(std::max(nLineHeight, 0));
    return static_cast<int>(std::min<long long>(std::max<long long>(llHeight, kMinFrameHeight), 0x7FFF));
}

int SizingBottom(int nTop, int nBottom, int nMinHeight)
{
    // Computed in 64 bits: a rectangle near the ends of int must not overflow.
    const long long llTop = nTop;
    const long long llMin = std::max(nMinHeight, kMinFrameHeight);
    if (static_cast<long long>(nBottom) - llTop < llMin)
        return static_cast<int>(std::min<long long>(llTop + llMin, 0x7FFFFFFF));
    return nBottom;
}

MessagePaneText MessagePaneShows(bool bInMenu, bool bHasPrompt, bool bToolButtonPointed)
{
    if (bInMenu)
        return bHasPrompt ? MessagePaneText::Prompt : MessagePaneText::Blank;
    return bHasPrompt && bToolButtonPointed ? MessagePaneText::Prompt : MessagePaneText::KeyerVersion;
}

namespace
{
const char kOpenRequestHeader[] = "ZelkL32.Open";
constexpr std::size_t kOpenRequestHeaderBytes = sizeof kOpenRequestHeader; // with its zero
// Longer than any path Windows can open (32,767 code units).
constexpr std::size_t kOpenRequestMaxUnits = 32767;
} // namespace

std::string OpenRequestBytes(const std::u16string& path)
{
    std::string bytes(kOpenRequestHeader, kOpenRequestHeaderBytes);
    for (char16_t c : path)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

bool ParseOpenRequest(std::uintptr_t dwData, const void* pData, std::size_t cbData, std::u16string& path)
{
    if (dwData != kOpenRequestData || !pData || cbData <= kOpenRequestHeaderBytes)
        return false;
    const auto* p = static_cast<const unsigned char*>(pData);
    if (std::memcmp(p, kOpenRequestHeader, kOpenRequestHeaderBytes) != 0)
        return false;
    const std::size_t cbPath = cbData - kOpenRequestHeaderBytes;
    if (cbPath % 2 != 0 || cbPath / 2 > kOpenRequestMaxUnits)
        return false;
    std::u16string result;
    for (std::size_t i = kOpenRequestHeaderBytes; i < cbData; i += 2)
    {
        const char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
        // A path holds no zero: a request with one is damaged.
        if (c == 0)
            return false;
        result.push_back(c);
    }
    path = std::move(result);
    return true;
}

int WpmFromSliderPos(int nPos)
{
    return kMaxWpm - nPos;
}

int SliderPosFromWpm(int nWpm)
{
    const long long llPos = static_cast<long long>(kMaxWpm) - nWpm;
    return static_cast<int>(std::clamp<long long>(llPos, 0, kSliderMaxPos));
}

bool LogFileFitsView(unsigned long long nBytes)
{
    return nBytes <= kLogTextLimit;
}

// --- RecentFileList ---

namespace
{

std::string RecentKey(int nIndex)
{
    return "File" + std::to_string(nIndex + 1);
}

} // namespace

bool RecentFileList::IsReopenableName(const std::string& path)
{
    // "?" and "*" are in no file's name: they stand for characters a name lost on its way into the
    // code page, and such an entry could never be opened again. In CP932 neither byte ends a
    // double-byte character.
    return !path.empty() && path.find_first_of("?*") == std::string::npos;
}

void RecentFileList::Load(const IniDocument& doc)
{
    m_paths.clear();
    for (int i = 0; i < kSize; ++i)
    {
        const std::string path = doc.ReadText(settings::kRecentFileSection, RecentKey(i), "");
        if (!IsReopenableName(path))
            continue;
        const bool bListed =
            std::any_of(m_paths.begin(), m_paths.end(),
                        [&](const std::string& known) { return ProfileNamesEqual(known, path); });
        if (!bListed)
            m_paths.push_back(path);
    }
}

void RecentFileList::Store(IniDocument& doc) const
{
    for (int i = 0; i < kSize; ++i)
    {
        if (static_cast<std::size_t>(i) < m_paths.size())
            doc.WriteText(settings::kRecentFileSection, RecentKey(i), m_paths[static_cast<std::size_t>(i)]);
        else
            doc.RemoveKey(settings::kRecentFileSection, RecentKey(i));
    }
}

void RecentFileList::Add(const std::string& path)
{
    if (!IsReopenableName(path))
        return;
    // The comparison of the settings file's names is the file system's for ASCII letters and exact for
    // double-byte characters, whose second byte may look like a letter.
    auto it = std::find_if(m_paths.begin(), m_paths.end(),
                           [&](const std::string& known) { return ProfileNamesEqual(known, path); });
    if (it != m_paths.end())
        m_paths.erase(it);
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > static_cast<std::size_t>(kSize))
        m_paths.resize(kSize);
}

void RecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_paths.size())
        return;
    m_paths.erase(m_paths.begin() + nIndex);
}

const std::vector<std::string>& RecentFileList::Paths() const
{
    return m_paths;
}
