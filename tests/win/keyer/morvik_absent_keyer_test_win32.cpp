// The real morvik.dll on a system without a keyer: every export is found by name and every call
// that needs a keyer fails with -1.
#include "morvik_loader_win32.h"

#include <gtest/gtest.h>

TEST(MorvikWithoutKeyer, EveryExportIsBoundByName)
{
    MorvikLibrary lib;
    ASSERT_TRUE(lib.Load()) << GetLastError();
    EXPECT_EQ(lib.nBound, 18);
    EXPECT_EQ(GetProcAddress(lib.hModule, "morvikTxBusy"), nullptr);
    EXPECT_TRUE(lib.Unload());
}

TEST(MorvikWithoutKeyer, EveryCallFails)
{
    MorvikLibrary lib;
    ASSERT_TRUE(lib.Load());
    ASSERT_EQ(lib.nBound, 18);
    EXPECT_EQ(lib.morvikOpen(0), -1); // the system's HID devices are searched, no keyer is among them
    EXPECT_EQ(lib.morvikOpen(0), -1);
    unsigned char cmd[8] = {0, 0x34};
    for (int nId : {0, -1, 15, 16})
    {
        SCOPED_TRACE(nId);
        EXPECT_EQ(lib.morvikGetVersion(nId), -1);
        EXPECT_EQ(lib.morvikGetWPM(nId), -1);
        EXPECT_EQ(lib.morvikIsTxBusy(nId), -1);
        EXPECT_EQ(lib.morvikPutChar(nId, 'A'), -1);
        EXPECT_EQ(lib.morvikPutCode(nId, 0x60), -1);
        EXPECT_EQ(lib.morvikReadData(nId, 0), -1);
        EXPECT_EQ(lib.morvikSetCallbackWindow(nId, GetDesktopWindow()), -1);
        EXPECT_EQ(lib.morvikSetPTT(nId, 1), -1);
        EXPECT_EQ(lib.morvikSetPTTParam(nId, 25, 200), -1);
        EXPECT_EQ(lib.morvikSetPaddle(nId, 1), -1);
        EXPECT_EQ(lib.morvikSetSideTone(nId, 7), -1);
        EXPECT_EQ(lib.morvikSetWPM(nId, 20), -1);
        EXPECT_EQ(lib.morvikSetWeight(nId, 2, 6), -1);
        EXPECT_EQ(lib.morvikTxCancel(nId), -1);
        EXPECT_EQ(lib.morvikWriteCmd(nId, cmd), -1);
        EXPECT_EQ(lib.morvikWriteData(nId, 0, 0xFD), -1);
        EXPECT_EQ(lib.morvikClose(nId), 0);
    }
    EXPECT_TRUE(lib.Unload());
    // Loaded again, it starts afresh.
    ASSERT_TRUE(lib.Load());
    EXPECT_EQ(lib.morvikOpen(0), -1);
    EXPECT_TRUE(lib.Unload());
}
