#include "settings/settings_store.h"

#include "settings/profile_text.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>

namespace settings
{
const char kBankA[] = "Bank-A";
const char kBankB[] = "Bank-B";
const char kKeyer[] = "Keyer";
const char kProfile[] = "Profile";
const char kWindow[] = "Window";
const char kBarStatePrefix[] = "ToolBar";
const char kRecentFileSection[] = "Recent File List";
} // namespace settings

using namespace settings;

namespace
{

const char* const kDefaultMemories[2][kMemoriesPerBank] = {
    {"CQ DE $M $M $M PSE K", "$C UR $R [KN]", "TNX FB QSO 73 [VA]", "Fn04", "QRZ?", "Fn06", "Fn07", "TU E E",
     "Fn09", "Fn10", "Fn11", "Fn12"},
    {"DE $M $M [AR]", "UR $R [KN]", "73 TU E E", "Fn04", "Fn05", "Fn06", "Fn07", "TU E E", "Fn09", "Fn10",
     "Fn11", "Fn12"},
};

const char* BankSection(int nBank)
{
    return nBank == 0 ? kBankA : kBankB;
}

// An integer key and the member it fills, for the runs of integer keys that load and save alike.
// A value outside nMin ... nMax reads as nDefault: a number no page could have written would otherwise
// reach the status bar, the keyer and the checks as it stands (a flag of 2 showing on but acting off).
struct IntKey
{
    const char* section;
    const char* key;
    int FrameState::*member;
    int nDefault;
    int nMin = 0;
    int nMax = 1; // a flag unless given
};

// Read order steps 4, 5 (without Fn12) and the tail of the save order.
const IntKey kKeyerSwitches[] = {
    {kKeyer, "PTT", &FrameState::m_bPtt, 1},
    {kKeyer, "PTT_CQ_machine", &FrameState::m_bPttCqMachine, 0},
    {kKeyer, "PTTDelayP", &FrameState::m_nPttDelayP, 25, 0, 255},
    {kKeyer, "PTTDelayA", &FrameState::m_nPttDelayA, 200, 0, 255},
    {kKeyer, "PaddleRvs", &FrameState::m_bPaddleRvs, 1},
    {kKeyer, "PaddleKbd", &FrameState::m_bPaddleKbd, 0},
    {kKeyer, "SideTone", &FrameState::m_bSideTone, 1},
    {kKeyer, "ToneLevel", &FrameState::m_nToneLevel, 7, 0, 12},
};
const IntKey kCwAlways = {kKeyer, "CwAlways", &FrameState::m_bCwAlways, 0};
const IntKey kHookAnyway = {kWindow, "HookAnyway", &FrameState::m_bHookAnyway, 0};
const IntKey kViewTop = {kWindow, "ViewTop", &FrameState::m_bViewTop, 0};
const IntKey kZLogKey = {kWindow, "zLogKey", &FrameState::m_bZLogKey, 0};
const IntKey kSpyHlKey = {kKeyer, "SpyHlKey", &FrameState::m_bSpyHlKey, 1};
const IntKey kLogTime = {kWindow, "LogTime", &FrameState::m_bLogTime, 0};
const IntKey kEndGreetings[] = {
    {kKeyer, "end_GM", &FrameState::m_nEndGM, 12, 9, 15},
    {kKeyer, "end_GA", &FrameState::m_nEndGA, 18, 15, 21},
    {kKeyer, "end_GE", &FrameState::m_nEndGE, 0, 0, 9},
};
const IntKey kWpm = {kKeyer, "WPM", &FrameState::m_nWpm, 20, 5, 50};
const IntKey kCqInterval = {kKeyer, "CQ_INT", &FrameState::m_nCqInterval, 2500, 1000, 10000};
const IntKey kFn12 = {kWindow, "Fn12", &FrameState::m_bFn12, 0};
const IntKey kCloseAnyway = {kWindow, "CloseAnyway", nullptr, 0};
const char kWeightDot[] = "WeightDot";
const char kWeightDash[] = "WeightDash";
const char kPos[] = "pos";

int Read(const IniDocument& doc, const IntKey& k)
{
    const int n = doc.ReadInt(k.section, k.key, k.nDefault);
    return n >= k.nMin && n <= k.nMax ? n : k.nDefault;
}

void Write(IniDocument& doc, const IntKey& k, int nValue)
{
    doc.WriteInt(k.section, k.key, nValue);
}

void Load(const IniDocument& doc, const IntKey& k, FrameState& state)
{
    state.*k.member = Read(doc, k);
}

void Save(IniDocument& doc, const IntKey& k, const FrameState& state)
{
    Write(doc, k, state.*k.member);
}

} // namespace

std::string MemoryKey(int nIndex)
{
    const char digits[] = {'F', 'n', static_cast<char>('0' + (nIndex + 1) / 10),
                           static_cast<char>('0' + (nIndex + 1) % 10)};
    return std::string(digits, sizeof digits);
}

