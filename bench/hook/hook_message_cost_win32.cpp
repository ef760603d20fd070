// The price every program on the desktop pays for the hook: a foreign process pumps messages while
// Logger32's form is absent, once without the hook and once with it installed by this process, and
// the cost per message of both is printed with their ratio.
#include "hook/hl_hook_win32.h"
#include "hook/user32_window_system.h"
#include "hook/watchers.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

constexpr long kMessages = 20000;
constexpr int kRounds = 3;

std::string Dir()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.erase(dir.find_last_of("\\/") + 1);
}

// Runs the pump in its own process; the nanoseconds per message, or a negative value on failure.
double Pump()
{
    std::string dir = Dir();
    std::string result = dir + "pump_result.txt";
    DeleteFileA(result.c_str());
    std::string command =
        "\"" + dir + "message_pump.exe\" " + std::to_string(kMessages) + " \"" + result + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
        return -1;
    // The hook calls into this process only through the record window, which is not set here; still
    // pump while waiting, as a main window would.
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 120000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    double ns = -1;
    if (FILE* f = std::fopen(result.c_str(), "r"))
    {
        if (std::fscanf(f, "%lf", &ns) != 1)
            ns = -1;
        std::fclose(f);
    }
    return code == 0 ? ns : -1;
}

// The hook procedure's own question, asked directly in this process: what of the cost is ours and
// what is the system's hook machinery.
double LookupAlone()
{
    User32WindowSystem ws;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int found = 0;
    for (long i = 0; i < kMessages; ++i)
        found += IsLogger32InFront(ws);
    QueryPerformanceCounter(&end);
    return found ? -1
                 : 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart / kMessages;
}

} // namespace

int main()
{
    double without = 1e30, with = 1e30;
    CHlHook hook;
    for (int round = 0; round < kRounds; ++round)
    {
        double a = Pump();
        hook.SetAction(0);
        if (hook.Start() == nullptr)
        {
            std::printf("the hook cannot be installed\n");
            return 1;
        }
        double b = Pump();
        hook.Stop();
        if (a < 0 || b < 0)
        {
            std::printf("the message pump failed\n");
            return 1;
        }
        without = std::min(without, a);
        with = std::min(with, b);
    }
    std::printf("message cost in a foreign process, Logger32 absent (best of %d x %ld messages):\n", kRounds,
                kMessages);
    std::printf("  without the hook: %9.1f ns/message\n", without);
    std::printf("  with the hook:    %9.1f ns/message\n", with);
    std::printf("  ratio:            %9.2f\n", with / without);
    std::printf("  of which the Logger32 lookup itself: %.1f ns/message\n", LookupAlone());
    return 0;
}
