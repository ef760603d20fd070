// Unloading the emulated morvik.dll: a reader thread holds the library while it runs, so the
// library is never unmapped under it; once its interfaces are closed, the library really goes.
#include "morvik_loader_win32.h"

#include <gtest/gtest.h>

TEST(MorvikUnload, ClosedLibraryIsUnmapped)
{
    MorvikLibrary lib;
    ASSERT_TRUE(lib.Load());
    const int nId = lib.morvikOpen(0);
    ASSERT_EQ(nId, 0);
    Sleep(30);
    EXPECT_EQ(lib.morvikClose(nId), 0);
    EXPECT_TRUE(lib.Unload());
    EXPECT_EQ(GetModuleHandleA("morvik.dll"), nullptr);
}

TEST(MorvikUnload, OpenInterfaceKeepsTheLibraryUntilClosed)
{
    MorvikLibrary lib;
    ASSERT_TRUE(lib.Load());
    ASSERT_EQ(lib.morvikOpen(0), 0);
    ASSERT_EQ(lib.morvikSetWPM(0, 33), 0);
    EXPECT_TRUE(lib.Unload()); // the program forgot to close: its reader still runs in the library
    Sleep(50);
    ASSERT_NE(GetModuleHandleA("morvik.dll"), nullptr);
    ASSERT_TRUE(lib.Load()); // the same library, its interface still open
    EXPECT_EQ(lib.morvikGetWPM(0), 33);
    EXPECT_EQ(lib.morvikOpen(0), -1);
    EXPECT_EQ(lib.morvikClose(0), 0);
    EXPECT_TRUE(lib.Unload());
    EXPECT_EQ(GetModuleHandleA("morvik.dll"), nullptr);
}
