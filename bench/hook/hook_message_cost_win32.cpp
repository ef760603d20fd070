// The price every program on the desktop pays for the hook. A foreign process (message_pump.exe)
// pumps messages while Logger32 is absent, with no hook, with a hook that only passes each message
// on (empty_hook.dll) and with ZelkTap's hook, each installed by this process; for a posted WM_USER
// (a kind the watcher ignores) and a posted WM_KEYDOWN (a kind it acts on, so the Logger32 lookup
// runs). One pump process serves the whole run and the three hooks take turns block by block, so a
// change of load on the machine hits them alike; the figures are medians over the rounds. Then, with
// ZelkTap's hook only, the cost of a key message while each logger's entry form is in front in the
// pump's process: Logger32's and Turbo HAMLOG/Win's watchers read their boxes and send their records
// to a window of this process, taking turns round by round.
#include "bench/hook/message_pump_protocol_win32.h"
#include "hook/hl_hook_win32.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr long kMessagesPerBlock = 100;
constexpr int kRounds = 161;

enum Hook
{
    kNoHook,
    kEmptyHook,
    kZelkTapHook,
    kHookCount
};
const char* const kHookNames[kHookCount] = {"no hook", "empty hook", "ZelkTap hook"};

enum Kind
{
    kUser,
    kKey,
    kKindCount
};
const UINT kKindMessages[kKindCount] = {WM_USER, WM_KEYDOWN};

std::string Dir()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.erase(dir.find_last_of("\\/") + 1);
}

// The pump in its own process, and its window once it is up.
struct PumpProcess
{
    PROCESS_INFORMATION pi = {};
    HWND window = nullptr;

    bool Start()
    {
        std::string dir = Dir();
        std::string command = "\"" + dir + "message_pump.exe\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
            return false;
        for (int i = 0; i < 400 && window == nullptr; ++i)
        {
            if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
                return false;
            window = FindWindowA(kMessagePumpClass, nullptr);
        }
        return window != nullptr;
    }

