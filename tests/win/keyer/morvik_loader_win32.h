// Loads a morvik.dll by file name and binds its exports by name, as the program does. The pointer
// types come from the library's own declarations, so a calling-convention mismatch cannot hide.
#pragma once

#include "keyer/morvik_api.h"

#include <windows.h>

// Each name in this list is expanded twice: once into a member of MorvikLibrary and once into a
// binding inside Load. An export added here gets both, and the count Load can reach grows with it.
// The list holds 18 names, the figure the tests compare nBound against.
#define MORVIK_EXPORT_LIST(X)                                                                                \
    X(morvikClose)                                                                                           \
    X(morvikGetVersion)                                                                                      \
    X(morvikGetWPM)                                                                                          \
    X(morvikIsTxBusy)                                                                                        \
    X(morvikOpen)                                                                                            \
    X(morvikPutChar)                                                                                         \
    X(morvikPutCode)                                                                                         \
    X(morvikReadData)                                                                                        \
    X(morvikSetCallbackWindow)                                                                               \
    X(morvikSetPTT)                                                                                          \
    X(morvikSetPTTParam)                                                                                     \
    X(morvikSetPaddle)                                                                                       \
    X(morvikSetSideTone)                                                                                     \
    X(morvikSetWPM)                                                                                          \
    X(morvikSetWeight)                                                                                       \
    X(morvikTxCancel)                                                                                        \
    X(morvikWriteCmd)                                                                                        \
    X(morvikWriteData)

struct MorvikLibrary
{
// Each member has the pointer type of the library's own declaration. A call through it therefore
// uses the declared signature and calling convention, and stays null until Load finds the export.
#define MORVIK_MEMBER(name) decltype(&::name) name = nullptr;
    MORVIK_EXPORT_LIST(MORVIK_MEMBER)
#undef MORVIK_MEMBER
    HMODULE hModule = nullptr;
    // The number of listed exports GetProcAddress found on the last Load, from 0 to 18.
    int nBound = 0;

    // Loads "morvik.dll" from the usual search path (the working directory here).
    bool Load()
    {
        hModule = LoadLibraryA("morvik.dll");
        if (!hModule)
            return false;
        // Reset before binding, so a second Load on the same object counts afresh instead of
        // adding to the earlier total.
        nBound = 0;
#define MORVIK_BIND(name)                                                                                    \
    name = reinterpret_cast<decltype(name)>(reinterpret_cast<void*>(GetProcAddress(hModule, #name)));        \
    nBound += name != nullptr;
        // A missing export leaves its member null and adds 0, since the comparison yields a bool.
        // With all 18 present nBound ends at 18. Casting through void* turns the FARPROC into the
        // member's pointer type.
        MORVIK_EXPORT_LIST(MORVIK_BIND)
#undef MORVIK_BIND
        return true;
    }

    // Looks up an export outside the list, by name, for the emulator's extra entry points. It
    // yields null when no export of that name exists. T has to match the export's real signature,
    // because nothing checks it.
    template <typename T> T Extra(const char* name) const
    {
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hModule, name)));
    }

    // Returns false when nothing was loaded or FreeLibrary fails, and clears hModule either way.
    // FreeLibrary only drops this reference, so the module can stay mapped while something else
    // holds it. The bound members are only replaced by the next Load.
    bool Unload()
    {
        const bool bOk = hModule && FreeLibrary(hModule);
        hModule = nullptr;
        return bOk;
    }
};

// Converts counter ticks into milliseconds using the counter's frequency. For example, 3,000,000
// ticks at 10,000,000 ticks per second gives 1000 × 3e6 / 1e7 = 300 ms.
inline double MillisecondsSince(LARGE_INTEGER start)
{
    LARGE_INTEGER now, freq;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(freq.QuadPart);
}

// A raw counter reading, meaningful only as the start value passed to MillisecondsSince.
inline LARGE_INTEGER Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}
