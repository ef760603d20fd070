// The parts of KeyerNotify's wParam. The low byte is the element code of a character decoded from
// the paddle, or 0, as it always was; a window that reads only that byte and lParam (the queue value,
// 0..15) sees what it always saw. The bits above let a window tell a notification it has already
// handled from a new one: the reader cannot know whether a window that answered too late had handled
// a notification, so it tells it again with the same numbers.
//
//   bits  0..7   element code decoded from the paddle, or 0
//   bits  8..15  number of that code (1..255, 0 = no code): the same code told again keeps its number
//   bits 16..30  number of the notification (1..32767): the same notification told again keeps it
//   bit  31      the keyer is gone (its read failed: pulled out, or its driver gone); posted once,
//                with lParam 0 and every other bit 0. Nothing follows it from that interface.
#pragma once

#include <cstdint>

constexpr std::uint32_t kNotifyCodeMask = 0xFF;
constexpr int kNotifyCodeNoShift = 8;
constexpr std::uint32_t kNotifyCodeNoMask = 0xFF;
constexpr int kNotifyNoShift = 16;
constexpr std::uint32_t kNotifyNoMask = 0x7FFF;
constexpr std::uint32_t kNotifyGone = 0x80000000u;

constexpr std::uint32_t NotifyWParam(unsigned char byCode, unsigned nCodeNo, unsigned nNoticeNo)
{
    return byCode | ((nCodeNo & kNotifyCodeNoMask) << kNotifyCodeNoShift) |
           ((nNoticeNo & kNotifyNoMask) << kNotifyNoShift);
}
constexpr unsigned char NotifyCode(std::uint32_t wParam)
{
    return static_cast<unsigned char>(wParam & kNotifyCodeMask);
}
constexpr unsigned NotifyCodeNo(std::uint32_t wParam)
{
    return (wParam >> kNotifyCodeNoShift) & kNotifyCodeNoMask;
}
constexpr unsigned NotifyNo(std::uint32_t wParam)
{
    return (wParam >> kNotifyNoShift) & kNotifyNoMask;
}
constexpr bool NotifyIsGone(std::uint32_t wParam)
{
    return (wParam & kNotifyGone) != 0;
}
