// The watchers: what the hook does with one retrieved message inside a logging program's process.
// They read the logger's entry boxes, may take a key away (the message becomes a null message the
// logger ignores) and send the main window a LoggerFieldRecord.
#pragma once

#include <cstdint>

#include "hook/window_system.h"

// The part of a retrieved message the watchers read and may rewrite.
struct WatchedMessage
{
    unsigned kind = 0;
    std::uintptr_t wParam = 0;
};

// The settings the main program shares with every process.
struct WatcherSettings
{
    WindowHandle displayWindow = 0; // receives the records
    unsigned action = 0;            // 0, 1 or 2: how keys are forwarded
    bool hookAnyway = false;        // function keys forwarded even from the CODE and QTH boxes
};

// Per-process memory of the Logger32 watcher.
struct Logger32Memory
{
    WindowRect rcLastLogger32;
};

// Per-process memories of the Turbo HAMLOG watcher.
struct HamlogMemory
{
    WindowRect rcLastHamlog;
    unsigned nLastHamlogCheck = 0;
    bool bHamlogEnterPending = false;
};

// Logger32's main window and the container of its entry boxes.
struct Logger32Form
{
    WindowHandle mainWindow = 0;
    WindowHandle container = 0;
};

// Follows Logger32's window chain (main window, MDI client, first form, untitled container); an
// empty result when a link is missing.
Logger32Form FindLogger32Form(WindowSystem& ws);

// Is Logger32's form there, its main window in front, and is this Logger32's own process? Stops at
// the first answer that settles it: while no window of Logger32's class is in front, that costs two
// window queries; at most seven in all.
bool IsLogger32InFront(WindowSystem& ws);

// The message kinds the watchers act on: key down and up, system key down and up, character, mouse
// move and the help request made from F1. Every other kind they leave as it is and report nothing.
bool IsWatchedMessageKind(unsigned kind);

// What the hook procedure asks for every message of every thread of the desktop: is it one for the
// Logger32 watcher? The kind is tested first, so the many messages of kinds the watcher ignores cost
// no window call at all; for the others, as IsLogger32InFront.
bool IsForLogger32Watcher(WindowSystem& ws, unsigned kind);

// Is Turbo HAMLOG/Win's entry form in front, in this process? The window in front must be of the
// form's class and HAMLOG's application window ("TApplication" titled "Turbo HAMLOG/Win") must belong
// to the same process. While no window of the form's class is in front, that costs two window
// queries; at most six in all.
bool IsHamlogInFront(WindowSystem& ws);

// Which watcher the hook procedure hands a message to.
enum class HookRoute
{
    None,
    Logger32,
    Hamlog,
};

// What the hook procedure asks for every message of every thread of the desktop. The kind is tested
// first: the many messages of kinds no watcher acts on cost no window call at all. Logger32 is looked
// for first; HAMLOG only when Logger32 is not in front. The window in front and its class are asked
// for once and serve both.
HookRoute RouteMessage(WindowSystem& ws, unsigned kind);

// A null message (no message handed over) is ignored. All three always return false: a key is
// taken away by rewriting the message, never by consuming it.
bool WatchLogger32(WindowSystem& ws, const WatcherSettings& settings, Logger32Memory& memory,
                   WatchedMessage* msg);
bool WatchHamlog(WindowSystem& ws, const WatcherSettings& settings, HamlogMemory& memory,
                 WatchedMessage* msg);
bool WatchN1mm(WindowSystem& ws, WatchedMessage* msg);
