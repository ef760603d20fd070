// Follows the mouse while a bar is dragged, as the platform's frames do: an outline shows where the bar
// would go, thin where it would dock and thick where it would float; letting go ends the drag, Esc or
// the right button cancels it.
#pragma once

#include <windows.h>

#include <functional>

// Where the outline goes for a cursor position.
struct DragOutline
{
    RECT rc = {};
    bool bFloating = false;
};

struct DragEnd
{
    POINT pt = {};      // the cursor on the screen where the button was let go
    bool bCtrl = false; // Ctrl was held: the bar floats wherever it is
};

// Runs the drag that began with the left button pressed at ptStart (screen) on hCapture, which holds
// the mouse until the end; outlineAt(cursor, bCtrl) gives the outline. True with the end of the drag;
// false for a click (the button let go before the cursor moved beyond the platform's drag distance) or a
// cancelled drag.
bool TrackBarDrag(HWND hCapture, POINT ptStart, const std::function<DragOutline(POINT, bool)>& outlineAt,
                  DragEnd& end);
