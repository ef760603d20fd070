// Figures of the keyer library under Wine:
//  - keying continuity: the emulated morvik.dll fed through the exports the way the program feeds
//    it (one character per KeyerNotify while fewer than three wait); the keyed span of a text
//    against its ideal Morse duration at that speed and weights (target: at most 1.01);
//  - close latency: morvikClose while the reader is blocked in its read (target: under 50 ms),
//    through the emulated morvik.dll and through the Windows device layer over a pipe;
//  - keying on a busy machine: runs of a text paced by KeyerNotify while every core spins and the
//    window's thread now and then does something else for up to 30 ms, as a program's thread does;
//    a run stalls when the text or the keyer's final queue 0 has not reached the window within 2 s
//    of its ideal end (target: no stall in 200 runs); then 200 more runs with the window's thread also
//    held 10-20 ms inside KeyerNotify now and then, each ending with a paddle character: no stall, no
//    character keyed or echoed twice, keyed/ideal at most 1.01.
// Exit code 0 when everything could be measured; the figures themselves are not judged here.
#include "keyer/hid_port_win32.h"
#include "keyer/keyer_library.h"
#include "keyer/keyer_platform_win32.h"
#include "bench/keyer/ideal_morse.h"
#include "keyer/morse_table.h"
#include "tests/win/keyer/keyer_window_win32.h"
#include "tests/win/keyer/pipe_keyer_win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using EmuKeyedSpan = int(__stdcall*)(int, int, int*, int*);

MorvikLibrary g_lib;
int g_nId = -1;

bool MeasureContinuity(KeyerWindow& window, int nWpm, const std::string& text)
{
    auto keyedSpan = g_lib.Extra<EmuKeyedSpan>("morvikEmuKeyedSpan");
    int nBefore = 0, nSpan = 0;
    if (!keyedSpan || keyedSpan(0, 0, &nBefore, &nSpan) != 0)
        return false;
    if (g_lib.morvikSetWPM(g_nId, nWpm) != 0 || g_lib.morvikSetWeight(g_nId, 2, 6) != 0)
        return false;
    window.Send(text);
    int nCount = 0;
    const int nTimeout = static_cast<int>(IdealUnits(text) * 1200.0 / nWpm) * 3 + 5000;
    if (!PumpUntil(
            [&]
            {
                keyedSpan(0, nBefore, &nCount, &nSpan);
                return nCount >= static_cast<int>(text.size());
            },
            nTimeout))
        return false;
    const double ideal = IdealUnits(text) * 1200.0 / nWpm;
    const double keyed = nSpan / 1000.0;
    std::printf("keying continuity at %d WPM: %zu characters, keyed %.1f ms, ideal %.1f ms, ratio %.4f "
                "(target <= 1.01)\n",
                nWpm, text.size(), keyed, ideal, keyed / ideal);
    return true;
}

// Keeps every core busy while it lives.
class Spinners
{
public:
    Spinners()
    {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back(
                [this]
                {
                    volatile unsigned long long x = 0;
                    while (!m_bStop.load(std::memory_order_relaxed))
                        x = x + 1;
                });
    }
    ~Spinners()
    {
        m_bStop.store(true);
        for (std::thread& t : m_threads)
            t.join();
    }
    size_t Count() const { return m_threads.size(); }

private:
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_threads;
};

