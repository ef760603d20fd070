// The emulated morvik.dll: the keyer library over the emulated keyer, for operators and tests
// without the hardware. It writes every character it keys to "morvik_emulated.log" in the
// working directory, and exports a few extra calls by which a test works the paddle or pulls the
// keyer out.
#include "keyer/emulated_keyer.h"
#include "keyer/morse_table.h"
#include "keyer/morvik_dll_win32.h"

#include <cstdio>
#include <cstring>

namespace
{
std::shared_ptr<EmulatedKeyer> g_keyer;
FILE* g_pLog = nullptr;

void LogKeyed(int nKeyer, const KeyedCharacter& c)
{
    if (!g_pLog)
        return;
    const unsigned char ch = MorseCharOf(c.byCode);
    std::fprintf(g_pLog, "%d %lld %lld %02X %c %d WPM%s\n", nKeyer, static_cast<long long>(c.nStartUs / 1000),
                 static_cast<long long>(c.nEndUs / 1000), c.byCode, ch >= 0x20 ? ch : '?',
                 c.bySpeed ? 600 / c.bySpeed : 0, c.bCut ? " cut" : "");
    std::fflush(g_pLog);
}

int KeyerIndex(int nKeyer)
{
    return nKeyer >= 0 && nKeyer < 1 ? nKeyer : -1;
}
} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID pReserved)
{
    switch (dwReason)
    {
    case DLL_PROCESS_ATTACH:
        g_keyer = std::make_shared<EmulatedKeyer>();
        g_pLog = std::fopen("morvik_emulated.log", "a");
        g_keyer->SetKeyedListener(LogKeyed);
        return MorvikProcessAttach(g_keyer);
    case DLL_PROCESS_DETACH:
        MorvikProcessDetach(pReserved);
        if (!pReserved)
        {
            g_keyer->SetKeyedListener(nullptr);
            g_keyer.reset();
            if (g_pLog)
                std::fclose(g_pLog);
            g_pLog = nullptr;
        }
        return TRUE;
    default:
        return TRUE;
    }
}

extern "C"
{

    // The operator keys a character (its element code) with the paddle of keyer 0.
    int __stdcall morvikEmuPaddle(int nKeyer, int nCode)
    {
        if (KeyerIndex(nKeyer) < 0)
            return -1;
        g_keyer->Paddle(static_cast<unsigned char>(nCode), nKeyer);
        return 0;
    }

    int __stdcall morvikEmuPaddleRelease(int nKeyer)
    {
        if (KeyerIndex(nKeyer) < 0)
            return -1;
        g_keyer->PaddleRelease(nKeyer);
        return 0;
    }

    int __stdcall morvikEmuUnplug(int nKeyer)
    {
        if (KeyerIndex(nKeyer) < 0)
            return -1;
        g_keyer->Unplug(nKeyer);
        return 0;
    }

    // Copies what the keyer keyed so far as text (zero-ended); returns its length, -1 on a bad call.
    int __stdcall morvikEmuKeyedText(int nKeyer, char* pBuffer, int nSize)
    {
        if (KeyerIndex(nKeyer) < 0 || !pBuffer || nSize <= 0)
            return -1;
        const std::string text = g_keyer->KeyedText(nKeyer);
        const size_t n =
            text.size() < static_cast<size_t>(nSize - 1) ? text.size() : static_cast<size_t>(nSize - 1);
        std::memcpy(pBuffer, text.data(), n);
        pBuffer[n] = 0;
        return static_cast<int>(text.size());
    }

    // Copies the last CommandReport the keyer received (8 bytes); returns how many it received.
    int __stdcall morvikEmuLastCommand(int nKeyer, unsigned char* pReport)
    {
        if (KeyerIndex(nKeyer) < 0 || !pReport)
            return -1;
        const std::vector<CommandReport> commands = g_keyer->Commands(nKeyer);
        if (!commands.empty())
            std::memcpy(pReport, commands.back().data(), commands.back().size());
        return static_cast<int>(commands.size());
    }

    // StatusReports the library's reader has taken from keyer nKeyer so far, repeats included; -1 on a
    // bad call.
    int __stdcall morvikEmuReportsTaken(int nKeyer)
    {
        if (KeyerIndex(nKeyer) < 0)
            return -1;
        return g_keyer->ReportsTaken(nKeyer);
    }

    // Waits until the library's reader has taken every StatusReport the keyer sent, done with it (told
    // the window) and waits for the next one; 1 then, 0 when that did not happen within nTimeoutMs.
    int __stdcall morvikEmuWaitForReader(int nTimeoutMs)
    {
        return g_keyer->WaitForReader(nTimeoutMs) ? 1 : 0;
    }

    // Characters keyed from index nFrom on: their count, and their span in microseconds from the first
    // one's start to the last one's end (gap included).
    int __stdcall morvikEmuKeyedSpan(int nKeyer, int nFrom, int* pnCount, int* pnSpanUs)
    {
        if (KeyerIndex(nKeyer) < 0 || nFrom < 0 || !pnCount || !pnSpanUs)
            return -1;
        const std::vector<KeyedCharacter> keyed = g_keyer->Keyed(nKeyer);
        const size_t nFirst = static_cast<size_t>(nFrom);
        *pnCount = keyed.size() > nFirst ? static_cast<int>(keyed.size() - nFirst) : 0;
        *pnSpanUs = *pnCount ? static_cast<int>(keyed.back().nEndUs - keyed[nFirst].nStartUs) : 0;
        return 0;
    }
}
