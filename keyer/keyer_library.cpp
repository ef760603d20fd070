#include "keyer/keyer_library.h"

#include "keyer/keyer_version.h"
#include "keyer/morse_table.h"

namespace
{
// morvikPutCode's pause after taking the keyer out of its paddle state.
constexpr int kPaddleReleaseMs = 150;

unsigned char LowByte(int n)
{
    return static_cast<unsigned char>(n & 0xFF);
}

void Trace(const std::string&) {}
} // namespace

KeyerDevice* KeyerLibrary::ValidateId(int nId)
{
    if (nId < 0 || nId >= MAX_INTERFACES)
        return nullptr;
    return m_slots[nId].pDevice.get();
}

int KeyerLibrary::Write(KeyerDevice* pDevice, const CommandReport& report)
{
    return pDevice->WriteReport(report) ? 0 : -1;
}

int KeyerLibrary::Open()
{
    int nId = 0;
    while (nId < MAX_INTERFACES && !m_slots[nId].szPath.empty())
        ++nId;
    if (nId == MAX_INTERFACES)
        return -1;
    KeyerSlot& slot = m_slots[nId];
    slot.pDevice.reset(new KeyerDevice(m_port, m_platform));
    KeyerDevice& device = *slot.pDevice;
    if (device.PathCount() == 0)
    {
        Close(nId);
        return -1;
    }
    std::string strPath;
    for (const std::string& path : device.PathList())
    {
        bool bHeld = false;
        for (const KeyerSlot& other : m_slots)
            bHeld = bHeld || other.szPath == path;
        if (!bHeld)
        {
            strPath = path;
            break;
        }
    }
    if (strPath.empty())
    {
        slot.pDevice.reset();
        return -1;
    }
    const bool bOpened = device.FindDevice(strPath);
    slot.szPath = strPath;
    if (!bOpened)
    {
        Close(nId);
        return -1;
    }
    bool bUnknown = false;
    slot.nVersion = ParseVersionNumber(device.Product(), device.Manufacturer(), &bUnknown);
    if (bUnknown)
        m_platform.ShowError(kVersionUnknownText, kVersionUnknownCaption);
    device.WriteReport(CancelReport());
    TraceOpenListing(device);
    return nId;
}

void KeyerLibrary::TraceOpenListing(const KeyerDevice& device)
{
    // "***** 制御中のI/Fリスト *****" and "***** 接続中のI/Fリスト *****" in code page 932.
    std::string text = "***** \x90\xa7\x8c\xe4\x92\x86\x82\xccI/F\x83\x8a\x83X\x83g *****\n";
    for (int i = 0; i < MAX_INTERFACES; ++i)
        text += "ID=" + std::to_string(i / 10) + std::to_string(i % 10) + " " + m_slots[i].szPath + "\n";
    text += "***** \x90\xda\x91\xb1\x92\x86\x82\xccI/F\x83\x8a\x83X\x83g *****\n";
    for (const std::string& path : device.PathList())
        text += path + "\n";
    Trace(text);
}

bool KeyerLibrary::CloseSlot(int nId, bool bWait)
{
    KeyerSlot& slot = m_slots[nId];
    bool bEnded = true;
    if (KeyerDevice* pDevice = slot.pDevice.get())
    {
        // The keyer stops sending what it still holds; this fails quietly when it is gone.
        pDevice->WriteReport(CancelReport());
        bEnded = pDevice->CloseDevice(bWait);
        // A reader that could not be stopped still uses the object: leave it to that thread
        // rather than free memory under it.
        if (bEnded)
            slot.pDevice.reset();
        else
            slot.pDevice.release();
    }
    slot.nVersion = 0;
    slot.szPath.clear();
    return bEnded;
}

int KeyerLibrary::Close(int nId)
{
    if (nId >= 0 && nId < MAX_INTERFACES)
        CloseSlot(nId, true);
    return 0;
}

void KeyerLibrary::CloseAll()
{
    for (int nId = 0; nId < MAX_INTERFACES; ++nId)
        Close(nId);
}

bool KeyerLibrary::CloseAllWithoutWaiting()
{
    bool bAllEnded = true;
    for (int nId = 0; nId < MAX_INTERFACES; ++nId)
        bAllEnded = CloseSlot(nId, false) && bAllEnded;
    return bAllEnded;
}

int KeyerLibrary::PutChar(int nId, int nChar)
{
    if (!ValidateId(nId))
        return -1;
    const int nIndex = MorseCharIndex(LowByte(nChar));
    if (nIndex < 0)
        return -1;
    // A failed write means the keyer is gone: the caller must not take the character as sent.
    return PutCode(nId, MorseCodeTable[nIndex]);
}

int KeyerLibrary::PutCode(int nId, int nCode)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice)
        return -1;
    if (pDevice->GetQueue() == PADDLE_STATE)
    {
        pDevice->WriteReport(CancelReport());
        m_platform.Sleep(kPaddleReleaseMs);
    }
    if (!pDevice->WriteReport(CodeReport(LowByte(nCode))))
        return -1;
    pDevice->MarkCodeSent();
    return 0;
}

int KeyerLibrary::IsTxBusy(int nId)
{
    KeyerDevice* pDevice = ValidateId(nId);
    // A keyer that is gone holds nothing: its last queue value would keep a caller waiting for ever.
    return pDevice && pDevice->IsConnected() ? pDevice->GetQueue() : -1;
}

int KeyerLibrary::TxCancel(int nId)
{
    KeyerDevice* pDevice = ValidateId(nId);
    return pDevice ? Write(pDevice, CancelReport()) : -1;
}

