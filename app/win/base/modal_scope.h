// The program's one count of its running modal windows (app/shell_rules.h, ModalGuard). Every modal
// window the program runs is counted for as long as it runs: its dialogs, its message boxes, the
// platform's file and print dialogs and the options sheet. All of them run on the frame's thread.
#pragma once

#include "app/shell_rules.h"

#include <windows.h>

ModalGuard& ProgramModals();

// The window the modal windows are opened over; once the last of them has ended it is enabled again,
// whatever the platform's nested modal loops did to it in between.
void SetModalOwnerWindow(HWND hWnd);

// Counts one modal window from construction to destruction.
class ModalScope
{
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// When a modal window of the program runs: brings the one the operator can answer to the front (shown
// if the platform has not shown it yet) and returns true. False when none runs.
bool BringModalForward();
