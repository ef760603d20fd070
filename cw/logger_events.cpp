// Records from the logger: the fields the macros use, the call-sign change that ends a CQ repeat,
// the key the operator pressed in the logger, and the outside CQ machine's start record.
#include "cw/cw_core.h"

#include <climits>
#include <cstring>

#include "hook/logger_field_record.h"

namespace
{

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips the blanks and the sign in front of a number; true when the sign was a minus.
bool SkipBlanksAndSign(const std::string& field, std::size_t& i)
{
    while (i < field.size() && IsSpace(field[i]))
        ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        return field[i++] == '-';
    return false;
}

} // namespace

// The key code field as the C library's "%x" reads it: blanks, a sign, an optional 0x, then hex
// digits up to the first other byte. False when no digit is there. A value too large for the key
// code is held at the largest one, so a long field never wraps round onto a real key.
bool ReadLoggerKeyCode(const std::string& field, unsigned& nKey)
{
    std::size_t i = 0;
    const bool negative = SkipBlanksAndSign(field, i);
    if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X') &&
        HexDigit(field[i + 2]) >= 0)
        i += 2;
    unsigned value = 0;
    bool overflow = false;
    std::size_t digits = 0;
    for (; i < field.size() && HexDigit(field[i]) >= 0; ++i, ++digits)
    {
        overflow = overflow || value > (UINT_MAX >> 4);
        value = value * 16 + static_cast<unsigned>(HexDigit(field[i]));
    }
    if (digits == 0)
        return false;
    nKey = overflow ? UINT_MAX : negative ? 0u - value : value;
    return true;
}

// The focus code as "%d"-style decimal: blanks, a sign, digits; 0 when none, held within long.
long ReadLoggerFocusCode(const std::string& field)
{
    std::size_t i = 0;
    const bool negative = SkipBlanksAndSign(field, i);
    long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    {
        const int d = field[i] - '0';
        value = value > (LONG_MAX - d) / 10 ? LONG_MAX : value * 10 + d;
    }
    return negative ? -value : value;
}

void CwCore::OnCopyData(std::uintptr_t dwData, const void* lpData, std::size_t cbData)
{
    const char* data = lpData ? static_cast<const char*>(lpData) : "";
    if (!lpData)
        cbData = 0;

    const std::size_t startLength = std::strlen(kCqMachineStartRecord);
    if (cbData == startLength && std::memcmp(data, kCqMachineStartRecord, startLength) == 0)
    {
        if (m_state.m_bCqMachineWatch == 0 && m_state.m_bPttCqMachine)
        {
            WriteData(kCqMachineInterface, kCqMachinePttPort, kPttKeyed);
            m_state.m_bCqMachineWatch = 1;
        }
        m_host.SetTimer(kTimerCqMachine, kCqMachineWatchMs);
        return;
    }

    // Any program on the desktop can send this message: a record longer than the hook ever sends is
    // not one of its records, and no field is kept beyond the hook's own limit, so a macro never puts
    // more into the log than the logger's boxes can hold.
    if (cbData > kLoggerFieldRecordMax)
        return;
    m_state.m_hLoggerForm = dwData;
    const LoggerFieldRecord record = ParseLoggerFieldRecord(data, cbData);
    m_state.m_strCall = CutCp932(record[Call], kCallLimit);
    m_state.m_strRst = CutCp932(record[Rst], kRstLimit);
    m_state.m_strMode = CutCp932(record[Mode], kModeLimit);
    m_state.m_strField4 = CutCp932(record[Field4], kField4Limit);
    const bool bShift = IsLoggerModifierDown(record[ShiftState]);
    const bool bCtrl = IsLoggerModifierDown(record[CtrlState]);
    const bool bAlt = IsLoggerModifierDown(record[AltState]);
    const long nFocus = ReadLoggerFocusCode(record[FocusCode]);

    // A new call sign typed while CQ is being repeated ends the CQ at once.
    if (m_state.m_strCall != s_strLastCall)
    {
        s_strLastCall = m_state.m_strCall;
        if (m_state.m_bCqRepeat && !bShift && !bCtrl && !bAlt)
            StopCqRepeatForNewInput();
    }

    unsigned nKey = 0;
    if (!record[KeyCode].empty() && ReadLoggerKeyCode(record[KeyCode], nKey))
        DispatchLoggerKey(nKey, bShift, bCtrl, bAlt, nFocus);

    if (m_state.m_bBankA != s_bLastBankA)
        m_host.ShowBank(m_state.ShownBank(), FnButtonCount());
    s_bLastBankA = m_state.m_bBankA;
}

void CwCore::StopCqRepeatForNewInput()
{
    m_state.m_strPending.clear();
    if (m_state.m_nKeyerId != -1)
    {
        TxCancel();
        m_state.m_nKeyerState = 0;
        m_bAwaitingReport = false;
    }
    m_host.KillTimer(kTimerCqRepeat);
    m_state.m_bCqRepeat = 0;
    WatchKeyer();
}

void CwCore::DispatchLoggerKey(unsigned nKey, bool bShift, bool bCtrl, bool bAlt, long nFocus)
{
    const bool bNone = !bShift && !bCtrl && !bAlt;
    const bool bCtrlOnly = bCtrl && !bShift && !bAlt;
    const bool bShiftCtrl = bShift && bCtrl && !bAlt;

    switch (nKey)
    {
    case kVkTab:
        if (nFocus == 1 && m_state.m_bZLogKey)
            OnFn02();
        break;
    case kVkEscape:
        StopSending();
        break;
    case kVkPrior:
        if (bCtrlOnly)
        {
            SpeedUp();
            m_host.PostNullToMainWindow();
        }
        break;
    case kVkNext:
        if (bCtrlOnly)
        {
            SpeedDown();
            m_host.PostNullToMainWindow();
        }
        break;
    case 'F':
        if (bShiftCtrl)
            OnBankSwitch();
        break;
    case 'U':
        if (bShiftCtrl)
            SpeedDown();
        m_host.PostNullToMainWindow();
        break;
    case 'Y':
        if (bShiftCtrl)
            SpeedUp();
        m_host.PostNullToMainWindow();
        break;
    case 'Z':
        if (bCtrlOnly)
            StartCq();
        break;
    default:
        if (nKey >= kVkF1 && nKey <= kVkF12)
        {
            if (bNone)
                OnFnCommand(kFirstFnButton + static_cast<int>(nKey - kVkF1));
            else if (bCtrlOnly && nKey == kVkF8)
                SetFnButtonCount(0);
            else if (bCtrlOnly && nKey == kVkF12)
                SetFnButtonCount(1);
        }
        break;
    }
}
