// The library object behind the eighteen exports. Each build of the exports provides it: the
// Windows DLLs from their load notification, native programs through keyer/morvik_host.h.
#pragma once

#include "keyer/keyer_library.h"

// The library the exports work on, or null when none is installed (every export then fails).
KeyerLibrary* TheKeyerLibrary();
