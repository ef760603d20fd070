/* zelkvkey.sys: a HID minidriver that shows a keyer with no hardware behind it, for the tests.
 *
 * The HID class driver owns the device side: it asks this driver for descriptors, attributes and
 * strings, keeps one read pending and passes every write on. The far end is a program that opens
 * the control device (VHID_CONTROL_LINK): it takes the output reports the host wrote and hands in
 * the input reports the host reads. Every request that waits can be cancelled, and a removed
 * device ends every request that waits on it. */
#include <ntddk.h>
#include "vhid_hidport.h"

#include "vhid_protocol.h"

#ifndef STATUS_DEVICE_NOT_CONNECTED
#define STATUS_DEVICE_NOT_CONNECTED ((NTSTATUS)0xC000009DL)
#endif

/* Wine 8's class driver asks for the strings by the numbers of its own header's list (1 the
 * manufacturer, 2 the product), not by Microsoft's 14 and 15. */
#define WINE_STRING_ID_IMANUFACTURER 1
#define WINE_STRING_ID_IPRODUCT 2

/* How many reports each direction holds while nobody takes them (a host that reads nothing, a far
 * end that has not started); the oldest is dropped beyond that, as a device's buffer does. */
#define QUEUE_LENGTH 64

typedef struct Report
{
    UCHAR byId;
    UCHAR byData[VHID_REPORT_BYTES];
} Report;

typedef struct Queue
{
    Report items[QUEUE_LENGTH];
    ULONG nHead;
    ULONG nCount;
} Queue;

typedef struct Slot
{
    BOOLEAN bPresent;
    ULONG nGeneration;
    DEVICE_OBJECT* pFdo;
    LIST_ENTRY hostReads;   /* the class driver's read requests */
    LIST_ENTRY farEndPulls; /* the far end's requests for output reports */
    Queue input;            /* for the host */
    Queue output;           /* for the far end */
    WCHAR szProduct[VHID_STRING_CHARS];
    WCHAR szManufacturer[VHID_STRING_CHARS];
} Slot;

typedef struct DeviceExtension
{
    ULONG nSlot;
} DeviceExtension;

static KSPIN_LOCK g_lock;
static Slot g_slots[VHID_MAX_SLOTS];
static DEVICE_OBJECT* g_pControl;
static PDRIVER_DISPATCH g_classCreate;
static PDRIVER_DISPATCH g_classClose;
static PDRIVER_DISPATCH g_classDeviceControl;

/* A vendor-defined collection with one 8-byte input and one 8-byte output report, no report ids. */
static const UCHAR kReportDescriptor[] = {
    0x06, 0x00,
    0xFF,       /* usage page (vendor 0xFF00) */
    0x09, 0x01, /* usage 1 */
    0xA1, 0x01, /* collection (application) */
    0x15, 0x00, /*   logical minimum 0 */
    0x26, 0xFF,
    0x00,                    /*   logical maximum 255 */
    0x75, 0x08,              /*   report size 8 */
    0x95, VHID_REPORT_BYTES, /*  report count */
    0x09, 0x02,              /*   usage 2 */
    0x81, 0x02,              /*   input (data, variable, absolute) */
    0x09, 0x03,              /*   usage 3 */
    0x91, 0x02,              /*   output (data, variable, absolute) */
    0xC0                     /* end collection */
};

static void QueuePush(Queue* q, const Report* r)
{
    if (q->nCount == QUEUE_LENGTH)
    {
        q->nHead = (q->nHead + 1) % QUEUE_LENGTH;
        --q->nCount;
    }
    q->items[(q->nHead + q->nCount) % QUEUE_LENGTH] = *r;
    ++q->nCount;
}

static BOOLEAN QueuePop(Queue* q, Report* r)
{
    if (q->nCount == 0)
        return FALSE;
    *r = q->items[q->nHead];
    q->nHead = (q->nHead + 1) % QUEUE_LENGTH;
    --q->nCount;
    return TRUE;
}

static NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

static void CancelWaiting(DEVICE_OBJECT* device, IRP* irp)
{
    KIRQL irql;
    (void)device;
    IoReleaseCancelSpinLock(irp->CancelIrql);
    KeAcquireSpinLock(&g_lock, &irql);
    RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    KeReleaseSpinLock(&g_lock, irql);
    Complete(irp, STATUS_CANCELLED, 0);
}

