// The emulated keyer: a HidPort that behaves like a MORVIK, for tests and for operators without
// the hardware. It takes CommandReports, keys its queue of element codes at the commanded speed
// and weights (a dot lasts 1200 / WPM ms, that is twice the speed byte in ms), and sends a
// StatusReport whenever its queue value changes, and again at a steady cadence while it is open. Tests can
// work its paddle, pull it out and read back what it keyed, with times.
//
// Time is real by default. With a virtual clock nothing moves until AdvanceTime: the emulator then
// steps from event to event and, at each, lets the reader thread take the new StatusReports (and
// its KeyerNotify run) before going on, so keying through the exports is deterministic.
#pragma once

#include "keyer/command_report.h"
#include "keyer/hid_port.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct KeyedCharacter
{
    int64_t nStartUs = 0; // from the emulator's start
    int64_t nEndUs = 0;   // end of the character with its following gap
    unsigned char byCode = 0;
    unsigned char bySpeed = 0; // speed byte in force
    bool bCut = false;         // a cancel ended it early
};

class EmulatedKeyer : public HidPort
{
public:
    struct Options
    {
        int nKeyers = 1;   // keyers attached
        int nVersion = 23; // firmware version its strings carry (0 = unreadable)
        bool bVirtualClock = false;
        int nInputLength = 9;
        int nOutputLength = 9;
        // The keyer repeats its last StatusReport this often while a host has it open, as the
        // hardware does (real time only; on the virtual clock a test calls RepeatStatus). 100 ms
        // is less than one character at 50 WPM, so a report the window missed is told again
        // before the keyer runs dry, at a cost of ten reads a second that the reader filters out.
        int nStatusRepeatMs = 100;
    };

    EmulatedKeyer();
    explicit EmulatedKeyer(const Options& options);
    ~EmulatedKeyer() override;

    std::vector<HidDeviceInfo> ListDevices() override;
    std::shared_ptr<HidStream> Open(const std::string& path) override;

    // The operator keys a character with the paddle: the keyer enters its paddle state, drops
    // what it was sending and reports the decoded code with a new sequence byte.
    void Paddle(unsigned char byCode, int nKeyer = 0);
    // The paddle falls silent: the keyer leaves its paddle state.
    void PaddleRelease(int nKeyer = 0);
    // Pulls the keyer out: reads and writes fail from now on and it is no longer listed.
    void Unplug(int nKeyer = 0);
    // Repeats the last StatusReport unchanged, as a keyer polling its status does.
    void RepeatStatus(int nKeyer = 0);

    // Virtual clock only: moves time forward by ms, event by event (see above).
    void AdvanceTime(int64_t ms);
    int64_t NowUs() const;
    // Waits until every StatusReport sent has been taken by a reader that is waiting again (or
    // until no reader can take them). False when that did not happen within timeoutMs.
    bool WaitForReader(int timeoutMs = 2000);

    // What the keyer keyed so far, in order, and the same decoded to text (word spaces as ' ').
    std::vector<KeyedCharacter> Keyed(int nKeyer = 0) const;
    std::string KeyedText(int nKeyer = 0) const;
    // Every CommandReport the keyer received, in order.
    std::vector<CommandReport> Commands(int nKeyer = 0) const;
    int QueueValue(int nKeyer = 0) const;
    // StatusReports a reader has taken so far, repeats included: once it exceeds n, the reader has
    // done with report n (it reads the next one only then).
    int ReportsTaken(int nKeyer = 0) const;
    // Called for each keyed character as it ends (under the emulator's lock: keep it short).
    void SetKeyedListener(std::function<void(int nKeyer, const KeyedCharacter&)> listener);

    static std::string PathOf(int nKeyer);
    // Duration of one code with its gap, in halves of a dot (a dot unit), at the given weights.
    static int CodeHalfUnits(unsigned char byCode, unsigned char byDot, unsigned char byDash);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};
