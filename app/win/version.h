// The program's version: shown by the about box and carried by the release package's name.
#pragma once

#define ZELKL32_VERSION "1.00a"
#define ZELKL32_VERSION_DATE "Aug. 22, 2013"
