// Between the hook cost benchmark and message_pump.exe, the foreign process it measures in.
#pragma once

#include <windows.h>

// The pump's window class; it has one window of it.
constexpr const char* kMessagePumpClass = "ZelkMessagePump";

// Sent to the pump's window: wParam WM_USER or WM_KEYDOWN, lParam the number of messages to time.
// Result: tenths of a nanosecond per message (0: refused).
constexpr UINT kMeasurePump = WM_APP + 1;

// Sent to the pump's window: wParam kPumpLogger32 or kPumpHamlog builds that logger's entry form in
// the pump's process (once), types a call sign into it and brings it in front; kPumpNoLogger puts
// the pump's own window in front again. Result 1 when the window asked for is in front.
constexpr UINT kShowLogger = WM_APP + 2;
enum PumpLogger
{
    kPumpNoLogger = 0,
    kPumpLogger32 = 1,
    kPumpHamlog = 2,
};
