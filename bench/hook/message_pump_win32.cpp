// A program that only pumps its own messages: the foreign process into which a hook gets mapped.
// It shows one small window and waits. Sent kMeasurePump (wParam: the kind to post, lParam: how
// many), it posts that many messages of that kind to its window, takes each out of its queue again,
// and returns the time per message in tenths of a nanosecond. WM_CLOSE ends it.
#include "bench/hook/message_pump_protocol_win32.h"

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

LRESULT CALLBACK PumpProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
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
    SetForegroundWindow(hWnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
