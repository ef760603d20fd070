// zelk_release_start.exe FOLDER
// The packaged program started the way an operator starts it: ZelkL32.exe from the folder the package
// was unpacked into, with that folder as its working folder. Its main window must appear with the
// program's title, the status bar must say that no keyer was found (the real morvik.dll, no MORVIK
// here), and WM_CLOSE must end it with exit code 0. Prints one line per step; exit code 0 when all hold.
#include "tests/win/program/program_driver_win32.h"

#include <cstdio>
#include <string>

using namespace drive;

namespace
{

int Fail(const std::string& what, Program* program = nullptr)
{
    std::printf("FAIL: %s\n", what.c_str());
    if (program)
        program->Kill();
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        std::printf("usage: zelk_release_start FOLDER\n");
        return 2;
    }
    const std::wstring folder = DosPath(argv[1]);
    const std::wstring exe = Join(folder, L"ZelkL32.exe");

    const DWORD started = GetTickCount();
    Program program;
    if (!program.Start(exe, folder, L"", 60000))
        return Fail("the packaged ZelkL32.exe did not show its window: " + program.Error(), &program);
    const DWORD shownMs = GetTickCount() - started;

    const std::wstring title = Text(program.Main());
    if (title != kMainTitle)
        return Fail("the main window is titled \"" + Utf8(title) + "\"", &program);
    // The shipped morvik.dll is the real keyer library; with no MORVIK it reports no version.
    if (!program.WaitPane(0, L"MORVIK Ver.?", 20000))
        return Fail("the status bar shows \"" + Utf8(program.StatusPane(0)) + "\", expected \"MORVIK Ver.?\"",
                    &program);

    DWORD code = 1;
    if (!program.Close(30000, &code))
        return Fail("ZelkL32.exe did not end after WM_CLOSE", &program);
    if (code != 0)
        return Fail("ZelkL32.exe ended with exit code " + std::to_string(code));
    std::printf("ok: the packaged ZelkL32.exe showed \"%s\" and \"MORVIK Ver.?\" after %lu ms and ended with "
                "exit code 0 on WM_CLOSE\n",
                Utf8(title).c_str(), static_cast<unsigned long>(shownMs));
    return 0;
}
