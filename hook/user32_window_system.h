// WindowSystem on the real windows of the desktop (user32), for code running inside the hooked
// process. Every operation tolerates a window that has vanished: it reads as empty or zero.
#pragma once

#include "hook/window_system.h"

class User32WindowSystem : public WindowSystem
{
public:
    WindowHandle Foreground() override;
    WindowHandle FindChild(WindowHandle parent, WindowHandle after, const char* className,
                           const char* title) override;
    bool InThisProcess(WindowHandle window) override;
    std::string ClassName(WindowHandle window) override;
    WindowHandle FirstChild(WindowHandle window) override;
    WindowHandle NextSibling(WindowHandle window) override;
    std::string Text(WindowHandle window, std::size_t bufferSize) override;
    WindowHandle Focus() override;
    void SetFocus(WindowHandle window) override;
    std::int16_t KeyState(int virtualKey) override;
    WindowRect Rect(WindowHandle window) override;
    unsigned CheckState(WindowHandle checkBox) override;
    void SendRecord(WindowHandle to, std::uintptr_t data, const std::string& record) override;
    void SynthesizeKey(int virtualKey, bool up) override;
};
