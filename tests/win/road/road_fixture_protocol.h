// Between a driver of the whole road (the test or the benchmark, which presses keys through the
// system's input) and the Logger32 stand-in that receives them: WM_COPYDATA commands one way,
// reports the other way. The records of the hook go to ZelkL32, not to the driver.
#pragma once

#include <windows.h>

// Commands, sent to the stand-in's Logger32 main window (COPYDATASTRUCT::dwData).
enum RoadFixtureCommand : ULONG_PTR
{
    kRoadSetText = 1, // lpData: RoadFixtureText; the box's text as if typed (no key goes through the hook)
    kRoadFocus = 2,   // lpData: int, the box given the keyboard focus; -1: the main window
    kRoadFront = 3,   // lpData: int, 0 = Logger32 in front, 1 = another window; result 1 when it is so
    kRoadQuit = 4,
};

// Reports, sent to the driver's window.
enum RoadFixtureReport : ULONG_PTR
{
    kRoadReady = 100, // lpData: "ok", or what is wrong with the window tree
    kRoadSeen = 101,  // lpData: the key messages the stand-in's windows got since the last report,
                      // "kind:key;" in hexadecimal; sent when the release of kRoadSentinelKey arrives
};

struct RoadFixtureText
{
    int box;
    char text[128];
};

// Pressed by the driver after the keys it wants to see through: its release comes out of the
// stand-in's queue after theirs, so the report tells that they went all the way (and with them
// the hook's synchronous records to ZelkL32). A key neither Logger32 nor the watcher acts on.
constexpr WORD kRoadSentinelKey = VK_F24;

constexpr int kRoadBoxCount = 23;
constexpr int kRoadCallBox = 0, kRoadModeBox = 3, kRoadRstBox = 14, kRoadField4Box = 16;
