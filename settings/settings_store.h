// The program's settings in "ZelkL32.ini": the keys and their defaults, LoadSettings and SaveSettings
// between the file and the frame's members, and the keys that their own pages and moments read and
// write directly (weights, close without asking, the "その他" page, the window placement).
#pragma once

#include "settings/ini_document.h"
#include "settings/profile_file.h"
#include "cw/frame_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace settings
{
extern const char kBankA[];             // "Bank-A"
extern const char kBankB[];             // "Bank-B"
extern const char kKeyer[];             // "Keyer"
extern const char kProfile[];           // "Profile"
extern const char kWindow[];            // "Window"
extern const char kBarStatePrefix[];    // "ToolBar": sections "ToolBar-Summary", "ToolBar-Bar0", ...
extern const char kRecentFileSection[]; // "Recent File List", keys "File1" ... "File4"
} // namespace settings

// "Fn01" ... "Fn12" for index 0 ... 11.
std::string MemoryKey(int nIndex);
// The default text of a memory (bank 0 Bank-A, 1 Bank-B; index 0 ... 11).
const char* DefaultMemory(int nBank, int nIndex);

// Every member key, in the order the frame's construction reads them. Keys missing from the file get
// their defaults, and so does an integer outside its key's range: a flag is 0 or 1, WPM 5 ... 50,
// CQ_INT 1000 ... 10000, the PTT delays 0 ... 255, ToneLevel 0 ... 12, the hours of end_GM 9 ... 15,
// end_GA 15 ... 21 and end_GE 0 ... 9. The direct readers below apply the same ranges.
void LoadSettings(const IniDocument& doc, FrameState& state);
// False when the file exists but could not be read: the members then hold the defaults, and the caller
// must not save them over the file (at shutdown it may be readable again, with the operator's memories).
bool LoadSettings(const ProfileFile& file, FrameState& state);

// The keys that SaveSettings writes, in its order. It leaves CwAlways, LogTime, end_GM, end_GA, end_GE,
// CloseAnyway, WeightDot, WeightDash and pos alone: they change only through their own writers.
void SaveSettings(IniDocument& doc, const FrameState& state);
// All of them in one replace of the file; false (the file unchanged) when the file could not be read or
// written. The members are never touched.
bool SaveSettings(ProfileFile& file, const FrameState& state);

// --- Weights: text numbers in element spaces ---
struct Weights
{
    double dDot = 1.0;
    double dDash = 3.0;
};
// A plain decimal number at the start of the text (blanks first, a sign, digits, a point, an exponent);
// anything else, or a number too large for a double, gives 0.
double ParseWeight(const std::string& text);
// "%2.1lf": every digit before the point and one decimal.
std::string FormatWeight(double dWeight);
// Keyer/WeightDot (default "1.0") and Keyer/WeightDash (default "3.0").
Weights ReadWeights(const ProfileFile& file);
Weights ReadWeights(const IniDocument& doc);
// Both as "%2.1lf", dot first, in one replace.
bool WriteWeights(ProfileFile& file, const Weights& weights);
// What the keyer page does before writing: each to the nearest half (w × 2 + 0.5, truncated, halved), a
// 0 becomes 0.5, and a dot not smaller than the dash puts both back to 1.0 and 3.0.
Weights RoundWeightsForPage(const Weights& weights);
// The whole number of half spaces the keyer takes: ⌊w × 2 + 0.5⌋, kept within int (0 for no number).
int WeightToHalfSpaces(double dWeight);

// --- Keyer/CQ_INT: milliseconds in the file and the members, seconds on the options page ---
// Milliseconds � 0.001.
double CqIntervalToSeconds(int nMilliseconds);
// Seconds � 1000 + 0.5, truncated; kept within int (0 for no number).
int CqIntervalFromSeconds(double dSeconds);

// --- Window/CloseAnyway: read each time the main window is about to close ---
int ReadCloseAnyway(const ProfileFile& file);
bool WriteCloseAnyway(ProfileFile& file, int nCloseAnyway);

// --- The keys of the "その他" options page, read from the file when the page opens ---
struct OtherPageSettings
{
    int nCloseAnyway = 0; // Window/CloseAnyway
    int nSpyHlKey = 1;    // Keyer/SpyHlKey
    int nCwAlways = 0;    // Keyer/CwAlways
    int nEndGM = 12;      // Keyer/end_GM
    int nEndGA = 18;      // Keyer/end_GA
    int nEndGE = 0;       // Keyer/end_GE
    int nLogTime = 0;     // Window/LogTime
};
OtherPageSettings ReadOtherPageSettings(const ProfileFile& file);
// In the page's order: SpyHlKey, CloseAnyway, CwAlways, end_GM, end_GA, end_GE, LogTime; one replace.
bool WriteOtherPageSettings(ProfileFile& file, const OtherPageSettings& page);

// --- Window/pos: the window placement record, 44 bytes of little-endian 32-bit fields ---
struct WindowPlacementRecord
{
    std::int32_t nLength = 44;
    std::int32_t nFlags = 0;
    std::int32_t nShowCmd = 0;
    std::int32_t nMinX = 0, nMinY = 0;
    std::int32_t nMaxX = 0, nMaxY = 0;
    std::int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};
constexpr std::size_t kWindowPlacementBytes = 44;
std::vector<std::uint8_t> PlacementToBytes(const WindowPlacementRecord& record);
// Nothing unless exactly 44 bytes.
std::optional<WindowPlacementRecord> PlacementFromBytes(const std::vector<std::uint8_t>& bytes);
// Nothing unless the stored value is exactly 88 letters "A" to "P": the window then opens at its
// default size.
std::optional<WindowPlacementRecord> ReadWindowPos(const ProfileFile& file);
bool WriteWindowPos(ProfileFile& file, const WindowPlacementRecord& record);
