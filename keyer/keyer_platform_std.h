// KeyerPlatform on the C++ standard library, for programs that are not the Windows DLL: threads
// are std::thread, KeyerNotify and message boxes go to callbacks the host sets.
#pragma once

#include "keyer/keyer_platform.h"

#include <functional>

// Delivers one KeyerNotify; false when the window did not take it.
using KeyerNotifySink =
    std::function<bool(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam)>;

class StdKeyerPlatform : public KeyerPlatform
{
public:
    std::unique_ptr<ReaderThread> StartThread(void (*fn)(void*), void* arg) override;
    bool Notify(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) override;
    void Post(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) override;
    unsigned RegisterKeyerMessage() override { return m_uKeyerMessage; }
    void ShowError(const char* text, const char* caption) override;
    void Sleep(int ms) override;

    // Called on the reader thread for each KeyerNotify; unset = nothing is delivered (nor taken).
    KeyerNotifySink m_notify;
    // Called for each posted KeyerNotify; unset = it goes to m_notify (its answer is not looked at).
    KeyerNotifySink m_post;
    // Called for each message box; unset = the box is dropped.
    std::function<void(const char* text, const char* caption)> m_showError;
    // Replaces the real sleep (a test on a virtual clock advances its clock here).
    std::function<void(int ms)> m_sleep;
    // The id KeyerNotify carries outside Windows (a registered message id lies in C000..FFFF).
    unsigned m_uKeyerMessage = 0xC0DE;
    // Makes thread creation fail, to test a reader that never starts.
    bool m_bFailThreads = false;
};
