// The two byte classes of code page 932 that every folder needs to keep a double-byte character whole.
// Header-only and free of every other file of the project, so that any folder may include it.
#pragma once

// A first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// A second byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
constexpr bool IsCp932TrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
