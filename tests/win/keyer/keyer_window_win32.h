// A window that takes KeyerNotify as the program's main window does, and a message pump, for the
// keyer library's Windows tests and benchmark.
#pragma once

#include "keyer/keyer_notify.h"
#include "keyer/morse_table.h"
#include "morvik_loader_win32.h"

#include <cstdint>

#include <string>
#include <vector>

struct KeyerNotice
{
    WPARAM wParam; // what a window reading the low byte sees, and the "gone" bit
    LPARAM lParam;
    WPARAM full; // with the numbers above the low byte
};

// Records every KeyerNotify. Bound to a loaded library and an interface, it also feeds the keyer
// as the program does: one more character of the pending text each time fewer than three wait.
class KeyerWindow
{
public:
    KeyerWindow()
    {
        m_uKeyerNotify = RegisterWindowMessageA("MORVIK.DLL");
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZelkKeyerTestWindow";
        RegisterClassA(&wc); // fails harmlessly when a window before this one registered it
        m_hWnd = CreateWindowA(wc.lpszClassName, "keyer test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, this);
    }
    ~KeyerWindow()
    {
        if (m_hWnd)
            DestroyWindow(m_hWnd);
    }
    KeyerWindow(const KeyerWindow&) = delete;
    KeyerWindow& operator=(const KeyerWindow&) = delete;

    HWND Handle() const { return m_hWnd; }

    // Hands the first three characters of text to the keyer now; the rest waits for KeyerNotify.
    void Send(const std::string& text)
    {
        strPending = text;
        for (int i = 0; i < 3; ++i)
            PutNext();
    }

    MorvikLibrary* pLib = nullptr; // unset: the window only records
    int nId = -1;
    std::string strPending;
    std::vector<KeyerNotice> notices;

private:
    // Called for every message of the window.
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == WM_NCCREATE)
        {
            const CREATESTRUCTA* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
        }
        KeyerWindow* pThis = reinterpret_cast<KeyerWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (pThis && uMsg == pThis->m_uKeyerNotify && uMsg != 0)
            return pThis->OnKeyerNotify(wParam, lParam);
        if (pThis && uMsg == kMarkMsg)
        {
            ++pThis->nMarks;
            return 0;
        }
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }

    // Called when the keyer library reports a queue change or a paddle character. As the program
    // does, a notification told again (same number) is dropped, and a paddle code is echoed once.
    LRESULT OnKeyerNotify(WPARAM wParam, LPARAM lParam)
    {
        const std::uint32_t nParts = static_cast<std::uint32_t>(wParam);
        const unsigned nNo = NotifyNo(nParts);
        if (nNo != 0 && nNo == m_nLastNo)
        {
            ++nRepeats;
            return 0;
        }
        m_nLastNo = nNo;
        const bool bHoldFirst = nHoldOneIn > 0 && Next() % nHoldOneIn == 0;
        const DWORD nHoldMs = bHoldFirst ? static_cast<DWORD>(10 + Next() % 11) : 0; // 10..20 ms
        const bool bBefore = (Next() & 1) != 0;
        if (nHoldMs && bBefore)
            Sleep(nHoldMs); // the thread held before the handler acts
        notices.push_back({wParam & (kNotifyCodeMask | kNotifyGone), lParam, wParam});
        const unsigned nCodeNo = NotifyCodeNo(nParts);
        if (NotifyCode(nParts) != 0 && (nCodeNo == 0 || nCodeNo != m_nLastCodeNo))
            echoed.push_back(static_cast<char>(MorseCharOf(NotifyCode(nParts))));
        if (nCodeNo != 0)
            m_nLastCodeNo = nCodeNo;
        if (lParam < 3)
            PutNext();
        if (nHoldMs && !bBefore)
            Sleep(nHoldMs); // ... or after it has acted
        if (nHoldMs)
            ++nHeld;
        return 0;
    }

    unsigned Next()
    {
        m_nRandom = m_nRandom * 1103515245u + 12345u;
        return m_nRandom >> 8;
    }

public:
    // A message posted to the window behind everything posted before it, to learn when those are handled.
    static constexpr UINT kMarkMsg = WM_APP + 1;
    int nMarks = 0;
    // Holds the thread 10..20 ms in one notification out of this many (0: never).
    unsigned nHoldOneIn = 0;
    int nHeld = 0;
    int nRepeats = 0;   // notifications told again and dropped
    std::string echoed; // paddle characters echoed, each once

private:
    unsigned m_nLastNo = 0;
    unsigned m_nLastCodeNo = 0;
    unsigned m_nRandom = 20261217;

    void PutNext()
    {
        if (!pLib || strPending.empty())
            return;
        pLib->morvikPutChar(nId, static_cast<unsigned char>(strPending[0]));
        strPending.erase(0, 1);
    }

    HWND m_hWnd = nullptr;
    UINT m_uKeyerNotify = 0;
};

// Runs the thread's messages until done() holds (true) or timeoutMs passes (false).
template <typename Done> bool PumpUntil(Done done, int timeoutMs)
{
    const LARGE_INTEGER start = Now();
    while (!done())
    {
        if (MillisecondsSince(start) > timeoutMs)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    }
    return true;
}

// Runs the thread's messages until everything posted to the window before the call has been handled:
// a mark posted behind them has come (posted messages are taken in order).
inline bool PumpPostedBefore(KeyerWindow& window, int timeoutMs)
{
    const int nMarks = window.nMarks;
    PostMessageA(window.Handle(), KeyerWindow::kMarkMsg, 0, 0);
    return PumpUntil([&] { return window.nMarks > nMarks; }, timeoutMs);
}
