// The real morvik.dll of the working folder over one virtual keyer, for the test and the benchmark
// that measure the library on the platform's HID stack.
#pragma once

#include "tests/win/keyer/morvik_loader_win32.h"
#include "tests/win/vhid/virtual_keyer_win32.h"

#include <string>

// Installs a virtual keyer afresh in slot 0, serves it with keyer and loads the library into lib: ""
// when all of that worked and every export is bound, otherwise what did not.
inline std::string LoadRealMorvik(VirtualKeyer& keyer, MorvikLibrary& lib)
{
    if (!RunVhidInstaller("reset 1"))
        return "the virtual keyer could not be installed";
    if (!keyer.Start())
        return "no far end for the virtual keyer";
    if (!lib.Load())
        return "no morvik.dll (error " + std::to_string(GetLastError()) + ")";
    if (lib.nBound != 18)
        return std::to_string(lib.nBound) + " of 18 exports bound";
    return "";
}
