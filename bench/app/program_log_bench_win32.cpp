// Long one-paragraph logs under Wine: opening logs of 100 KB and 1 MB (half-width and double-byte text,
// no line break, as the program writes them), a memory appended at their end and a resize of the main
// window. Each figure is the time the program's window thread is held, taken from this process; an
// open that has not finished within the cap is reported as such and the program ended.
#include "tests/win/program/program_driver_win32.h"

#include <cstdio>
#include <string>

using namespace drive;

namespace
{

constexpr DWORD kOpenCapMs = 60000;

// One paragraph of about n bytes: QSOs as the memories key them, in half-width or double-byte text.
std::string Paragraph(std::size_t n, bool bDoubleByte)
{
    const std::string qso = bDoubleByte
                                ? "\x83\x52\x81\x5B\x83\x8B\x83\x54\x83\x43\x83\x93\x8C\xF0\x90\x4D\x81\x40"
                                : "CQ DE NOCALL/1 PSE K JA1ABC UR 599 TU 73 E E ";
    std::string text;
    while (text.size() + qso.size() <= n)
        text += qso;
    return text;
}

// The length of the log view's text once the window thread answers; -1 when it does not within ms.
long LogLength(const Program& program, DWORD ms)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(program.LogView(), WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, ms, &result))
        return -1;
    return static_cast<long>(result);
}

HWND WaitFileDialog(const Program& program)
{
    HWND found = nullptr;
    WaitFor(
        [&]
        {
            for (HWND d : program.Dialogs())
                if (GetDlgItem(d, 0x047C) || GetDlgItem(d, 0x0480))
                    found = d;
            return found != nullptr;
        },
        10000);
    return found;
}

void Run(const wchar_t* name, std::size_t nBytes, bool bDoubleByte, bool bResize)
{
    const std::wstring dir = FreshDir(L"bench-work", name);
    WriteBytes(Join(dir, L"ZelkL32.ini"), "[Window]\r\nCloseAnyway=1\r\n");
    const std::string text = Paragraph(nBytes, bDoubleByte);
    const std::wstring path = Join(dir, L"long.txt");
    WriteBytes(path, text);
    Program program;
    if (!program.Start(Join(EmulatedProgramDir(), L"ZelkL32.exe"), dir))
    {
        std::printf("program_log_bench: %s\n", program.Error().c_str());
        return;
    }
    WaitFor([&] { return program.StatusPane(0) == L"MORVIK Ver.2.3"; }, 10000);

    program.PostCommand(kCmdFileOpen);
    const HWND dialog = WaitFileDialog(program);
    if (!dialog)
    {
        std::printf("  %ls: no file dialog\n", name);
        program.Kill();
        return;
    }
    const double t0 = NowMs();
    Program::ChooseFile(dialog, path);
    long length = -1;
    while (NowMs() - t0 < kOpenCapMs && length <= 0)
    {
        length = LogLength(program, static_cast<DWORD>(kOpenCapMs - (NowMs() - t0)) + 1);
        if (length <= 0)
            Sleep(5);
    }
    const double openMs = NowMs() - t0;
    if (length <= 0)
    {
        std::printf(
            "Open of a one-paragraph log of %zu bytes (%s): not finished after %.0f s; the program was "
            "ended (target: under 3 s for 1 MB)\n",
            text.size(), bDoubleByte ? "double-byte" : "half-width", openMs / 1000.0);
        program.Kill();
        return;
    }
    std::printf(
        "Open of a one-paragraph log of %zu bytes (%s, %ld characters): %.0f ms (target: under 3 s for "
        "1 MB)\n",
        text.size(), bDoubleByte ? "double-byte" : "half-width", length, openMs);

    // A memory appended at the end: the press, then the view's write (applied at the next message).
    // The first write after the open also pays for the control's first full repaint; the figures
    // show each.
    double longest = 0;
    std::string each;
    for (int i = 0; i < 6; ++i)
    {
        const double a = NowMs();
        program.SendCommand(kFnFirstButton + 2);
        LogLength(program, 60000);
        const double ms = NowMs() - a;
        if (i > 0)
            longest = ms > longest ? ms : longest;
        char one[32];
        std::snprintf(one, sizeof one, "%s%.1f", i ? ", " : "", ms);
        each += one;
        Sleep(100);
    }
    std::printf(
        "  memory appended at its end: longest %.1f ms after the first (each: %s ms; target: under 10 "
        "ms)\n",
        longest, each.c_str());

    if (bResize)
    {
        RECT r = WindowRect(program.Main());
        double worst = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int w = (r.right - r.left) + (i % 2 ? -8 : 8);
            const double s = NowMs();
            SetWindowPos(program.Main(), nullptr, 0, 0, w, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
            LogLength(program, 120000);
            const double ms = NowMs() - s;
            worst = ms > worst ? ms : worst;
            r = WindowRect(program.Main());
        }
        std::printf("  resize by 8 pixels: window thread held up to %.0f ms of 4 (target: under 100 ms)\n",
                    worst);
    }
    program.Kill();
}

} // namespace

int main()
{
    Run(L"log-100k-half", 100000, false, true);
    Run(L"log-100k-double", 100000, true, false);
    Run(L"log-1m-half", 1000000, false, true);
    Run(L"log-1m-double", 1000000, true, false);
    return 0;
}
