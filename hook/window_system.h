// The window operations the watchers need, as a small interface: the hook library implements it on
// user32, tests on a tree of fake windows. Handles are opaque numbers; 0 is "no window".
#pragma once

#include <cstdint>
#include <string>

using WindowHandle = std::uintptr_t;

struct WindowRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    virtual WindowHandle Foreground() = 0;
    // The first child of parent (0: the first top-level window) after `after` (0: from the start)
    // whose class and title match; a null className or title matches any.
    virtual WindowHandle FindChild(WindowHandle parent, WindowHandle after, const char* className,
                                   const char* title) = 0;
    // Whether the window belongs to the calling process (false when it has vanished).
    virtual bool InThisProcess(WindowHandle window) = 0;
    // The window's class name ("" when it has vanished).
    virtual std::string ClassName(WindowHandle window) = 0;
    virtual WindowHandle FirstChild(WindowHandle window) = 0;
    virtual WindowHandle NextSibling(WindowHandle window) = 0;
    // The window's text read into a buffer of bufferSize bytes (terminator included): at most
    // bufferSize - 1 bytes, which may end in the first byte of a cut double-byte character.
    virtual std::string Text(WindowHandle window, std::size_t bufferSize) = 0;
    // The window with the keyboard focus in the calling thread's queue.
    virtual WindowHandle Focus() = 0;
    virtual void SetFocus(WindowHandle window) = 0;
    // The 16-bit key state: negative while down, the low bit is the toggle.
    virtual std::int16_t KeyState(int virtualKey) = 0;
    // The window's rectangle in screen coordinates; all zero when it cannot be read.
    virtual WindowRect Rect(WindowHandle window) = 0;
    // The check state of a check box as its dialog parent reports it (0, 1, 2).
    virtual unsigned CheckState(WindowHandle checkBox) = 0;
    // Sends the record to `to` by WM_COPYDATA (wParam 0) and waits until it was handled.
    virtual void SendRecord(WindowHandle to, std::uintptr_t data, const std::string& record) = 0;
    // Puts a key press or release into the system's input stream.
    virtual void SynthesizeKey(int virtualKey, bool up) = 0;
};

// Message kinds and virtual keys the watchers look at (the window system's own numbers).
namespace hookmsg
{
constexpr unsigned kNull = 0x0000;
constexpr unsigned kHelpKey = 0x004D; // generated from F1; the help request comes from it
constexpr unsigned kKeyDown = 0x0100;
constexpr unsigned kKeyUp = 0x0101;
constexpr unsigned kChar = 0x0102;
constexpr unsigned kSysKeyDown = 0x0104;
constexpr unsigned kSysKeyUp = 0x0105;
constexpr unsigned kMouseMove = 0x0200;
} // namespace hookmsg

namespace hookvk
{
constexpr int kTab = 0x09;
constexpr int kReturn = 0x0D;
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kMenu = 0x12; // Alt
constexpr int kEscape = 0x1B;
constexpr int kPageUp = 0x21;
constexpr int kPageDown = 0x22;
constexpr int kF1 = 0x70;
constexpr int kF12 = 0x7B;
} // namespace hookvk
