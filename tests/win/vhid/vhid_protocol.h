/* The virtual keyer device: what its driver and the programs that serve or install it share.
 *
 * The driver shows a HID device with the keyer's vendor and product ids and 8-byte input and
 * output reports. Its far end is a program: through the driver's control device it takes every
 * output report a host wrote and hands in the input reports the host is to read. Several
 * devices may be installed; each takes the lowest free slot. Plain C, fixed-size fields: the
 * 64-bit driver serves 32-bit programs too. */
#ifndef ZELK_VHID_PROTOCOL_H
#define ZELK_VHID_PROTOCOL_H

#define VHID_VENDOR_ID 0x0BFE
#define VHID_PRODUCT_ID 0x0E00
/* The hardware id of the INF's model; the device name gives Wine's HID path its vid and pid. */
#define VHID_HARDWARE_ID L"root\\zelkvkey"
#define VHID_DEVICE_NAME L"VID_0BFE&PID_0E00"
#define VHID_CONTROL_NAME L"\\Device\\ZelkVKeyCtl"
#define VHID_CONTROL_LINK L"\\DosDevices\\ZelkVKeyCtl"
#define VHID_CONTROL_PATH "\\\\.\\ZelkVKeyCtl"

#define VHID_MAX_SLOTS 4
#define VHID_REPORT_BYTES 8 /* without the report id */
#define VHID_STRING_CHARS 64

/* CTL_CODE(FILE_DEVICE_UNKNOWN, function, METHOD_BUFFERED, FILE_ANY_ACCESS) */
#define VHID_CTL(function) ((0x22u << 16) | ((function) << 2))
/* out: VhidSlots */
#define IOCTL_VHID_LIST VHID_CTL(0x900)
/* in: VhidAttach. Sets the strings of the slot's device, or of the next one installed into it. */
#define IOCTL_VHID_ATTACH VHID_CTL(0x901)
/* in: VhidSlot; out: VhidReport. Waits for the next output report the host wrote; fails when the
 * device is removed. */
#define IOCTL_VHID_PULL_OUTPUT VHID_CTL(0x902)
/* in: VhidReport. An input report for the host to read. */
#define IOCTL_VHID_PUSH_INPUT VHID_CTL(0x903)

typedef struct VhidSlots
{
    unsigned int nPresentMask;                /* bit n: a device holds slot n */
    unsigned int nGeneration[VHID_MAX_SLOTS]; /* counts the devices each slot has held */
} VhidSlots;

typedef struct VhidSlot
{
    unsigned int nSlot;
} VhidSlot;

typedef struct VhidAttach
{
    unsigned int nSlot;
    unsigned short szProduct[VHID_STRING_CHARS];      /* UTF-16, zero-ended */
    unsigned short szManufacturer[VHID_STRING_CHARS]; /* UTF-16, zero-ended */
} VhidAttach;

typedef struct VhidReport
{
    unsigned int nSlot;
    unsigned char byReportId;
    unsigned char byData[VHID_REPORT_BYTES];
    unsigned char byPad[3];
} VhidReport;

#endif
