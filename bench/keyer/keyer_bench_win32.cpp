// Figures of the keyer library under Wine:
//  - keying continuity: the emulated morvik.dll fed through the exports the way the program feeds
//    it (one character per KeyerNotify while fewer than three wait); the keyed span of a text
//    against its ideal Morse duration at that speed and weights (target: at most 1.01);
//  - close latency: morvikClose while the reader is blocked in its read (target: under 50 ms),
//    through the emulated morvik.dll and through the Windows device layer over a pipe.
// Exit code 0 when everything could be measured; the figures themselves are not judged here.
#include "keyer/hid_port_win32.h"
#include "keyer/keyer_library.h"
#include "keyer/keyer_platform_win32.h"
#include "keyer/morse_table.h"
#include "tests/win/keyer/keyer_window_win32.h"
#include "tests/win/keyer/pipe_keyer_win32.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using EmuKeyedSpan = int(__stdcall*)(int, int, int*, int*);

MorvikLibrary g_lib;
int g_nId = -1;

// Ideal duration in dot units with the default weights: dot 1, dash 3, one unit between
// elements, three between characters, seven between words.
int IdealUnits(const std::string& text)
{
    int nUnits = 0;
    for (char c : text)
    {
        const unsigned char code = MorseCodeOf(static_cast<unsigned char>(c));
        const int nElements = MorseElementCount(code);
        if (nElements == 0)
        {
            nUnits += 4; // the word gap beyond the character gap before it
            continue;
        }
        for (int i = 0; i < nElements; ++i)
            nUnits += ((code >> (7 - i)) & 1 ? 3 : 1) + 1;
        nUnits += 2;
    }
    return nUnits;
}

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
    g_lib.morvikClose(g_nId);
    window.pLib = nullptr;
    bOk = MeasureEmulatedClose(window.Handle()) && bOk;
    bOk = MeasurePipeClose() && bOk;
    g_lib.Unload();
    return bOk ? 0 : 1;
}
