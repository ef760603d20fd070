// The driver of a logger's stand-in program (tests/win/hook/stand_in_fixture_win32.h), in the folder
// of this test program: started with this process's report window on its command line, commanded
// through WM_COPYDATA, and given keys through the system's input followed by a sentinel key, whose
// report tells what the stand-in's windows got. The stand-in of each logger adds what is its own.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace road
{

enum Modifier
{
    kShift = 1,
    kCtrl = 2,
    kAlt = 4,
};

class StandIn
{
public:
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    const std::string& Error() const { return m_error; }
    // Quits the stand-in (ends its process when it stays).
    void Stop();

    void SetText(int box, const std::string& text) const;
    // Gives the box the keyboard focus.
    bool Focus(int box) const;
    // The logger's window in front (0) or another window of its process (1).
    bool Front(int which = 0) const;
    // Brings the logger's window in front and waits until it keeps the foreground (the program comes
    // up in front when it starts).
    bool InFront() const;

    // Puts the inputs, then a press of the sentinel key, into the system's input and waits until the
    // stand-in has taken the sentinel: returns the key messages its windows got ("kind:key;"), or
    // "<no answer>". The stand-in must be in front.
    std::string Keys(std::vector<INPUT> inputs) const;
    // One key pressed and released with the modifiers held.
    std::string Press(WORD vk, int modifiers = 0) const;
    // Letters, digits and spaces typed one by one.
    std::string Type(const std::string& text) const;
    // When the last Keys call handed its inputs to the system (drive::NowMs).
    double LastInputMs() const { return m_lastInputMs; }

protected:
    StandIn() = default;
    ~StandIn();

    // Starts exe (a file in this program's folder) and waits for its ready report; then find(pid) gives
    // the window that takes the commands, the logger's window.
    bool Launch(const wchar_t* exe, const std::function<HWND(DWORD pid)>& find);
    LRESULT Command(ULONG_PTR kind, const void* data = nullptr, DWORD size = 0) const;
    HWND Window() const { return m_window; }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_bStarted = false;
    HWND m_window = nullptr;
    std::string m_error;
    mutable double m_lastInputMs = 0;
};

} // namespace road
