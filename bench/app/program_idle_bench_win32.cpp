// The CPU time ZelkL32.exe uses over 10 s with nothing to do, once its start-up has settled: the
// message loop waits for messages and polls nothing, so this should stay near zero.
#include "tests/win/program/program_driver_win32.h"

#include <cstdio>

using namespace drive;

namespace
{
double CpuMs(HANDLE hProcess, double* pUserMs = nullptr)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(hProcess, &created, &exited, &kernel, &user))
        return -1;
    auto ms = [](const FILETIME& t)
    { return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0; };
    if (pUserMs)
        *pUserMs = ms(user);
    return ms(kernel) + ms(user);
}
} // namespace

int main()
{
    const std::wstring dir = FreshDir(L"bench-work", L"idle");
    Program program;
    if (!program.Start(Join(EmulatedProgramDir(), L"ZelkL32.exe"), dir))
    {
        std::printf("program_idle_bench: %s\n", program.Error().c_str());
        return 1;
    }
    WaitFor([&] { return program.StatusPane(0) == L"MORVIK Ver.2.3"; }, 10000);
    Sleep(2000); // start-up settles
    double userBefore = 0, userAfter = 0;
    const double before = CpuMs(program.Process(), &userBefore);
    // The start-up's own figure shows the counter moves (under Wine it counts in the system's ticks).
    std::printf("ZelkL32.exe start-up with the emulated keyer: %.1f ms of CPU\n", before);
    const DWORD start = GetTickCount();
    Sleep(10000);
    const DWORD elapsed = GetTickCount() - start;
    const double after = CpuMs(program.Process(), &userAfter);
    std::printf(
        "ZelkL32.exe idle with the emulated keyer: %.1f ms of CPU (user %.1f, kernel %.1f) over %.1f s "
        "(target: under 10 ms)\n",
        after - before, userAfter - userBefore, (after - before) - (userAfter - userBefore),
        elapsed / 1000.0);
    program.Close();
    return 0;
}
