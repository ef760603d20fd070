// The key rules both logger watchers share: which keys are reported, which are taken away from the
// logger, and when a record only tells that something changed.
#pragma once

#include <cstdint>
#include <string>

#include "hook/logger_field_record.h"
#include "hook/watchers.h"

struct Modifiers
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool Any() const { return shift || ctrl || alt; }
};

struct KeyDecision
{
    bool report = false;  // send a record
    unsigned keyCode = 0; // its KeyCode field
    bool takeAway = false;
};

// Function keys go to the main program unless it asked to leave them to the logger, or the focus is
// in the logger's CODE or QTH box (codes 4 and 7) and it did not ask to have them anyway.
bool FunctionKeysForwarded(const WatcherSettings& settings, int focusCode);

// The decision for one message of a watched kind. `changed` tells whether the logger's window moved
// (or, for HAMLOG, its check box changed) since the previous message.
KeyDecision DecideKey(unsigned kind, std::uintptr_t key, int focusCode, Modifiers modifiers, bool changed,
                      const WatcherSettings& settings);

Modifiers ReadModifiers(WindowSystem& ws);

// Class names compare without regard to case, as the window system does.
bool SameClassName(const std::string& name, const char* wanted);

// Whether the window in front (of class frontClass, both already asked for) is Logger32's main window
// with its entry form, in this process; or HAMLOG's entry form with its application window, in this
// process.
bool IsLogger32Front(WindowSystem& ws, WindowHandle front, const std::string& frontClass);
bool IsHamlogFront(WindowSystem& ws, WindowHandle front, const std::string& frontClass);

// The text of a box read into a buffer of bufferSize bytes: at most bufferSize - 1 bytes, never
// ending in half a double-byte character; empty for no window.
std::string ReadBoxText(WindowSystem& ws, WindowHandle box, std::size_t bufferSize);

// Fills the key code and the current modifier states into `values`, formats the record and sends it
// unless its first three fields are empty.
void SendLoggerRecord(WindowSystem& ws, const WatcherSettings& settings, LoggerFieldValues values,
                      unsigned keyCode, std::size_t field5Limit, std::uintptr_t data);
