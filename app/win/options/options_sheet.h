// The options sheet (command 1059 of the CW bar and 32776 of the menu).
#pragma once

#include "app/win/options/options_host.h"

// Runs the options sheet modally, owned by the main window; returns when it closes.
void RunOptionsSheet(OptionsHost& host);
