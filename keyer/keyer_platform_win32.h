// KeyerPlatform on Windows: CreateThread, SendMessageTimeoutA, PostMessageA, MessageBoxA, Sleep.
#pragma once

#include "keyer/keyer_platform.h"

class WinKeyerPlatform : public KeyerPlatform
{
public:
    std::unique_ptr<ReaderThread> StartThread(void (*fn)(void*), void* arg) override;
    bool Notify(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) override;
    void Post(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) override;
    unsigned RegisterKeyerMessage() override;
    void ShowError(const char* text, const char* caption) override;
    void Sleep(int ms) override;
};
