// What the loggers' stand-in programs share: the driver's window they report to, the key messages
// their windows note, the commands every stand-in takes, their window classes and their loop.
#pragma once

#include "tests/win/hook/stand_in_fixture_protocol.h"

#include <initializer_list>
#include <string>

namespace standin
{

// The driver's window, from the first argument of the command line (hexadecimal); false without one.
bool ConnectDriver(int argc, char** argv);
// Sends the driver's window a report.
void Report(ULONG_PTR kind, const std::string& text);

// "kind:key;" of one message, as the reports list them.
std::string SeenItem(UINT msg, WPARAM wParam);
// A key message, or a key the hook took away (WM_NULL carrying the key).
bool IsKeyMessage(UINT msg, WPARAM wParam);
// Notes a key message that reached a window. The sentinel key goes no further (true): its release
// reports what was noted since the last report (kStandInSeen).
bool NoteKey(UINT msg, WPARAM wParam);

// The procedure of a stand-in's own windows: key messages are noted and go no further (no system key
// handling: Alt+F4 must not close the stand-in); WM_COPYDATA to commandWindow goes to onCommand.
LRESULT StandInProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, HWND commandWindow,
                    LRESULT (*onCommand)(const COPYDATASTRUCT*));

// Registers a class of the platform (base) under a logger's name with proc; the platform's procedure
// into baseProc.
bool Superclass(const char* base, const char* name, WNDPROC proc, WNDPROC& baseProc);
// Registers the logger's own classes with wndProc: "" or what could not be registered. Inline, for
// the programs that build Logger32's window tree without the rest of this (a benchmark's).
inline std::string RegisterClasses(std::initializer_list<const char*> classes, WNDPROC wndProc)
{
    for (const char* cls : classes)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = wndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = cls;
        if (!RegisterClassA(&wc))
            return std::string("cannot register ") + cls;
    }
    return "";
}

// kStandInSetText on boxes[0..nBoxes).
LRESULT SetBoxText(const COPYDATASTRUCT* cds, const HWND* boxes, int nBoxes);
// kStandInFront: shows window and brings it in front; 1 when it is there.
LRESULT BringToFront(HWND window);

// Reports state (kStandInReady); when it is "ok", runs a plain GetMessage, TranslateMessage,
// DispatchMessage loop. The exit code.
int ReportAndRun(const std::string& state);

} // namespace standin
