// The transmission engine: each notification of the keyer tells how many characters it still holds,
// and while that is below the high-water mark the next element of the pending text is handed over.
// Also the paddle echo, the CQ repeat and CQ-machine timers, the free-text send and the bank switch.
#include "cw/cw_core.h"

#include "keyer/keyer_notify.h"
#include "keyer/morse_table.h"

namespace
{

const unsigned char kWabunStartCode = 158; // [ﾎﾚ]
const unsigned char kWabunEndCode = 20;    // [ﾗﾀ]
// With the Kana lock on, the letters and ( + = before the digits are skipped.
constexpr int kFirstDigitIndex = MorseCharIndex('0');
// The table's Latin part ends where its half-width katakana begin.
constexpr int kLastLatinIndex = MorseCharIndex(0xB1) - 1;

} // namespace

void CwCore::OnKeyerNotify(std::uintptr_t wParam, std::intptr_t lParam)
{
    const std::uint32_t nParts = static_cast<std::uint32_t>(wParam);
    if (NotifyIsGone(nParts))
    {
        m_state.m_bKeyerLost = 1;
        WatchKeyer();
        return;
    }
    // A notification the window took too late for the library is told again with its numbers: what
    // it said has been acted on already (a second feed would hand the keyer one element too many).
    const unsigned nNo = NotifyNo(nParts);
    if (nNo != 0 && nNo == m_nLastNotifyNo)
        return;
    m_nLastNotifyNo = nNo;

    m_state.m_nKeyerState = static_cast<int>(lParam);
    // A queue value of 0 may have been sent before the last hand-over reached the keyer; any other
    // value shows the keyer holding it, and the queue value tracks it from here.
    if (lParam != 0)
        m_bAwaitingReport = false;

    // Exactly one element per notification, even when there is room for more.
    if (IsCwMode() && !m_state.m_strPending.empty() && lParam < kKeyerHighWater)
        SendNextElement(m_state.m_strPending);

    // A paddle code keeps its number when a later notification tells it again.
    const unsigned char code = NotifyCode(nParts);
    const unsigned nCodeNo = NotifyCodeNo(nParts);
    const bool bNewCode = code != 0 && (nCodeNo == 0 || nCodeNo != m_nLastCodeNo);
    if (nCodeNo != 0)
        m_nLastCodeNo = nCodeNo;
    if (bNewCode && m_state.m_bPaddleKbd == 1)
        EchoPaddleCode(code);

    if (m_state.m_nKeyerState == kPaddleState)
    {
        // Keying with the paddle discards the rest of any automatic text and ends the CQ repeat.
        m_state.m_strPending.clear();
        m_state.m_nKeyerState = 0;
        if (m_state.m_bCqRepeat == 1)
        {
            m_host.KillTimer(kTimerCqRepeat);
            m_state.m_bCqRepeat = 0;
        }
    }

    if (m_state.m_bCqRepeat == 1 && m_state.m_strPending.empty() && m_state.m_nKeyerState == 0)
        m_host.SetTimer(kTimerCqRepeat, static_cast<unsigned>(m_state.m_nCqInterval));
    WatchKeyer();
}

void CwCore::WatchKeyer()
{
    if (m_state.m_bKeyerLost)
    {
        // A keyer that is gone keys nothing more: no text waits for it, and no CQ repeat.
        m_state.m_strPending.clear();
        m_state.m_nKeyerState = 0;
        m_bAwaitingReport = false;
        if (m_state.m_bCqRepeat == 1)
        {
            m_host.KillTimer(kTimerCqRepeat);
            m_state.m_bCqRepeat = 0;
        }
    }
    const bool bKeyerOpen = m_keyer.morvikIsTxBusy && m_state.m_nKeyerId >= 0 && !m_state.m_bKeyerLost;
    const bool bSending = KeyerHoldsText() || (!m_state.m_strPending.empty() && IsCwMode());
    if (bKeyerOpen && bSending)
    {
        // Set anew each time, so it fires only after a whole period without news from the keyer.
        m_host.SetTimer(kTimerKeyerConfirm, kKeyerConfirmMs);
        m_bKeyerWatch = true;
    }
    else if (m_bKeyerWatch)
    {
        // Nothing on its way: an idle program runs no timer.
        m_host.KillTimer(kTimerKeyerConfirm);
        m_bKeyerWatch = false;
    }
}

