// How long one KeyerNotify takes in the frame. The keyer's reader thread waits at most 10 ms for it,
// and the costliest notification is the one that meets "$R" at the head of the pending text: it
// rewrites the whole log view, which may hold a full log file (1,048,575 bytes).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cw/cp932_text.h"
#include "cw/cw_core.h"

namespace
{

// A main window with a log view and nothing else.
class LogOnlyHost : public FrameHost
{
public:
    std::string log;
    void AppendLog(const std::string& text) override { log += text; }
    std::string GetLogText() override { return log; }
    void SetLogText(const std::string& text) override { log = text; }
    // The replace on a plain string: the real window replaces in place, timed by the program's benchmark.
    void ReplaceInLog(const std::string& tag, const std::string& value) override
    {
        log = ReplaceAllCp932(log, tag, value);
    }
    void MoveLogCaretToEnd() override {}
    bool IsLogViewFocused() override { return false; }
    std::string GetFnCaption(int) override { return {}; }
    void ShowBank(int, int) override {}
    void EditMemory(int) override {}
    bool GetFnButtonRect(int, ScreenRect&) override { return false; }
    std::string GetCwBarText() override { return {}; }
    void ClearCwBarText() override {}
    bool IsCwBarTextFocused() override { return false; }
    void SetTimer(unsigned, unsigned) override {}
    void KillTimer(unsigned) override {}
    bool IsShiftDown() override { return false; }
    bool IsCtrlDown() override { return false; }
    bool IsAltDown() override { return false; }
    bool IsKanaLockOn() override { return false; }
    void PressKanaKey() override {}
    CqMachineState GetCqMachineState() override { return CqMachineState::Absent; }
    void CheckLoggerFormBox(std::uintptr_t, bool) override {}
    void PostNullToMainWindow() override {}
    LocalTime GetLocalTime() override { return {}; }
};

// Median time of one notification in microseconds; prepare() sets the scene before each.
template <typename Prepare> double MedianMicroseconds(CwCore& core, int rounds, Prepare prepare)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i)
    {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        core.OnKeyerNotify(0, 0);
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[static_cast<std::size_t>(rounds / 2)];
}

} // namespace

int main()
{
    FrameState state;
    LogOnlyHost host;
    KeyerApi none; // the keyer's own cost is not ours
    CwCore core(state, host, none);

    const std::string fullLog(1048575 - 40, 'E');
    const double plain = MedianMicroseconds(core, 100000,
                                            [&]
                                            {
                                                if (state.m_strPending.empty())
                                                    state.m_strPending.assign(4096, 'T');
                                            });
    const double report = MedianMicroseconds(core, 200,
                                             [&]
                                             {
                                                 host.log = fullLog + " UR $R $R TU";
                                                 state.m_strPending = "$R $R TU";
                                             });
    const double field4 = MedianMicroseconds(core, 200,
                                             [&]
                                             {
                                                 state.m_strField4 = "\x93\x8C\x8B\x9E Tokyo(JA1)/2";
                                                 host.log = fullLog + " QTH $A";
                                                 state.m_strPending = "$A";
                                             });
    std::printf("keyer notification, one character handed over (median): %.3f us\n", plain);
    std::printf("keyer notification, \"$R\" over a 1 MB log view (median): %.1f us of the 10000 us wait\n",
                report);
    std::printf("keyer notification, \"$A\" over a 1 MB log view (median): %.1f us of the 10000 us wait\n",
                field4);
    return 0;
}
