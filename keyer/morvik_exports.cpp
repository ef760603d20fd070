// The eighteen exports: C linkage, 32-bit integers in and out, -1 for every failure and nothing
// thrown across the boundary.
#include "keyer/keyer_instance.h"
#include "keyer/morvik_api.h"

namespace
{
template <typename Call> int Guarded(int nFailure, Call call)
{
    try
    {
        KeyerLibrary* pLibrary = TheKeyerLibrary();
        return pLibrary ? call(*pLibrary) : nFailure;
    }
    catch (...)
    {
        return nFailure;
    }
}
} // namespace

extern "C"
{

    int MORVIK_CALL morvikClose(int nId)
    {
        return Guarded(0, [=](KeyerLibrary& lib) { return lib.Close(nId); });
    }

    int MORVIK_CALL morvikGetVersion(int nId)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.GetVersion(nId); });
    }

    int MORVIK_CALL morvikGetWPM(int nId)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.GetWPM(nId); });
    }

    int MORVIK_CALL morvikIsTxBusy(int nId)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.IsTxBusy(nId); });
    }

    int MORVIK_CALL morvikOpen(int)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.Open(); });
    }

    int MORVIK_CALL morvikPutChar(int nId, int nChar)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.PutChar(nId, nChar); });
    }

    int MORVIK_CALL morvikPutCode(int nId, int nCode)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.PutCode(nId, nCode); });
    }

    int MORVIK_CALL morvikReadData(int nId, int nPort)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.ReadData(nId, nPort); });
    }

    int MORVIK_CALL morvikSetCallbackWindow(int nId, MorvikWindow hWnd)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.SetCallbackWindow(nId, hWnd); });
    }

    int MORVIK_CALL morvikSetPTT(int nId, int nOn)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.SetPTT(nId, nOn); });
    }

    int MORVIK_CALL morvikSetPTTParam(int nId, int nBefore, int nAfter)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.SetPTTParam(nId, nBefore, nAfter); });
    }

    int MORVIK_CALL morvikSetPaddle(int nId, int nReverse)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.SetPaddle(nId, nReverse); });
    }

    int MORVIK_CALL morvikSetSideTone(int nId, int nTone)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.SetSideTone(nId, nTone); });
    }

    int MORVIK_CALL morvikSetWPM(int nId, int nWpm)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.SetWPM(nId, nWpm); });
    }

    int MORVIK_CALL morvikSetWeight(int nId, int nDot, int nDash)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.SetWeight(nId, nDot, nDash); });
    }

    int MORVIK_CALL morvikTxCancel(int nId)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.TxCancel(nId); });
    }

    int MORVIK_CALL morvikWriteCmd(int nId, unsigned char* pCmd)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.WriteCmd(nId, pCmd); });
    }

    int MORVIK_CALL morvikWriteData(int nId, int nPort, int nValue)
    {
        return Guarded(-1, [=](KeyerLibrary& lib) { return lib.WriteData(nId, nPort, nValue); });
    }
}
