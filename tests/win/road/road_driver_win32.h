// What the road test and the road benchmark share: ZelkL32.exe started with the emulated keyer in a
// fresh working folder, the Logger32 stand-in in its own process, keys pressed through the system's
// input while the stand-in is in front, and what the emulated keyer wrote to its log.
//
// Everything lives in one folder (LayoutDir): ZelkL32.exe, ZelkTap.dll, the emulated morvik.dll,
// road_fixture.exe and the drivers. Files, texts and the keyer's log are read as the program's
// driver reads them.
#pragma once

#include "tests/win/program/keyed_log.h"
#include "tests/win/program/program_driver_win32.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace road
{

using drive::kCmdBankSwitch;
using drive::kCmdOptions;
using drive::kFnBarId;
using drive::kFnFirstButton;
using drive::kLogViewId;

enum Modifier
{
    kShift = 1,
    kCtrl = 2,
    kAlt = 4,
};

// Milliseconds of the performance counter, the clock every process of the prefix shares.
double NowMs();

// Handles this thread's messages (reports of the stand-in arrive as sent messages, and so do the
// program's calls on windows of this process) until done() or the time-out; the last done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000);
// Handles this thread's messages for ms.
void PumpFor(DWORD ms);

using drive::ReadBytes;
using drive::Utf8;
using drive::Wide;
using drive::WriteBytes;

// The folder of this program, where the program, its libraries and the stand-in are.
std::wstring LayoutDir();
// LayoutDir()\work\<name>, emptied of anything an earlier run left there.
std::wstring FreshWorkDir(const std::wstring& name);

// The element codes the keyer gets for text (a space is the word space).
std::vector<unsigned> CodesOf(const std::string& text);

// The Logger32 stand-in (road_fixture.exe) and the window through which it reports.
class Fixture
{
public:
    Fixture() = default;
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    bool Start();
    void Stop();
    const std::string& Error() const { return m_error; }
    HWND Main() const { return m_main; }

    void SetText(int box, const std::string& text) const;
    std::string BoxText(int box) const;
    bool Focus(int box) const;
    // The stand-in in front (0) or another window of its process (1).
    bool Front(int which = 0) const;

    // Puts the inputs, then a press of the sentinel key, into the system's input and waits until the
    // stand-in has taken the sentinel: returns the key messages its windows got ("kind:key;"), or
    // "<no answer>". The stand-in must be in front.
    std::string Keys(std::vector<INPUT> inputs) const;
    // One key pressed and released with the modifiers held.
    std::string Press(WORD vk, int modifiers = 0) const;
    // Letters, digits and spaces typed one by one.
    std::string Type(const std::string& text) const;
    // When the last Keys call handed its inputs to the system (NowMs).
    double LastInputMs() const { return m_lastInputMs; }

private:
    LRESULT Command(ULONG_PTR kind, const void* data, DWORD size) const;

    PROCESS_INFORMATION m_process = {};
    bool m_bStarted = false;
    HWND m_main = nullptr;
    std::string m_error;
    mutable double m_lastInputMs = 0;
};

// ZelkL32.exe of LayoutDir() with its working folder.
class Program
{
public:
    Program() = default;
    ~Program(); // ends a program still running
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Writes ini (when not empty) as ZelkL32.ini into workDir, starts the program there and waits until
    // its main window is shown and marked as the running instance.
    bool Start(const std::wstring& workDir, const std::string& ini);
    const std::string& Error() const { return m_error; }
    // WM_CLOSE and a wait for the end; the process is ended when it stays.
    bool Close();

    HWND Main() const { return m_main; }
    DWORD Pid() const { return m_process.dwProcessId; }
    HWND LogView() const { return GetDlgItem(m_main, kLogViewId); }
    HWND FnButton(int i) const { return GetDlgItem(GetDlgItem(m_main, kFnBarId), kFnFirstButton + i); }
    std::wstring LogText() const;
    std::wstring FnCaption(int i) const;
    void PostCommand(int id) const;
    // Top-level visible dialogs (#32770) of the program whose caption is title.
    HWND FindDialog(const std::wstring& title) const;

    std::wstring KeyerLogPath() const;
    std::vector<KeyedLine> Keyed() const;
    // Waits, handling messages, until the keyer has keyed at least n characters; then, when settleMs is
    // given, until nothing more came for settleMs. What was keyed.
    std::vector<KeyedLine> WaitKeyed(std::size_t n, DWORD timeoutMs = 20000, DWORD settleMs = 0) const;

private:
    PROCESS_INFORMATION m_process = {};
    bool m_bStarted = false;
    HWND m_main = nullptr;
    std::wstring m_workDir;
    std::string m_error;
};

} // namespace road
