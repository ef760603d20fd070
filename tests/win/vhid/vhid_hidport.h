/* What a HID minidriver needs from the class driver, as Microsoft documents it (hidport.h).
 * MinGW-w64 has no such header, and its ddk/hidclass.h gives the minidriver request codes
 * wrong values. */
#ifndef ZELK_VHID_HIDPORT_H
#define ZELK_VHID_HIDPORT_H

#include <ntddk.h>

#define HID_REVISION 0x00000001

#define VHID_HID_CTL_CODE(id) CTL_CODE(FILE_DEVICE_KEYBOARD, (id), METHOD_NEITHER, FILE_ANY_ACCESS)
#define IOCTL_HID_GET_DEVICE_DESCRIPTOR VHID_HID_CTL_CODE(0)
#define IOCTL_HID_GET_REPORT_DESCRIPTOR VHID_HID_CTL_CODE(1)
#define IOCTL_HID_READ_REPORT VHID_HID_CTL_CODE(2)
#define IOCTL_HID_WRITE_REPORT VHID_HID_CTL_CODE(3)
#define IOCTL_HID_GET_STRING VHID_HID_CTL_CODE(4)
#define IOCTL_HID_ACTIVATE_DEVICE VHID_HID_CTL_CODE(7)
#define IOCTL_HID_DEACTIVATE_DEVICE VHID_HID_CTL_CODE(8)
#define IOCTL_HID_GET_DEVICE_ATTRIBUTES VHID_HID_CTL_CODE(9)

#define HID_STRING_ID_IMANUFACTURER 14
#define HID_STRING_ID_IPRODUCT 15
#define HID_STRING_ID_ISERIALNUMBER 16

typedef struct _HID_MINIDRIVER_REGISTRATION
{
    ULONG Revision;
    PDRIVER_OBJECT DriverObject;
    PUNICODE_STRING RegistryPath;
    ULONG DeviceExtensionSize;
    BOOLEAN DevicesArePolled;
    UCHAR Reserved[3];
} HID_MINIDRIVER_REGISTRATION;

typedef struct _HID_DEVICE_EXTENSION
{
    PDEVICE_OBJECT PhysicalDeviceObject;
    PDEVICE_OBJECT NextDeviceObject;
    PVOID MiniDeviceExtension;
} HID_DEVICE_EXTENSION;

typedef struct _HID_DEVICE_ATTRIBUTES
{
    ULONG Size;
    USHORT VendorID;
    USHORT ProductID;
    USHORT VersionNumber;
    USHORT Reserved[11];
} HID_DEVICE_ATTRIBUTES;

#pragma pack(push, 1)
typedef struct _HID_DESCRIPTOR
{
    UCHAR bLength;
    UCHAR bDescriptorType;
    USHORT bcdHID;
    UCHAR bCountry;
    UCHAR bNumDescriptors;
    struct
    {
        UCHAR bReportType;
        USHORT wReportLength;
    } DescriptorList[1];
} HID_DESCRIPTOR;
#pragma pack(pop)

typedef struct _HID_XFER_PACKET
{
    PUCHAR reportBuffer;
    ULONG reportBufferLen;
    UCHAR reportId;
} HID_XFER_PACKET;

NTSTATUS NTAPI HidRegisterMinidriver(HID_MINIDRIVER_REGISTRATION* registration);

#endif