const char* DefaultMemory(int nBank, int nIndex)
{
    if (nBank < 0 || nBank > 1 || nIndex < 0 || nIndex >= kMemoriesPerBank)
        return "";
    return kDefaultMemories[nBank][nIndex];
}

void LoadSettings(const IniDocument& doc, FrameState& state)
{
    for (int nBank = 0; nBank < 2; ++nBank)
    {
        for (int i = 0; i < kMemoriesPerBank; ++i)
            state.Bank(nBank)[i] = doc.ReadText(BankSection(nBank), MemoryKey(i), DefaultMemory(nBank, i));
    }
    Load(doc, kWpm, state);
    Load(doc, kCqInterval, state);
    state.m_strSubst0 = doc.ReadText(kKeyer, "0", "0");
    state.m_strSubst1 = doc.ReadText(kKeyer, "1", "1");
    state.m_strSubst9 = doc.ReadText(kKeyer, "9", "9");
    state.m_strMyCall = doc.ReadText(kProfile, "MyCallSign", "NOCALL/1");
    state.m_strNumber = doc.ReadText(kProfile, "No", "");
    for (const IntKey& k : kKeyerSwitches)
        Load(doc, k, state);
    Load(doc, kCwAlways, state);
    Load(doc, kHookAnyway, state);
    Load(doc, kViewTop, state);
    Load(doc, kFn12, state); // eight buttons unless the file says exactly 1
    Load(doc, kZLogKey, state);
    Load(doc, kSpyHlKey, state);
    Load(doc, kLogTime, state);
    for (const IntKey& k : kEndGreetings)
        Load(doc, k, state);
}

bool LoadSettings(const ProfileFile& file, FrameState& state)
{
    IniDocument doc; // stays empty when the file cannot be read: every key its default
    const bool bRead = file.LoadForWrite(doc);
    LoadSettings(doc, state);
    return bRead;
}

void SaveSettings(IniDocument& doc, const FrameState& state)
{
    for (int nBank = 0; nBank < 2; ++nBank)
    {
        for (int i = 0; i < kMemoriesPerBank; ++i)
            doc.WriteText(BankSection(nBank), MemoryKey(i), state.Bank(nBank)[i]);
    }
    Save(doc, kWpm, state);
    Save(doc, kCqInterval, state);
    doc.WriteText(kKeyer, "0", state.m_strSubst0);
    doc.WriteText(kKeyer, "1", state.m_strSubst1);
    doc.WriteText(kKeyer, "9", state.m_strSubst9);
    doc.WriteText(kProfile, "MyCallSign", state.m_strMyCall);
    doc.WriteText(kProfile, "No", state.m_strNumber);
    for (const IntKey& k : kKeyerSwitches)
        Save(doc, k, state);
    Save(doc, kHookAnyway, state);
    Save(doc, kViewTop, state);
    Write(doc, kFn12, state.m_bFn12 != 0 ? 1 : 0);
    Save(doc, kZLogKey, state);
    Save(doc, kSpyHlKey, state);
}

bool SaveSettings(ProfileFile& file, const FrameState& state)
{
    IniDocument doc;
    if (!file.LoadForWrite(doc))
        return false;
    SaveSettings(doc, state);
    return file.Store(doc);
}

namespace
{
// White space before a number, as a decimal conversion skips it (the end-of-file mark is not).
bool IsNumberSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

double ParseWeight(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsNumberSpace(text[i]))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    // Only digits or a point followed by one may start the number: no "inf", "nan" or hexadecimal.
    const bool bDigit = i < text.size() && text[i] >= '0' && text[i] <= '9';
    const bool bPoint = i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9';
    if (!bDigit && !bPoint)
        return 0.0;
    double value = 0.0;
    const char* first = text.data() + i;
    std::from_chars_result r =
        std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return bNegative ? -value : value;
}

std::string FormatWeight(double dWeight)
{
    // Room for the largest double written out in full (309 digits, a sign, a point and one decimal);
    // one decimal always gives at least three characters, so the width of two never pads.
    char buffer[320];
    std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, dWeight, std::chars_format::fixed, 1);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0.0");
}

Weights ReadWeights(const IniDocument& doc)
{
    Weights w;
    w.dDot = ParseWeight(doc.ReadText(kKeyer, kWeightDot, "1.0"));
    w.dDash = ParseWeight(doc.ReadText(kKeyer, kWeightDash, "3.0"));
    return w;
}

Weights ReadWeights(const ProfileFile& file)
{
    return ReadWeights(file.Load());
}

bool WriteWeights(ProfileFile& file, const Weights& weights)
{
    IniDocument doc;
    if (!file.LoadForWrite(doc))
        return false;
    doc.WriteText(kKeyer, kWeightDot, FormatWeight(weights.dDot));
    doc.WriteText(kKeyer, kWeightDash, FormatWeight(weights.dDash));
    return file.Store(doc);
}

