// The release as an operator lays it out: ZelkL32.exe, ZelkTap.dll, the real morvik.dll and the
// manual in one fresh folder. The program starts there, and its manual command opens the manual of
// the working folder in the system's Notepad. Run on both builds, the i686 one under the 32-bit Wine.
#include "tests/win/program/program_driver_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const UINT kCmdShowManual = 32779;
const DWORD kWaitMs = 30000;
const char kInstanceProp[] = "ZelkHlUniq";

using drive::ClassOf;
using drive::Join;
using drive::Utf8;
using drive::Wide;
using drive::WriteBytes;

// The build passes POSIX paths; under Wine they name the same files from the current drive.
std::wstring FromBuild(const char* path)
{
    std::wstring s = Wide(path);
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(s.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::wstring(full, n) : s;
}

std::wstring CurrentDirectory()
{
    wchar_t dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
    return std::wstring(dir, n);
}

bool IsFile(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    drive::ReadBytes(path, bytes);
    return bytes;
}

std::wstring FromCp932(const std::string& bytes)
{
    int n = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return wide;
}

std::wstring FreshFolder(const std::wstring& name)
{
    return drive::FreshFolder(Join(CurrentDirectory(), name));
}

template <typename Pred> struct WindowSearch
{
    Pred* pred;
    HWND found;
};

// Window enumeration procedures are stdcall on i686, which no lambda is.
template <typename Pred> BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<WindowSearch<Pred>*>(lp);
    if (!(*s->pred)(hwnd))
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

template <typename Pred> HWND WaitForWindow(Pred pred)
{
    WindowSearch<Pred> search{&pred, nullptr};
    for (DWORD waited = 0; waited < kWaitMs; waited += 100)
    {
        EnumWindows(MatchWindow<Pred>, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(100);
    }
    return nullptr;
}

DWORD ProcessOf(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}

std::wstring ImageOf(DWORD pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h)
        return L"";
    wchar_t path[MAX_PATH] = {};
    DWORD n = MAX_PATH;
    if (!QueryFullProcessImageNameW(h, 0, path, &n))
        n = 0;
    CloseHandle(h);
    return std::wstring(path, n);
}

// The text of Notepad's edit box, read across processes.
std::wstring NotepadText(HWND notepad)
{
    HWND edit = FindWindowExW(notepad, nullptr, L"Edit", nullptr);
    return edit ? drive::Text(edit) : L"";
}

bool WaitForExit(DWORD pid)
{
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h)
        return true; // already gone
    DWORD r = WaitForSingleObject(h, kWaitMs);
    CloseHandle(h);
    return r == WAIT_OBJECT_0;
}

void EndProcess(DWORD pid)
{
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (h)
    {
        TerminateProcess(h, 1);
        CloseHandle(h);
    }
}

bool EndsWith(const std::wstring& s, const std::wstring& tail)
{
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// After a failure: a Notepad left open (a message box of its own, say) would stand in the way of the
// tests that follow in this Wine session.
BOOL CALLBACK EndIfNotepad(HWND hwnd, LPARAM)
{
    DWORD pid = ProcessOf(hwnd);
    if (EndsWith(Lower(ImageOf(pid)), L"\\notepad.exe"))
        EndProcess(pid);
    return TRUE;
}

void EndStrayNotepads()
{
    EnumWindows(EndIfNotepad, 0);
}

HWND FindProgramWindow(DWORD pid)
{
    return WaitForWindow([pid](HWND hwnd)
                         { return GetPropA(hwnd, kInstanceProp) != nullptr && ProcessOf(hwnd) == pid; });
}

BOOL CALLBACK FindProgram(HWND hwnd, LPARAM lp)
{
    if (GetPropA(hwnd, kInstanceProp) == nullptr)
        return TRUE;
    *reinterpret_cast<bool*>(lp) = true;
    return FALSE;
}

bool AnyProgramRunning()
{
    bool any = false;
    EnumWindows(FindProgram, reinterpret_cast<LPARAM>(&any));
    return any;
}

struct Layout
{
    std::wstring programDir; // ZelkL32.exe and its two libraries
    std::wstring workDir;    // the working folder the program is started in
};

// Starts the program in the layout, runs the manual command and returns what Notepad shows; ends
// Notepad and the program again.
void OpenManual(const Layout& layout, std::wstring& shown)
{
    ASSERT_FALSE(AnyProgramRunning()) << "another ZelkL32 is running in this Wine session";

    std::wstring exe = Join(layout.programDir, L"ZelkL32.exe");
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                               layout.workDir.c_str(), &si, &pi))
        << "cannot start " << Utf8(exe) << ": error " << GetLastError();
    CloseHandle(pi.hThread);

    HWND main = FindProgramWindow(pi.dwProcessId);
    EXPECT_NE(nullptr, main) << "no main window with the property " << kInstanceProp;
    HWND notepad = nullptr;
    if (main)
    {
        EXPECT_EQ(L"MORVIK \x9023\x643A for Logger32", WindowText(main));
        PostMessageA(main, WM_COMMAND, MAKEWPARAM(kCmdShowManual, 0), 0);
        notepad = WaitForWindow(
            [](HWND hwnd)
            {
                return IsWindowVisible(hwnd) && Lower(ClassOf(hwnd)) == L"notepad" &&
                       WindowText(hwnd).find(L"ZelkHL.txt") != std::wstring::npos;
            });
        EXPECT_NE(nullptr, notepad) << "the manual command opened no Notepad window titled with ZelkHL.txt";
        if (!notepad)
            EndStrayNotepads();
    }
    if (notepad)
    {
        // Notepad is the system's, not a program of that name in the working folder. A 32-bit
        // program on 64-bit Windows is redirected from system32 to the 32-bit system folder.
        std::wstring image = Lower(ImageOf(ProcessOf(notepad)));
        EXPECT_TRUE(EndsWith(image, L"\\system32\\notepad.exe") ||
                    (sizeof(void*) == 4 && EndsWith(image, L"\\syswow64\\notepad.exe")))
            << "Notepad runs from " << Utf8(image);
        for (DWORD waited = 0; waited < kWaitMs && NotepadText(notepad).empty(); waited += 100)
            Sleep(100);
        shown = NotepadText(notepad);
        DWORD notepadPid = ProcessOf(notepad);
        PostMessageW(notepad, WM_CLOSE, 0, 0);
        if (!WaitForExit(notepadPid))
        {
            ADD_FAILURE() << "Notepad did not close";
            EndProcess(notepadPid);
        }
    }

    // The log was not changed, so the program closes without asking.
    if (main)
        PostMessageA(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, kWaitMs) != WAIT_OBJECT_0)
    {
        ADD_FAILURE() << "ZelkL32 did not end after WM_CLOSE";
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hProcess);
}

class ReleaseLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strManual = ReadBytes(FromBuild(ZELK_RELEASE_MANUAL));
        ASSERT_FALSE(m_strManual.empty()) << "no manual at " << ZELK_RELEASE_MANUAL;
    }

    // The program's three files, as the package holds them.
    static void CopyProgram(const std::wstring& dir)
    {
        const struct
        {
            const char* from;
            const wchar_t* name;
        } files[] = {{ZELK_RELEASE_EXE, L"ZelkL32.exe"},
                     {ZELK_RELEASE_TAP, L"ZelkTap.dll"},
                     {ZELK_RELEASE_MORVIK, L"morvik.dll"}};
        for (const auto& f : files)
            ASSERT_TRUE(CopyFileW(FromBuild(f.from).c_str(), Join(dir, f.name).c_str(), FALSE))
                << "cannot copy " << f.from << ": error " << GetLastError();
    }

    std::string m_strManual;
};

TEST_F(ReleaseLayout, ManualCommandOpensTheManualBesideTheProgram)
{
    Layout layout;
    layout.programDir = layout.workDir = FreshFolder(L"release_layout");
    ASSERT_NO_FATAL_FAILURE(CopyProgram(layout.programDir));
    ASSERT_TRUE(WriteBytes(Join(layout.workDir, L"ZelkHL.txt"), m_strManual));

    std::wstring shown;
    ASSERT_NO_FATAL_FAILURE(OpenManual(layout, shown));
    EXPECT_TRUE(shown == FromCp932(m_strManual))
        << "Notepad does not show the manual as written (code page 932)";
    // The settings file is written beside the program, in the working folder.
    EXPECT_TRUE(IsFile(Join(layout.workDir, L"ZelkL32.ini")));
}

TEST_F(ReleaseLayout, ManualIsTakenFromTheWorkingFolder)
{
    Layout layout;
    layout.programDir = FreshFolder(L"release_program");
    layout.workDir = FreshFolder(L"release_work");
    ASSERT_NO_FATAL_FAILURE(CopyProgram(layout.programDir));
    // A different text beside the program must not be the one opened.
    ASSERT_TRUE(WriteBytes(Join(layout.programDir, L"ZelkHL.txt"), "beside the program\r\n"));
    ASSERT_TRUE(WriteBytes(Join(layout.workDir, L"ZelkHL.txt"), m_strManual));

    std::wstring shown;
    ASSERT_NO_FATAL_FAILURE(OpenManual(layout, shown));
    EXPECT_TRUE(shown == FromCp932(m_strManual)) << "Notepad does not show the working folder's manual";
    EXPECT_TRUE(IsFile(Join(layout.workDir, L"ZelkL32.ini")));
    EXPECT_FALSE(IsFile(Join(layout.programDir, L"ZelkL32.ini")));
}

} // namespace
