// A keyer library that answers like a keyer of version 2.3 but lacks one entry that sending needs:
// LACKING_OPEN, LACKING_PUTCHAR or LACKING_TXBUSY names the one left out.
#define MORVIK_BUILDING_DLL
#include "keyer/morvik_api.h"

extern "C"
{
#ifndef LACKING_OPEN
    int MORVIK_CALL morvikOpen(int)
    {
        return 0;
    }
#endif
#ifndef LACKING_PUTCHAR
    int MORVIK_CALL morvikPutChar(int, int)
    {
        return 0;
    }
#endif
#ifndef LACKING_TXBUSY
    int MORVIK_CALL morvikIsTxBusy(int)
    {
        return 0;
    }
#endif
    int MORVIK_CALL morvikGetVersion(int)
    {
        return 23;
    }
    int MORVIK_CALL morvikClose(int)
    {
        return 0;
    }
}
