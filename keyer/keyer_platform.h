// What the keyer library needs from the platform besides the HID devices: a reader thread,
// delivery of KeyerNotify to a window, the registered message id, a message box and a sleep.
#pragma once

#include "keyer/morvik_api.h"

#include <cstdint>
#include <memory>

// A started reader thread. Destroying the object releases it (it is not waited for).
class ReaderThread
{
public:
    virtual ~ReaderThread() = default;
    // Waits at most timeoutMs for the thread to end; true when it has ended.
    virtual bool WaitEnded(int timeoutMs) = 0;
};

class KeyerPlatform
{
public:
    virtual ~KeyerPlatform() = default;

    // Starts fn(arg) on a new thread; null when the thread cannot be started.
    virtual std::unique_ptr<ReaderThread> StartThread(void (*fn)(void*), void* arg) = 0;
    // Sends KeyerNotify to the window and waits at most 10 ms. False when the window did not take
    // it (the time ran out or the window hangs): the message is then dropped, never delivered late.
    virtual bool Notify(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) = 0;
    // Posts KeyerNotify to the window without waiting: it is delivered once, whenever the window's
    // thread gets to it.
    virtual void Post(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) = 0;
    // The id of the window message registered under the name "MORVIK.DLL".
    virtual unsigned RegisterKeyerMessage() = 0;
    // A message box with an error icon and an OK button (texts in code page 932).
    virtual void ShowError(const char* text, const char* caption) = 0;
    virtual void Sleep(int ms) = 0;
};
