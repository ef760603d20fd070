// The keyer entry points the main frame uses, bound by export name from morvik.dll.
// Each pointer takes its type from the library's own declaration, so the calling convention can never
// disagree. A null entry means the library does not export it (or is not loaded): it is never called.
#pragma once

#include "keyer/morvik_api.h"

struct KeyerApi
{
    decltype(&::morvikOpen) morvikOpen = nullptr;
    decltype(&::morvikClose) morvikClose = nullptr;
    decltype(&::morvikPutChar) morvikPutChar = nullptr;
    decltype(&::morvikPutCode) morvikPutCode = nullptr;
    decltype(&::morvikTxCancel) morvikTxCancel = nullptr;
    decltype(&::morvikSetWPM) morvikSetWPM = nullptr;
    decltype(&::morvikSetPTTParam) morvikSetPTTParam = nullptr;
    decltype(&::morvikSetPaddle) morvikSetPaddle = nullptr;
    decltype(&::morvikSetSideTone) morvikSetSideTone = nullptr;
    decltype(&::morvikSetWeight) morvikSetWeight = nullptr;
    decltype(&::morvikGetVersion) morvikGetVersion = nullptr;
    decltype(&::morvikSetCallbackWindow) morvikSetCallbackWindow = nullptr;
    decltype(&::morvikWriteData) morvikWriteData = nullptr;
    // Read while text is on its way, to confirm the keyer's state when its reports stay away.
    decltype(&::morvikIsTxBusy) morvikIsTxBusy = nullptr;
};

// The table filled with the library's functions themselves, for a program or test that links the
// keyer core directly instead of loading the DLL. Only usable where those functions are linked in.
inline KeyerApi KeyerApiFromLinkedExports()
{
    KeyerApi api;
    api.morvikOpen = &::morvikOpen;
    api.morvikClose = &::morvikClose;
    api.morvikPutChar = &::morvikPutChar;
    api.morvikPutCode = &::morvikPutCode;
    api.morvikTxCancel = &::morvikTxCancel;
    api.morvikSetWPM = &::morvikSetWPM;
    api.morvikSetPTTParam = &::morvikSetPTTParam;
    api.morvikSetPaddle = &::morvikSetPaddle;
    api.morvikSetSideTone = &::morvikSetSideTone;
    api.morvikSetWeight = &::morvikSetWeight;
    api.morvikGetVersion = &::morvikGetVersion;
    api.morvikSetCallbackWindow = &::morvikSetCallbackWindow;
    api.morvikWriteData = &::morvikWriteData;
    api.morvikIsTxBusy = &::morvikIsTxBusy;
    return api;
}