namespace
{
double NearestHalf(double w)
{
    if (!std::isfinite(w))
        return 0.0;
    return std::trunc(w * 2 + 0.5) * 0.5;
}
} // namespace

Weights RoundWeightsForPage(const Weights& weights)
{
    Weights w{NearestHalf(weights.dDot), NearestHalf(weights.dDash)};
    if (w.dDot == 0)
        w.dDot = 0.5;
    if (w.dDash == 0)
        w.dDash = 0.5;
    if (w.dDot >= w.dDash)
        w = Weights{1.0, 3.0};
    return w;
}

namespace
{
// A whole number already rounded, within int: a value outside it would be undefined as a cast.
int ClampToInt(double dWhole)
{
    if (std::isnan(dWhole))
        return 0;
    if (dWhole >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (dWhole <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(dWhole);
}
} // namespace

int WeightToHalfSpaces(double dWeight)
{
    return ClampToInt(std::floor(dWeight * 2 + 0.5));
}

double CqIntervalToSeconds(int nMilliseconds)
{
    return nMilliseconds * 0.001;
}

int CqIntervalFromSeconds(double dSeconds)
{
    return ClampToInt(std::trunc(dSeconds * 1000 + 0.5));
}

int ReadCloseAnyway(const ProfileFile& file)
{
    return Read(file.Load(), kCloseAnyway);
}

bool WriteCloseAnyway(ProfileFile& file, int nCloseAnyway)
{
    return file.WriteInt(kCloseAnyway.section, kCloseAnyway.key, nCloseAnyway);
}

OtherPageSettings ReadOtherPageSettings(const ProfileFile& file)
{
    const IniDocument doc = file.Load();
    OtherPageSettings page;
    page.nCloseAnyway = Read(doc, kCloseAnyway);
    page.nSpyHlKey = Read(doc, kSpyHlKey);
    page.nCwAlways = Read(doc, kCwAlways);
    page.nEndGM = Read(doc, kEndGreetings[0]);
    page.nEndGA = Read(doc, kEndGreetings[1]);
    page.nEndGE = Read(doc, kEndGreetings[2]);
    page.nLogTime = Read(doc, kLogTime);
    return page;
}

bool WriteOtherPageSettings(ProfileFile& file, const OtherPageSettings& page)
{
    IniDocument doc;
    if (!file.LoadForWrite(doc))
        return false;
    Write(doc, kSpyHlKey, page.nSpyHlKey);
    Write(doc, kCloseAnyway, page.nCloseAnyway);
    Write(doc, kCwAlways, page.nCwAlways);
    Write(doc, kEndGreetings[0], page.nEndGM);
    Write(doc, kEndGreetings[1], page.nEndGA);
    Write(doc, kEndGreetings[2], page.nEndGE);
    Write(doc, kLogTime, page.nLogTime);
    return file.Store(doc);
}

namespace
{
std::array<std::int32_t WindowPlacementRecord::*, 11> PlacementFields()
{
    return {&WindowPlacementRecord::nLength, &WindowPlacementRecord::nFlags, &WindowPlacementRecord::nShowCmd,
            &WindowPlacementRecord::nMinX,   &WindowPlacementRecord::nMinY,  &WindowPlacementRecord::nMaxX,
            &WindowPlacementRecord::nMaxY,   &WindowPlacementRecord::nLeft,  &WindowPlacementRecord::nTop,
            &WindowPlacementRecord::nRight,  &WindowPlacementRecord::nBottom};
}
} // namespace

std::vector<std::uint8_t> PlacementToBytes(const WindowPlacementRecord& record)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kWindowPlacementBytes);
    for (auto field : PlacementFields())
    {
        const std::uint32_t v = static_cast<std::uint32_t>(record.*field);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return bytes;
}

std::optional<WindowPlacementRecord> PlacementFromBytes(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() != kWindowPlacementBytes)
        return std::nullopt;
    WindowPlacementRecord record;
    std::size_t pos = 0;
    for (auto field : PlacementFields())
    {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8)
            v |= static_cast<std::uint32_t>(bytes[pos++]) << shift;
        record.*field = static_cast<std::int32_t>(v);
    }
    return record;
}

std::optional<WindowPlacementRecord> ReadWindowPos(const ProfileFile& file)
{
    std::optional<std::vector<std::uint8_t>> bytes = file.ReadBytes(kWindow, kPos);
    if (!bytes)
        return std::nullopt;
    return PlacementFromBytes(*bytes);
}

bool WriteWindowPos(ProfileFile& file, const WindowPlacementRecord& record)
{
    return file.WriteBytes(kWindow, kPos, PlacementToBytes(record));
}
