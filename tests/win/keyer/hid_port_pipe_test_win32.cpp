// The Windows device layer for real, with a named pipe standing in for the keyer's handle (no HID
// device can be attached here): reports written and read, a blocked read cancelled from another
// thread, the far end going away, and the whole library over it with KeyerNotify to a window.
#include "keyer/hid_port_win32.h"
#include "keyer/keyer_library.h"
#include "keyer/keyer_platform_win32.h"
#include "keyer_window_win32.h"
#include "pipe_keyer_win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
Bytes Status(int nQueue, int nSeq = 0, int nCode = 0)
{
    Bytes r(9, 0);
    r[5] = static_cast<unsigned char>(nSeq);
    r[6] = static_cast<unsigned char>(nCode);
    r[8] = static_cast<unsigned char>(nQueue << 4);
    return r;
}
} // namespace

TEST(HidPortPipe, WritesAndReadsOneReportEach)
{
    PipeKeyer keyer(1);
    ASSERT_TRUE(keyer.Valid());
    HANDLE h = OpenClient(keyer.Name());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::shared_ptr<HidStream> stream = WrapDeviceHandle(h, 9, 9);
    const Bytes command{0, 0x05, 0x60, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(stream->Write(command.data(), command.size()));
    EXPECT_EQ(keyer.Received(), command);
    keyer.Send(Status(3, 1, 0x40));
    Bytes in(9, 0xEE);
    EXPECT_TRUE(stream->Read(in.data(), in.size()));
    EXPECT_EQ(in, Status(3, 1, 0x40));
}

namespace
{
// Reads one report on a thread of its own, as the reader thread does, after waitMs; act() runs
// meanwhile and again every 10 ms until the read has ended, as the library's close repeats its
// cancel (one can land before the read has begun). The read's result.
bool ReadWhile(HidStream& stream, int waitMs, const std::function<void()>& act)
{
    std::atomic<bool> bDone{false};
    bool bResult = true;
    std::thread reader(
        [&]
        {
            Bytes in(9);
            bResult = stream.Read(in.data(), in.size());
            bDone.store(true);
        });
    Sleep(waitMs);
    while (!bDone.load())
    {
        act();
        Sleep(10);
    }
    reader.join();
    return bResult;
}
} // namespace

TEST(HidPortPipe, BlockedReadIsCancelledFromAnotherThread)
{
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        PipeKeyer keyer(2);
        HANDLE h = OpenClient(keyer.Name());
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::shared_ptr<HidStream> stream = WrapDeviceHandle(h, 9, 9);
        const LARGE_INTEGER start = Now();
        // Sometimes the cancel comes before the read has begun.
        EXPECT_FALSE(ReadWhile(*stream, i % 2 ? 20 : 0, [&] { stream->CancelRead(); }));
        EXPECT_LT(MillisecondsSince(start), 2000.0);
        Bytes in(9);
        EXPECT_FALSE(stream->Read(in.data(), in.size())); // a cancelled stream stays cancelled
    }
}

