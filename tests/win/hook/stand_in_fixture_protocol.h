// What every logger's stand-in and its driver share: WM_COPYDATA commands to the stand-in's window,
// reports back to the driver's window, whose handle the stand-in gets on its command line.
#pragma once

#include <windows.h>

// Commands every stand-in takes (COPYDATASTRUCT::dwData).
enum StandInCommand : ULONG_PTR
{
    kStandInSetText = 1, // lpData: StandInText; the box's text as if typed (no key goes through the hook)
    kStandInFront = 3,   // lpData: int, 0 = the logger in front, 1 = another window; result 1 when it is so
};

// Commands of the stand-ins that get keys through the system's input (the road's); a stand-in's own
// commands follow them.
enum StandInInputCommand : ULONG_PTR
{
    kStandInFocus = 2, // lpData: int, the box given the keyboard focus; result 1 when it has it
    kStandInQuit = 4,
    kStandInFirstOwn = 5,
};

// Reports, sent to the driver's window.
enum StandInReport : ULONG_PTR
{
    kStandInReady = 100, // lpData: "ok", or what is wrong with the window tree
    kStandInSeen = 101,  // lpData: the key messages the stand-in's windows got, "kind:key;" in hexadecimal
};

struct StandInText
{
    int box;
    char text[128];
};

// Pressed by a driver after the keys it wants to see through: its release comes out of the
// stand-in's queue after theirs, so the report tells that they went all the way (and with them
// the hook's synchronous records to ZelkL32). A key no logger nor watcher acts on.
constexpr WORD kStandInSentinelKey = VK_F24;
