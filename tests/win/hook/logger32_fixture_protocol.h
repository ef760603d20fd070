// Between the hook's Wine test (the receiver of records) and the fixture program that builds
// Logger32's window tree in its own process: WM_COPYDATA commands one way, reports the other way.
#pragma once

#include "tests/win/hook/stand_in_fixture_protocol.h"

// Commands, sent to the fixture's Logger32 main window (COPYDATASTRUCT::dwData).
enum FixtureCommand : ULONG_PTR
{
    kCmdSetText = kStandInSetText, // lpData: FixtureText
    kCmdKey = 2, // lpData: FixtureKey; the fixture reports kReportSeen once the key went through
    kCmdFront =
        kStandInFront, // lpData: int, 0 = Logger32 in front, 1 = another window; result 1 when it is so
    kCmdMove = 4,      // lpData: POINT, the new top-left corner of Logger32's main window
    kCmdQuit = 5,
};

// Reports, sent to the receiver window. Records of the hook arrive there too, with dwData 0.
enum FixtureReport : ULONG_PTR
{
    kReportReady = kStandInReady, // lpData: "ok", or what is wrong with the window tree
    kReportSeen = kStandInSeen, // lpData: the messages the fixture's windows got, "kind:key;" in hexadecimal
};

using FixtureText = StandInText;

enum FixtureModifier
{
    kModShift = 1,
    kModCtrl = 2,
    kModAlt = 4,
};

struct FixtureKey
{
    UINT kind;     // WM_KEYDOWN, WM_CHAR, ... posted to the box with the focus
    UINT key;      // its wParam
    int box;       // index of the text box given the focus; -1: none, the message goes to the main window
    int modifiers; // FixtureModifier bits held down while the message is retrieved
};

constexpr int kFixtureBoxCount = 23;
