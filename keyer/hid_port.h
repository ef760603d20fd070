// The keyer library's device layer: what it needs from the system's HID support.
// The Windows build implements it on SetupAPI and hid.dll; the emulated keyer implements it in
// software; tests fake it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct HidDeviceInfo
{
    std::string path;
    unsigned short vendorId = 0;
    unsigned short productId = 0;
};

// One open handle on a HID device. Destroying it closes the handle.
class HidStream
{
public:
    virtual ~HidStream() = default;

    virtual int InputReportLength() const = 0;
    virtual int OutputReportLength() const = 0;
    // The device's strings as UTF-16 code units (at most 127, as read from the device).
    virtual std::u16string ProductString() = 0;
    virtual std::u16string ManufacturerString() = 0;

    // Writes one output report; false when the device refused it or is gone.
    virtual bool Write(const unsigned char* data, size_t length) = 0;
    // Reads one input report, waiting until the device sends one. False on failure, also when
    // CancelRead ended the wait.
    virtual bool Read(unsigned char* data, size_t length) = 0;
    // Called from another thread: makes a blocked Read, and every later one, fail soon.
    virtual void CancelRead() = 0;
};

class HidPort
{
public:
    virtual ~HidPort() = default;

    // Every present HID device interface, in enumeration order.
    virtual std::vector<HidDeviceInfo> ListDevices() = 0;
    // Opens a device path for reading and writing; null when it cannot be opened.
    virtual std::shared_ptr<HidStream> Open(const std::string& path) = 0;
};
