// Latency of the whole road of a key press: F2 pressed through the system's input while the Logger32
// stand-in is in front, to the first CommandReport that reaches the emulated keyer inside ZelkL32
// (the hook in the stand-in, the record to the program, the memory expanded and written to the log
// view, the first character handed to morvik.dll and written to the keyer).
//
// How the arrival is seen from outside: the keyer is idle at every press, so the first character of
// the memory starts keying at the very moment its CommandReport arrives, and the keyer's log gives that
// start in the keyer's own clock (ms since the library was loaded). Esc then cuts the character off;
// the keyer writes the cut line at once, with the moment of the cut as its end. A thread here watches
// the log and notes when each line appears on this process's performance counter, the clock all
// processes of the prefix share. The smallest (appearance - end) over all lines gives the offset
// between the two clocks; start + offset - press is then each press's latency, to about 1 ms (the log
// truncates to whole ms, and the offset is found only as well as the log is watched).
//
// For comparison the same F2 record is then sent straight to the program's window, as the hook would
// send it: the program's part of the road alone, and how long the program takes to handle it.
#include "tests/win/program/program_driver_win32.h"
#include "tests/win/road/logger32_stand_in_win32.h"
#include "tests/win/road/road_fixture_protocol.h"
#ifdef ZELK_ROAD_REAL_KEYER
#include "tests/win/vhid/virtual_keyer_win32.h"
#endif

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace drive;
using namespace road;

namespace
{

constexpr int kWarmUp = 5;
constexpr int kPresses = 100;

// Watches the keyer's log: when (NowMs) each line was first seen.
class LogWatch
{
public:
    explicit LogWatch(std::wstring path) : m_path(std::move(path)), m_thread([this] { Run(); }) {}
    ~LogWatch()
    {
        m_bStop = true;
        m_thread.join();
    }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    std::vector<double> Seen() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_seen;
    }
    std::size_t Count() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_seen.size();
    }

private:
    // One handle, kept open: opening the file on every look would be a round trip to the wineserver
    // each time, and would slow down the very processes being measured.
    void Run()
    {
        HANDLE h = INVALID_HANDLE_VALUE;
        std::string text;
        while (!m_bStop)
        {
            if (h == INVALID_HANDLE_VALUE)
                h = CreateFileW(m_path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
            char buffer[4096];
            DWORD n = 0;
            if (h != INVALID_HANDLE_VALUE && ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
            {
                const double now = NowMs();
                const std::size_t lines = static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
                std::lock_guard<std::mutex> guard(m_lock);
                m_seen.insert(m_seen.end(), lines, now);
                continue;
            }
            Sleep(1);
        }
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }

    std::wstring m_path;
    mutable std::mutex m_lock;
    std::vector<double> m_seen;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank.
    std::size_t rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size()) + 0.999999);
    rank = std::min(std::max<std::size_t>(rank, 1), v.size());
    return v[rank - 1];
}

// The record the hook sends for a key pressed in Logger32's call box, no modifier down.
std::string KeyRecord(unsigned nKey)
{
    char text[128];
    std::snprintf(text, sizeof text, "JA1ABC|579|CW|||0|%X|0|0|0|20|440|1|", nKey);
    return text;
}

struct Round
{
    double pressMs;     // when the press (or the record) left this process
    std::size_t nFirst; // index of the log line of its first character
};

// Runs presses: each one sends memory F2 and then stops it, so that the keyer is idle for the next.
// press() starts the memory and returns when it left this process; stop() ends the sending.
std::vector<Round> Run(const LogWatch& watch, int nRounds, const std::function<bool(double&)>& press,
                       const std::function<bool()>& stop, int& nFailed)
{
    std::vector<Round> rounds;
    for (int i = 0; i < kWarmUp + nRounds; ++i)
    {
        const std::size_t nBefore = watch.Count();
        double pressMs = 0;
        const bool bPressed = press(pressMs);
        const bool bStopped = stop();
        const bool bKeyed = PumpUntil([&] { return watch.Count() > nBefore; }, 5000);
        PumpFor(20);
        if (!bPressed || !bStopped || !bKeyed)
        {
            ++nFailed;
            continue;
        }
        if (i >= kWarmUp)
            rounds.push_back({pressMs, nBefore});
    }
    return rounds;
}

void Print(const char* what, const std::vector<Round>& rounds, const std::vector<KeyedLine>& lines,
           double offset)
{
    std::vector<double> latency;
    for (const Round& r : rounds)
    {
        if (r.nFirst < lines.size())
            latency.push_back(static_cast<double>(lines[r.nFirst].nStartMs) + offset - r.pressMs);
    }
    std::printf("  %-44s n=%3zu  median %5.1f ms  p90 %5.1f ms  p99 %5.1f ms  max %5.1f ms\n", what,
                latency.size(), Percentile(latency, 50), Percentile(latency, 90), Percentile(latency, 99),
                Percentile(latency, 100));
}

} // namespace

