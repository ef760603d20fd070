/*
 * Runs the program as a child process and drives it from outside. Spawn starts the process with
 * its standard output and error on one anonymous pipe, and a reader thread appends everything from
 * the pipe into an OutputState shared through a shared_ptr. Start then waits for a visible window
 * of kMainClass that carries the property ZelkHlUniq = 1. Every wait goes through Wait, which
 * polls or pumps this thread's messages depending on PumpWhileWaiting. Reset, run by Spawn and the
 * destructor, ends the process, joins the reader and closes the handles, so one driver can start
 * the program again.
 */
#include "tests/win/program/program_driver_win32.h"

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace drive
{

const wchar_t kMainClass[] = L"ZelkHLFrame";
const wchar_t kMainTitle[] = L"MORVIK 連携 for Logger32";
const wchar_t kMessageTitle[] = L"ZelkHL";
const wchar_t kFloatingClass[] = L"ZelkHLFloatingBar";

// --- Program ---

struct Program::OutputState
{
    // Guards text, which the reader thread appends to while Output copies it on the caller's
    // thread.
    std::mutex lock;
    std::string text;
    // Set by the reader once its read loop has ended.
    std::atomic<bool> bDone{false};
};

namespace
{
struct ReaderArgs
{
    HANDLE hRead;
    // Holds a reference to the OutputState, so the state outlives a later Spawn that replaces
    // m_output while this reader is still running.
    std::shared_ptr<void> keep;
    Program::OutputState* state;
};

// The pipe reader's thread: a thread procedure is stdcall on i686, which no lambda is.
DWORD WINAPI ReadOutput(LPVOID p)
{
    // Takes ownership of the arguments allocated with new in Spawn, and frees them when the thread
    // returns.
    std::unique_ptr<ReaderArgs> a(static_cast<ReaderArgs*>(p));
    char buffer[4096];
    DWORD n = 0;
    // The loop ends when ReadFile fails or reads nothing: either every write end is closed, or
    // CollectOutput cancelled the read with CancelIoEx.
    while (ReadFile(a->hRead, buffer, sizeof buffer, &n, nullptr) && n > 0)
    {
        std::lock_guard<std::mutex> guard(a->state->lock);
        a->state->text.append(buffer, n);
    }
    a->state->bDone = true;
    return 0;
}
} // namespace

Program::~Program()
{
    Reset();
}

void Program::Reset()
{
    // Kill comes first so that the child's write end closes and the reader can finish.
    // CollectOutput can then close the reader's handles before the process handles are closed.
    Kill();
    CollectOutput();
    if (m_pi.hProcess)
        CloseHandle(m_pi.hProcess);
    if (m_pi.hThread)
        CloseHandle(m_pi.hThread);
    m_pi = {};
    m_main = nullptr;
    m_error.clear();
}

bool Program::Wait(const std::function<bool()>& pred, DWORD ms) const
{
    return m_bPump ? PumpUntil(pred, ms) : WaitFor(pred, ms);
}

bool Program::Spawn(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args)
{
    Reset();
    m_cwd = cwd;
    m_output = std::make_shared<OutputState>();
    HANDLE hRead = nullptr, hWrite = nullptr;
    // Null security attributes leave both ends uninheritable, so only the end made inheritable
    // below reaches the child.
    if (!CreatePipe(&hRead, &hWrite, nullptr, 0))
    {
        m_error = "CreatePipe failed";
        return false;
    }
    // Only the write end goes to the child; nothing else of ours may be inherited, or the pipe would
    // never report its end.
    SetHandleInformation(hWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    si.hStdInput = nullptr;
    // The executable is quoted as the first word so that a path with spaces stays whole. For
    // example, C:\a b\ZelkL32.exe with args -x becomes "C:\a b\ZelkL32.exe" -x.
    std::wstring command = L"\"" + exe + L"\"";
    if (!args.empty())
        command += L" " + args;
    // CreateProcessW may write into its command-line argument, hence the mutable &command[0]. TRUE
    // lets the child inherit the write end.
    const BOOL ok =
        CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &si, &m_pi);
    // Our copy of the write end is closed whether or not the process started. While it stays open,
    // ReadFile would never see the pipe end.
    CloseHandle(hWrite);
    if (!ok)
    {
        CloseHandle(hRead);
        m_error = "CreateProcess " + Utf8(exe) + " failed: " + std::to_string(GetLastError());
        return false;
    }
    m_hOutRead = hRead;
    // The shared_ptr goes into keep and the raw pointer into state, so the reader never touches
    // m_output itself.
    auto* pArgs = new ReaderArgs{hRead, m_output, m_output.get()};
    m_hReader = CreateThread(nullptr, 0, ReadOutput, pArgs, 0, nullptr);
    return true;
}

bool Program::Launch(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args)
{
    return Spawn(exe, cwd, args);
}

bool Program::Start(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args, DWORD waitMs)
{
    if (!Spawn(exe, cwd, args))
        return false;
    // The predicate also returns true when the process has ended. That is why the check below
    // tests m_main rather than bShown.
    const bool bShown = Wait(
        [this]
        {
            if (!Running())
                return true;
            for (HWND h : MainWindows())
            {
                if (IsWindowVisible(h) && GetPropW(h, L"ZelkHlUniq") == reinterpret_cast<HANDLE>(1))
                {
                    m_main = h;
                    return true;
                }
            }
            return false;
        },
        waitMs);
    if (!m_main)
    {
        DWORD code = 0;
        GetExitCodeProcess(m_pi.hProcess, &code);
        // bShown without m_main means the process exited first, so its exit code and captured
        // output explain why.
        m_error = bShown ? "the program ended before showing its window (exit code " + std::to_string(code) +
                               ", output: " + Output() + ")"
                         : "no main window marked ZelkHlUniq = 1 within the wait";
        return false;
    }
    return true;
}

bool Program::StartWithIni(const std::wstring& exe, const std::wstring& cwd, const std::string& ini)
{
    // An empty ini writes nothing and leaves any ZelkL32.ini already in cwd as it is.
    if (!ini.empty() && !WriteBytes(Join(cwd, L"ZelkL32.ini"), ini))
    {
        m_error = "cannot write ZelkL32.ini into " + Utf8(cwd);
        return false;
    }
    return Start(exe, cwd);
}

bool Program::Running() const
{
    // A zero timeout only tests the handle. False both before any Spawn and after the process
    // ends.
    return m_pi.hProcess && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

bool Program::WaitExit(DWORD ms, DWORD* pCode)
{
    if (!m_pi.hProcess)
        return false;
    const bool bEnded = m_bPump ? PumpUntil([this] { return !Running(); }, ms)
                                : WaitForSingleObject(m_pi.hProcess, ms) == WAIT_OBJECT_0;
    if (!bEnded)
        return false;
    if (pCode)
        GetExitCodeProcess(m_pi.hProcess, pCode);
    return true;
}

void Program::CollectOutput()
{
    if (!m_hReader)
        return;
    // While the process runs this does not block. After it ends, the reader gets up to 3 s to
    // drain what the pipe still holds.
    if (WaitForSingleObject(m_hReader, Running() ? 0 : 3000) == WAIT_TIMEOUT && !Running())
    {
        // Another process may still hold the pipe's write end: stop reading.
        CancelIoEx(m_hOutRead, nullptr);
        WaitForSingleObject(m_hReader, 3000);
    }
    // The handles are closed only once the reader has finished. Otherwise they are kept, and a
    // later call tries again.
    if (WaitForSingleObject(m_hReader, 0) == WAIT_OBJECT_0)
    {
        CloseHandle(m_hReader);
        m_hReader = nullptr;
        CloseHandle(m_hOutRead);
        m_hOutRead = nullptr;
    }
}

std::string Program::Output()
{
    CollectOutput();
    // Null before the first Spawn, so Output then returns an empty string.
    if (!m_output)
        return {};
    std::lock_guard<std::mutex> guard(m_output->lock);
    return m_output->text;
}

std::vector<HWND> Program::MainWindows() const
{
    return TopWindows(m_pi.dwProcessId, kMainClass, false);
}

HWND Program::Child(int id) const
{
    // Null until Start has found the main window.
    if (!m_main)
        return nullptr;
    if (HWND hChild = GetDlgItem(m_main, id))
        return hChild;
    // Hidden floating windows are searched as well, so a bar taken out of the main window is still
    // found by its id.
    for (HWND hFloat : FloatingWindows(false))
        if (HWND hChild = GetDlgItem(hFloat, id))
            return hChild;
    return nullptr;
}

std::vector<HWND> Program::FloatingWindows(bool bVisibleOnly) const
{
    return TopWindows(m_pi.dwProcessId, kFloatingClass, bVisibleOnly);
}

HWND Program::FnButton(int i) const
{
    // Button ids run on from kFnFirstButton; for example, i = 3 gives id 1003.
    return GetDlgItem(FnBar(), kFnFirstButton + i);
}

HWND Program::CwControl(int id) const
{
    return GetDlgItem(CwBar(), id);
}

bool Program::WaitPane(int nPart, const std::wstring& text, DWORD ms) const
{
    return Wait([&] { return StatusPane(nPart) == text; }, ms);
}

std::vector<KeyedLine> Program::WaitKeyed(std::size_t n, DWORD ms, DWORD quietMs) const
{
    // The wait function matches the driver's mode, so keyer waits pump messages too after
    // PumpWhileWaiting.
    return WaitKeyedLog(KeyerLogPath(), n, ms, quietMs, m_bPump ? PumpUntil : WaitFor);
}

void Program::PostCommand(int id) const
{
    // A high word of 0 marks the command as coming from a menu.
    PostMessageW(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

LRESULT Program::SendCommand(int id) const
{
    DWORD_PTR result = 0;
    // If the program hangs or the 20 s pass, result stays 0 and that is what is returned.
    SendMessageTimeoutW(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_ABORTIFHUNG, 20000, &result);
    return static_cast<LRESULT>(result);
}

void Program::Click(HWND button) const
{
    PostMessageW(button, BM_CLICK, 0, 0);
}

bool Program::SendRecord(const std::string& record, ULONG_PTR data) const
{
    COPYDATASTRUCT cds = {};
    cds.dwData = data;
    // Exactly size() bytes, with no terminating zero added.
    cds.cbData = static_cast<DWORD>(record.size());
    cds.lpData = const_cast<char*>(record.data());
    DWORD_PTR result = 0;
    // SendMessageTimeoutA returns nonzero once the message was handled in time; the handler's own
    // result is not looked at.
    return SendMessageTimeoutA(m_main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                               10000, &result) != 0;
}

bool Program::SendKeyRecord(const LoggerFieldValues& values) const
{
    return SendRecord(FormatLoggerFieldRecord(values));
}

std::vector<HWND> Program::Dialogs() const
{
    // #32770 is the window class of dialog boxes. Only visible ones are listed.
    return TopWindows(m_pi.dwProcessId, L"#32770", true);
}

HWND Program::WaitDialog(const std::wstring& title, DWORD ms) const
{
    HWND found = nullptr;
    Wait(
        [&]
        {
            for (HWND h : Dialogs())
            {
                // An empty title matches the first visible dialog found.
                if (title.empty() || Text(h) == title)
                {
                    found = h;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

HWND Program::WaitFileDialog(DWORD ms) const
{
    HWND found = nullptr;
    Wait(
        [&]
        {
            for (HWND d : Dialogs())
            {
                // The same two name-box ids that ChooseFile looks for.
                if (GetDlgItem(d, 0x047C) || GetDlgItem(d, 0x0480))
                {
                    found = d;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

bool Program::WaitNoDialog(DWORD ms) const
{
    return Wait([this] { return Dialogs().empty(); }, ms);
}

std::wstring Program::DialogMessage(HWND dialog)
{
    std::wstring message;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        // Non-static children and icon statics are skipped, so buttons and the box's icon add no
        // text.
        if (ClassOf(c) != L"Static" || (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            continue;
        const std::wstring text = Text(c);
        if (text.empty())
            continue;
        if (!message.empty())
            message += L"\n";
        message += text;
    }
    return message;
}

void Program::Answer(HWND dialog, int id)
{
    // lParam carries the button's handle, as the notification of a real click does.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Program::ChooseFile(HWND dialog, const std::wstring& path)
{
    // The name box: cmb13 of the explorer-style dialog, edt1 of the older one.
    HWND box = GetDlgItem(dialog, 0x047C);
    if (!box)
        box = GetDlgItem(dialog, 0x0480);
    if (!box)
        return false;
    DWORD_PTR result = 0;
    // Sent rather than posted, so the path is in the box before the posted IDOK arrives.
    SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
    Answer(dialog, IDOK);
    return true;
}

bool Program::Front() const
{
    return Wait(
        [this]
        {
            // The system may refuse to change the foreground window, so the request is repeated on
            // every poll for up to 5 s.
            SetForegroundWindow(m_main);
            return GetForegroundWindow() == m_main;
        },
        5000);
}

bool Program::Close(DWORD ms, DWORD* pCode)
{
    PostMessageW(m_main, WM_CLOSE, 0, 0);
    return WaitExit(ms, pCode);
}

void Program::Kill()
{
    if (Running())
    {
        // Exit code 99. The short wait lets the process end, so Running turns false and the pipe's
        // write end closes before CollectOutput runs.
        TerminateProcess(m_pi.hProcess, 99);
        WaitForSingleObject(m_pi.hProcess, 5000);
    }
}

std::wstring EmulatedProgramDir()
{
    return Join(BuildDir(), L"program-emulated");
}

std::wstring ProgramDir()
{
    return Join(BuildDir(), L"program");
}

std::wstring EmulatedKeyerDll()
{
    // Two Joins give BuildDir()\emulated\morvik.dll.
    return Join(Join(BuildDir(), L"emulated"), L"morvik.dll");
}

} // namespace drive
