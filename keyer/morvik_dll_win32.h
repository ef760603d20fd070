// The load and unload of a morvik.dll: the part both builds (real and emulated) share.
#pragma once

#include "keyer/hid_port.h"

#include <windows.h>

#include <memory>

// Load: checks the system version and installs the library over the port. FALSE refuses the load.
BOOL MorvikProcessAttach(std::shared_ptr<HidPort> port);
// Unload: closes every interface without waiting for a reader (the loader lock is held).
void MorvikProcessDetach(LPVOID pReserved);
