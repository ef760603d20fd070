// A stand-in for Logger32 in its own process, for keys pressed through the system's input: the main
// window, the MDI client, the entry form, the untitled container and its 23 text boxes, with
// Logger32's class names. The boxes are edit controls under Logger32's class name, so typed keys
// become text as in the logger; each notes the key messages that finally reach it, so a key the
// hook took away shows as WM_NULL. Its loop is a plain GetMessage, TranslateMessage,
// DispatchMessage. Usage: road_fixture.exe <driver window, hexadecimal>
#include "tests/win/hook/logger32_windows_win32.h"
#include "tests/win/road/road_fixture_protocol.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

HWND g_driver = nullptr;
HWND g_main = nullptr;
HWND g_other = nullptr;
HWND g_boxes[kRoadBoxCount] = {};
WNDPROC g_editProc = nullptr;
std::string g_seen;

void Report(ULONG_PTR kind, const std::string& text)
{
    COPYDATASTRUCT cds = {kind, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
    SendMessageA(g_driver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

bool IsKeyMessage(UINT msg, WPARAM wParam)
{
    switch (msg)
    {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        return true;
    case WM_NULL:
        return wParam != 0; // a key the hook took away
    }
    return false;
}

// Notes a key message; true when it was the sentinel, which goes no further.
bool NoteKey(UINT msg, WPARAM wParam)
{
    if (!IsKeyMessage(msg, wParam))
        return false;
    if (wParam == kRoadSentinelKey && (msg == WM_KEYDOWN || msg == WM_KEYUP))
    {
        if (msg == WM_KEYUP)
        {
            const std::string seen = g_seen;
            g_seen.clear();
            Report(kRoadSeen, seen);
        }
        return true;
    }
    char item[32];
    std::snprintf(item, sizeof item, "%X:%X;", msg, static_cast<unsigned>(wParam));
    g_seen += item;
    return false;
}

LRESULT CALLBACK BoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (NoteKey(msg, wParam))
        return 0;
    return CallWindowProcA(g_editProc, hWnd, msg, wParam, lParam);
}

LRESULT OnCommand(const COPYDATASTRUCT* cds)
{
    switch (cds->dwData)
    {
    case kRoadSetText:
    {
        RoadFixtureText t = *static_cast<const RoadFixtureText*>(cds->lpData);
        t.text[sizeof t.text - 1] = '\0';
        if (t.box >= 0 && t.box < kRoadBoxCount)
            SetWindowTextA(g_boxes[t.box], t.text);
        return 1;
    }
    case kRoadFocus:
    {
        const int box = *static_cast<const int*>(cds->lpData);
        SetFocus(box >= 0 && box < kRoadBoxCount ? g_boxes[box] : g_main);
        return GetFocus() == (box >= 0 && box < kRoadBoxCount ? g_boxes[box] : g_main);
    }
    case kRoadFront:
    {
        HWND front = *static_cast<const int*>(cds->lpData) ? g_other : g_main;
        ShowWindow(front, SW_SHOW);
        SetForegroundWindow(front);
        SetActiveWindow(front);
        return GetForegroundWindow() == front;
    }
    case kRoadQuit:
        PostQuitMessage(0);
        return 1;
    }
    return 0;
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (NoteKey(msg, wParam))
        return 0;
    if (IsKeyMessage(msg, wParam))
        return 0; // no system key handling: Alt+F4 must not close the stand-in
    if (hWnd == g_main && msg == WM_COPYDATA)
        return OnCommand(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Logger32's text boxes are edit controls under the class name of its runtime.
bool RegisterTextBox()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(nullptr, "EDIT", &wc))
        return false;
    g_editProc = wc.lpfnWndProc;
    wc.lpfnWndProc = BoxProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ThunderRT6TextBox";
    return RegisterClassExA(&wc) != 0;
}

std::string BuildLogger32()
{
    if (!RegisterTextBox())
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
    if (argc < 2)
        return 2;
    g_driver = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoull(argv[1], nullptr, 16)));
    const std::string state = BuildLogger32();
    Report(kRoadReady, state);
    if (state != "ok")
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
