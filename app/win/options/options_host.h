// What the options sheet asks of the main frame. The frame implements it; the pages read the frame's
// members through State() and change them only through these operations or the portable setters of
// app/frame_options.h, so every effect the operator expects (keyer, hook, Fn bar) happens at once.
#pragma once

#include <windows.h>

#include <string>

#include "cw/frame_state.h"
#include "settings/profile_file.h"

class OptionsHost
{
public:
    virtual ~OptionsHost() = default;

    virtual HWND MainWindow() = 0;
    virtual FrameState& State() = 0;
    // "ZelkL32.ini": pages read and write their own keys through it.
    virtual ProfileFile& Settings() = 0;

    virtual int GetWpm() = 0;
    virtual void SetWpm(int nWpm) = 0;
    virtual void ApplyPttParams(int bOn, int nBefore, int nAfter) = 0;
    virtual void ApplyPaddleReverse(int bOn) = 0;
    virtual void ApplySideTone(int bOn, int nLevel) = 0;
    virtual void ApplyWeights(double dDot, double dDash) = 0;
    virtual void UpdateHookAction(int z) = 0;
    virtual void ApplyHookAnyway(int bOn) = 0;
    // Stores one memory; bank 1, index 11 also redraws the Fn bar.
    virtual void SetMemory(int nBank, int nIndex, const std::string& text) = 0;
    virtual void SetFn12(int bOn) = 0;
    // Topmost or not without moving or sizing the window; m_bViewTop follows.
    virtual void SetTopmost(bool bTopmost) = 0;
    virtual bool IsTopmost() = 0;
    // The whole set of frame settings to the file now (does nothing when the file could not be read at
    // start, so the operator's memories are never overwritten with defaults).
    virtual void SaveSettings() = 0;
};
