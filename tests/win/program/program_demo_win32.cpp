// zelk_demo.exe PROGRAM.exe WORKING-FOLDER SCREENSHOT.bmp [BUTTON]
// A short demonstration for a machine without a display: starts the program in the operator's
// working folder, presses one Fn button (3 unless given), waits until the emulated keyer has keyed
// the memory, takes a screenshot, closes the program without saving the log and reports what was
// keyed, how long it took and how long it would take with ideal PARIS timing.
#include "tests/win/program/keyed_log.h"
#include "tests/win/program/program_driver_win32.h"

#include <cstdio>
#include <cwchar>

using namespace drive;

namespace
{

long long FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int Fail(const std::string& what, Program* program = nullptr)
{
    std::printf("demo: %s\n", what.c_str());
    if (program)
        program->Kill();
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
    {
        std::printf("usage: zelk_demo PROGRAM.exe WORKING-FOLDER SCREENSHOT.bmp [BUTTON 1-12]\n");
        return 2;
    }
    const std::wstring exe = DosPath(argv[1]);
    const std::wstring dir = DosPath(argv[2]);
    const std::wstring shot = DosPath(argv[3]);
    const int nButton = argc > 4 ? std::wcstol(argv[4], nullptr, 10) : 3;
    if (nButton < 1 || nButton > 12)
        return Fail("the button is 1 to 12");
    const std::wstring keyedLog = Join(dir, L"morvik_emulated.log");
    const long long nFrom = FileSize(keyedLog);

    Program program;
    if (!program.Start(exe, dir))
        return Fail(program.Error());
    // Start-up is over when the idle update has shown the speed.
    int nWpm = 0;
    if (!WaitFor(
            [&]
            {
                const std::wstring pane = program.StatusPane(1);
                return std::swscanf(pane.c_str(), L"WPM: %d", &nWpm) == 1;
            },
            10000))
        return Fail("the status bar shows no speed", &program);
    const std::wstring version = program.StatusPane(0);
    const HWND button = program.FnButton(nButton - 1);
    const std::wstring memory = Text(button);
    std::printf("demo: %s, %d WPM; pressing F%d \"%s\"\n", Utf8(version).c_str(), nWpm, nButton,
                Utf8(memory).c_str());
    program.Click(button);

    // Done when the keyer has been quiet for longer than its longest character takes.
    const DWORD quietMs = static_cast<DWORD>(1500 + 30 * 1200 / (nWpm > 0 ? nWpm : 5));
    std::vector<KeyedLine> keyed;
    WaitFor(
        [&]
        {
            keyed = ReadKeyedLog(Utf8(keyedLog), nFrom);
            return !keyed.empty();
        },
        10000);
    for (std::size_t nBefore = static_cast<std::size_t>(-1); nBefore != keyed.size();)
    {
        nBefore = keyed.size();
        Sleep(quietMs);
        keyed = ReadKeyedLog(Utf8(keyedLog), nFrom);
    }
    const std::wstring logText = program.LogText();
    if (!SaveScreenshot(shot, WindowRect(program.Main())))
        std::printf("demo: the screenshot could not be written\n");

    // Close; the log of the demonstration is not worth keeping.
    PostMessageW(program.Main(), WM_CLOSE, 0, 0);
    if (HWND ask = program.WaitDialog(kMessageTitle, 5000))
        Program::Answer(ask, IDNO);
    DWORD code = 0;
    if (!program.WaitExit(15000, &code))
        return Fail("the program did not end", &program);

    std::printf("demo: log view: \"%s\"\n", Utf8(logText).c_str());
    if (keyed.empty())
    {
        std::printf("demo: nothing was keyed (is the emulated morvik.dll beside the program?)\n");
        return 1;
    }
    const long long measured = MeasuredMs(keyed);
    const double ideal = IdealMs(keyed, nWpm);
    std::printf("demo: keyed \"%s\" (%zu characters) in %lld ms; ideal PARIS timing %.0f ms; ratio %.3f\n",
                KeyedText(keyed).c_str(), keyed.size(), measured, ideal, ideal > 0 ? measured / ideal : 0.0);
    std::printf("demo: (both from the first element's start to the end of the last character's gap)\n");
    const std::string out = program.Output();
    if (!out.empty())
        std::printf("demo: the program wrote: %s", out.c_str());
    std::printf("demo: program ended with code %lu\n", code);
    return code == 0 ? 0 : 1;
}
