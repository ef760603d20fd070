// The Windows programs here must see what an operator's Japanese Windows shows them: code page 932
// for every "A" function, and a display for real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

TEST(WineEnvironment, AnsiCodePageIs932)
{
    EXPECT_EQ(932u, GetACP());
}

TEST(WineEnvironment, ShiftJisTextRoundTripsThroughUtf16)
{
    // "設定" in CP932, and a half-width katakana, which is one byte there.
    const std::string sjis = "\x90\xdd\x92\xe8\xb1";
    wchar_t wide[8] = {};
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, sjis.data(), (int)sjis.size(), wide, 8);
    ASSERT_EQ(3, n);
    EXPECT_EQ(0x8A2D, wide[0]);
    EXPECT_EQ(0x5B9A, wide[1]);
    EXPECT_EQ(0xFF71, wide[2]);
}

TEST(WineEnvironment, WindowsCanBeCreatedAndShown)
{
    HWND hwnd = CreateWindowExA(0, "STATIC", "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, hwnd);
    RECT rc;
    EXPECT_TRUE(GetWindowRect(hwnd, &rc));
    EXPECT_EQ(200, rc.right - rc.left);
    DestroyWindow(hwnd);
}
