#include "app/frame_options.h"

#include "settings/settings_store.h"

std::string GetMyCall(const FrameState& s)
{
    return s.m_strMyCall;
}

std::string GetNumber(const FrameState& s)
{
    return s.m_strNumber;
}

std::string GetSubst0(const FrameState& s)
{
    return s.m_strSubst0;
}

std::string GetSubst1(const FrameState& s)
{
    return s.m_strSubst1;
}

std::string GetSubst9(const FrameState& s)
{
    return s.m_strSubst9;
}

namespace
{
void SetUnlessEmpty(std::string& member, const std::string& text)
{
    if (!text.empty())
        member = text;
}
} // namespace

void SetMyCall(FrameState& s, const std::string& text)
{
    SetUnlessEmpty(s.m_strMyCall, text);
}

void SetNumber(FrameState& s, const std::string& text)
{
    s.m_strNumber = text;
}

void SetSubst0(FrameState& s, const std::string& text)
{
    SetUnlessEmpty(s.m_strSubst0, text);
}

void SetSubst1(FrameState& s, const std::string& text)
{
    SetUnlessEmpty(s.m_strSubst1, text);
}

void SetSubst9(FrameState& s, const std::string& text)
{
    SetUnlessEmpty(s.m_strSubst9, text);
}

namespace
{
bool IsMemory(int nBank, int nIndex)
{
    return (nBank == 0 || nBank == 1) && nIndex >= 0 && nIndex < kMemoriesPerBank;
}
} // namespace

std::string GetMemory(const FrameState& s, int nBank, int nIndex)
{
    return IsMemory(nBank, nIndex) ? s.Bank(nBank)[nIndex] : std::string();
}

bool SetMemory(FrameState& s, int nBank, int nIndex, const std::string& text)
{
    if (IsMemory(nBank, nIndex))
        s.Bank(nBank)[nIndex] = text;
    return nBank == 1 && nIndex == kMemoriesPerBank - 1;
}

double GetCqIntervalSec(const FrameState& s)
{
    return CqIntervalToSeconds(s.m_nCqInterval);
}

void SetCqIntervalSec(FrameState& s, double dSeconds)
{
    if (dSeconds >= 1.0 && dSeconds <= 10.0)
        s.m_nCqInterval = CqIntervalFromSeconds(dSeconds);
}

void SetGreetingHours(FrameState& s, int nEndGM, int nEndGA, int nEndGE)
{
    s.m_nEndGM = nEndGM;
    s.m_nEndGA = nEndGA;
    s.m_nEndGE = nEndGE;
}

void SetCwAlways(FrameState& s, int bOn)
{
    s.m_bCwAlways = bOn;
}
