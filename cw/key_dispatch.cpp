// Keys and clicks aimed at the frame's own windows, decided before the frame translates them, the
// typing rule that keys characters typed into the log view at once, and the Fn commands.
#include "cw/cw_core.h"

namespace
{

const std::uintptr_t kBackspace = 8;
const std::uintptr_t kTabChar = 9;
const std::uintptr_t kFirstPrintable = 0x20;

bool IsKey(std::uintptr_t ch, char upper)
{
    return ch == static_cast<std::uintptr_t>(upper) || ch == static_cast<std::uintptr_t>(upper - 'A' + 'a');
}

} // namespace

void CwCore::OnFnCommand(int nId)
{
    // Shift held while a memory is pressed opens its editor instead of sending it.
    if (m_host.IsShiftDown())
        m_host.EditMemory(nId);
    else
        SendMemory(nId, false);
}

void CwCore::StopSending()
{
    m_state.m_strPending.clear();
    TxCancel();
    m_state.m_nKeyerState = 0;
    m_bAwaitingReport = false;
    if (m_state.m_bCqRepeat)
    {
        m_host.KillTimer(kTimerCqRepeat);
        m_state.m_bCqRepeat = 0;
    }
    WatchKeyer();
}

void CwCore::SpeedUp()
{
    if (m_state.m_nWpm < 50)
    {
        ++m_state.m_nWpm;
        SetWpm();
    }
}

void CwCore::SpeedDown()
{
    if (m_state.m_nWpm > 5)
    {
        --m_state.m_nWpm;
        SetWpm();
    }
}

void CwCore::StartCq()
{
    // The captions show bank A before F1 is read; the bank is marked as shown afterwards.
    m_host.ShowBank(0, FnButtonCount());
    SendMemory(kFirstFnButton, true);
    m_state.m_bBankA = 1;
}

void CwCore::SetFnButtonCount(int bFn12)
{
    m_state.m_bFn12 = bFn12;
    m_host.ShowBank(m_state.ShownBank(), FnButtonCount());
}

MessageDecision CwCore::PreTranslateMessage(const FrameMessage& msg)
{
    const bool bShift = m_host.IsShiftDown();
    const bool bCtrl = m_host.IsCtrlDown();
    const bool bAlt = m_host.IsAltDown();

    switch (msg.message)
    {
    case kWmKeyDown:
    case kWmSysKeyDown:
        return OnKeyDown(static_cast<unsigned>(msg.wParam), bShift, bCtrl, bAlt);
    case kWmKeyUp:
    case kWmSysKeyUp:
        if (msg.wParam == 'K' && bAlt && !bShift && !bCtrl)
        {
            m_host.PressKanaKey();
            return MessageDecision::Neutralise;
        }
        return MessageDecision::PassOn;
    case kWmChar:
        return OnChar(msg.wParam, bShift, bCtrl, bAlt);
    case kWmRButtonUp:
        return OnRButtonUp(msg.x, msg.y);
    default:
        return MessageDecision::PassOn;
    }
}

MessageDecision CwCore::OnKeyDown(unsigned nKey, bool bShift, bool bCtrl, bool bAlt)
{
    const bool bNone = !bShift && !bCtrl && !bAlt;
    const bool bCtrlOnly = bCtrl && !bShift && !bAlt;

    if (nKey >= kVkF1 && nKey <= kVkF12)
    {
        const unsigned index = nKey - kVkF1;
        if (!bCtrl && !bAlt)
        {
            // With Shift down the command opens the memory editor.
            OnFnCommand(kFirstFnButton + static_cast<int>(index));
            return MessageDecision::Handled;
        }
        if (bCtrlOnly && nKey == kVkF8)
        {
            SetFnButtonCount(0);
            return MessageDecision::Handled;
        }
        if (bCtrlOnly && (nKey == kVkF11 || nKey == kVkF12))
        {
            SetFnButtonCount(1);
            return MessageDecision::Handled;
        }
        return MessageDecision::PassOn;
    }

    switch (nKey)
    {
    case kVkReturn:
        if (m_host.IsCwBarTextFocused())
            OnSendText();
        return MessageDecision::PassOn;
    case kVkEscape:
        StopSending();
        return MessageDecision::PassOn;
    case kVkPrior:
        if (!bNone)
            return MessageDecision::PassOn;
        SpeedUp();
        return MessageDecision::Handled;
    case kVkNext:
        if (!bNone)
            return MessageDecision::PassOn;
        SpeedDown();
        return MessageDecision::Handled;
    case 'W':
        if (!bCtrlOnly)
            return MessageDecision::PassOn;
        m_host.SetLogText("");
        return MessageDecision::Neutralise;
    case 'Z':
        if (!bCtrlOnly)
            return MessageDecision::PassOn;
        // Neutralised so that the Ctrl+Z accelerator does not fire as well.
        StartCq();
        return MessageDecision::Neutralise;
    default:
        return MessageDecision::PassOn;
    }
}

MessageDecision CwCore::OnChar(std::uintptr_t ch, bool bShift, bool bCtrl, bool bAlt)
{
    const bool bShiftOnly = bShift && !bCtrl && !bAlt;
    const bool bLogFocused = m_host.IsLogViewFocused();

    if (ch == kBackspace && bLogFocused)
    {
        // Text already sent stays in the log; only what still waits can be taken back.
        if (m_state.m_strPending.empty())
            return MessageDecision::Handled;
        m_state.m_strPending.pop_back();
    }
    else if (ch == kTabChar && bLogFocused)
    {
        return MessageDecision::Handled;
    }
    else if (bShiftOnly && IsKey(ch, 'F'))
    {
        OnBankSwitch();
        return MessageDecision::Handled;
    }
    else if (bShiftOnly && IsKey(ch, 'U'))
    {
        SpeedDown();
        return MessageDecision::Handled;
    }
    else if (bShiftOnly && IsKey(ch, 'Y'))
    {
        SpeedUp();
        return MessageDecision::Handled;
    }

    if (bLogFocused && ch >= kFirstPrintable && !bCtrl && !bAlt && !m_host.LogTakesTypedCharacter())
        return MessageDecision::Handled; // refused by the full log: neither shown nor keyed
    if (bLogFocused)
        TypeCharacter(ch, bShift, bCtrl, bAlt);
    return MessageDecision::PassOn;
}

void CwCore::TypeCharacter(std::uintptr_t ch, bool bShift, bool bCtrl, bool bAlt)
{
    if (m_state.m_bCqRepeat && !bShift && !bCtrl && !bAlt)
        StopCqRepeatForNewInput();
    if (ch >= kFirstPrintable && !bCtrl && !bAlt)
    {
        // While the keyer holds characters a typed one queues behind them, else it is keyed at once.
        if (m_state.m_nKeyerState >= 1 && m_state.m_nKeyerState <= 14)
            m_state.m_strPending += static_cast<char>(ch & 0xFF);
        else if (IsCwMode())
            PutChar(static_cast<int>(ch));
        WatchKeyer();
    }
    // The character, passed on, then lands at the end of the log.
    m_host.MoveLogCaretToEnd();
}

MessageDecision CwCore::OnRButtonUp(int x, int y)
{
    for (int nId = kFirstFnButton; nId < kFirstFnButton + kFnButtonCount; ++nId)
    {
        ScreenRect rect;
        if (m_host.GetFnButtonRect(nId, rect) && rect.Contains(x, y))
        {
            m_host.EditMemory(nId);
            return MessageDecision::Handled;
        }
    }
    return MessageDecision::PassOn;
}