void CwCore::ConfirmKeyerState()
{
    const int nQueue = m_keyer.morvikIsTxBusy ? m_keyer.morvikIsTxBusy(m_state.m_nKeyerId) : -1;
    if (nQueue < 0)
    {
        // The interface is gone: nothing more will come from it.
        m_state.NoteKeyerWrite(nQueue);
        m_host.KillTimer(kTimerKeyerConfirm);
        m_bKeyerWatch = false;
        WatchKeyer();
        return;
    }
    // No notification for a whole period: the keyer's state as it is now stands in for the ones the
    // window missed, and is handled the same way (it feeds, ends a paddle break, restarts the CQ
    // repeat). The last report was read long ago, so this cannot be older than a hand-over.
    m_bAwaitingReport = false;
    OnKeyerNotify(0, nQueue);
}

void CwCore::EchoPaddleCode(unsigned char code)
{
    const bool kana = m_host.IsKanaLockOn();
    int found = -1;
    for (int i = kana ? kFirstDigitIndex : 0; i < kMorseTableSize; ++i)
    {
        if (MorseCodeTable[i] == code)
        {
            found = i;
            break;
        }
    }
    if (found >= 0 && (found <= kLastLatinIndex || kana))
    {
        AppendLogText(std::string(1, static_cast<char>(MorseCharTable[found])));
        return;
    }
    // The Wabun start and end signs follow the Kana lock.
    if ((code == kWabunEndCode && kana) || (code == kWabunStartCode && !kana))
        m_host.PressKanaKey();
}

void CwCore::OnTimer(unsigned nIDEvent)
{
    if (nIDEvent == kTimerKeyerConfirm)
    {
        ConfirmKeyerState();
    }
    else if (nIDEvent == kTimerCqRepeat)
    {
        m_host.KillTimer(kTimerCqRepeat);
        if (m_state.m_bCqRepeat == 1)
        {
            // F1 of bank A is the CQ message.
            m_state.m_bBankA = 1;
            m_host.ShowBank(0, FnButtonCount());
            SendMemory(kFirstFnButton, true);
        }
    }
    else if (nIDEvent == kTimerCqMachine)
    {
        // While the window cannot be found the watch goes on.
        if (m_host.GetCqMachineState() == CqMachineState::Idle)
        {
            // The watch is marked only when its start keyed the transmitter: release it then too, even
            // if the switch was turned off during the playback (or holds a value other than 1).
            if (m_state.m_bPttCqMachine || m_state.m_bCqMachineWatch)
                WriteData(kCqMachineInterface, kCqMachinePttPort, kPttReleased);
            m_state.m_bCqMachineWatch = 0;
            m_host.KillTimer(kTimerCqMachine);
        }
    }
}

void CwCore::ReleaseCqMachinePtt()
{
    if (m_state.m_bCqMachineWatch == 0)
        return;
    WriteData(kCqMachineInterface, kCqMachinePttPort, kPttReleased);
    m_state.m_bCqMachineWatch = 0;
    m_host.KillTimer(kTimerCqMachine);
}

void CwCore::OnSendText()
{
    const std::string text = m_host.GetCwBarText();
    if (text.empty())
        return;
    AppendLogText(text);
    m_host.ClearCwBarText();
    const std::string send = WithWordSpaceBefore(text);
    if (!m_state.m_strPending.empty())
    {
        // Behind the text still waiting, in the order the log shows.
        m_state.m_strPending += send;
    }
    else
    {
        // The first byte goes at once; the rest queues behind it.
        PutChar(static_cast<unsigned char>(send[0]));
        m_state.m_strPending.append(send, 1, std::string::npos);
    }
    WatchKeyer();
}

void CwCore::OnBankSwitch()
{
    m_state.m_bBankA = 1 - m_state.m_bBankA;
    m_host.ShowBank(m_state.ShownBank(), FnButtonCount());
    // Mirror the bank into the logger form's first check box.
    if (m_state.m_hLoggerForm != 0)
        m_host.CheckLoggerFormBox(m_state.m_hLoggerForm, m_state.m_bBankA == 1);
}
