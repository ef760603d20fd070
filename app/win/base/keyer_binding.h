// morvik.dll, loaded from the program's own folder by its full path, and its entry points bound by
// name. A library in the working folder (where the settings and logs live) is never loaded.
#pragma once

#include <windows.h>

#include "app/keyer_pane.h"
#include "cw/keyer_api.h"

class KeyerBinding
{
public:
    KeyerBinding() = default;
    ~KeyerBinding();
    KeyerBinding(const KeyerBinding&) = delete;
    KeyerBinding& operator=(const KeyerBinding&) = delete;

    // Loads the library and binds every entry it exports; false when it could not be loaded.
    bool Load();
    // Unloads it; false when none was loaded.
    bool Unload();
    bool IsLoaded() const { return m_hModule != nullptr; }
    // What the last Load found; Missing before any.
    KeyerLibraryState State() const { return m_state; }
    // Asks the system to tell the window (WM_DEVICECHANGE) when a HID device arrives, so that a keyer
    // plugged in while the program runs is found. The request ends with the binding.
    void WatchArrivals(HWND hWnd);

    KeyerApi m_api;

private:
    HMODULE m_hModule = nullptr;
    KeyerLibraryState m_state = KeyerLibraryState::Missing;
    HDEVNOTIFY m_hArrivals = nullptr;
};
