// KeyerDevice: one open interface with the keying settings it last accepted.
#pragma once

#include "keyer/hid_device.h"

class KeyerDevice : public HidDevice
{
public:
    using HidDevice::HidDevice;

    int m_nSpeed = 20;
    bool m_bPttControl = true;
    bool m_bPaddleReverse = true;
    unsigned char m_byPttBefore = 25;
    unsigned char m_byPttAfter = 200;
    unsigned char m_byWeightDot = 2;
    unsigned char m_byWeightDash = 6;
    unsigned char m_byTone = 7;
};
