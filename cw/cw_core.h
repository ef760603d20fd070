// The CW messaging core of the main frame: message memories and their macros, the element step that
// feeds the keyer, the transmission engine paced by the keyer's notifications, the records and keys
// from the logger and the keys typed into the frame's own windows.
//
// It works on the frame's members (FrameState), asks the window for everything else through
// FrameHost and reaches the keyer only through KeyerApi. Every handler runs on the frame's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cw/frame_host.h"
#include "cw/frame_state.h"
#include "cw/keyer_api.h"

// A memory after its macros: what the log view shows and what is keyed.
struct ExpandedMemory
{
    std::string display;
    std::string send;
};

// Macro expansion at the moment a memory is pressed; nHour is the local hour (0..23).
// "$R", "$A" and the prosign tags stay in both texts.
ExpandedMemory ExpandMemory(const FrameState& state, const std::string& text, int nHour);

// "GM", "GA" or "GE" for the local hour.
const char* Greeting(const FrameState& state, int nHour);

// The digits 0, 1 and 9 of a number or report replaced by their substitutes, in that order.
std::string SubstituteDigits(const FrameState& state, const std::string& value);

// "CW", "A1A", "A2A" or "F2A", byte for byte.
bool IsCwModeName(const std::string& mode);

// Element code of a prosign tag at the head of text ("[AR]" ...), or 0 when none is there.
int ProsignCodeAt(const std::string& text);

// The key code field of a logger record, read as hexadecimal the way "%x" reads it (blanks, a sign,
// an optional 0x, digits up to the first other byte; too large a value is held at the largest).
// False when it holds no hex digit.
bool ReadLoggerKeyCode(const std::string& field, unsigned& nKey);
// The focus code field, read as a decimal number; 0 when it holds none.
long ReadLoggerFocusCode(const std::string& field);

// The record the outside CQ machine sends to start the watch.
constexpr const char* kCqMachineStartRecord = "|a|a|a|a|a|a|a|a|a|a|a|9|";

// PTT of the outside CQ machine: data port 0 of interface 0, the slot of our single keyer.
constexpr int kCqMachineInterface = 0;
constexpr int kCqMachinePttPort = 0;
constexpr int kPttKeyed = 0xFD;
constexpr int kPttReleased = 0xFF;

// Keyer queue value meaning the operator is keying with the paddle.
constexpr int kPaddleState = 15;
// An element is handed over only while the keyer holds fewer than this many characters.
constexpr int kKeyerHighWater = 3;

// Window messages and keys the frame passes in, with the window system's values.
constexpr unsigned kWmKeyDown = 0x0100;
constexpr unsigned kWmKeyUp = 0x0101;
constexpr unsigned kWmChar = 0x0102;
constexpr unsigned kWmSysKeyDown = 0x0104;
constexpr unsigned kWmSysKeyUp = 0x0105;
constexpr unsigned kWmRButtonUp = 0x0205;

constexpr unsigned kVkTab = 0x09;
constexpr unsigned kVkReturn = 0x0D;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkPrior = 0x21; // Page Up
constexpr unsigned kVkNext = 0x22;  // Page Down
constexpr unsigned kVkF1 = 0x70;
constexpr unsigned kVkF8 = 0x77;
constexpr unsigned kVkF11 = 0x7A;
constexpr unsigned kVkF12 = 0x7B;

// One message as the frame is about to translate it. x and y: the cursor in screen coordinates.
struct FrameMessage
{
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    int x = 0;
    int y = 0;
};

enum class MessageDecision
{
    PassOn,     // on to the frame class's own translation, unchanged
    Neutralise, // on to the frame class's own translation with wParam set to 0
    Handled,    // neither translated nor dispatched
};

class CwCore
{
public:
    CwCore(FrameState& state, FrameHost& host, const KeyerApi& keyer);
    CwCore(const CwCore&) = delete;
    CwCore& operator=(const CwCore&) = delete;

    // --- Memories, macros and the element step ---
    void SendMemory(int nId, bool bRepeat);
    ExpandedMemory ExpandMemory(const std::string& text);
    void SendNextElement(std::string& buffer);
    void WriteLogTime();
    bool IsCwMode() const;
    void AppendLogText(const std::string& text);
    void ReplaceLogMacro(const std::string& tag, const std::string& value);
    // The mode of the logger's record that kept the last memory pressed from being keyed; nothing
    // once a memory has been keyed (or before any was kept back).
    const std::optional<std::string>& UnkeyedMode() const { return m_unkeyedMode; }

