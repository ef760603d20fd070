// Between the hook cost benchmark and message_pump.exe, the foreign process it measures in.
#pragma once

#include <windows.h>

// The pump's window class; it has one window of it.
constexpr const char* kMessagePumpClass = "ZelkMessagePump";

// Sent to the pump's window: wParam WM_USER or WM_KEYDOWN, lParam the number of messages to time.
// Result: tenths of a nanosecond per message (0: refused).
constexpr UINT kMeasurePump = WM_APP + 1;