int KeyerLibrary::WriteCmd(int nId, const unsigned char* pCmd)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice || !pCmd)
        return -1;
    CommandReport report;
    for (size_t i = 0; i < report.size(); ++i)
        report[i] = pCmd[i];
    Trace("morvikWriteCmd: nId=");
    return Write(pDevice, report);
}

int KeyerLibrary::WriteData(int nId, int nPort, int nValue)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice || (nPort != 0 && nPort != 1))
        return -1;
    return Write(pDevice, MakeReport(static_cast<unsigned char>(CMD_PORT0 + nPort), 2, LowByte(nValue)));
}

int KeyerLibrary::ReadData(int nId, int nPort)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice || (nPort != 0 && nPort != 1))
        return -1;
    return pDevice->GetPort(nPort);
}

int KeyerLibrary::SetPTT(int nId, int nOn)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice)
        return -1;
    const bool bOn = LowByte(nOn) != 0;
    const int nVersion = m_slots[nId].nVersion;
    CommandReport report = MakeReport(CMD_NONE);
    if (nVersion == 1)
    {
        // Bit 1 of port 0 is the PTT line of these keyers, active low.
        const unsigned char byPort = static_cast<unsigned char>(pDevice->GetPort(0));
        report = MakeReport(CMD_PORT0, 2, bOn ? (byPort & ~0x02) : (byPort | 0x02));
    }
    else if (nVersion >= 20)
    {
        report = MakeReport(CMD_PTT, 3, bOn ? 1 : 0);
    }
    return Write(pDevice, report);
}

int KeyerLibrary::SetPTTParam(int nId, int nBefore, int nAfter)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice)
        return -1;
    const unsigned char byBefore = LowByte(nBefore);
    unsigned char byAfter = LowByte(nAfter);
    if (byBefore == 0 && byAfter == 0)
    {
        pDevice->m_bPttControl = false;
    }
    else
    {
        if (byAfter == 0)
            byAfter = 1;
        pDevice->m_bPttControl = true;
        pDevice->m_byPttBefore = byBefore;
        pDevice->m_byPttAfter = byAfter;
    }
    if (m_slots[nId].nVersion <= 20)
        return 0;
    if (Write(pDevice, MakeReport(CMD_PTT_ENABLE, 2, pDevice->m_bPttControl ? 1 : 0)) != 0)
        return -1;
    CommandReport delay = MakeReport(CMD_PTT_DELAY);
    delay[2] = byBefore;
    delay[3] = byAfter;
    return Write(pDevice, delay);
}

int KeyerLibrary::SetPaddle(int nId, int nReverse)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice)
        return -1;
    pDevice->m_bPaddleReverse = LowByte(nReverse) != 0;
    if (m_slots[nId].nVersion < 21)
        return 0;
    return Write(pDevice, MakeReport(CMD_PADDLE, 4, pDevice->m_bPaddleReverse ? 1 : 0));
}

int KeyerLibrary::SetWeight(int nId, int nDot, int nDash)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice || nDot < 0 || nDot > 11 || nDash < 0 || nDash > 11 || nDot >= nDash)
        return -1;
    pDevice->m_byWeightDot = static_cast<unsigned char>(nDot);
    pDevice->m_byWeightDash = static_cast<unsigned char>(nDash);
    const int nVersion = m_slots[nId].nVersion;
    if (nVersion == 1)
        return 0;
    CommandReport report = MakeReport(CMD_NONE);
    if (nVersion >= 20)
        report = ParamsReport(SpeedByte(pDevice->m_nSpeed), pDevice->m_byWeightDot, pDevice->m_byWeightDash,
                              nVersion >= 23 ? pDevice->m_byTone : 0);
    return Write(pDevice, report);
}

int KeyerLibrary::SetWPM(int nId, int nWpm)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice || nWpm < 5 || nWpm > 50)
        return -1;
    pDevice->m_nSpeed = nWpm;
    const int nVersion = m_slots[nId].nVersion;
    if (nVersion == 1)
        return 0;
    CommandReport report = MakeReport(CMD_NONE);
    if (nVersion == 20)
        report = ParamsReport(SpeedByte(nWpm), pDevice->m_byWeightDot, pDevice->m_byWeightDash, 0);
    else if (nVersion > 20)
        report = MakeReport(CMD_SPEED, 2, SpeedByte(nWpm));
    return Write(pDevice, report);
}

int KeyerLibrary::GetWPM(int nId)
{
    KeyerDevice* pDevice = ValidateId(nId);
    return pDevice ? pDevice->m_nSpeed : -1;
}

int KeyerLibrary::SetCallbackWindow(int nId, MorvikWindow hWnd)
{
    KeyerDevice* pDevice = ValidateId(nId);
    if (!pDevice || !hWnd)
        return -1;
    pDevice->SetCallback(hWnd, m_platform.RegisterKeyerMessage());
    return 0;
}

int KeyerLibrary::SetSideTone(int nId, int nTone)
{
    KeyerDevice* pDevice = ValidateId(nId);
    const unsigned char byTone = LowByte(nTone);
    if (!pDevice || byTone > 15)
        return -1;
    pDevice->m_byTone = byTone;
    if (m_slots[nId].nVersion < 23)
        return 0;
    return Write(pDevice, ParamsReport(SpeedByte(pDevice->m_nSpeed), pDevice->m_byWeightDot,
                                       pDevice->m_byWeightDash, byTone));
}

int KeyerLibrary::GetVersion(int nId)
{
    return ValidateId(nId) ? m_slots[nId].nVersion : -1;
}
