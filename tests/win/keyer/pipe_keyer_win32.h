// A named pipe standing in for a keyer in the keyer library's Windows tests and benchmark: no HID
// device can be attached here, and the device layer reads and writes a pipe handle as it does a
// keyer's.
#pragma once

#include "keyer/hid_port_win32.h"

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline std::string PipeName(int n)
{
    return "\\\\.\\pipe\\zelk_keyer_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(n);
}

// The keyer's end of a pipe: every instance a client opens is one of the keyer's handles.
class PipeKeyer
{
public:
    explicit PipeKeyer(int n, int nInstances = 1) : m_name(PipeName(n))
    {
        for (int i = 0; i < nInstances; ++i)
            m_servers.push_back(CreateNamedPipeA(m_name.c_str(), PIPE_ACCESS_DUPLEX,
                                                 PIPE_TYPE_BYTE | PIPE_WAIT, nInstances, 4096, 4096, 0,
                                                 nullptr));
    }
    ~PipeKeyer() { Disconnect(); }

    const std::string& Name() const { return m_name; }
    bool Valid() const
    {
        for (HANDLE h : m_servers)
            if (h == INVALID_HANDLE_VALUE)
                return false;
        return !m_servers.empty();
    }

    // Sends a StatusReport on every instance (the reader is on one of them).
    void Send(const Bytes& report)
    {
        for (HANDLE h : m_servers)
        {
            DWORD n = 0;
            WriteFile(h, report.data(), static_cast<DWORD>(report.size()), &n, nullptr);
        }
    }

    // The bytes waiting on any instance (what the library wrote).
    Bytes Received()
    {
        Bytes all;
        for (HANDLE h : m_servers)
        {
            DWORD nAvail = 0;
            if (!PeekNamedPipe(h, nullptr, 0, nullptr, &nAvail, nullptr) || nAvail == 0)
                continue;
            Bytes b(nAvail);
            DWORD n = 0;
            ReadFile(h, b.data(), nAvail, &n, nullptr);
            all.insert(all.end(), b.begin(), b.begin() + n);
        }
        return all;
    }

    void Disconnect()
    {
        for (HANDLE& h : m_servers)
        {
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
            h = INVALID_HANDLE_VALUE;
        }
    }

private:
    std::string m_name;
    std::vector<HANDLE> m_servers;
};

inline HANDLE OpenClient(const std::string& name)
{
    return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// A pipe has no device strings: this one lends it a keyer's, so no message box stops the test.
class NamedStream : public HidStream
{
public:
    explicit NamedStream(std::shared_ptr<HidStream> inner) : m_inner(std::move(inner)) {}
    int InputReportLength() const override { return m_inner->InputReportLength(); }
    int OutputReportLength() const override { return m_inner->OutputReportLength(); }
    std::u16string ProductString() override { return u"MORVIK Keyer 2.3"; }
    std::u16string ManufacturerString() override { return u"JE"; }
    bool Write(const unsigned char* data, size_t length) override { return m_inner->Write(data, length); }
    bool Read(unsigned char* data, size_t length) override { return m_inner->Read(data, length); }
    void CancelRead() override { m_inner->CancelRead(); }

private:
    std::shared_ptr<HidStream> m_inner;
};

// A HidPort whose one keyer is a pipe.
class PipePort : public HidPort
{
public:
    explicit PipePort(std::string name) : m_name(std::move(name)) {}
    std::vector<HidDeviceInfo> ListDevices() override { return {{m_name, 0x0BFE, 0x0E00}}; }
    std::shared_ptr<HidStream> Open(const std::string& path) override
    {
        HANDLE h = OpenClient(path);
        if (h == INVALID_HANDLE_VALUE)
            return nullptr;
        return std::make_shared<NamedStream>(WrapDeviceHandle(h, 9, 9));
    }

private:
    std::string m_name;
};
