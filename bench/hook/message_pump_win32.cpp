// A program that only pumps its own messages: the foreign process into which a hook gets mapped.
// It shows one small window and waits. Sent kMeasurePump (wParam: the kind to post, lParam: how
// many), it posts that many messages of that kind to its window, takes each out of its queue again,
// and returns the time per message in tenths of a nanosecond. Sent kShowLogger, it puts Logger32's or
// Turbo HAMLOG/Win's entry form, of the shape the watchers know, in front in its own process, so that
// the hook's watcher runs for the keys it pumps. WM_CLOSE ends it.
#include "bench/hook/message_pump_protocol_win32.h"
#include "tests/win/hook/logger32_windows_win32.h"

#include <cstdlib>

namespace
{

// Posts `count` messages of `kind` to the window and takes each out of the queue again. Other
// messages the system slips in (painting, activation) are handled on the way and not counted.
void Pump(HWND hWnd, UINT kind, long count)
{
    MSG msg;
    for (long i = 0; i < count; ++i)
    {
        PostMessageA(hWnd, kind, 'Q', 1);
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        {
            DispatchMessageA(&msg);
            if (msg.hwnd == hWnd && msg.lParam == 1 && (msg.message == kind || msg.message == WM_NULL))
                break;
        }
    }
}

LRESULT Measure(HWND hWnd, UINT kind, long count)
{
    // The first messages after a hook was installed map its library into this process.
    Pump(hWnd, kind, 20);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    Pump(hWnd, kind, count);
    QueryPerformanceCounter(&end);
    return static_cast<LRESULT>(1e10 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                frequency.QuadPart / count);
}

LRESULT CALLBACK PumpProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

HWND g_pump = nullptr;
HWND g_logger32 = nullptr;
HWND g_hamlog = nullptr;

HWND BuildLogger32()
{
    HWND boxes[23] = {};
    Logger32Windows windows;
    if (BuildLogger32Windows(DefWindowProcA, "ZelkPumpOther", true, 0, boxes, 23, windows) != "ok")
        return nullptr;
    SetWindowTextA(boxes[0], "JA1ABC");
    SetWindowTextA(boxes[3], "CW");
    SetWindowTextA(boxes[14], "599");
    return windows.hMain;
}

// HAMLOG's application window, and its form: the check box first, "&Save", then W .. W+13.
HWND BuildHamlog()
{
    const HINSTANCE hInstance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = hInstance;
    for (const char* cls : {"TApplication", "TForm_A", "TButton"})
    {
        wc.lpszClassName = cls;
        if (!RegisterClassA(&wc))
            return nullptr;
    }
    HWND app = CreateWindowExA(0, "TApplication", "Turbo HAMLOG/Win", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               hInstance, nullptr);
    HWND form = CreateWindowExA(0, "TForm_A", "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 0, 300, 400, app,
                                nullptr, hInstance, nullptr);
    if (!app || !form)
        return nullptr;
    int id = 1000;
    auto child = [&](const char* cls, const char* title, DWORD style)
    {
        const int n = id++;
        return CreateWindowExA(0, cls, title, WS_CHILD | WS_VISIBLE | style, 4, 4 + 20 * (n - 1000), 200, 18,
                               form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(n)), hInstance, nullptr);
    };
    child("BUTTON", "QSL", BS_AUTOCHECKBOX);
    child("TButton", "&Save", 0);
    HWND w[14] = {};
    for (HWND& box : w)
        box = child("EDIT", "", 0);
    SetWindowTextA(w[13], "JA1ABC");
    SetWindowTextA(w[10], "599");
    SetWindowTextA(w[7], "CW");
    return form;
}

LRESULT ShowLogger(WPARAM which)
{
    HWND front = g_pump;
    if (which == kPumpLogger32)
        front = g_logger32 ? g_logger32 : (g_logger32 = BuildLogger32());
    else if (which == kPumpHamlog)
        front = g_hamlog ? g_hamlog : (g_hamlog = BuildHamlog());
    if (front == nullptr)
        return 0;
    ShowWindow(front, SW_SHOW);
    SetForegroundWindow(front);
    return GetForegroundWindow() == front;
}

LRESULT CALLBACK PumpProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case kShowLogger:
        return ShowLogger(wParam);
    case kMeasurePump:
        if ((wParam != WM_USER && wParam != WM_KEYDOWN) || lParam <= 0)
            return 0;
        return Measure(hWnd, static_cast<UINT>(wParam), static_cast<long>(lParam));
    case WM_USER:
    case WM_KEYDOWN:
    case WM_NULL:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

} // namespace

int main()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PumpProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kMessagePumpClass;
    if (!RegisterClassA(&wc))
        return 1;
    // A window in front, as there always is one on a desktop: a hook that asks which window is in
    // front, and what it is, gets a real answer. Away from the middle, where the pointer rests.
    HWND hWnd = CreateWindowExA(0, kMessagePumpClass, "pump", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    g_pump = hWnd;
    SetForegroundWindow(hWnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
