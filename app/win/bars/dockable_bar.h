// What the frame's docking needs of a bar: its window and its size in each of its shapes.
#pragma once

#include <windows.h>

// Along the top or bottom a bar lies; along the left or right it stands upright; or it floats in a
// small window of its own.
enum class BarShape
{
    Lying,
    Upright,
    Floating
};

class CDockableBar
{
public:
    virtual ~CDockableBar() = default;

    virtual HWND BarWindow() const = 0;
    // The bar's size in a shape, without its gripper. A length of 0 along its edge (cx when lying, cy when
    // upright) stretches it over the whole edge.
    virtual SIZE BarSize(BarShape shape) const = 0;
    // Called before the bar is shown in another shape.
    virtual void SetShape(BarShape) {}
};
