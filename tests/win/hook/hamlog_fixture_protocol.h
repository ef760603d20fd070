// Between a driver (a test that presses keys through the system's input) and the Turbo HAMLOG/Win
// stand-in that receives them: WM_COPYDATA commands one way, reports the other way. The records of
// the hook go to whichever window the hook was given, not to the driver.
#pragma once

#include <windows.h>

// Commands, sent to the stand-in's form (COPYDATASTRUCT::dwData).
enum HamlogFixtureCommand : ULONG_PTR
{
    kHamlogSetText =
        1,            // lpData: HamlogFixtureText; the box's text as if typed (no key goes through the hook)
    kHamlogFocus = 2, // lpData: int n, W+n given the keyboard focus; result 1 when it has it
    kHamlogFront = 3, // lpData: int, 0 = the form in front, 1 = another window; result 1 when it is so
    kHamlogQuit = 4,
    kHamlogFocused = 5, // result: n + 1 when W+n has the keyboard focus, 0 when none of them has
    kHamlogTick = 6,    // the operator clicks the check box; result: its state afterwards
};

// Reports, sent to the driver's window.
enum HamlogFixtureReport : ULONG_PTR
{
    kHamlogReady = 100, // lpData: "ok", or what is wrong with the window tree
    kHamlogSeen = 101,  // lpData: the key messages the stand-in's windows got since the last report,
                        // "kind:key;" in hexadecimal; sent when the release of kHamlogSentinelKey arrives
};

struct HamlogFixtureText
{
    int box; // n of W+n
    char text[128];
};

// Pressed by the driver after the keys it wants to see through: its release comes out of the
// stand-in's queue after theirs. A key neither HAMLOG nor the watcher acts on.
constexpr WORD kHamlogSentinelKey = VK_F24;

// The form's boxes as the watcher counts them from W, the window after "&Save".
constexpr int kHamlogBoxCount = 14;
constexpr int kHamlogRemarksBox = 0, kHamlogCodeBox = 2, kHamlogField4Box = 3, kHamlogQthBox = 6,
              kHamlogModeBox = 7, kHamlogRstBox = 10, kHamlogCallBox = 13;

constexpr char kHamlogAppClass[] = "TApplication";
constexpr char kHamlogAppTitle[] = "Turbo HAMLOG/Win";
constexpr char kHamlogFormClass[] = "TForm_A";
constexpr char kHamlogFormTitle[] = "HAMLOG input";