/* Under the lock: parks a request until its data comes, unless it was cancelled already. */
static NTSTATUS ParkLocked(LIST_ENTRY* list, IRP* irp)
{
    IoSetCancelRoutine(irp, CancelWaiting);
    if (irp->Cancel && IoSetCancelRoutine(irp, NULL))
        return STATUS_CANCELLED;
    IoMarkIrpPending(irp);
    InsertTailList(list, &irp->Tail.Overlay.ListEntry);
    return STATUS_PENDING;
}

/* Under the lock: the oldest parked request whose cancel routine has not started. */
static IRP* TakeParkedLocked(LIST_ENTRY* list)
{
    while (!IsListEmpty(list))
    {
        LIST_ENTRY* entry = RemoveHeadList(list);
        IRP* irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
        if (IoSetCancelRoutine(irp, NULL))
            return irp;
        /* its cancel routine runs and removes it: leave it a list of its own to remove from */
        InitializeListHead(&irp->Tail.Overlay.ListEntry);
    }
    return NULL;
}

static ULONG CopyReportToHost(const Report* r, UCHAR* buffer, ULONG length)
{
    ULONG n = length < VHID_REPORT_BYTES ? length : VHID_REPORT_BYTES;
    RtlCopyMemory(buffer, r->byData, n);
    return n;
}

static void CopyReportToFarEnd(ULONG nSlot, const Report* r, IRP* irp)
{
    VhidReport* out = (VhidReport*)irp->AssociatedIrp.SystemBuffer;
    RtlZeroMemory(out, sizeof *out);
    out->nSlot = nSlot;
    out->byReportId = r->byId;
    RtlCopyMemory(out->byData, r->byData, VHID_REPORT_BYTES);
}

/* Ends every request that waits on a slot; the slot is free afterwards when bFree. */
static void EndSlot(ULONG nSlot, BOOLEAN bFree)
{
    LIST_ENTRY ended;
    KIRQL irql;
    IRP* irp;
    Slot* s = &g_slots[nSlot];
    InitializeListHead(&ended);
    KeAcquireSpinLock(&g_lock, &irql);
    while ((irp = TakeParkedLocked(&s->hostReads)))
        InsertTailList(&ended, &irp->Tail.Overlay.ListEntry);
    while ((irp = TakeParkedLocked(&s->farEndPulls)))
        InsertTailList(&ended, &irp->Tail.Overlay.ListEntry);
    if (bFree)
    {
        s->bPresent = FALSE;
        s->pFdo = NULL;
    }
    KeReleaseSpinLock(&g_lock, irql);
    while (!IsListEmpty(&ended))
    {
        irp = CONTAINING_RECORD(RemoveHeadList(&ended), IRP, Tail.Overlay.ListEntry);
        Complete(irp, STATUS_DEVICE_NOT_CONNECTED, 0);
    }
}

static ULONG SlotOf(DEVICE_OBJECT* fdo)
{
    HID_DEVICE_EXTENSION* hid = (HID_DEVICE_EXTENSION*)fdo->DeviceExtension;
    return ((DeviceExtension*)hid->MiniDeviceExtension)->nSlot;
}

