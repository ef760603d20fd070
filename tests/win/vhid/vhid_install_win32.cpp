// vhid_install: puts the virtual keyer into the Wine prefix it runs in, pulls it out again, and lists
// it. Every command waits until the system's HID enumeration shows the change, so that a test
// starting right after it finds what it expects.
//
//   vhid_install install      adds one device
//   vhid_install remove       removes the device added last (unplugs it)
//   vhid_install reset N      removes every device, then adds N
//   vhid_install list         prints the devices and their HID paths
#include "vhid_protocol.h"

#include <windows.h>

#include <initguid.h>
#include <devguid.h>
#include <newdev.h>
#include <setupapi.h>
extern "C"
{
#include <hidsdi.h>
}

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
std::wstring ToolFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool Fail(const char* what)
{
    std::fprintf(stderr, "vhid_install: %s failed, error %lu\n", what, GetLastError());
    return false;
}

// The HID paths of the present devices with the keyer's ids.
std::vector<std::string> KeyerPaths()
{
    std::vector<std::string> paths;
    GUID guid;
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return paths;
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data); ++i)
    {
        DWORD size = 0;
        SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
            continue;
        std::vector<char> block(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(block.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (!SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size, nullptr, nullptr))
            continue;
        HANDLE h = CreateFileA(detail->DevicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        HIDD_ATTRIBUTES attributes = {};
        attributes.Size = sizeof attributes;
        if (HidD_GetAttributes(h, &attributes) && attributes.VendorID == VHID_VENDOR_ID &&
            attributes.ProductID == VHID_PRODUCT_ID)
            paths.push_back(detail->DevicePath);
        CloseHandle(h);
    }
    SetupDiDestroyDeviceInfoList(set);
    return paths;
}

bool WaitForKeyers(size_t count)
{
    for (int i = 0; i < 200; ++i)
    {
        if (KeyerPaths().size() == count)
            return true;
        Sleep(50);
    }
    std::fprintf(stderr, "vhid_install: %u keyers listed, %u expected\n",
                 static_cast<unsigned>(KeyerPaths().size()), static_cast<unsigned>(count));
    return false;
}

bool IsOurs(HDEVINFO set, SP_DEVINFO_DATA* device)
{
    wchar_t ids[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(set, device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(ids), sizeof ids - sizeof(wchar_t),
                                           nullptr))
        return false;
    for (const wchar_t* id = ids; *id; id += wcslen(id) + 1)
        if (_wcsicmp(id, VHID_HARDWARE_ID) == 0)
            return true;
    return false;
}

// Removes our devices, the one added last or all of them; returns how many it removed.
int RemoveDevices(bool all)
{
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_HIDCLASS, L"ROOT", nullptr, 0);
    if (set == INVALID_HANDLE_VALUE)
        return 0;
    std::vector<DWORD> ours;
    std::vector<std::wstring> names;
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i)
    {
        if (!IsOurs(set, &device))
            continue;
        wchar_t id[200] = {};
        SetupDiGetDeviceInstanceIdW(set, &device, id, 200, nullptr);
        ours.push_back(i);
        names.push_back(id);
    }
    // The instance ids end in a number that grows with each device added.
    size_t last = 0;
    for (size_t i = 1; i < names.size(); ++i)
        if (_wcsicmp(names[i].c_str(), names[last].c_str()) > 0)
            last = i;
    int removed = 0;
    for (size_t i = 0; i < ours.size(); ++i)
    {
        if (!all && i != last)
            continue;
        SetupDiEnumDeviceInfo(set, ours[i], &device);
        if (SetupDiCallClassInstaller(DIF_REMOVE, set, &device))
            ++removed;
        else
            Fail("DIF_REMOVE");
    }
    SetupDiDestroyDeviceInfoList(set);
    return removed;
}

bool AddDevice()
{
    const std::wstring inf = ToolFolder() + L"zelkvkey.inf";
    if (!SetupCopyOEMInfW(inf.c_str(), nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr))
        return Fail("SetupCopyOEMInf");
    HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_HIDCLASS, nullptr);
    if (set == INVALID_HANDLE_VALUE)
        return Fail("SetupDiCreateDeviceInfoList");
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    bool ok = false;
    // Hardware ids are a list ending in an empty string.
    const wchar_t ids[] = VHID_HARDWARE_ID L"\0";
    if (!SetupDiCreateDeviceInfoW(set, VHID_DEVICE_NAME, &GUID_DEVCLASS_HIDCLASS, nullptr, nullptr,
                                  DICD_GENERATE_ID, &device))
        Fail("SetupDiCreateDeviceInfo");
    else if (!SetupDiSetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID,
                                                reinterpret_cast<const BYTE*>(ids), sizeof ids))
        Fail("SetupDiSetDeviceRegistryProperty");
    else if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, &device))
        Fail("DIF_REGISTERDEVICE");
    else
        ok = true;
    SetupDiDestroyDeviceInfoList(set);
    BOOL reboot = FALSE;
    if (ok && !UpdateDriverForPlugAndPlayDevicesW(nullptr, VHID_HARDWARE_ID, inf.c_str(), INSTALLFLAG_FORCE,
                                                  &reboot))
        ok = Fail("UpdateDriverForPlugAndPlayDevices");
    return ok;
}

int List()
{
    for (const std::string& path : KeyerPaths())
        std::printf("%s\n", path.c_str());
    HANDLE control =
        CreateFileA(VHID_CONTROL_PATH, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (control == INVALID_HANDLE_VALUE)
    {
        std::printf("driver not loaded\n");
        return 0;
    }
    VhidSlots slots = {};
    DWORD n = 0;
    if (DeviceIoControl(control, IOCTL_VHID_LIST, nullptr, 0, &slots, sizeof slots, &n, nullptr))
        for (int i = 0; i < VHID_MAX_SLOTS; ++i)
            std::printf("slot %d: %s, %u devices so far\n", i,
                        (slots.nPresentMask >> i) & 1 ? "present" : "free", slots.nGeneration[i]);
    CloseHandle(control);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const DWORD start = GetTickCount();
    bool ok = true;
    if (command == "list")
        return List();
    if (command == "install")
    {
        const size_t before = KeyerPaths().size();
        ok = AddDevice() && WaitForKeyers(before + 1);
    }
    else if (command == "remove")
    {
        const size_t before = KeyerPaths().size();
        ok = before > 0 && RemoveDevices(false) == 1 && WaitForKeyers(before - 1);
    }
    else if (command == "reset" && argc > 2)
    {
        RemoveDevices(true);
        ok = WaitForKeyers(0);
        const int count = std::atoi(argv[2]);
        for (int i = 0; ok && i < count; ++i)
            ok = AddDevice() && WaitForKeyers(static_cast<size_t>(i) + 1);
    }
    else
    {
        std::fprintf(stderr, "usage: vhid_install install | remove | reset N | list\n");
        return 2;
    }
    std::printf("vhid_install %s: %s in %lu ms\n", command.c_str(), ok ? "done" : "FAILED",
                GetTickCount() - start);
    return ok ? 0 : 1;
}
