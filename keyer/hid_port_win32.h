// HidPort on SetupAPI and hid.dll.
#pragma once

#include "keyer/hid_port.h"

#include <windows.h>

#include <memory>

// The system's HID devices.
std::shared_ptr<HidPort> MakeWindowsHidPort();

// A HidStream over a handle opened for synchronous I/O, which it owns and closes. The device's
// report lengths are given; its strings are empty. The port uses it for each opened keyer, and
// tests put a pipe behind it, since no keyer can be attached here.
std::shared_ptr<HidStream> WrapDeviceHandle(HANDLE hDevice, int nInputLength, int nOutputLength,
                                            bool bReadStrings = false);