static NTSTATUS AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* fdo)
{
    HID_DEVICE_EXTENSION* hid = (HID_DEVICE_EXTENSION*)fdo->DeviceExtension;
    DeviceExtension* ext = (DeviceExtension*)hid->MiniDeviceExtension;
    KIRQL irql;
    ULONG i;
    (void)driver;
    KeAcquireSpinLock(&g_lock, &irql);
    for (i = 0; i < VHID_MAX_SLOTS && g_slots[i].bPresent; ++i)
        ;
    if (i < VHID_MAX_SLOTS)
    {
        Slot* s = &g_slots[i];
        s->bPresent = TRUE;
        ++s->nGeneration;
        s->pFdo = fdo;
        s->input.nCount = s->output.nCount = 0;
        ext->nSlot = i; /* the strings stay: a far end may have given them before the device came */
    }
    KeReleaseSpinLock(&g_lock, irql);
    if (i == VHID_MAX_SLOTS)
        return STATUS_INSUFFICIENT_RESOURCES;
    fdo->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

/* The host wrote an output report: to the far end's waiting request, or into the queue. */
static NTSTATUS HostWrite(ULONG nSlot, IRP* irp)
{
    HID_XFER_PACKET* packet = (HID_XFER_PACKET*)irp->UserBuffer;
    Report r;
    KIRQL irql;
    IRP* pull = NULL;
    ULONG n;
    if (!packet || !packet->reportBuffer)
        return Complete(irp, STATUS_INVALID_PARAMETER, 0);
    RtlZeroMemory(&r, sizeof r);
    r.byId = packet->reportId;
    n = packet->reportBufferLen < VHID_REPORT_BYTES ? packet->reportBufferLen : VHID_REPORT_BYTES;
    RtlCopyMemory(r.byData, packet->reportBuffer, n);
    KeAcquireSpinLock(&g_lock, &irql);
    if (!g_slots[nSlot].bPresent)
    {
        KeReleaseSpinLock(&g_lock, irql);
        return Complete(irp, STATUS_DEVICE_NOT_CONNECTED, 0);
    }
    pull = TakeParkedLocked(&g_slots[nSlot].farEndPulls);
    if (!pull)
        QueuePush(&g_slots[nSlot].output, &r);
    KeReleaseSpinLock(&g_lock, irql);
    if (pull)
    {
        CopyReportToFarEnd(nSlot, &r, pull);
        Complete(pull, STATUS_SUCCESS, sizeof(VhidReport));
    }
    /* Wine 8's class driver hands this count back to WriteFile as it stands, and a caller checks
     * it against the whole report it wrote: the id byte is counted here. */
    return Complete(irp, STATUS_SUCCESS, packet->reportBufferLen + (packet->reportId == 0 ? 1 : 0));
}

/* The class driver's read: an input report now, or when the far end hands one in. */
static NTSTATUS HostRead(ULONG nSlot, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    ULONG length = stack->Parameters.DeviceIoControl.OutputBufferLength;
    Report r;
    KIRQL irql;
    NTSTATUS status;
    KeAcquireSpinLock(&g_lock, &irql);
    if (!g_slots[nSlot].bPresent)
        status = STATUS_DEVICE_NOT_CONNECTED;
    else if (QueuePop(&g_slots[nSlot].input, &r))
        status = STATUS_SUCCESS;
    else
        status = ParkLocked(&g_slots[nSlot].hostReads, irp);
    KeReleaseSpinLock(&g_lock, irql);
    if (status == STATUS_PENDING)
        return status;
    if (status != STATUS_SUCCESS)
        return Complete(irp, status, 0);
    return Complete(irp, STATUS_SUCCESS, CopyReportToHost(&r, (UCHAR*)irp->UserBuffer, length));
}

static NTSTATUS CopyOut(IRP* irp, const void* data, ULONG size)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->Parameters.DeviceIoControl.OutputBufferLength < size || !irp->UserBuffer)
        return Complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
    RtlCopyMemory(irp->UserBuffer, data, size);
    return Complete(irp, STATUS_SUCCESS, size);
}

static NTSTATUS HostString(ULONG nSlot, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    ULONG id = (ULONG)(ULONG_PTR)stack->Parameters.DeviceIoControl.Type3InputBuffer & 0xFFFF;
    WCHAR text[VHID_STRING_CHARS];
    KIRQL irql;
    ULONG n = 0;
    KeAcquireSpinLock(&g_lock, &irql);
    if (id == HID_STRING_ID_IPRODUCT || id == WINE_STRING_ID_IPRODUCT)
        RtlCopyMemory(text, g_slots[nSlot].szProduct, sizeof text);
    else if (id == HID_STRING_ID_IMANUFACTURER || id == WINE_STRING_ID_IMANUFACTURER)
        RtlCopyMemory(text, g_slots[nSlot].szManufacturer, sizeof text);
    else
        text[0] = 0;
    KeReleaseSpinLock(&g_lock, irql);
    text[VHID_STRING_CHARS - 1] = 0;
    if (!text[0])
        return Complete(irp, STATUS_NOT_SUPPORTED, 0);
    while (text[n])
        ++n;
    return CopyOut(irp, text, (n + 1) * sizeof(WCHAR));
}