TEST(HidPortPipe, FarEndGoneFailsReadsAndWrites)
{
    PipeKeyer keyer(3);
    HANDLE h = OpenClient(keyer.Name());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::shared_ptr<HidStream> stream = WrapDeviceHandle(h, 9, 9);
    EXPECT_FALSE(ReadWhile(*stream, 20, [&] { keyer.Disconnect(); }));
    const Bytes command{0, 0x34, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(stream->Write(command.data(), command.size()));
}

TEST(HidPortPipe, LibraryOverThePipeNotifiesAWindowAndClosesQuickly)
{
    KeyerWindow window;
    ASSERT_NE(window.Handle(), nullptr);

    PipeKeyer keyer(4, 2); // a write handle and a read handle
    PipePort port(keyer.Name());
    WinKeyerPlatform platform;
    {
        KeyerLibrary library(port, platform);
        const int nId = library.Open();
        ASSERT_EQ(nId, 0);
        EXPECT_EQ(library.GetVersion(nId), 23);
        ASSERT_EQ(library.SetCallbackWindow(nId, window.Handle()), 0);
        keyer.Send(Status(2));
        ASSERT_TRUE(PumpUntil([&] { return !window.notices.empty(); }, 5000));
        EXPECT_EQ(window.notices.back().wParam, 0u);
        EXPECT_EQ(window.notices.back().lParam, 2);
        EXPECT_EQ(library.IsTxBusy(nId), 2);
        EXPECT_EQ(library.PutCode(nId, 0x60), 0);
        Sleep(50); // the reader is back in its read
        const LARGE_INTEGER start = Now();
        EXPECT_EQ(library.Close(nId), 0);
        EXPECT_LT(MillisecondsSince(start), 2000.0);
        // The open's cancel, the code, the close's cancel, each as a 9-byte output report.
        const Bytes received = keyer.Received();
        const Bytes expected{0, 0x34, 0, 0, 0, 0,    0, 0, 0, 0, 0x05, 0x60, 0, 0,
                             0, 0,    0, 0, 0, 0x34, 0, 0, 0, 0, 0,    0,    0};
        EXPECT_EQ(received, expected);
    }
}

namespace
{
// A window whose thread stops answering messages for a while, as a hung program does, then takes
// them again until it is destroyed; it counts the KeyerNotify messages it gets.
struct HungWindow
{
    HWND hWnd = nullptr;
    HANDLE hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Set once the thread answers again and has taken every message waiting for it.
    HANDLE hAnswering = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD nThreadId = 0;
    std::thread thread;
    static std::atomic<int> s_nNotices;
    static std::atomic<LPARAM> s_nFirstQueue;
    static std::atomic<LPARAM> s_nLastQueue;

    explicit HungWindow(int nHangMs)
    {
        s_nNotices = 0;
        s_nFirstQueue = -1;
        s_nLastQueue = -1;
        thread = std::thread(
            [this, nHangMs]
            {
                WNDCLASSA wc = {};
                wc.lpfnWndProc = WndProc;
                wc.hInstance = GetModuleHandleA(nullptr);
                wc.lpszClassName = "ZelkHungWindow";
                RegisterClassA(&wc);
                hWnd = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                     nullptr, wc.hInstance, nullptr);
                nThreadId = GetCurrentThreadId();
                SetEvent(hReady);
                Sleep(nHangMs); // no messages are taken meanwhile
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                SetEvent(hAnswering);
                while (GetMessageA(&msg, nullptr, 0, 0) > 0)
                    DispatchMessageA(&msg);
                DestroyWindow(hWnd);
            });
        WaitForSingleObject(hReady, 5000);
    }
    ~HungWindow()
    {
        PostThreadMessageA(nThreadId, WM_QUIT, 0, 0);
        thread.join();
        CloseHandle(hReady);
        CloseHandle(hAnswering);
    }

    // Called for every message of the window.
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == RegisterWindowMessageA("MORVIK.DLL"))
        {
            if (++s_nNotices == 1)
                s_nFirstQueue = lParam;
            s_nLastQueue = lParam;
            return 0;
        }
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
};
std::atomic<int> HungWindow::s_nNotices{0};
std::atomic<LPARAM> HungWindow::s_nFirstQueue{-1};
std::atomic<LPARAM> HungWindow::s_nLastQueue{-1};
} // namespace

TEST(HidPortPipe, HungWindowDoesNotStallTheReader)
{
    const int nHangMs = 4000;
    HungWindow window(nHangMs);
    ASSERT_NE(window.hWnd, nullptr);
    PipeKeyer keyer(5, 2);
    PipePort port(keyer.Name());
    WinKeyerPlatform platform;
    KeyerLibrary library(port, platform);
    const int nId = library.Open();
    ASSERT_EQ(nId, 0);
    ASSERT_EQ(library.SetCallbackWindow(nId, window.hWnd), 0);
    const LARGE_INTEGER start = Now();
    for (int nQueue = 1; nQueue <= 8; ++nQueue)
        keyer.Send(Status(nQueue)); // each a change, each a KeyerNotify to the hung window
    while (library.IsTxBusy(nId) != 8 && MillisecondsSince(start) < nHangMs)
        Sleep(1);
    const double ms = MillisecondsSince(start);
    EXPECT_EQ(library.IsTxBusy(nId), 8);
    // Eight notifications of at most 10 ms each, not the window's hang.
    EXPECT_LT(ms, nHangMs / 2.0);
    std::printf("eight reports through a hung window in %.1f ms\n", ms);

    // The reports it missed were never delivered late: none waited for the window when it answered
    // again. The keyer's next status reports, though they only repeat the last, tell the window the
    // state once; a change after them is told after that, so when it has come the repeats are through.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(window.hAnswering, nHangMs + 10000));
    EXPECT_EQ(HungWindow::s_nNotices.load(), 0);
    for (int i = 0; i < 3; ++i)
        keyer.Send(Status(8));
    keyer.Send(Status(7));
    while (HungWindow::s_nLastQueue.load() != 7 && MillisecondsSince(start) < nHangMs + 20000)
        Sleep(1);
    EXPECT_EQ(HungWindow::s_nLastQueue.load(), 7);
    EXPECT_EQ(HungWindow::s_nFirstQueue.load(), 8);
    EXPECT_EQ(HungWindow::s_nNotices.load(), 2) << "the state once, then the change";
    EXPECT_EQ(library.Close(nId), 0);
}
