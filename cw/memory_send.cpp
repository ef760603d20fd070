// Message memories: macro expansion when a memory is pressed, the element step that hands one piece
// of a send buffer to the keyer, and the two ways the frame writes to its log view.
#include "cw/cw_core.h"

#include <cstdio>

#include "cw/cp932_text.h"
#include "keyer/morse_table.h"

namespace
{

struct Prosign
{
    const char* tag; // four bytes
    int code;
};

// Tested in this order at the head of the buffer. The Wabun tags are written in half-width katakana.
const Prosign kProsigns[] = {
    {"[AR]", 0x54},       {"[KN]", 0xB4},       {"[VA]", 0x16},
    {"[BK]", 0x8B},       {"[\xCE\xDA]", 0x9E}, // [ﾎﾚ] start of Wabun text
    {"[\xD7\xC0]", 0x14},                       // [ﾗﾀ] end of Wabun text
};

const char kFullWidthSpace[] = "\x81\x40";
const char kLateReport[] = "$R";
const char kLateField4[] = "$A";
const char kEmptyLateValue[] = "_";

// A value inserted for a late macro must not bring the macro back: the buffer would then show the
// same macro at its head for ever and the sending would never move on. Removed byte by byte, not by
// character, because the buffer is consumed a byte at a time: a "$R" behind a stray lead byte would
// reach the head all the same.
std::string WithoutLateMacros(std::string value)
{
    std::size_t i = 0;
    while (i + 1 < value.size())
    {
        if (value[i] == '$' && (value[i + 1] == 'R' || value[i + 1] == 'A'))
        {
            value.erase(i, 2);
            i = i > 0 ? i - 1 : 0; // the byte before may now start one ("$$RR")
        }
        else
        {
            ++i;
        }
    }
    return value;
}

// The fourth field as keyed: leading double-byte characters dropped, cut at the next one, and the
// brackets and slash removed.
std::string Field4ForKeying(const std::string& field4)
{
    std::string a = field4;
    while (!a.empty() && IsCp932LeadByte(static_cast<unsigned char>(a[0])))
        a.erase(0, 2);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i])))
        {
            a.resize(i);
            break;
        }
    }
    std::string result;
    for (char c : a)
    {
        if (c != '(' && c != ')' && c != '/')
            result += c;
    }
    return result;
}

} // namespace

const char* Greeting(const FrameState& state, int nHour)
{
    // Unsigned on purpose: a negative limit counts as later than every hour.
    const unsigned h = static_cast<unsigned>(nHour);
    if (h >= static_cast<unsigned>(state.m_nEndGA))
        return "GE";
    if (h < static_cast<unsigned>(state.m_nEndGM))
        return "GM";
    return "GA";
}

std::string SubstituteDigits(const FrameState& state, const std::string& value)
{
    std::string s = ReplaceAllCp932(value, "0", state.m_strSubst0);
    s = ReplaceAllCp932(s, "1", state.m_strSubst1);
    return ReplaceAllCp932(s, "9", state.m_strSubst9);
}

bool IsCwModeName(const std::string& mode)
{
    return mode == "CW" || mode == "A1A" || mode == "A2A" || mode == "F2A";
}

int ProsignCodeAt(const std::string& text)
{
    for (const Prosign& p : kProsigns)
    {
        if (StartsWith(text, p.tag))
            return p.code;
    }
    return 0;
}

ExpandedMemory ExpandMemory(const FrameState& state, const std::string& text, int nHour)
{
    std::string s = ReplaceAllCp932(text, kFullWidthSpace, " ");
    // Upper-cased before the macros, so they may be written in lower case; inserted values stay as they are.
    s = ToUpperCp932(s);
    s = ReplaceAllCp932(s, "$C", state.m_strCall);
    s = ReplaceAllCp932(s, "$M", state.m_strMyCall);
    s = ReplaceAllCp932(s, "$G", Greeting(state, nHour));

    ExpandedMemory result;
    result.send = ReplaceAllCp932(s, "$N", SubstituteDigits(state, state.m_strNumber));
    result.display = ReplaceAllCp932(s, "$N", state.m_strNumber) + " ";
    return result;
}

CwCore::CwCore(FrameState& state, FrameHost& host, const KeyerApi& keyer)
    : m_state(state), m_host(host), m_keyer(keyer)
{
}

ExpandedMemory CwCore::ExpandMemory(const std::string& text)
{
    return ::ExpandMemory(m_state, text, m_host.GetLocalTime().hour);
}

bool CwCore::IsCwMode() const
{
    // Any non-zero switch counts, as for characters typed into the log: a memory and the notifications
    // that feed its rest must agree.
    return IsCwModeName(m_state.m_strMode) || m_state.m_bCwAlways != 0;
}

void CwCore::AppendLogText(const std::string& text)
{
    m_host.AppendLog(text);
}

void CwCore::ReplaceLogMacro(const std::string& tag, const std::string& value)
{
    m_host.ReplaceInLog(tag, value);
}

void CwCore::WriteLogTime()
{
    if (m_state.m_bLogTime == 0)
        return;
    const LocalTime t = m_host.GetLocalTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%02d/%02d-%02d:%02d]", t.month, t.day, t.hour, t.minute);
    // At most one stamp a minute, however many memories are sent.
    if (m_strLastLogTime != stamp)
    {
        AppendLogText(stamp);
        m_strLastLogTime = stamp;
    }
}

