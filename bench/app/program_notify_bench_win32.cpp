// The longest KeyerNotify handling while "$R" and "$A" reach the head of the pending text over a log
// view of about 1 MB: each substitution is made in place in the real edit control.
// The notifications are sent from here and timed round trip; the figures are printed.
#include "tests/win/program/program_driver_win32.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace drive;

namespace
{

// The shortest time between two characters' notifications at 50 WPM: an "E" and the gap after it.
constexpr int kNotifySpacingMs = 96;

constexpr int kRounds = 20;

struct Figures
{
    std::vector<double> notify;
    std::vector<double> substitution; // the notifications that met "$R" or "$A" (without a keyer)
    std::vector<double> press;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Longest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// One run: the program from exeDir in a fresh folder, its log filled, then kRounds presses of a
// memory that keys three letters and then substitutes "$R" and "$A".
bool Run(const wchar_t* name, const std::wstring& exeDir, Figures& f)
{
    const std::wstring dir = FreshDir(L"bench-work", name);
    WriteBytes(Join(dir, L"ZelkL32.ini"),
               "[Keyer]\r\nWPM=50\r\n[Window]\r\nCloseAnyway=1\r\n[Bank-B]\r\nFn01=EEE$R$A\r\n");
    Program program;
    if (!program.Start(Join(exeDir, L"ZelkL32.exe"), dir))
    {
        std::printf("program_notify_bench: %s\n", program.Error().c_str());
        return false;
    }
    WaitFor([&] { return program.StatusPane(1) == L"WPM: 50"; }, 10000);

    // About 1 MB of log, in lines as an operator's log has them, below the view's limit of 0xFFFFF.
    std::wstring text;
    for (int i = 0; text.size() < 1000000; ++i)
        text += L"CQ DE NOCALL/1 NOCALL/1 PSE K JA1ABC UR 599 TU 73 E E " + std::to_wstring(i) + L"\r\n";
    const double fill = NowMs();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(program.LogView(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                        120000, &result);
    const double fillMs = NowMs() - fill;
    const LRESULT length = SendMessageW(program.LogView(), WM_GETTEXTLENGTH, 0, 0);

    const UINT keyerNotify = RegisterWindowMessageW(L"MORVIK.DLL");
    for (int round = 0; round < kRounds; ++round)
    {
        const double t0 = NowMs();
        program.SendCommand(kFnFirstButton);
        f.press.push_back(NowMs() - t0);
        // Queue value 0: room for the next element each time. Three E went at the press; then "$R"
        // (substituted in the log and in the pending text), the report's three digits, "$A", nothing.
        for (int i = 0; i < 6; ++i)
        {
            // The keyer notifies as its queue changes: at 50 WPM no two characters end closer than an
            // "E" and its gap, 96 ms. The program may finish the log's rewrite in between.
            Sleep(kNotifySpacingMs);
            const double t = NowMs();
            SendMessageTimeoutW(program.Main(), keyerNotify, 0, 0, SMTO_NORMAL, 60000, &result);
            f.notify.push_back(NowMs() - t);
            if (i == 0 || i == 4)
                f.substitution.push_back(f.notify.back());
        }
    }
    // What the edit control itself costs here: a few characters replaced at the end, and the whole
    // text read (from this process, so the text also crosses between the processes).
    const double r0 = NowMs();
    SendMessageW(program.LogView(), EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    SendMessageW(program.LogView(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"599"));
    const double replaceMs = NowMs() - r0;
    const double g0 = NowMs();
    const std::wstring tail = program.LogText();
    const double readMs = NowMs() - g0;
    const bool bReplaced =
        tail.size() > 16 && tail.find(L"$R") == std::wstring::npos && tail.find(L"$A") == std::wstring::npos;
    std::printf("  %ls: log filled with %ld characters in %.0f ms; substitutions done: %s; the edit control "
                "alone: 3 characters replaced at the end %.1f ms, the whole text read %.1f ms\n",
                name, static_cast<long>(length), fillMs, bReplaced ? "yes" : "NO", replaceMs, readMs);
    program.Close(30000);
    return true;
}

void Print(const char* what, const Figures& f)
{
    std::printf("KeyerNotify over a 1 MB log, %s, %d ms apart: longest %.1f ms, median %.2f ms over %zu "
                "notifications (target: under 10 ms); memory press median %.1f ms, longest %.1f ms\n",
                what, kNotifySpacingMs, Longest(f.notify), Median(f.notify), f.notify.size(), Median(f.press),
                Longest(f.press));
}

} // namespace

int main()
{
    // Without a keyer library every notification is ours, so each "$R" and "$A" is handled by one of
    // them; with the emulated keyer its own notifications compete, as in use.
    const std::wstring bare = FreshDir(L"bench-work", L"notify-bin");
    CopyInto(EmulatedProgramDir(), L"ZelkL32.exe", bare);
    CopyInto(EmulatedProgramDir(), L"ZelkTap.dll", bare);
    Figures alone, keyed;
    if (Run(L"notify-alone", bare, alone))
    {
        Print("no keyer, every notification ours", alone);
        std::printf("KeyerNotify meeting \"$R\" or \"$A\" over a 1 MB log: longest %.1f ms, median %.1f ms "
                    "over %zu\n",
                    Longest(alone.substitution), Median(alone.substitution), alone.substitution.size());
    }
    if (Run(L"notify-keyer", EmulatedProgramDir(), keyed))
        Print("with the emulated keyer", keyed);
    return 0;
}
