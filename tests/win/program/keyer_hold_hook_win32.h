// A test's hook library, mapped into ZelkL32.exe by a thread hook on its window thread: it holds that
// thread inside KeyerNotify for a while, as a busy machine or the scheduler does, and works the
// emulated keyer of that process (paddle, pull-out) when the test sends it a control message, and reads
// what only that process can read (another process cannot read its menus under Wine).
#pragma once

#include <windows.h>

// Sent to the program's main window; the hook acts on it before the window sees it (the window ignores
// a message it does not know). wParam: what to do; lParam: its argument.
constexpr const char* kKeyerControlMessage = "ZelkTestKeyerControl";
enum KeyerControl : WPARAM
{
    kControlPaddle = 1,        // lParam: the element code the operator keys
    kControlPaddleRelease = 2, // the paddle falls silent
    kControlUnplug = 3,        // the keyer is pulled out
    kControlHold = 4,          // lParam: MAKELPARAM(shortest ms, longest ms) to hold KeyerNotify; 0 stops
    kControlReportsTaken = 5,  // the result is the count of status reports the library's reader has taken
    kControlMenuChecked = 6,   // lParam: a command id; the result is its check mark (1 or 0) as the
                               // menu holding it shows it when it opens, -1 when no menu holds it
};

extern "C"
{
    // WH_CALLWNDPROC and WH_CALLWNDPROCRET procedures of the window thread.
    __declspec(dllexport) LRESULT CALLBACK KeyerHoldCallProc(int nCode, WPARAM wParam, LPARAM lParam);
    __declspec(dllexport) LRESULT CALLBACK KeyerHoldReturnProc(int nCode, WPARAM wParam, LPARAM lParam);
    // How many KeyerNotify the window thread was held in, and the result of the last control (0 done,
    // -1 failed; a count for kControlReportsTaken), shared by every process that maps the library.
    __declspec(dllexport) LONG KeyerHeldCount();
    __declspec(dllexport) LONG KeyerLastControl();
}
