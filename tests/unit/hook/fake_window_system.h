// A tree of fake windows behind the WindowSystem interface, with builders for the two logger forms
// the watchers know. Counts every call, so the cost per message can be measured too.
#pragma once

#include "hook/window_system.h"

#include <map>
#include <string>
#include <vector>

class FakeWindowSystem : public WindowSystem
{
public:
    struct Window
    {
        WindowHandle parent = 0;
        std::string className;
        std::string title;
        WindowRect rect;
        unsigned check = 0;
        bool alive = true;
        bool otherProcess = false; // belongs to another process than the caller's
        std::vector<WindowHandle> children;
    };
    struct Sent
    {
        WindowHandle to;
        std::uintptr_t data;
        std::string record;
        std::size_t keysSynthesizedBefore; // how many keys had been synthesized when it was sent
        WindowHandle focusWhenSent;
    };

    // A new window, last among its parent's children (parent 0: top level).
    WindowHandle Add(WindowHandle parent, const std::string& className, const std::string& title);
    void Destroy(WindowHandle window);
    Window& At(WindowHandle window) { return m_windows.at(window); }
    void SetText(WindowHandle window, const std::string& text) { At(window).title = text; }
    void Press(int virtualKey, std::int16_t state = -128) { m_keys[virtualKey] = state; }

    WindowHandle foreground = 0;
    WindowHandle focus = 0;
    std::vector<Sent> sent;
    std::vector<std::pair<int, bool>> synthesized;
    std::vector<WindowHandle> focusGiven;
    long calls = 0;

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

private:
    bool Alive(WindowHandle window) const;
    std::vector<WindowHandle>& ChildrenOf(WindowHandle parent);

    std::map<WindowHandle, Window> m_windows;
    std::vector<WindowHandle> m_topLevel;
    std::map<int, std::int16_t> m_keys;
    WindowHandle m_next = 0x100;
};

// Logger32's main window, its chain down to the container and the 23 text boxes, in front.
struct FakeLogger32
{
    WindowHandle main = 0;
    WindowHandle client = 0;
    WindowHandle entry = 0;
    WindowHandle container = 0;
    std::vector<WindowHandle> boxes;
};
FakeLogger32 BuildLogger32(FakeWindowSystem& ws, int boxCount = 23);

// HAMLOG's input form in front: check box, some controls, "&Save", then W .. W+13 and one more.
struct FakeHamlog
{
    WindowHandle form = 0;
    WindowHandle checkBox = 0;
    WindowHandle save = 0;
    std::vector<WindowHandle> w; // w[n] is W+n
};
FakeHamlog BuildHamlog(FakeWindowSystem& ws, const char* formClass = "TForm_A");
