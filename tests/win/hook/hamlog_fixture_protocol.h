// Between a driver (a test that presses keys through the system's input) and the Turbo HAMLOG/Win
// stand-in that receives them: WM_COPYDATA commands one way, reports the other way
// (stand_in_fixture_protocol.h). The records of the hook go to whichever window the hook was given,
// not to the driver.
#pragma once

#include "tests/win/hook/stand_in_fixture_protocol.h"

// Commands of its own, sent to the stand-in's form beside the shared ones (a box n is W+n).
enum HamlogFixtureCommand : ULONG_PTR
{
    kHamlogFocused = kStandInFirstOwn,  // result: n + 1 when W+n has the keyboard focus, 0 when none has
    kHamlogTick = kStandInFirstOwn + 1, // the operator clicks the check box; result: its state afterwards
};

// The form's boxes as the watcher counts them from W, the window after "&Save".
constexpr int kHamlogBoxCount = 14;
constexpr int kHamlogRemarksBox = 0, kHamlogCodeBox = 2, kHamlogField4Box = 3, kHamlogQthBox = 6,
              kHamlogModeBox = 7, kHamlogRstBox = 10, kHamlogCallBox = 13;

constexpr char kHamlogAppClass[] = "TApplication";
constexpr char kHamlogAppTitle[] = "Turbo HAMLOG/Win";
constexpr char kHamlogFormClass[] = "TForm_A";
constexpr char kHamlogFormTitle[] = "HAMLOG input";