void CwCore::SendNextElement(std::string& buffer)
{
    if (const int code = ProsignCodeAt(buffer))
    {
        PutCode(code);
        buffer.erase(0, 4);
        return;
    }
    if (StartsWith(buffer, kLateReport))
    {
        std::string r = WithoutLateMacros(SubstituteDigits(m_state, m_state.m_strRst));
        buffer = ReplaceAllCp932(buffer, kLateReport, r);
        ReplaceLogMacro(kLateReport, r.empty() ? kEmptyLateValue : r);
        return;
    }
    if (StartsWith(buffer, kLateField4))
    {
        std::string a = WithoutLateMacros(Field4ForKeying(m_state.m_strField4));
        buffer = ReplaceAllCp932(buffer, kLateField4, a);
        ReplaceLogMacro(kLateField4, a.empty() ? kEmptyLateValue : a);
        return;
    }
    if (!buffer.empty())
    {
        PutChar(static_cast<unsigned char>(buffer[0]));
        buffer.erase(0, 1);
    }
}

void CwCore::SendMemory(int nId, bool bRepeat)
{
    WriteLogTime();
    // Before anything else: pressing any memory, even an empty one, ends a running CQ repeat.
    if (bRepeat)
    {
        m_state.m_bCqRepeat = 1;
    }
    else
    {
        m_host.KillTimer(kTimerCqRepeat);
        m_state.m_bCqRepeat = 0;
    }

    const std::string caption = m_host.GetFnCaption(nId);
    if (caption.empty())
        return;
    ExpandedMemory text = ExpandMemory(caption);
    AppendLogText(text.display);
    if (!IsCwMode())
    {
        // Kept to be told: a record of another mode silences every memory, and the keyer says nothing.
        m_unkeyedMode = m_state.m_strMode;
        return;
    }
    m_unkeyedMode.reset();
    text.send = WithWordSpaceBefore(text.send);
    if (!m_state.m_strPending.empty())
    {
        m_state.m_strPending += text.send;
        WatchKeyer();
        return;
    }
    // The first few elements go at once; the notifications of the keyer pace the rest.
    for (int i = 0; i < kKeyerHighWater && !text.send.empty(); ++i)
        SendNextElement(text.send);
    m_state.m_strPending += text.send;
    WatchKeyer();
}

bool CwCore::KeyerHoldsText() const
{
    return m_bAwaitingReport || (m_state.m_nKeyerState >= 1 && m_state.m_nKeyerState < kPaddleState);
}

std::string CwCore::WithWordSpaceBefore(const std::string& text) const
{
    // The log shows a space after every memory, but the text keyed has none: two texts keyed one
    // after the other would run together on the air.
    const std::string& pending = m_state.m_strPending;
    const bool bWaiting = !pending.empty() || KeyerHoldsText();
    const bool bSpaceBefore = pending.empty() ? m_bLastHandedSpace : pending.back() == ' ';
    if (!bWaiting || bSpaceBefore || text.empty() || text[0] == ' ')
        return text;
    return " " + text;
}

void CwCore::PutChar(int nChar)
{
    if (!m_keyer.morvikPutChar)
        return;
    if (m_keyer.morvikPutChar(m_state.m_nKeyerId, nChar) == 0)
    {
        m_bAwaitingReport = true;
        m_bLastHandedSpace = nChar == ' ';
        return;
    }
    // -1 is also a character the keyer's table lacks: only the queue value tells a keyer that is gone.
    if (m_state.m_nKeyerId != -1 && m_keyer.morvikIsTxBusy && m_keyer.morvikIsTxBusy(m_state.m_nKeyerId) < 0)
        m_state.NoteKeyerWrite(-1);
}

// A -1 from these calls on the open interface can only be a failed write: that tells the operator
// the keyer is gone.
void CwCore::PutCode(int nCode)
{
    if (!m_keyer.morvikPutCode)
        return;
    const int nResult = m_keyer.morvikPutCode(m_state.m_nKeyerId, nCode);
    m_state.NoteKeyerWrite(nResult);
    if (nResult == 0)
    {
        m_bAwaitingReport = true;
        m_bLastHandedSpace = nCode == kWordSpaceCode;
    }
}

void CwCore::TxCancel()
{
    if (m_keyer.morvikTxCancel)
        m_state.NoteKeyerWrite(m_keyer.morvikTxCancel(m_state.m_nKeyerId));
}

void CwCore::SetWpm()
{
    if (!m_keyer.morvikSetWPM)
        return;
    const int nResult = m_keyer.morvikSetWPM(m_state.m_nKeyerId, m_state.m_nWpm);
    // A speed read from the file may lie outside what the keyer takes; that refusal is no lost keyer.
    if (m_state.m_nWpm >= 5 && m_state.m_nWpm <= 50)
        m_state.NoteKeyerWrite(nResult);
}

void CwCore::WriteData(int nId, int nPort, int nValue)
{
    if (m_keyer.morvikWriteData)
        m_keyer.morvikWriteData(nId, nPort, nValue);
}
