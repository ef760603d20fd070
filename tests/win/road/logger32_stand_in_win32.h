// The Logger32 stand-in (road_fixture.exe, in this program's folder) and what is its own: its main
// window and the text of its boxes.
#pragma once

#include "tests/win/road/stand_in_driver_win32.h"

namespace road
{

class Logger32StandIn : public StandIn
{
public:
    Logger32StandIn() = default;

    bool Start();
    HWND Main() const { return Window(); }
    std::string BoxText(int box) const;
};

} // namespace road