int main()
{
    Logger32StandIn fixture;
    if (!fixture.Start())
    {
        std::printf("road latency: the Logger32 stand-in does not start (%s)\n", fixture.Error().c_str());
        return 1;
    }
    Program program;
    program.PumpWhileWaiting();
    const std::string ini =
        "[Keyer]\r\nWPM=50\r\n[Bank-B]\r\nFn02=$C UR $R [KN]\r\n[Window]\r\nCloseAnyway=1\r\n";
    const std::wstring work = FreshWorkDir(L"latency");
#ifdef ZELK_ROAD_REAL_KEYER
    // The real morvik.dll beside the program, on the virtual keyer device; its far end runs here and
    // writes the keyed log where the emulated library would.
    std::printf("road latency on the real morvik.dll over the virtual keyer device:\n");
    VirtualKeyer keyer(0);
    keyer.LogKeyedTo(work + L"\\morvik_emulated.log");
    if (!RunVhidInstaller("reset 1") || !keyer.Start())
    {
        std::printf("road latency: the virtual keyer cannot be installed\n");
        return 1;
    }
#endif
    if (!program.StartWithIni(Join(ExeDir(), L"ZelkL32.exe"), work, ini))
    {
        std::printf("road latency: ZelkL32.exe does not start (%s)\n", program.Error().c_str());
        return 1;
    }
    const bool bFront = fixture.InFront();
    fixture.SetText(kRoadCallBox, "JA1ABC");
    fixture.SetText(kRoadRstBox, "579");
    fixture.SetText(kRoadModeBox, "CW");
    if (!bFront || !fixture.Focus(kRoadCallBox))
    {
        std::printf("road latency: the stand-in cannot be put in front\n");
        return 1;
    }

    int nFailed = 0;
    std::vector<Round> road, direct;
    std::vector<double> handled; // the direct record's send, until the program has handled it
    {
        LogWatch watch(program.KeyerLogPath());
        // The whole road: F2 and Esc pressed in the stand-in.
        road = Run(
            watch, kPresses,
            [&](double& pressMs)
            {
                const std::string seen = fixture.Press(VK_F2);
                pressMs = fixture.LastInputMs();
                return seen.find("0:71;") != std::string::npos;
            },
            [&] { return fixture.Press(VK_ESCAPE).find("0:1B;") != std::string::npos; }, nFailed);
        // The program's part alone: the same records sent straight to its window.
        direct = Run(
            watch, kPresses,
            [&](double& pressMs)
            {
                pressMs = NowMs();
                const bool bSent = program.SendRecord(KeyRecord(VK_F2));
                handled.push_back(NowMs() - pressMs);
                return bSent;
            },
            [&] { return program.SendRecord(KeyRecord(VK_ESCAPE)); }, nFailed);
        PumpFor(200);
        const std::vector<double> seen = watch.Seen();
        const std::vector<KeyedLine> lines = program.Keyed();
        program.Close();
        fixture.Stop();

        if (road.empty() || lines.size() != seen.size())
        {
            std::printf("road latency: no usable presses (%d failed, %zu lines, %zu seen)\n", nFailed,
                        lines.size(), seen.size());
            return 1;
        }
        std::vector<double> lag;
        for (std::size_t i = 0; i < lines.size(); ++i)
            lag.push_back(seen[i] - static_cast<double>(lines[i].nEndMs));
        const double offset = *std::min_element(lag.begin(), lag.end());
        for (double& l : lag)
            l -= offset;

        std::printf("road latency: a key press in the Logger32 stand-in to the first CommandReport at the "
                    "emulated keyer in ZelkL32 (memory \"$C UR $R [KN]\", 50 WPM; %d warm-up rounds each, "
                    "%d without an answer)\n",
                    kWarmUp, nFailed);
        Print("F2 through the system's input, hook, record", road, lines, offset);
        Print("the same record sent straight to the program", direct, lines, offset);
        handled.erase(handled.begin(), handled.begin() + std::min<std::ptrdiff_t>(kWarmUp, handled.size()));
        std::printf("  %-44s n=%3zu  median %5.1f ms  p90 %5.1f ms  p99 %5.1f ms  max %5.1f ms\n",
                    "that record's handling (send to return)", handled.size(), Percentile(handled, 50),
                    Percentile(handled, 90), Percentile(handled, 99), Percentile(handled, 100));
        std::printf("  method: the keyer is idle at each press, so its first character starts when its "
                    "CommandReport arrives; that start, from the keyer's log, is put on this process's clock "
                    "by the offset of the log line seen soonest after its end (median line seen %.1f ms "
                    "later); resolution about 1 ms\n",
                    Percentile(lag, 50));
    }
    std::printf("target: p99 under 20 ms under Wine\n");
    return 0;
}
