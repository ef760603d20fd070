// The main frame's members that the CW core and the settings store share: the settings kept in
// "ZelkL32.ini" and the working state of sending. The Win32 frame owns one of these; the portable
// core and the settings store work on it directly, so the names are the frame's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kMemoriesPerBank = 12;
using MemoryBank = std::array<std::string, kMemoriesPerBank>;

struct FrameState
{
    // --- Settings (loaded by LoadSettings, saved by SaveSettings or their own writers) ---
    MemoryBank m_strMemA;                 // Bank-A Fn01..Fn12
    MemoryBank m_strMemB;                 // Bank-B Fn01..Fn12
    int m_nWpm = 20;                      // Keyer/WPM
    int m_nCqInterval = 2500;             // Keyer/CQ_INT, ms
    std::string m_strSubst0 = "0";        // Keyer/0
    std::string m_strSubst1 = "1";        // Keyer/1
    std::string m_strSubst9 = "9";        // Keyer/9
    std::string m_strMyCall = "NOCALL/1"; // Profile/MyCallSign
    std::string m_strNumber;              // Profile/No
    int m_bPtt = 1;                       // Keyer/PTT
    int m_bPttCqMachine = 0;              // Keyer/PTT_CQ_machine
    int m_nPttDelayP = 25;                // Keyer/PTTDelayP, ms
    int m_nPttDelayA = 200;               // Keyer/PTTDelayA, ms
    int m_bPaddleRvs = 1;                 // Keyer/PaddleRvs
    int m_bPaddleKbd = 0;                 // Keyer/PaddleKbd
    int m_bSideTone = 1;                  // Keyer/SideTone
    int m_nToneLevel = 7;                 // Keyer/ToneLevel
    int m_bCwAlways = 0;                  // Keyer/CwAlways
    int m_bSpyHlKey = 1;                  // Keyer/SpyHlKey
    int m_nEndGM = 12;                    // Keyer/end_GM, hour
    int m_nEndGA = 18;                    // Keyer/end_GA, hour
    int m_nEndGE = 0;                     // Keyer/end_GE, hour
    int m_bHookAnyway = 0;                // Window/HookAnyway
    int m_bViewTop = 0;                   // Window/ViewTop
    int m_bFn12 = 0;                      // Window/Fn12
    int m_bZLogKey = 0;                   // Window/zLogKey
    int m_bLogTime = 0;                   // Window/LogTime

    // --- Working state of the frame ---
    int m_bBankA = 0;          // 1: Bank-A shown on the Fn bar, 0: Bank-B (the start)
    int m_bCqRepeat = 0;       // CQ repeat running (timer 1)
    int m_bCqMachineWatch = 0; // outside CQ machine watched (timer 2)
    int m_nKeyerState = 0;     // last queue value from KeyerNotify, 15 = paddle
    std::string m_strPending;  // bytes still to hand to the keyer, head first
    std::string m_strCall;     // logger fields of the last record
    std::string m_strRst = "599";
    std::string m_strMode = "CW";
    std::string m_strField4;
    std::uintptr_t m_hLoggerForm = 0;   // logger form of the last record (a window handle), 0 if none
    int m_nKeyerId = -1;                // keyer interface id, -1 when none is open
    unsigned int m_nKeyerNotifyMsg = 0; // registered id of KeyerNotify
    // A keyer call on the open interface reported a failed write: the keyer was pulled out while the
    // program ran. It stays set until the program starts again (the library keeps the slot dead).
    int m_bKeyerLost = 0;

    // Notes the result of a keyer call that can only fail through a failed write.
    void NoteKeyerWrite(int nResult)
    {
        if (nResult == -1 && m_nKeyerId != -1)
            m_bKeyerLost = 1;
    }

    // Bank 0 is Bank-A, 1 is Bank-B.
    MemoryBank& Bank(int nBank) { return nBank == 0 ? m_strMemA : m_strMemB; }
    const MemoryBank& Bank(int nBank) const { return nBank == 0 ? m_strMemA : m_strMemB; }
    // Index of the bank shown on the Fn bar.
    int ShownBank() const { return m_bBankA ? 0 : 1; }
};
