#include "tests/win/hook/stand_in_fixture_win32.h"

#include <cstdio>
#include <cstdlib>

namespace standin
{

namespace
{
HWND g_driver = nullptr;
std::string g_seen;
} // namespace

bool ConnectDriver(int argc, char** argv)
{
    if (argc < 2)
        return false;
    // Base 16, so "1A2B" gives the handle 0x1A2B.
    g_driver = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoull(argv[1], nullptr, 16)));
    return true;
}

void Report(ULONG_PTR kind, const std::string& text)
{
    // The size leaves out the terminator, so the driver gets only the text's bytes.
    COPYDATASTRUCT cds = {kind, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
    SendMessageA(g_driver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

std::string SeenItem(UINT msg, WPARAM wParam)
{
    char item[32];
    // WM_KEYDOWN of VK_F1 gives "100:70;".
    std::snprintf(item, sizeof item, "%X:%X;", msg, static_cast<unsigned>(wParam));
    return item;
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

bool NoteKey(UINT msg, WPARAM wParam)
{
    if (!IsKeyMessage(msg, wParam))
        return false;
    if (wParam == kStandInSentinelKey && (msg == WM_KEYDOWN || msg == WM_KEYUP))
    {
        if (msg == WM_KEYUP)
        {
            // The text is copied and g_seen emptied before the blocking send, so anything noted
            // while it waits goes into the next report.
            const std::string seen = g_seen;
            g_seen.clear();
            Report(kStandInSeen, seen);
        }
        return true;
    }
    g_seen += SeenItem(msg, wParam);
    return false;
}

LRESULT StandInProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, HWND commandWindow,
                    LRESULT (*onCommand)(const COPYDATASTRUCT*))
{
    // NoteKey runs first for what it records, and every key message then stops here.
    if (NoteKey(msg, wParam) || IsKeyMessage(msg, wParam))
        return 0;
    if (hWnd == commandWindow && msg == WM_COPYDATA)
        return onCommand(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

bool Superclass(const char* base, const char* name, WNDPROC proc, WNDPROC& baseProc)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(nullptr, base, &wc))
        return false;
    baseProc = wc.lpfnWndProc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) != 0;
}

LRESULT SetBoxText(const COPYDATASTRUCT* cds, const HWND* boxes, int nBoxes)
{
    StandInText t = *static_cast<const StandInText*>(cds->lpData);
    // Forces a terminator, keeping at most 127 characters; a box out of range is skipped and still
    // answers 1.
    t.text[sizeof t.text - 1] = '\0';
    if (t.box >= 0 && t.box < nBoxes)
        SetWindowTextA(boxes[t.box], t.text);
    return 1;
}

LRESULT BringToFront(HWND window)
{
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return GetForegroundWindow() == window;
}

int ReportAndRun(const std::string& state)
{
    Report(kStandInReady, state);
    if (state != "ok")
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        // Turns key-downs into WM_CHAR messages, which are noted too.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

} // namespace standin
