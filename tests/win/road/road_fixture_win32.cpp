// A stand-in for Logger32 in its own process, for keys pressed through the system's input: the main
// window, the MDI client, the entry form, the untitled container and its 23 text boxes, with
// Logger32's class names. The boxes are edit controls under Logger32's class name, so typed keys
// become text as in the logger; each notes the key messages that finally reach it, so a key the
// hook took away shows as WM_NULL. Its loop is a plain GetMessage, TranslateMessage,
// DispatchMessage. Usage: road_fixture.exe <driver window, hexadecimal>
#include "tests/win/hook/logger32_windows_win32.h"
#include "tests/win/hook/stand_in_fixture_win32.h"
#include "tests/win/road/road_fixture_protocol.h"

#include <string>

namespace
{

HWND g_main = nullptr;
HWND g_other = nullptr;
HWND g_boxes[kRoadBoxCount] = {};
WNDPROC g_editProc = nullptr;

LRESULT CALLBACK BoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (standin::NoteKey(msg, wParam))
        return 0;
    return CallWindowProcA(g_editProc, hWnd, msg, wParam, lParam);
}

LRESULT OnCommand(const COPYDATASTRUCT* cds)
{
    switch (cds->dwData)
    {
    case kStandInSetText:
        return standin::SetBoxText(cds, g_boxes, kRoadBoxCount);
    case kStandInFocus:
    {
        const int box = *static_cast<const int*>(cds->lpData);
        const HWND target = box >= 0 && box < kRoadBoxCount ? g_boxes[box] : g_main;
        SetFocus(target);
        return GetFocus() == target;
    }
    case kStandInFront:
        return standin::BringToFront(*static_cast<const int*>(cds->lpData) ? g_other : g_main);
    case kStandInQuit:
        PostQuitMessage(0);
        return 1;
    }
    return 0;
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return standin::StandInProc(hWnd, msg, wParam, lParam, g_main, OnCommand);
}

std::string BuildLogger32()
{
    // Logger32's text boxes are edit controls under the class name of its runtime.
    if (!standin::Superclass("EDIT", "ThunderRT6TextBox", BoxProc, g_editProc))
        return "cannot register ThunderRT6TextBox";
    Logger32Windows windows;
    const std::string state =
        BuildLogger32Windows(WndProc, "ZelkRoadOther", false, WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL,
                             g_boxes, kRoadBoxCount, windows);
    g_main = windows.hMain;
    g_other = windows.hOther;
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    if (!standin::ConnectDriver(argc, argv))
        return 2;
    return standin::ReportAndRun(BuildLogger32());
}
