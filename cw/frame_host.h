// What the CW core asks of the main window. The Win32 main frame implements it on its windows;
// tests use a fake that records. Texts are CP932 bytes.
#pragma once

#include <cstdint>
#include <string>

// Ids of the Fn buttons: button kFirstFnButton + i shows memory i of the shown bank.
constexpr int kFirstFnButton = 1000;
constexpr int kFnButtonCount = 12;

// Main-window timers.
constexpr unsigned kTimerCqRepeat = 1;  // pause before the CQ message is sent again
constexpr unsigned kTimerCqMachine = 2; // watch of the outside CQ machine's playback
constexpr unsigned kCqMachineWatchMs = 100;
// Runs only while text is on its way to the keyer: when no notification has come for this long,
// the keyer's state is read instead, so a notification the window missed cannot stop the sending.
// Long against the keyer's own reports (one per character, a character is 100 ms at 50 WPM and its
// status repeats in between), short against the pause an operator would notice.
constexpr unsigned kTimerKeyerConfirm = 3;
constexpr unsigned kKeyerConfirmMs = 300;

struct LocalTime
{
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
};

struct ScreenRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The window system's own rule: the right and bottom edges lie outside.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The outside CQ machine, known only by its windows (CP932 bytes).
constexpr const char* kCqMachineClass = "TForm12";
constexpr const char* kCqMachineTitle = "\x82\x62\x82\x70\x83\x7D\x83\x56\x81\x5B\x83\x93"; // ＣＱマシーン
constexpr const char* kCqMachineStopClass = "TBitBtn";
constexpr const char* kCqMachineStopCaption = "\x8D\xC4\x90\xB6\x92\x86\x92\x66(&A)"; // 再生中断(&A)

// The outside CQ machine as seen through its windows.
enum class CqMachineState
{
    Absent,  // no window of class "TForm12" titled "ＣＱマシーン"
    Playing, // its "TBitBtn" child "再生中断(&A)" is visible
    Idle,    // the window is there, the button is missing or hidden
};

class FrameHost
{
public:
    virtual ~FrameHost() = default;

    // Log view: caret to the end, scroll it into view and insert there, not undoable.
    virtual void AppendLog(const std::string& text) = 0;
    virtual std::string GetLogText() = 0;
    virtual void SetLogText(const std::string& text) = 0;
    // Every occurrence of tag replaced by value inside the log, as one change that is not undoable and
    // does not mark the log modified. The window does it in place, so a long log costs no more than
    // the search.
    virtual void ReplaceInLog(const std::string& tag, const std::string& value) = 0;
    // Caret to the end of the text (the empty selection at the text limit) and scrolled into view.
    virtual void MoveLogCaretToEnd() = 0;
    virtual bool IsLogViewFocused() = 0;
    // Whether the log takes the character being typed (false at its byte limit: the window beeps).
    virtual bool LogTakesTypedCharacter() { return true; }

    // Fn bar: the captions are the working copy of the shown bank's memories.
    virtual std::string GetFnCaption(int nId) = 0;
    virtual void ShowBank(int nBank, int nButtons) = 0;
    virtual void EditMemory(int nId) = 0;
    // Window rectangle of Fn button nId in screen coordinates; false when it has no window.
    virtual bool GetFnButtonRect(int nId, ScreenRect& rect) = 0;

    // CW bar: the free-text edit control 1046.
    virtual std::string GetCwBarText() = 0;
    virtual void ClearCwBarText() = 0;
    virtual bool IsCwBarTextFocused() = 0;

    virtual void SetTimer(unsigned nId, unsigned nMilliseconds) = 0;
    virtual void KillTimer(unsigned nId) = 0;

    // Key states as they are now (the high bit of the key state), and the Kana lock's toggle.
    virtual bool IsShiftDown() = 0;
    virtual bool IsCtrlDown() = 0;
    virtual bool IsAltDown() = 0;
    virtual bool IsKanaLockOn() = 0;
    // One press and release of the Kana key: toggles the Kana lock.
    virtual void PressKanaKey() = 0;

    virtual CqMachineState GetCqMachineState() = 0;

    // Sets the logger form's first check box (by that child's control id) when the form has a child.
    // hForm comes from the last record's sender: nothing is done unless it is a window.
    virtual void CheckLoggerFormBox(std::uintptr_t hForm, bool bChecked) = 0;

    // WM_NULL posted to the main window (after the speed keys forwarded from the logger).
    virtual void PostNullToMainWindow() = 0;

    virtual LocalTime GetLocalTime() = 0;
};
