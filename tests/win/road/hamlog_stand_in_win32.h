// The Turbo HAMLOG/Win stand-in (hamlog_fixture.exe, in this program's folder) and what is its own:
// its form, the text of its boxes W+n, the focus among them and the form's check box.
#pragma once

#include "tests/win/road/stand_in_driver_win32.h"

namespace road
{

class HamlogStandIn : public StandIn
{
public:
    HamlogStandIn() = default;

    bool Start();
    HWND Form() const { return Window(); }
    std::string BoxText(int box) const;
    // The box with the keyboard focus (n of W+n), or -1.
    int Focused() const;
    // The state of the form's check box (BST_...).
    UINT Checked() const;
    // The operator clicks the check box; its state afterwards.
    UINT Tick() const;
};

} // namespace road
