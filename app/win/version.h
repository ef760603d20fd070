// The program's version: shown by the about box, carried by the version resource of the three
// product files and by the release package's name.
#pragma once

#define ZELKL32_VERSION "1.00a"
#define ZELKL32_VERSION_DATE "Aug. 22, 2013"
// The same version as the four numbers of the version resource: major, minor, the letter's place in
// the alphabet (none 0, a 1, b 2 ...), 0. "1.00a" is 1.0.1.0, so a later version always compares
// higher. The product check of the release holds the two together.
#define ZELKL32_VERSION_NUMBERS 1, 0, 1, 0
