// The 8-byte CommandReport the keyer is sent, its command codes and the speed byte.
#pragma once

#include <array>

using CommandReport = std::array<unsigned char, 8>;

enum KeyerCommand : unsigned char
{
    CMD_NONE = 0x00,
    CMD_PORT0 = 0x01,
    CMD_PORT1 = 0x02,
    CMD_CODE = 0x05,
    CMD_PARAMS = 0x20,
    CMD_PTT_DELAY = 0x22,
    CMD_SPEED = 0x24,
    CMD_PTT_ENABLE = 0x25,
    CMD_PADDLE = 0x26,
    CMD_CANCEL = 0x34,
    CMD_PTT = 0x35,
};

// The keyer's queue value while it is worked with its paddle.
constexpr int PADDLE_STATE = 15;

// Byte 5 of CMD_PARAMS: a fixed selector the keyer expects.
constexpr unsigned char kParamsSelector = 2;

// 600 / wpm rounded to the nearest integer, halves up (20 WPM -> 30).
constexpr unsigned char SpeedByte(int nWpm)
{
    return static_cast<unsigned char>((1200 + nWpm) / (2 * nWpm));
}

// A report with the command in byte 1 and every other byte 0.
CommandReport MakeReport(unsigned char byCommand);
CommandReport MakeReport(unsigned char byCommand, int nIndex, unsigned char byValue);

CommandReport CancelReport();
CommandReport CodeReport(unsigned char byCode);
CommandReport ParamsReport(unsigned char bySpeed, unsigned char byDot, unsigned char byDash,
                           unsigned char byTone);
