// The eighteen exports of morvik.dll, declared once.
// The library defines them from this header and the program's KeyerApi takes its pointer
// types from it (decltype), so both sides always agree on the calling convention: on i686
// a mismatch would corrupt the stack silently.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define MORVIK_CALL __stdcall
#else
#define MORVIK_CALL
#endif

#if defined(MORVIK_BUILDING_DLL)
#define MORVIK_EXPORT __declspec(dllexport)
#else
#define MORVIK_EXPORT
#endif

// A window handle as the library sees it (HWND on Windows).
typedef void* MorvikWindow;

extern "C"
{
    MORVIK_EXPORT int MORVIK_CALL morvikClose(int nId);
    MORVIK_EXPORT int MORVIK_CALL morvikGetVersion(int nId);
    MORVIK_EXPORT int MORVIK_CALL morvikGetWPM(int nId);
    MORVIK_EXPORT int MORVIK_CALL morvikIsTxBusy(int nId);
    MORVIK_EXPORT int MORVIK_CALL morvikOpen(int nIgnored);
    MORVIK_EXPORT int MORVIK_CALL morvikPutChar(int nId, int nChar);
    MORVIK_EXPORT int MORVIK_CALL morvikPutCode(int nId, int nCode);
    MORVIK_EXPORT int MORVIK_CALL morvikReadData(int nId, int nPort);
    MORVIK_EXPORT int MORVIK_CALL morvikSetCallbackWindow(int nId, MorvikWindow hWnd);
    MORVIK_EXPORT int MORVIK_CALL morvikSetPTT(int nId, int nOn);
    MORVIK_EXPORT int MORVIK_CALL morvikSetPTTParam(int nId, int nBefore, int nAfter);
    MORVIK_EXPORT int MORVIK_CALL morvikSetPaddle(int nId, int nReverse);
    MORVIK_EXPORT int MORVIK_CALL morvikSetSideTone(int nId, int nTone);
    MORVIK_EXPORT int MORVIK_CALL morvikSetWPM(int nId, int nWpm);
    MORVIK_EXPORT int MORVIK_CALL morvikSetWeight(int nId, int nDot, int nDash);
    MORVIK_EXPORT int MORVIK_CALL morvikTxCancel(int nId);
    MORVIK_EXPORT int MORVIK_CALL morvikWriteCmd(int nId, unsigned char* pCmd);
    MORVIK_EXPORT int MORVIK_CALL morvikWriteData(int nId, int nPort, int nValue);
}
