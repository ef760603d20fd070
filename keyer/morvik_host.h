// Runs the eighteen exports of the keyer library inside a native program (tests of the keyer and
// of the CW core), where there is no DLL, no HID driver and no window: the host names the HidPort
// behind the exports (usually an EmulatedKeyer), receives KeyerNotify through a callback on the
// reader thread, and may replace the message box and the sleep.
//
//   auto keyer = std::make_shared<EmulatedKeyer>(EmulatedKeyer::Options{1, 23, true});
//   MorvikHost host;
//   host.port = keyer;
//   host.notify = [&](MorvikWindow, unsigned, uintptr_t wParam, intptr_t lParam) { ...; return true; };
//   MorvikInstallHost(host);
//   int id = morvikOpen(0);
//   morvikSetCallbackWindow(id, someNonNullPointer);
//   morvikPutChar(id, 'A');
//   keyer->AdvanceTime(1000);   // keys it; KeyerNotify runs as the queue changes
//   MorvikRemoveHost();
#pragma once

#include "keyer/hid_port.h"
#include "keyer/keyer_platform_std.h"

#include <functional>
#include <memory>

struct MorvikHost
{
    std::shared_ptr<HidPort> port;
    KeyerNotifySink notify; // on the reader thread
    KeyerNotifySink post;   // the posted "gone" notification; unset: it goes to notify
    std::function<void(const char* text, const char* caption)> showError; // unset: dropped
    std::function<void(int ms)> sleep;                                    // unset: the real sleep
    unsigned keyerMessage = 0xC0DE;                                       // KeyerNotify's message id
};

// Installs a host behind the exports, as loading the library would: every slot starts free.
// A host installed before is removed first.
void MorvikInstallHost(const MorvikHost& host);
// Closes every interface, as unloading the library does; the exports then fail until the next
// install.
void MorvikRemoveHost();
