#include "keyer/hid_port_win32.h"

#include <setupapi.h>
// MinGW's HID header has no C linkage guard of its own.
extern "C"
{
#include <hidsdi.h>
}

#include <atomic>
#include <vector>

namespace
{
// The system fills a string buffer of this many bytes with UTF-16 text.
constexpr ULONG kStringBytes = 256;

std::u16string ReadString(HANDLE hDevice, BOOLEAN(__stdcall* get)(HANDLE, PVOID, ULONG))
{
    wchar_t buffer[kStringBytes / sizeof(wchar_t) + 1] = {};
    if (!get(hDevice, buffer, kStringBytes))
        return std::u16string();
    std::u16string text;
    for (size_t i = 0; i < kStringBytes / sizeof(wchar_t) && buffer[i] != 0; ++i)
        text.push_back(static_cast<char16_t>(buffer[i]));
    return text;
}

class WinHidStream : public HidStream
{
public:
    WinHidStream(HANDLE hDevice, int nInputLength, int nOutputLength)
        : m_hDevice(hDevice), m_nInputLength(nInputLength), m_nOutputLength(nOutputLength)
    {
    }

    ~WinHidStream() override { CloseHandle(m_hDevice); }

    int InputReportLength() const override { return m_nInputLength; }
    int OutputReportLength() const override { return m_nOutputLength; }
    std::u16string ProductString() override { return m_product; }
    std::u16string ManufacturerString() override { return m_manufacturer; }

    void ReadStrings()
    {
        m_product = ReadString(m_hDevice, HidD_GetProductString);
        m_manufacturer = ReadString(m_hDevice, HidD_GetManufacturerString);
    }

    bool Write(const unsigned char* data, size_t length) override
    {
        DWORD nWritten = 0;
        return WriteFile(m_hDevice, data, static_cast<DWORD>(length), &nWritten, nullptr) &&
               nWritten == length;
    }

    bool Read(unsigned char* data, size_t length) override
    {
        if (m_bCancelled.load())
            return false;
        DWORD nRead = 0;
        // A cancel that comes before this call starts is caught by the closer, which repeats
        // its cancel until the reader has ended.
        return ReadFile(m_hDevice, data, static_cast<DWORD>(length), &nRead, nullptr) && nRead > 0;
    }

    void CancelRead() override
    {
        m_bCancelled.store(true);
        // CancelIo would cancel only this thread's own I/O; the read runs on the reader thread.
        CancelIoEx(m_hDevice, nullptr);
    }

private:
    HANDLE m_hDevice;
    int m_nInputLength;
    int m_nOutputLength;
    std::u16string m_product;
    std::u16string m_manufacturer;
    std::atomic<bool> m_bCancelled{false};
};

HANDLE OpenPath(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

bool ReadCaps(HANDLE hDevice, HIDP_CAPS* pCaps)
{
    PHIDP_PREPARSED_DATA pData = nullptr;
    if (!HidD_GetPreparsedData(hDevice, &pData))
        return false;
    const bool bOk = HidP_GetCaps(pData, pCaps) == HIDP_STATUS_SUCCESS;
    HidD_FreePreparsedData(pData);
    return bOk;
}

class WinHidPort : public HidPort
{
public:
    std::vector<HidDeviceInfo> ListDevices() override
    {
        std::vector<HidDeviceInfo> list;
        GUID guid;
        HidD_GetHidGuid(&guid);
        HDEVINFO hSet = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (hSet == INVALID_HANDLE_VALUE)
            return list;
        SP_DEVICE_INTERFACE_DATA data;
        data.cbSize = sizeof data;
        for (DWORD i = 0; SetupDiEnumDeviceInterfaces(hSet, nullptr, &guid, i, &data); ++i)
        {
            std::string path;
            if (!InterfacePath(hSet, &data, &path))
                continue;
            HANDLE hDevice = OpenPath(path);
            if (hDevice == INVALID_HANDLE_VALUE)
                continue;
            HIDD_ATTRIBUTES attributes;
            attributes.Size = sizeof attributes;
            if (HidD_GetAttributes(hDevice, &attributes))
                list.push_back({path, attributes.VendorID, attributes.ProductID});
            CloseHandle(hDevice);
        }
        SetupDiDestroyDeviceInfoList(hSet);
        return list;
    }

    std::shared_ptr<HidStream> Open(const std::string& path) override
    {
        HANDLE hDevice = OpenPath(path);
        if (hDevice == INVALID_HANDLE_VALUE)
            return nullptr;
        HIDP_CAPS caps = {};
        ReadCaps(hDevice, &caps);
        return WrapDeviceHandle(hDevice, caps.InputReportByteLength, caps.OutputReportByteLength, true);
    }

private:
    static bool InterfacePath(HDEVINFO hSet, SP_DEVICE_INTERFACE_DATA* pData, std::string* pPath)
    {
        DWORD nSize = 0;
        SetupDiGetDeviceInterfaceDetailA(hSet, pData, nullptr, 0, &nSize, nullptr);
        if (nSize < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
            return false;
        std::vector<char> block(nSize);
        auto* pDetail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(block.data());
        pDetail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (!SetupDiGetDeviceInterfaceDetailA(hSet, pData, pDetail, nSize, nullptr, nullptr))
            return false;
        *pPath = pDetail->DevicePath;
        return true;
    }
};
} // namespace

std::shared_ptr<HidPort> MakeWindowsHidPort()
{
    return std::make_shared<WinHidPort>();
}

std::shared_ptr<HidStream> WrapDeviceHandle(HANDLE hDevice, int nInputLength, int nOutputLength,
                                            bool bReadStrings)
{
    auto stream = std::make_shared<WinHidStream>(hDevice, nInputLength, nOutputLength);
    if (bReadStrings)
        stream->ReadStrings();
    return stream;
}
