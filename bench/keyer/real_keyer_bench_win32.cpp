// Figures of the real morvik.dll over the virtual keyer device of the tests (tests/win/vhid), beside
// the emulated library's figures of keyer_bench:
//  - open: morvikOpen through the system's HID enumeration;
//  - keying continuity: a text fed the way the program feeds it (one character per KeyerNotify while
//    fewer than three wait), keyed span against the ideal Morse duration (target: at most 1.01);
//  - close latency: morvikClose while the reader waits in its read (target: under 50 ms).
// Exit code 0 when everything could be measured; the figures themselves are not judged here.
#include "bench/keyer/ideal_morse.h"
#include "tests/win/keyer/keyer_window_win32.h"
#include "tests/win/vhid/real_morvik_win32.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
MorvikLibrary g_lib;

bool MeasureContinuity(VirtualKeyer& keyer, int nId, int nWpm, const std::string& text)
{
    KeyerWindow window;
    window.pLib = &g_lib;
    window.nId = nId;
    if (g_lib.morvikSetCallbackWindow(nId, window.Handle()) != 0 || g_lib.morvikSetWPM(nId, nWpm) != 0 ||
        g_lib.morvikSetWeight(nId, 2, 6) != 0)
        return false;
    const size_t nBefore = keyer.Keyer().Keyed().size();
    const double ideal = IdealUnits(text) * 1200.0 / nWpm;
    window.Send(text);
    if (!PumpUntil([&] { return keyer.Keyer().Keyed().size() >= nBefore + text.size(); },
                   static_cast<int>(ideal) * 3 + 5000))
        return false;
    const std::vector<KeyedCharacter> keyed = keyer.Keyer().Keyed();
    const double span = (keyed.back().nEndUs - keyed[nBefore].nStartUs) / 1000.0;
    std::printf("real library, keying continuity at %d WPM: %zu characters, keyed %.1f ms, ideal %.1f ms, "
                "ratio %.4f (target <= 1.01)\n",
                nWpm, text.size(), span, ideal, span / ideal);
    PumpUntil([&] { return g_lib.morvikIsTxBusy(nId) == 0; }, 3000);
    return true;
}
} // namespace

int main()
{
    VirtualKeyer keyer(0);
    const std::string failed = LoadRealMorvik(keyer, g_lib);
    if (!failed.empty())
    {
        std::printf("real library: %s\n", failed.c_str());
        return 1;
    }
    std::vector<double> open, close;
    for (int i = 0; i < 20; ++i)
    {
        const LARGE_INTEGER t0 = Now();
        const int nId = g_lib.morvikOpen(0);
        open.push_back(MillisecondsSince(t0));
        if (nId != 0)
            return 1;
        Sleep(30); // the reader waits in its read
        const LARGE_INTEGER t1 = Now();
        g_lib.morvikClose(nId);
        close.push_back(MillisecondsSince(t1));
    }
    std::sort(open.begin(), open.end());
    std::sort(close.begin(), close.end());
    std::printf("real library, morvikOpen: median %.1f ms, max %.1f ms (20 opens)\n", open[10], open.back());
    std::printf(
        "real library, morvikClose with a read pending: median %.1f ms, max %.1f ms (target < 50 ms)\n",
        close[10], close.back());
    const int nId = g_lib.morvikOpen(0);
    bool ok = nId == 0 && MeasureContinuity(keyer, nId, 25, "CQ CQ DE JA1ZLK JA1ZLK K") &&
              MeasureContinuity(keyer, nId, 50, "CQ TEST DE JA1ZLK JA1ZLK TEST");
    g_lib.morvikClose(nId);
    return ok ? 0 : 1;
}
