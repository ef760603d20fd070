// A keyer behind KeyerApi for tests of the CW core: records every call into a trace, holds what it
// was handed in a queue, keys it on request and tells the core its queue value as the device would.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cw/cw_core.h"
#include "cw/keyer_api.h"

class FakeKeyer
{
public:
    // Calls are appended to trace as "char(A)", "code(54)", "cancel", "wpm(21)", "data(0,0,FD)".
    explicit FakeKeyer(std::vector<std::string>& trace);
    ~FakeKeyer();
    FakeKeyer(const FakeKeyer&) = delete;
    FakeKeyer& operator=(const FakeKeyer&) = delete;

    // The thirteen entry points that drive the keyer bound to this recorder; morvikIsTxBusy is left
    // out (the confirmation timer then never runs), QueueRead stands in for it where a test wants it.
    KeyerApi Api() const;
    // morvikIsTxBusy: the queue value of the keyer's last report, whether or not the core was told
    // it; -1 once the keyer is gone.
    static int MORVIK_CALL QueueRead(int nId);

    // What went out at the key, in order: characters as themselves, codes as "<54>".
    std::string keyed;
    // Elements handed over and not yet keyed.
    std::deque<std::string> queue;
    // Queue values the device has yet to report, oldest first.
    std::deque<int> notifications;
    int lastId = 0;
    int reported = 0;  // queue value of the last report
    bool gone = false; // the interface failed: QueueRead gives -1
    // Pulled out: the calls that write report -1, as the library's do after a failed write.
    bool unplugged = false;

    // Keys the head of the queue (the device reports the new value).
    void KeyOne();
    // Delivers the device's reports to the core and keys what it holds until both are exhausted.
    // Returns false when that did not end within maxSteps.
    bool RunUntilIdle(CwCore& core, int maxSteps = 100000);

    // Used by the recorder functions.
    void Hand(const std::string& element, const std::string& call, int nId);
    std::vector<std::string>& trace;
};
