// What the options pages decide without a window: how a field's text is taken over and checked (the
// platform's dialog data exchange and its messages), how numbers are shown, the side-tone pitch list,
// and the page copy of the memories behind the two bank radios. The Win32 pages in app/win/ only move
// texts between these rules and their controls.
#pragma once

#include "cw/frame_state.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// --- Messages (code page 932), the platform's wording; "%1" and "%2" stand for the limits ---
extern const char kMsgPositiveInteger[]; // 正の整数を入力してください。
extern const char kMsgNumber[];          // 数字を入力してください。
extern const char kMsgIntRange[];        // %1 から %2 までの整数を入力してください。
extern const char kMsgRealRange[];       // %1 から %2 までの数字を入力してください。
extern const char kMsgMaxChars[];        // %1 文字以内で入力してください。

// The template with every "%1" replaced by a1 and every "%2" by a2.
std::string FormatMessage2(const char* templ, const std::string& a1, const std::string& a2);

// --- Limits of the fields ---
constexpr unsigned kWpmFieldMin = 5, kWpmFieldMax = 50;
constexpr unsigned kPttDelayFieldMin = 0, kPttDelayFieldMax = 255;
constexpr double kWeightFieldMin = 0.0, kWeightFieldMax = 5.0;
constexpr double kCqIntervalFieldMin = 1.0, kCqIntervalFieldMax = 10.0;
constexpr std::size_t kSubstFieldMaxBytes = 1;
constexpr unsigned kEndGMFieldMin = 9, kEndGMFieldMax = 15;
constexpr unsigned kEndGAFieldMin = 15, kEndGAFieldMax = 21;
constexpr unsigned kEndGEFieldMin = 0, kEndGEFieldMax = 9;

// --- Taking a field over ---
// A whole number without sign: blanks (space, tab), at least one digit, blanks, nothing else. A sign,
// a point or any other character gives nothing, so "-1" and "+5" ask for a positive whole number.
// Digits beyond the largest unsigned value stay at that value, so a long number is out of range.
std::optional<unsigned> ParseUnsignedField(const std::string& text);
// A decimal number: blanks, an optional sign, digits with an optional point and decimals (or a point
// and decimals), an optional exponent ("e" or "E", a sign, digits), blanks. A number too large for a
// double reads as infinity and one too small as 0, so both meet the range check, not the parse.
std::optional<double> ParseRealField(const std::string& text);

struct FieldResult
{
    bool bOk = true;
    std::string strMessage; // the message box text when not bOk
};
// Parse, then nMin <= value <= nMax; nValue is set only when both pass.
FieldResult TakeUnsignedField(const std::string& text, unsigned nMin, unsigned nMax, unsigned& nValue);
FieldResult TakeRealField(const std::string& text, double dMin, double dMax, double& dValue);
// At most nMax bytes of code page 932, so a double-byte character counts as two: the keyer keys one
// byte per character, and a digit substitute must be a single byte to be keyed at all.
FieldResult CheckMaxBytes(const std::string& text, std::size_t nMax);

// --- Showing numbers ---
// A whole-number member as typed: "%d" (a stored -3 shows as -3 and then fails the check).
std::string FormatIntField(int nValue);
// The shortest general form with up to 6 significant digits ("%g"): 2.5, 10, 1.234, 0.5.
std::string FormatRealField(double dValue);

// --- Side-tone pitch list of the keyer page ---
constexpr int kPitchCount = 13;
// Entry n is 3906 / (n + 1) Hz, rounded half up: "3906", "1953", ..., "300".
extern const char* const kPitchTexts[kPitchCount];
// The list's selection for m_nToneLevel: the level itself for 0 ... 12, -1 (no selection) otherwise.
int PitchSelection(int nToneLevel);

// --- Memories on the first page ---
constexpr int kMemoryCount = 2 * kMemoriesPerBank;

// The page's own copy of the 24 memories (entry bank×12+index) and which bank its twelve edits show.
// Radio 1024 ("応答(&Q)") shows Bank-A, radio 1025 ("呼出(&S)") Bank-B.
class MemoryPageCopy
{
public:
    // Filled from the frame; the page opens on Bank-A.
    explicit MemoryPageCopy(const FrameState& state);

    bool ShowsBankA() const { return m_bShowsBankA; }
    const std::string& Entry(int nBank, int nIndex) const;
    // The texts of the bank that is shown, as the copy holds them.
    MemoryBank Shown() const;

    // A click on 1024: nothing when Bank-A is shown already; otherwise the edits become the copy of
    // Bank-B and the texts for the edits (Bank-A) come back.
    std::optional<MemoryBank> ClickBankA(const MemoryBank& edits);
    // A click on 1025, the same the other way round.
    std::optional<MemoryBank> ClickBankB(const MemoryBank& edits);
    // OK or Apply: the edits into the copy of the shown bank, and the other bank shown (its texts come
    // back), exactly as a click on the other radio.
    MemoryBank TakeEditsAndSwitch(const MemoryBank& edits);

private:
    std::array<std::string, kMemoryCount> m_entries;
    bool m_bShowsBankA = true;
};

// The order OK stores the memories in: index 0 ... 11, for each index bank 0 then bank 1, so bank 1
// index 11, which redraws the Fn bar, comes last.
struct MemorySlot
{
    int nBank = 0;
    int nIndex = 0;
};
std::array<MemorySlot, kMemoryCount> MemoryStoreOrder();
