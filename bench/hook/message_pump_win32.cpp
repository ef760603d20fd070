// A program that only pumps its own messages: the foreign process into which the hook gets mapped.
// Usage: message_pump.exe <messages> <result file>; writes the nanoseconds per message.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const long count = std::strtol(argv[1], nullptr, 10);
    HWND hWnd = CreateWindowExA(0, "STATIC", "pump", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    MSG msg;
    // Warm up: the first message maps the hook library into this process.
    for (int i = 0; i < 100; ++i)
    {
        PostMessageA(hWnd, WM_APP, 0, 0);
        GetMessageA(&msg, nullptr, 0, 0);
        DispatchMessageA(&msg);
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (long i = 0; i < count; ++i)
    {
        PostMessageA(hWnd, WM_APP, 0, 0);
        GetMessageA(&msg, nullptr, 0, 0);
        DispatchMessageA(&msg);
    }
    QueryPerformanceCounter(&end);
    double ns = 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart / count;
    FILE* f = std::fopen(argv[2], "w");
    if (!f)
        return 1;
    std::fprintf(f, "%.1f\n", ns);
    std::fclose(f);
    DestroyWindow(hWnd);
    return 0;
}
