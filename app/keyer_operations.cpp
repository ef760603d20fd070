#include "app/keyer_operations.h"

#include "app/shell_rules.h"

void SetWpm(FrameState& s, const KeyerApi& k, int n)
{
    s.m_nWpm = n;
    if (!k.morvikSetWPM)
        return;
    const int nResult = k.morvikSetWPM(s.m_nKeyerId, n);
    // Only a speed the keyer takes can tell that its write failed.
    if (n >= kMinWpm && n <= kMaxWpm)
        s.NoteKeyerWrite(nResult);
}

void ApplyPttParams(FrameState& s, const KeyerApi& k, int bOn, int nBefore, int nAfter)
{
    s.m_bPtt = bOn;
    s.m_nPttDelayP = nBefore;
    s.m_nPttDelayA = nAfter;
    if (!k.morvikSetPTTParam)
        return;
    // The command report carries each delay in one byte.
    if (bOn)
        k.morvikSetPTTParam(s.m_nKeyerId, nBefore & 0xFF, nAfter & 0xFF);
    else
        k.morvikSetPTTParam(s.m_nKeyerId, 0, 0);
}

void ApplyPaddleReverse(FrameState& s, const KeyerApi& k, int bOn)
{
    s.m_bPaddleRvs = bOn;
    if (k.morvikSetPaddle)
        k.morvikSetPaddle(s.m_nKeyerId, bOn & 0xFF);
}

void ApplySideTone(FrameState& s, const KeyerApi& k, int bOn, int nLevel)
{
    s.m_bSideTone = bOn;
    s.m_nToneLevel = nLevel;
    if (k.morvikSetSideTone)
        k.morvikSetSideTone(s.m_nKeyerId, bOn ? nLevel + 1 : 0);
}

void ApplyWeights(const FrameState& s, const KeyerApi& k, double dDot, double dDash)
{
    if (k.morvikSetWeight)
        k.morvikSetWeight(s.m_nKeyerId, WeightToHalfSpaces(dDot), WeightToHalfSpaces(dDash));
}

int HookActionFor(const FrameState& s, int z)
{
    return s.m_bSpyHlKey == 0 ? 2 : z;
}

std::string OpenKeyer(FrameState& s, const KeyerApi& k, const Weights& w)
{
    if (k.morvikOpen)
        s.m_nKeyerId = k.morvikOpen(0);
    SetWpm(s, k, s.m_nWpm);
    ApplyPttParams(s, k, s.m_bPtt, s.m_nPttDelayP, s.m_nPttDelayA);
    ApplyPaddleReverse(s, k, s.m_bPaddleRvs);
    ApplySideTone(s, k, s.m_bSideTone, s.m_nToneLevel);
    ApplyWeights(s, k, w.dDot, w.dDash);
    // An absent entry gives -1 like a refused call: the text then stays unknown.
    const int nVersion = k.morvikGetVersion ? k.morvikGetVersion(s.m_nKeyerId) : -1;
    return KeyerVersionText(nVersion);
}

void CloseKeyer(FrameState& s, const KeyerApi& k)
{
    if (s.m_nKeyerId != -1 && k.morvikClose)
        k.morvikClose(s.m_nKeyerId);
    s.m_nKeyerId = -1;
}

bool ReopenKeyerOnArrival(FrameState& s, const KeyerApi& k, const Weights& w, std::string* pVersion)
{
    if (!k.morvikOpen || (s.m_nKeyerId != -1 && !s.m_bKeyerLost))
        return false;
    CloseKeyer(s, k);
    const std::string text = OpenKeyer(s, k, w);
    if (s.m_nKeyerId == -1)
        return false; // another kind of device arrived
    s.m_bKeyerLost = 0;
    *pVersion = text;
    return true;
}