    // --- Transmission engine ---
    // Called for every KeyerNotify: wParam's low byte is a code decoded from the paddle or 0,
    // lParam the keyer's queue value; the bits above the low byte number the notification and the
    // code (a repeat is dropped) or say that the keyer is gone (keyer/keyer_notify.h).
    void OnKeyerNotify(std::uintptr_t wParam, std::intptr_t lParam);
    void OnTimer(unsigned nIDEvent);
    void OnSendText();
    void OnBankSwitch();
    // At shutdown: a transmitter keyed for the outside CQ machine is released before the keyer goes,
    // or it would stay on the air.
    void ReleaseCqMachinePtt();

    // --- Logger events and key dispatch ---
    // Called for WM_COPYDATA: exactly cbData bytes at lpData, no terminator.
    void OnCopyData(std::uintptr_t dwData, const void* lpData, std::size_t cbData);
    MessageDecision PreTranslateMessage(const FrameMessage& msg);

    // --- Fn commands (buttons 1000..1011 and the function keys) ---
    void OnFnCommand(int nId);
    void OnFn01() { OnFnCommand(kFirstFnButton + 0); }
    void OnFn02() { OnFnCommand(kFirstFnButton + 1); }
    void OnFn03() { OnFnCommand(kFirstFnButton + 2); }
    void OnFn04() { OnFnCommand(kFirstFnButton + 3); }
    void OnFn05() { OnFnCommand(kFirstFnButton + 4); }
    void OnFn06() { OnFnCommand(kFirstFnButton + 5); }
    void OnFn07() { OnFnCommand(kFirstFnButton + 6); }
    void OnFn08() { OnFnCommand(kFirstFnButton + 7); }
    void OnFn09() { OnFnCommand(kFirstFnButton + 8); }
    void OnFn10() { OnFnCommand(kFirstFnButton + 9); }
    void OnFn11() { OnFnCommand(kFirstFnButton + 10); }
    void OnFn12() { OnFnCommand(kFirstFnButton + 11); }

    // --- Actions shared by the logger keys and the frame's own keys ---
    void StopSending();
    void SpeedUp();
    void SpeedDown();
    void StartCq();

private:
    int FnButtonCount() const { return m_state.m_bFn12 ? 12 : 8; }
    void SetFnButtonCount(int bFn12);
    void StopCqRepeatForNewInput();
    void EchoPaddleCode(unsigned char code);
    void TypeCharacter(std::uintptr_t ch, bool bShift, bool bCtrl, bool bAlt);
    void DispatchLoggerKey(unsigned nKey, bool bShift, bool bCtrl, bool bAlt, long nFocus);
    MessageDecision OnKeyDown(unsigned nKey, bool bShift, bool bCtrl, bool bAlt);
    MessageDecision OnChar(std::uintptr_t ch, bool bShift, bool bCtrl, bool bAlt);
    MessageDecision OnRButtonUp(int x, int y);

    // Text handed to the keyer that it has not reported yet, or that it reports holding.
    bool KeyerHoldsText() const;
    // A text about to queue behind text still on its way, with the word space the log shows between
    // them in front (unless one side already has a space there).
    std::string WithWordSpaceBefore(const std::string& text) const;
    // Arms the keyer confirmation while text is on its way, and stops it otherwise.
    void WatchKeyer();
    void ConfirmKeyerState();

    void PutChar(int nChar);
    void PutCode(int nCode);
    void TxCancel();
    void SetWpm();
    void WriteData(int nId, int nPort, int nValue);

    FrameState& m_state;
    FrameHost& m_host;
    const KeyerApi& m_keyer;

    // Kept across records from the logger: the call sign and the shown bank of the previous one.
    std::string s_strLastCall;
    int s_bLastBankA = 0;
    // The last time stamp written to the log view; lives as long as the frame.
    std::string m_strLastLogTime;
    // An element went to the keyer and no notification has shown the keyer holding it yet.
    bool m_bAwaitingReport = false;
    // The last element handed to the keyer was a word space.
    bool m_bLastHandedSpace = false;
    bool m_bKeyerWatch = false; // the confirmation timer runs
    std::optional<std::string> m_unkeyedMode;
    // Numbers of the last notification and the last paddle code acted on (0: none numbered yet).
    unsigned m_nLastNotifyNo = 0;
    unsigned m_nLastCodeNo = 0;
};