    // Nanoseconds per message of that kind; negative on failure.
    double Measure(UINT kind, long count)
    {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(window, kMeasurePump, kind, count, SMTO_NORMAL, 120000, &result) ||
            result == 0)
            return -1;
        return static_cast<double>(result) / 10;
    }

    ~PumpProcess()
    {
        if (pi.hProcess == nullptr)
            return;
        if (window != nullptr)
            PostMessageA(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The middle half of the values: how much the per-round figure moves.
void PrintSpread(const char* what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("    %-28s middle half of the rounds %.3f .. %.3f\n", what, v[v.size() / 4],
                v[v.size() * 3 / 4]);
}

long g_records = 0;

LRESULT CALLBACK ReceiverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA)
    {
        ++g_records;
        return TRUE;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

HWND CreateReceiver()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZelkBenchReceiver";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "receiver", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// The key messages of the loggers' forms: ZelkTap's hook with a window to send to, each logger in
// front in turn. Returns false when something does not work.
bool MeasureLoggers(CHlHook& zelkTap, PumpProcess& pump)
{
    constexpr int kLoggerRounds = 41;
    const WPARAM loggers[] = {kPumpLogger32, kPumpHamlog};
    const char* const names[] = {"Logger32 in front", "Turbo HAMLOG/Win in front"};
    HWND receiver = CreateReceiver();
    zelkTap.SetDisplayWindow(receiver);
    zelkTap.SetAction(0);
    if (receiver == nullptr || zelkTap.Start() == nullptr)
    {
        std::printf("ZelkTap's hook cannot be installed with a window to send to\n");
        return false;
    }
    std::vector<double> key[2], user[2], ratio;
    long records[2] = {};
    bool ok = true;
    for (int round = 0; round < kLoggerRounds && ok; ++round)
    {
        double cost[2] = {};
        for (int i = 0; i < 2 && ok; ++i)
        {
            const int l = (round + i) % 2;
            DWORD_PTR inFront = 0;
            SendMessageTimeoutA(pump.window, kShowLogger, loggers[l], 0, SMTO_NORMAL, 10000, &inFront);
            if (inFront != 1)
            {
                std::printf("%s: the form cannot be put in front\n", names[l]);
                ok = false;
                break;
            }
            const long before = g_records;
            cost[l] = pump.Measure(WM_KEYDOWN, kMessagesPerBlock);
            records[l] += g_records - before;
            const double u = pump.Measure(WM_USER, kMessagesPerBlock);
            ok = cost[l] > 0 && u > 0;
            key[l].push_back(cost[l]);
            user[l].push_back(u);
        }
        if (ok)
            ratio.push_back(cost[1] / cost[0]);
    }
    zelkTap.Stop();
    DWORD_PTR unused = 0;
    SendMessageTimeoutA(pump.window, kShowLogger, kPumpNoLogger, 0, SMTO_NORMAL, 10000, &unused);
    DestroyWindow(receiver);
    if (!ok)
        return false;
    std::printf("\nkey message in a logger's form, ZelkTap hook: medians of %d rounds of %ld messages\n",
                kLoggerRounds, kMessagesPerBlock);
    std::printf("  %-26s %18s %16s %10s\n", "", "posted WM_KEYDOWN", "posted WM_USER", "records");
    for (int l = 0; l < 2; ++l)
        std::printf("  %-26s %11.2f us/msg %9.2f us/msg %10ld\n", names[l], Median(key[l]) / 1000,
                    Median(user[l]) / 1000, records[l]);
    std::printf("  %-26s %18.3f\n", "HAMLOG / Logger32", Median(ratio));
    PrintSpread("HAMLOG / Logger32, WM_KEYDOWN:", ratio);
    std::printf("  (each key is Q: read, reported and sent to this process with WM_COPYDATA)\n");
    return true;
}

using HookSwitch = BOOL (*)();

HookSwitch FindSwitch(HMODULE module, const char* name)
{
    // Through the generic function type, which any function pointer may be cast to and from.
    FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<HookSwitch>(reinterpret_cast<void (*)()>(proc));
}

} // namespace

int main()
{
    // By full path: nothing is loaded from the working folder.
    HMODULE empty = LoadLibraryA((Dir() + "empty_hook.dll").c_str());
    HookSwitch installEmpty = FindSwitch(empty, "InstallEmptyHook");
    HookSwitch removeEmpty = FindSwitch(empty, "RemoveEmptyHook");
    if (installEmpty == nullptr || removeEmpty == nullptr)
    {
        std::printf("empty_hook.dll cannot be loaded\n");
        return 1;
    }
    CHlHook zelkTap;
    zelkTap.SetAction(0);
    PumpProcess pump;
    if (!pump.Start())
    {
        std::printf("the message pump does not start\n");
        return 1;
    }

    std::vector<double> ns[kHookCount][kKindCount];
    std::vector<double> ratio[kKindCount], difference[kKindCount], emptyRatio[kKindCount];
    for (int round = 0; round < kRounds; ++round)
    {
        double cost[kHookCount][kKindCount] = {};
        for (int i = 0; i < kHookCount; ++i)
        {
            const int hook = (round + i) % kHookCount; // each in each place of the order in turn
            bool installed = hook == kNoHook ||
                             (hook == kEmptyHook ? installEmpty() != FALSE : zelkTap.Start() != nullptr);
            if (!installed)
            {
                std::printf("the %s cannot be installed\n", kHookNames[hook]);
                return 1;
            }
            bool measured = true;
            for (int k = 0; k < kKindCount; ++k)
            {
                cost[hook][k] = pump.Measure(kKindMessages[k], kMessagesPerBlock);
                measured = measured && cost[hook][k] > 0;
            }
            if (hook == kEmptyHook)
                removeEmpty();
            else if (hook == kZelkTapHook)
                zelkTap.Stop();
            if (!measured)
            {
                std::printf("the message pump does not answer (%s)\n", kHookNames[hook]);
                return 1;
            }
        }
        for (int k = 0; k < kKindCount; ++k)
        {
            for (int hook = 0; hook < kHookCount; ++hook)
                ns[hook][k].push_back(cost[hook][k]);
            ratio[k].push_back(cost[kZelkTapHook][k] / cost[kEmptyHook][k]);
            difference[k].push_back(cost[kZelkTapHook][k] - cost[kEmptyHook][k]);
            emptyRatio[k].push_back(cost[kEmptyHook][k] / cost[kNoHook][k]);
        }
    }

    std::printf("message cost in a foreign process, Logger32 absent: medians of %d rounds of %ld messages "
                "per hook and kind\n",
                kRounds, kMessagesPerBlock);
    std::printf("  %-26s %16s %18s\n", "", "posted WM_USER", "posted WM_KEYDOWN");
    for (int hook = 0; hook < kHookCount; ++hook)
        std::printf("  %-26s %10.2f us/msg %12.2f us/msg\n", kHookNames[hook], Median(ns[hook][kUser]) / 1000,
                    Median(ns[hook][kKey]) / 1000);
    std::printf("  %-26s %17.3f %18.3f\n", "ZelkTap / empty hook", Median(ratio[kUser]), Median(ratio[kKey]));
    std::printf("  %-26s %+10.2f us/msg %+12.2f us/msg\n", "ZelkTap - empty hook",
                Median(difference[kUser]) / 1000, Median(difference[kKey]) / 1000);
    std::printf("  %-26s %17.3f %18.3f\n", "empty hook / no hook", Median(emptyRatio[kUser]),
                Median(emptyRatio[kKey]));
    PrintSpread("ZelkTap / empty, WM_USER:", ratio[kUser]);
    PrintSpread("ZelkTap / empty, WM_KEYDOWN:", ratio[kKey]);
    std::printf("  (ratios and differences: medians of the per-round figures)\n");
    std::printf("target for a kind no watcher handles: ZelkTap / empty hook <= 1.05\n");
    return MeasureLoggers(zelkTap, pump) ? 0 : 1;
}
