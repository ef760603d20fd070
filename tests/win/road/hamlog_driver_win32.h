// The Turbo HAMLOG/Win stand-in (hamlog_fixture.exe, in LayoutDir()) driven through the system's
// input, as road::Fixture drives the Logger32 one.
#pragma once

#include "tests/win/road/road_driver_win32.h"

#include <windows.h>

#include <string>
#include <vector>

namespace road
{

class HamlogStandIn
{
public:
    HamlogStandIn() = default;
    ~HamlogStandIn();
    HamlogStandIn(const HamlogStandIn&) = delete;
    HamlogStandIn& operator=(const HamlogStandIn&) = delete;

    bool Start();
    void Stop();
    const std::string& Error() const { return m_error; }
    HWND Form() const { return m_form; }

    void SetText(int box, const std::string& text) const;
    std::string BoxText(int box) const;
    // Gives W+box the keyboard focus.
    bool Focus(int box) const;
    // The box with the keyboard focus (n of W+n), or -1.
    int Focused() const;
    // The form in front (0) or another window of its process (1).
    bool Front(int which = 0) const;
    // The state of the form's check box (BST_...).
    UINT Checked() const;
    // The operator clicks the check box; its state afterwards.
    UINT Tick() const;

    // As road::Fixture: the inputs, then a press of the sentinel key; the key messages the stand-in's
    // windows got ("kind:key;"), or "<no answer>".
    std::string Keys(std::vector<INPUT> inputs) const;
    std::string Press(WORD vk, int modifiers = 0) const;
    std::string Type(const std::string& text) const;

private:
    LRESULT Command(ULONG_PTR kind, const void* data, DWORD size) const;

    PROCESS_INFORMATION m_process = {};
    bool m_bStarted = false;
    HWND m_form = nullptr;
    std::string m_error;
};

} // namespace road
