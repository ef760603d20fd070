// The price every program on the desktop pays for the hook. A foreign process (message_pump.exe)
// pumps messages while Logger32 is absent, with no hook, with a hook that only passes each message
// on (empty_hook.dll) and with ZelkTap's hook, each installed by this process; for a posted WM_USER
// (a kind the watcher ignores) and a posted WM_KEYDOWN (a kind it acts on, so the Logger32 lookup
// runs). One pump process serves the whole run and the three hooks take turns block by block, so a
// change of load on the machine hits them alike; the figures are medians over the rounds.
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
    std::printf("target for a kind the watcher ignores: ZelkTap / empty hook <= 1.05\n");
    return 0;
}
