// Logger32's window tree as its watcher finds it, for the stand-ins that play Logger32 in tests: the
// main window, the MDI client, the entry form, the untitled container and its text boxes, with
// Logger32's class names, and one other program's window to put in front instead.
#pragma once

#include "tests/win/hook/stand_in_fixture_win32.h"

#include <windows.h>

#include <string>

struct Logger32Windows
{
    HWND hMain = nullptr;
    HWND hOther = nullptr;
};

// Registers Logger32's classes and otherClass with wndProc ("ThunderRT6TextBox" too, unless the caller
// registered its own), builds the tree with nBoxes text boxes of boxStyle into boxes (in creation
// order, as the watcher counts them) and brings Logger32 in front. "ok", or what went wrong.
inline std::string BuildLogger32Windows(WNDPROC wndProc, const char* otherClass, bool bRegisterTextBox,
                                        DWORD boxStyle, HWND* boxes, int nBoxes, Logger32Windows& windows)
{
    const HINSTANCE hInstance = GetModuleHandleA(nullptr);
    const std::string failed =
        bRegisterTextBox
            ? standin::RegisterClasses({"ThunderRT6MDIForm", "MDIClient", "ThunderRT6FormDC",
                                        "ThunderRT6PictureBoxDC", "ThunderRT6Frame",
                                        "ThunderRT6CommandButton", "ThunderRT6Label", otherClass,
                                        "ThunderRT6TextBox"},
                                       wndProc)
            : standin::RegisterClasses({"ThunderRT6MDIForm", "MDIClient", "ThunderRT6FormDC",
                                        "ThunderRT6PictureBoxDC", "ThunderRT6Frame",
                                        "ThunderRT6CommandButton", "ThunderRT6Label", otherClass},
                                       wndProc);
    if (!failed.empty())
        return failed;
    auto child = [hInstance](HWND parent, const char* cls, const char* title, int x, int y, int w, int h,
                             DWORD style = 0)
    {
        return CreateWindowExA(0, cls, title, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y, w, h,
                               parent, nullptr, hInstance, nullptr);
    };
    // Away from the middle of the screen, where the pointer rests.
    windows.hMain = CreateWindowExA(0, "ThunderRT6MDIForm", "Logger32", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                                    20, 520, 420, nullptr, nullptr, hInstance, nullptr);
    child(windows.hMain, "ThunderRT6PictureBoxDC", "", 0, 0, 500, 20);
    HWND client = child(windows.hMain, "MDIClient", "", 0, 20, 500, 360);
    HWND entry = child(client, "ThunderRT6FormDC", "Logbook Entry Window", 0, 0, 490, 350);
    child(entry, "ThunderRT6CommandButton", "Save", 0, 0, 60, 20);
    HWND container = child(entry, "ThunderRT6Frame", "", 0, 24, 480, 320);
    child(container, "ThunderRT6Label", "Call", 0, 0, 40, 12);
    for (int i = 0; i < nBoxes; ++i)
        boxes[i] = child(container, "ThunderRT6TextBox", "", 4 + (i % 4) * 110, 16 + (i / 4) * 24, 100, 20,
                         boxStyle);
    windows.hOther = CreateWindowExA(0, otherClass, "Other program", WS_OVERLAPPEDWINDOW, 700, 20, 300, 200,
                                     nullptr, nullptr, hInstance, nullptr);
    if (!windows.hMain || !client || !entry || !container || !windows.hOther)
        return "cannot create the windows";
    for (int i = 0; i + 1 < nBoxes; ++i)
    {
        if (!boxes[i] || GetWindow(boxes[i], GW_HWNDNEXT) != boxes[i + 1])
            return "text boxes are not in creation order";
    }
    SetForegroundWindow(windows.hMain);
    return "ok";
}
