// The logic behind the eighteen exports: the table of interface slots and, per export, the checks,
// the stored settings and the CommandReports each firmware version is sent.
#pragma once

#include "keyer/keyer_device.h"

#include <memory>
#include <string>

constexpr int MAX_INTERFACES = 16;

struct KeyerSlot
{
    int nVersion = 0;
    std::unique_ptr<KeyerDevice> pDevice;
    std::string szPath; // empty = slot free
};

class KeyerLibrary
{
public:
    KeyerLibrary(HidPort& port, KeyerPlatform& platform) : m_port(port), m_platform(platform) {}
    ~KeyerLibrary() { CloseAll(); }
    KeyerLibrary(const KeyerLibrary&) = delete;
    KeyerLibrary& operator=(const KeyerLibrary&) = delete;

    int Open();
    int Close(int nId);
    int PutChar(int nId, int nChar);
    int PutCode(int nId, int nCode);
    int IsTxBusy(int nId);
    int TxCancel(int nId);
    int WriteCmd(int nId, const unsigned char* pCmd);
    int WriteData(int nId, int nPort, int nValue);
    int ReadData(int nId, int nPort);
    int SetPTT(int nId, int nOn);
    int SetPTTParam(int nId, int nBefore, int nAfter);
    int SetPaddle(int nId, int nReverse);
    int SetWeight(int nId, int nDot, int nDash);
    int SetWPM(int nId, int nWpm);
    int GetWPM(int nId);
    int SetCallbackWindow(int nId, MorvikWindow hWnd);
    int SetSideTone(int nId, int nTone);
    int GetVersion(int nId);

    // Closes every interface, as the library's unload does.
    void CloseAll();
    // The same where the reader must not be waited for (the loader's unload notification).
    // False when a reader was still running: its interface is then left to it, not freed.
    bool CloseAllWithoutWaiting();

    const KeyerSlot& Slot(int nId) const { return m_slots[nId]; }

private:
    KeyerDevice* ValidateId(int nId);
    int Write(KeyerDevice* pDevice, const CommandReport& report);
    // Cancels the keyer's sending, stops the reader, closes the handles and frees the slot.
    bool CloseSlot(int nId, bool bWait);
    void TraceOpenListing(const KeyerDevice& device);

    HidPort& m_port;
    KeyerPlatform& m_platform;
    KeyerSlot m_slots[MAX_INTERFACES];
};
