// Between a driver of the whole road (the test or the benchmark, which presses keys through the
// system's input) and the Logger32 stand-in that receives them: WM_COPYDATA commands one way,
// reports the other way (tests/win/hook/stand_in_fixture_protocol.h). The records of the hook go to
// ZelkL32, not to the driver.
#pragma once

#include "tests/win/hook/stand_in_fixture_protocol.h"

// A box index -1 given to kStandInFocus focuses the main window.
constexpr int kRoadBoxCount = 23;
constexpr int kRoadCallBox = 0, kRoadModeBox = 3, kRoadRstBox = 14, kRoadField4Box = 16;