static NTSTATUS InternalDeviceControl(DEVICE_OBJECT* fdo, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    ULONG nSlot = SlotOf(fdo);
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case IOCTL_HID_GET_DEVICE_DESCRIPTOR:
    {
        HID_DESCRIPTOR d;
        RtlZeroMemory(&d, sizeof d);
        d.bLength = sizeof d;
        d.bDescriptorType = 0x21;
        d.bcdHID = 0x0111;
        d.bNumDescriptors = 1;
        d.DescriptorList[0].bReportType = 0x22;
        d.DescriptorList[0].wReportLength = sizeof kReportDescriptor;
        return CopyOut(irp, &d, sizeof d);
    }
    case IOCTL_HID_GET_REPORT_DESCRIPTOR:
        return CopyOut(irp, kReportDescriptor, sizeof kReportDescriptor);
    case IOCTL_HID_GET_DEVICE_ATTRIBUTES:
    {
        HID_DEVICE_ATTRIBUTES a;
        RtlZeroMemory(&a, sizeof a);
        a.Size = sizeof a;
        a.VendorID = VHID_VENDOR_ID;
        a.ProductID = VHID_PRODUCT_ID;
        a.VersionNumber = 0x0100;
        return CopyOut(irp, &a, sizeof a);
    }
    case IOCTL_HID_GET_STRING:
        return HostString(nSlot, irp);
    case IOCTL_HID_READ_REPORT:
        return HostRead(nSlot, irp);
    case IOCTL_HID_WRITE_REPORT:
        return HostWrite(nSlot, irp);
    case IOCTL_HID_ACTIVATE_DEVICE:
    case IOCTL_HID_DEACTIVATE_DEVICE:
        return Complete(irp, STATUS_SUCCESS, 0);
    default:
        return Complete(irp, STATUS_NOT_SUPPORTED, 0);
    }
}

static NTSTATUS PassDown(DEVICE_OBJECT* fdo, IRP* irp)
{
    HID_DEVICE_EXTENSION* hid = (HID_DEVICE_EXTENSION*)fdo->DeviceExtension;
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(hid->NextDeviceObject, irp);
}

static NTSTATUS Pnp(DEVICE_OBJECT* fdo, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->MinorFunction)
    {
    case IRP_MN_SURPRISE_REMOVAL:
        EndSlot(SlotOf(fdo), FALSE);
        break;
    case IRP_MN_REMOVE_DEVICE:
        EndSlot(SlotOf(fdo), TRUE);
        break;
    default:
        break;
    }
    irp->IoStatus.Status = STATUS_SUCCESS;
    return PassDown(fdo, irp);
}

static NTSTATUS Power(DEVICE_OBJECT* fdo, IRP* irp)
{
    return PassDown(fdo, irp);
}

/* The far end's requests on the control device. */
static NTSTATUS ControlRequest(IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    ULONG inLength = stack->Parameters.DeviceIoControl.InputBufferLength;
    ULONG outLength = stack->Parameters.DeviceIoControl.OutputBufferLength;
    void* buffer = irp->AssociatedIrp.SystemBuffer;
    KIRQL irql;
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case IOCTL_VHID_LIST:
    {
        VhidSlots slots;
        ULONG i;
        if (outLength < sizeof slots)
            return Complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
        RtlZeroMemory(&slots, sizeof slots);
        KeAcquireSpinLock(&g_lock, &irql);
        for (i = 0; i < VHID_MAX_SLOTS; ++i)
        {
            if (g_slots[i].bPresent)
                slots.nPresentMask |= 1u << i;
            slots.nGeneration[i] = g_slots[i].nGeneration;
        }
        KeReleaseSpinLock(&g_lock, irql);
        RtlCopyMemory(buffer, &slots, sizeof slots);
        return Complete(irp, STATUS_SUCCESS, sizeof slots);
    }
    case IOCTL_VHID_ATTACH:
    {
        /* Taken for an empty slot too: the device installed next into it answers with them, so
         * that a host opening it at once reads them. */
        const VhidAttach* a = (const VhidAttach*)buffer;
        Slot* s;
        if (inLength < sizeof *a || a->nSlot >= VHID_MAX_SLOTS)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        s = &g_slots[a->nSlot];
        KeAcquireSpinLock(&g_lock, &irql);
        RtlCopyMemory(s->szProduct, a->szProduct, sizeof s->szProduct);
        RtlCopyMemory(s->szManufacturer, a->szManufacturer, sizeof s->szManufacturer);
        s->szProduct[VHID_STRING_CHARS - 1] = s->szManufacturer[VHID_STRING_CHARS - 1] = 0;
        KeReleaseSpinLock(&g_lock, irql);
        return Complete(irp, STATUS_SUCCESS, 0);
    }
    case IOCTL_VHID_PULL_OUTPUT:
    {
        const VhidSlot* in = (const VhidSlot*)buffer;
        ULONG nSlot;
        Report r;
        NTSTATUS status;
        if (inLength < sizeof *in || outLength < sizeof(VhidReport) || in->nSlot >= VHID_MAX_SLOTS)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        nSlot = in->nSlot;
        KeAcquireSpinLock(&g_lock, &irql);
        if (!g_slots[nSlot].bPresent)
            status = STATUS_DEVICE_NOT_CONNECTED;
        else if (QueuePop(&g_slots[nSlot].output, &r))
            status = STATUS_SUCCESS;
        else
            status = ParkLocked(&g_slots[nSlot].farEndPulls, irp);
        KeReleaseSpinLock(&g_lock, irql);
        if (status == STATUS_PENDING)
            return status;
        if (status != STATUS_SUCCESS)
            return Complete(irp, status, 0);
        CopyReportToFarEnd(nSlot, &r, irp);
        return Complete(irp, STATUS_SUCCESS, sizeof(VhidReport));
    }
    case IOCTL_VHID_PUSH_INPUT:
    {
        const VhidReport* in = (const VhidReport*)buffer;
        Report r;
        IRP* read = NULL;
        ULONG length = 0;
        NTSTATUS status = STATUS_SUCCESS;
        if (inLength < sizeof *in || in->nSlot >= VHID_MAX_SLOTS)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        r.byId = in->byReportId;
        RtlCopyMemory(r.byData, in->byData, VHID_REPORT_BYTES);
        KeAcquireSpinLock(&g_lock, &irql);
        if (!g_slots[in->nSlot].bPresent)
            status = STATUS_DEVICE_NOT_CONNECTED;
        else if (!(read = TakeParkedLocked(&g_slots[in->nSlot].hostReads)))
            QueuePush(&g_slots[in->nSlot].input, &r);
        KeReleaseSpinLock(&g_lock, irql);
        if (read)
        {
            length = IoGetCurrentIrpStackLocation(read)->Parameters.DeviceIoControl.OutputBufferLength;
            Complete(read, STATUS_SUCCESS, CopyReportToHost(&r, (UCHAR*)read->UserBuffer, length));
        }
        return Complete(irp, status, 0);
    }
    default:
        return Complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
    }
}

