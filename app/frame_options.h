// The main frame's getters and setters that the options sheet uses, as decisions on its members: what
// an empty text, an out-of-range interval or a bank outside the two means. The Win32 frame and the
// options pages call these on the frame's FrameState.
#pragma once

#include "cw/frame_state.h"

#include <string>

std::string GetMyCall(const FrameState& s);
std::string GetNumber(const FrameState& s);
std::string GetSubst0(const FrameState& s);
std::string GetSubst1(const FrameState& s);
std::string GetSubst9(const FrameState& s);

// An empty call sign changes nothing: the macro $M must always have something to key.
void SetMyCall(FrameState& s, const std::string& text);
// The number may be cleared: an empty text empties it.
void SetNumber(FrameState& s, const std::string& text);
// An empty substitute changes nothing: a digit always keys as some character.
void SetSubst0(FrameState& s, const std::string& text);
void SetSubst1(FrameState& s, const std::string& text);
void SetSubst9(FrameState& s, const std::string& text);

// Entry bank×12+index of the memories (bank 0 Bank-A, 1 Bank-B; index 0 ... 11); "" outside them.
std::string GetMemory(const FrameState& s, int nBank, int nIndex);
// Stores the entry when bank and index name one (nothing otherwise). True for bank 1, index 11, the last
// one the options page stores: the Fn bar is then shown again, once for all 24.
bool SetMemory(FrameState& s, int nBank, int nIndex, const std::string& text);

// m_nCqInterval × 0.001.
double GetCqIntervalSec(const FrameState& s);
// 1.0 <= seconds <= 10.0: m_nCqInterval = ⌊seconds × 1000 + 0.5⌋ (1.0004 s gives 1000 ms); any other
// value, NaN included, changes nothing.
void SetCqIntervalSec(FrameState& s, double dSeconds);

// The three hour limits of the $G greeting, taken as given (the page checks their ranges).
void SetGreetingHours(FrameState& s, int nEndGM, int nEndGA, int nEndGE);
void SetCwAlways(FrameState& s, int bOn);
