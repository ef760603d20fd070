#include "keyer/keyer_platform_win32.h"

#include <windows.h>

namespace
{
// The window must never hold the reader longer than this.
constexpr UINT kNotifyTimeoutMs = 10;

struct ThreadStart
{
    void (*fn)(void*);
    void* arg;
    HMODULE hPinned; // the library, held while the thread runs its code; null in a program
};

DWORD WINAPI ThreadMain(LPVOID pParam)
{
    const ThreadStart start = *static_cast<ThreadStart*>(pParam);
    delete static_cast<ThreadStart*>(pParam);
    start.fn(start.arg);
    // The thread held the library: let go of it and end in one step, so the library can be
    // unloaded under it without the thread returning into unmapped code.
    if (start.hPinned)
        FreeLibraryAndExitThread(start.hPinned, 0);
    return 0;
}

class WinReaderThread : public ReaderThread
{
public:
    explicit WinReaderThread(HANDLE hThread) : m_hThread(hThread) {}
    ~WinReaderThread() override { CloseHandle(m_hThread); }
    bool WaitEnded(int timeoutMs) override
    {
        return WaitForSingleObject(m_hThread, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
    }

private:
    HANDLE m_hThread;
};

// The module this code lives in, with its load count raised; null when that is the program.
HMODULE PinOwnModule()
{
    HMODULE hModule = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&ThreadMain),
                            &hModule))
        return nullptr;
    if (hModule == GetModuleHandleA(nullptr))
        return nullptr; // a program is never unloaded (and its count is not raised)
    return hModule;
}
} // namespace

std::unique_ptr<ReaderThread> WinKeyerPlatform::StartThread(void (*fn)(void*), void* arg)
{
    ThreadStart* pStart = new ThreadStart{fn, arg, PinOwnModule()};
    DWORD nThreadId = 0;
    HANDLE hThread = CreateThread(nullptr, 0, ThreadMain, pStart, 0, &nThreadId);
    if (!hThread)
    {
        if (pStart->hPinned)
            FreeLibrary(pStart->hPinned);
        delete pStart;
        return nullptr;
    }
    return std::unique_ptr<ReaderThread>(new WinReaderThread(hThread));
}

bool WinKeyerPlatform::Notify(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam)
{
    // A message the window's thread has not picked up when the time runs out is cancelled, not
    // queued: zero means the window never saw it.
    return SendMessageTimeoutA(static_cast<HWND>(hWnd), uMsg, static_cast<WPARAM>(wParam),
                               static_cast<LPARAM>(lParam), SMTO_ABORTIFHUNG, kNotifyTimeoutMs, nullptr) != 0;
}

void WinKeyerPlatform::Post(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam)
{
    PostMessageA(static_cast<HWND>(hWnd), uMsg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

unsigned WinKeyerPlatform::RegisterKeyerMessage()
{
    return RegisterWindowMessageA("MORVIK.DLL");
}

void WinKeyerPlatform::ShowError(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_ICONERROR | MB_OK);
}

void WinKeyerPlatform::Sleep(int ms)
{
    ::Sleep(static_cast<DWORD>(ms));
}