/* The class driver took create, close and device control for its own devices; the control
 * device's requests are ours. */
static NTSTATUS DispatchCreate(DEVICE_OBJECT* device, IRP* irp)
{
    if (device == g_pControl)
        return Complete(irp, STATUS_SUCCESS, 0);
    return g_classCreate(device, irp);
}

static NTSTATUS DispatchClose(DEVICE_OBJECT* device, IRP* irp)
{
    if (device == g_pControl)
        return Complete(irp, STATUS_SUCCESS, 0);
    return g_classClose(device, irp);
}

static NTSTATUS DispatchDeviceControl(DEVICE_OBJECT* device, IRP* irp)
{
    if (device == g_pControl)
        return ControlRequest(irp);
    return g_classDeviceControl(device, irp);
}

NTSTATUS DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* registryPath)
{
    HID_MINIDRIVER_REGISTRATION registration;
    UNICODE_STRING name, link;
    NTSTATUS status;
    ULONG i;

    KeInitializeSpinLock(&g_lock);
    for (i = 0; i < VHID_MAX_SLOTS; ++i)
    {
        InitializeListHead(&g_slots[i].hostReads);
        InitializeListHead(&g_slots[i].farEndPulls);
    }

    /* The class driver copies these when the minidriver registers. */
    driver->MajorFunction[IRP_MJ_PNP] = Pnp;
    driver->MajorFunction[IRP_MJ_POWER] = Power;
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = InternalDeviceControl;
    driver->DriverExtension->AddDevice = AddDevice;

    RtlZeroMemory(&registration, sizeof registration);
    registration.Revision = HID_REVISION;
    registration.DriverObject = driver;
    registration.RegistryPath = registryPath;
    registration.DeviceExtensionSize = sizeof(DeviceExtension);
    registration.DevicesArePolled = FALSE;
    status = HidRegisterMinidriver(&registration);
    if (!NT_SUCCESS(status))
        return status;

    g_classCreate = driver->MajorFunction[IRP_MJ_CREATE];
    g_classClose = driver->MajorFunction[IRP_MJ_CLOSE];
    g_classDeviceControl = driver->MajorFunction[IRP_MJ_DEVICE_CONTROL];
    driver->MajorFunction[IRP_MJ_CREATE] = DispatchCreate;
    driver->MajorFunction[IRP_MJ_CLOSE] = DispatchClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchDeviceControl;

    RtlInitUnicodeString(&name, VHID_CONTROL_NAME);
    RtlInitUnicodeString(&link, VHID_CONTROL_LINK);
    status = IoCreateDevice(driver, 0, &name, FILE_DEVICE_UNKNOWN, 0, FALSE, &g_pControl);
    if (!NT_SUCCESS(status))
        return status;
    status = IoCreateSymbolicLink(&link, &name);
    if (!NT_SUCCESS(status))
        return status;
    g_pControl->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}