// bHold: the window's thread is also held 10..20 ms inside KeyerNotify in one notification of four
// (the library's 10 ms wait runs out while the window is handling it), and each run ends with a
// character keyed with the paddle, whose echo is counted against what was keyed.
bool MeasureStalls(KeyerWindow& window, int nRuns, bool bHold = false)
{
    using EmuPaddle = int(__stdcall*)(int, int);
    using EmuKeyer = int(__stdcall*)(int);
    auto paddle = g_lib.Extra<EmuPaddle>("morvikEmuPaddle");
    auto release = g_lib.Extra<EmuKeyer>("morvikEmuPaddleRelease");
    if (bHold && (!paddle || !release))
        return false;
    window.nHoldOneIn = bHold ? 4 : 0;
    window.nHeld = 0;
    window.nRepeats = 0;
    window.echoed.clear();
    std::string paddled;
    int nDoubledKeys = 0;
    auto keyedSpan = g_lib.Extra<EmuKeyedSpan>("morvikEmuKeyedSpan");
    if (!keyedSpan || g_lib.morvikSetWPM(g_nId, 50) != 0 || g_lib.morvikSetWeight(g_nId, 2, 6) != 0)
        return false;
    const std::string text = "PARIS";
    const double ideal = IdealUnits(text) * 1200.0 / 50;
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> busyMs(0, 30), oneIn(0, 19);
    Spinners spinners;
    int nStalls = 0;
    double ratioSum = 0, ratioMax = 0;
    for (int nRun = 0; nRun < nRuns; ++nRun)
    {
        int nBefore = 0, nSpan = 0;
        keyedSpan(0, 0, &nBefore, &nSpan);
        window.notices.clear();
        const LARGE_INTEGER start = Now();
        window.Send(text);
        int nCount = 0;
        bool bDone = false;
        while (!bDone && MillisecondsSince(start) < ideal + 2000)
        {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            if (oneIn(random) == 0)
                Sleep(busyMs(random)); // the window's thread busy with something else
            else
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
            keyedSpan(0, nBefore, &nCount, &nSpan);
            bDone = nCount >= static_cast<int>(text.size()) && window.strPending.empty() &&
                    !window.notices.empty() && window.notices.back().lParam == 0;
        }
        if (bDone)
        {
            // Nothing keyed twice: the keyer keyed exactly the text.
            keyedSpan(0, nBefore, &nCount, &nSpan);
            nDoubledKeys += nCount - static_cast<int>(text.size());
        }
        if (bHold)
        {
            // The operator keys one letter with the paddle; the window echoes it once.
            const char letter = "ETIANMSURWDKGOHVF"[nRun % 17];
            paddled += letter;
            paddle(0, MorseCodeOf(static_cast<unsigned char>(letter)));
            PumpUntil([] { return false; }, 40);
            release(0);
            PumpUntil(
                [&]
                {
                    return window.echoed.size() >= paddled.size() && !window.notices.empty() &&
                           window.notices.back().lParam == 0;
                },
                2000);
            PumpUntil([] { return false; }, 20);
        }
        if (!bDone)
        {
            ++nStalls;
            // Let the keyer finish before the next run, whatever happened.
            PumpUntil([] { return g_lib.morvikIsTxBusy(g_nId) == 0; }, 5000);
            window.strPending.clear();
            continue;
        }
        const double ratio = nSpan / 1000.0 / ideal;
        ratioSum += ratio;
        ratioMax = std::max(ratioMax, ratio);
    }
    const int nGood = nRuns - nStalls;
    std::printf("keying on a busy machine (%zu spinning threads, window thread busy 0-30 ms now and then%s): "
                "%d runs of \"%s\" at 50 WPM, %d stalled (target 0); keyed/ideal mean %.4f, max %.4f "
                "(target <= 1.01)\n",
                spinners.Count(), bHold ? ", and held 10-20 ms inside KeyerNotify in one of four" : "", nRuns,
                text.c_str(), nStalls, nGood ? ratioSum / nGood : 0.0, ratioMax);
    if (bHold)
    {
        // Echoes beyond what was keyed are doubled characters; fewer are lost ones.
        int nDoubledEcho = 0, nLostEcho = 0;
        size_t i = 0, j = 0;
        while (i < paddled.size() && j < window.echoed.size())
        {
            if (paddled[i] == window.echoed[j])
            {
                ++i;
                ++j;
            }
            else if (j + 1 < window.echoed.size() && window.echoed[j + 1] == paddled[i])
            {
                ++nDoubledEcho;
                ++j;
            }
            else
            {
                ++nLostEcho;
                ++i;
            }
        }
        nDoubledEcho += static_cast<int>(window.echoed.size() - j);
        nLostEcho += static_cast<int>(paddled.size() - i);
        std::printf("  held %d notifications, %d told again and dropped; paddle: %zu keyed, %zu echoed, "
                    "%d doubled, %d lost (target 0 and 0); text characters keyed twice: %d (target 0)\n",
                    window.nHeld, window.nRepeats, paddled.size(), window.echoed.size(), nDoubledEcho,
                    nLostEcho, nDoubledKeys);
    }
    window.nHoldOneIn = 0;
    return true;
}

void PrintLatency(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("close latency, %s: median %.2f ms, max %.2f ms over %zu closes (target < 50 ms)\n", what,
                ms[ms.size() / 2], ms.back(), ms.size());
}

bool MeasureEmulatedClose(HWND hWnd)
{
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i)
    {
        const int nId = g_lib.morvikOpen(0);
        if (nId < 0 || g_lib.morvikSetCallbackWindow(nId, hWnd) != 0)
            return false;
        PumpUntil([] { return false; }, 30); // the reader is blocked in its read by now
        const LARGE_INTEGER start = Now();
        g_lib.morvikClose(nId);
        ms.push_back(MillisecondsSince(start));
    }
    PrintLatency("emulated morvik.dll", ms);
    return true;
}

bool MeasurePipeClose()
{
    std::vector<double> ms;
    WinKeyerPlatform platform;
    for (int i = 0; i < 20; ++i)
    {
        PipeKeyer keyer(100 + i, 2); // a write handle and a read handle
        PipePort port(keyer.Name());
        KeyerLibrary library(port, platform);
        const int nId = library.Open();
        if (nId < 0)
            return false;
        Sleep(30); // the reader is blocked in its read by now
        const LARGE_INTEGER start = Now();
        library.Close(nId);
        ms.push_back(MillisecondsSince(start));
    }
    PrintLatency("Windows device layer over a pipe (CancelIoEx)", ms);
    return true;
}
} // namespace

int main()
{
    if (!g_lib.Load() || g_lib.nBound != 18)
    {
        std::printf("cannot load the emulated morvik.dll from the working directory\n");
        return 1;
    }
    KeyerWindow window;
    g_nId = g_lib.morvikOpen(0);
    window.pLib = &g_lib;
    window.nId = g_nId;
    if (!window.Handle() || g_nId < 0 || g_lib.morvikSetCallbackWindow(g_nId, window.Handle()) != 0)
    {
        std::printf("cannot open the emulated keyer\n");
        return 1;
    }
    const std::string text20 = "CQ TEST DE JA1ZLK JA1ZLK "; // 25 characters
    const std::string text50 = "CQ CQ CQ DE JA1ZLK JA1ZLK JA1ZLK PSE K UR 599 TU 73 GL ES HP"; // 60
    bool bOk = MeasureContinuity(window, 20, text20);
    bOk = MeasureContinuity(window, 50, text50) && bOk;
    bOk = MeasureStalls(window, 200) && bOk;
    bOk = MeasureStalls(window, 200, true) && bOk;
    g_lib.morvikClose(g_nId);
    window.pLib = nullptr;
    bOk = MeasureEmulatedClose(window.Handle()) && bOk;
    bOk = MeasurePipeClose() && bOk;
    g_lib.Unload();
    return bOk ? 0 : 1;
}
