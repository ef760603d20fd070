// The main frame's operations that push keyer settings to the MORVIK interface, and its start-up and
// shutdown of the interface. They work on the frame's members (FrameState) and the bound entry points
// (KeyerApi); an absent entry point is skipped, so a missing morvik.dll leaves the program working
// without a keyer. The options sheet calls the Apply operations again after the operator's OK.
#pragma once

#include "settings/settings_store.h"
#include "cw/frame_state.h"
#include "cw/keyer_api.h"

#include <string>

// m_nWpm = n; morvikSetWPM(id, n). The speed is taken as given: the callers keep it within 5 to 50.
void SetWpm(FrameState& s, const KeyerApi& k, int n);
// Stores m_bPtt, m_nPttDelayP, m_nPttDelayA; morvikSetPTTParam(id, before & 0xFF, after & 0xFF) when
// bOn is nonzero, otherwise (id, 0, 0): no delays means no PTT.
void ApplyPttParams(FrameState& s, const KeyerApi& k, int bOn, int nBefore, int nAfter);
// m_bPaddleRvs = bOn; morvikSetPaddle(id, bOn & 0xFF).
void ApplyPaddleReverse(FrameState& s, const KeyerApi& k, int bOn);
// m_bSideTone = bOn, m_nToneLevel = nLevel; morvikSetSideTone(id, nLevel + 1) when on (tone 0 is off
// for the keyer, so level 0 becomes 1), otherwise (id, 0).
void ApplySideTone(FrameState& s, const KeyerApi& k, int bOn, int nLevel);
// morvikSetWeight(id, WeightToHalfSpaces(dDot), WeightToHalfSpaces(dDash)): the keyer counts half
// element spaces. The weights live in the settings file only, not in the members.
void ApplyWeights(const FrameState& s, const KeyerApi& k, double dDot, double dDash);
// The action code handed to the hook for a logger key: 2 (do not take keys) when Keyer/SpyHlKey is 0,
// otherwise z itself.
int HookActionFor(const FrameState& s, int z);

// Start-up after the library is bound: m_nKeyerId = morvikOpen(0) (stays -1 when the entry is absent);
// SetWpm(m_nWpm); ApplyPttParams(m_bPtt, m_nPttDelayP, m_nPttDelayA); ApplyPaddleReverse(m_bPaddleRvs);
// ApplySideTone(m_bSideTone, m_nToneLevel); ApplyWeights(w); v = morvikGetVersion(id). All steps run
// even when no interface opened (the library refuses them). Returns KeyerVersionText(v), or
// "MORVIK Ver.?" when the version cannot be read.
std::string OpenKeyer(FrameState& s, const KeyerApi& k, const Weights& w);
// Shutdown: morvikClose(id) when id != -1 and the entry exists; id becomes -1 in every case.
void CloseKeyer(FrameState& s, const KeyerApi& k);
// A HID device arrived while the program runs: the keyer is looked for again when none is open, or
// when the open one was found lost (its slot is dead, so it is closed first). OpenKeyer then runs as
// at start-up. True when a keyer opened: *pVersion is its version text, the lost mark is cleared,
// and the caller hands the new interface its window. Nothing is called while the keyer in use is
// still there, or when the library has no morvikOpen.
bool ReopenKeyerOnArrival(FrameState& s, const KeyerApi& k, const Weights& w, std::string* pVersion);
