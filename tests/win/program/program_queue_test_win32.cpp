// Texts queued behind one another are keyed with the word space the log shows between them, and the
// keying goes on when the window's thread is busy as the keyer reports.
#include "keyer/morse_table.h"
#include "tests/win/program/program_test_support_win32.h"

using namespace drive;

namespace
{

constexpr unsigned kF5 = 0x74, kF8 = 0x77, kKeyZ = 0x5A;
constexpr unsigned kWordSpace = 0x80;

class Queue : public ProgramTest
{
protected:
    void Start(const std::string& ini)
    {
        WriteIni(ini);
        ASSERT_TRUE(StartEmulated(m_program));
        ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3", 40));
    }
    void Send(const KeyRecord& k) { ASSERT_TRUE(m_program.SendKeyRecord(RecordValues(k))); }
};

// Element codes of a text as the keyer table has them (space: a word space).
std::vector<unsigned> CodesOf(const char* text)
{
    std::vector<unsigned> codes;
    for (const char* p = text; *p; ++p)
        codes.push_back(*p == ' ' ? kWordSpace : MorseCodeOf(static_cast<unsigned char>(*p)));
    return codes;
}

TEST_F(Queue, MemoryPressedWhileAnotherIsKeyedFollowsAfterAWordSpace)
{
    Start("[Keyer]\r\nWPM=40\r\n[Bank-B]\r\nFn05=QRZ?\r\nFn08=TU E E\r\n");
    Send({kF5});
    ASSERT_FALSE(WaitKeyed(1, 5000).empty()); // QRZ? is on the air
    Send({kF8});
    EXPECT_EQ(L"QRZ? TU E E ", m_program.LogText());
    const std::vector<KeyedLine> keyed = WaitKeyed(11, 20000, 800);
    EXPECT_EQ(CodesOf("QRZ? TU E E"), Codes(keyed)) << KeyedText(keyed);
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(Queue, CwBarTextSentWhileAMemoryIsKeyedFollowsAfterAWordSpace)
{
    Start("[Keyer]\r\nWPM=40\r\n[Bank-B]\r\nFn05=QRZ? QRZ?\r\n");
    m_program.SendCommand(kCmdViewCwBar);
    Send({kF5});
    ASSERT_FALSE(WaitKeyed(1, 5000).empty());
    SendMessageW(m_program.CwControl(kCwText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"TU"));
    m_program.Click(m_program.CwControl(kCwSend));
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText() == L"QRZ? QRZ? TU"; }, 5000))
        << Utf8(m_program.LogText());
    const std::vector<KeyedLine> keyed = WaitKeyed(12, 20000, 800);
    EXPECT_EQ(CodesOf("QRZ? QRZ? TU"), Codes(keyed)) << KeyedText(keyed);
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(Queue, MemoryPressedWhenTheKeyerIsIdleIsKeyedAsItIs)
{
    Start("[Keyer]\r\nWPM=40\r\n[Bank-B]\r\nFn05=QRZ?\r\nFn08=TU\r\n");
    Send({kF5});
    ASSERT_EQ(4u, WaitKeyed(4, 10000, 800).size());
    Send({kF8});
    const std::vector<KeyedLine> keyed = WaitKeyed(6, 10000, 800);
    EXPECT_EQ(CodesOf("QRZ?TU"), Codes(keyed)) << KeyedText(keyed);
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

// The window's thread lays out a long one-paragraph text while the keyer reports the end of the CQ
// message: that report times out unseen, and the CQ repeat must still come round.
TEST_F(Queue, CqRepeatGoesOnWhenTheWindowWasBusyAtTheEndOfTheMessage)
{
    Start("[Keyer]\r\nWPM=40\r\nCQ_INT=1000\r\n[Bank-A]\r\nFn01=E\r\n");
    Send({kKeyZ, false, true});
    ASSERT_FALSE(WaitKeyed(1, 5000).empty());
    // A log near its limit, set at once: the view lays out every line of it.
    const std::wstring paragraph = std::wstring(1000000, L'E');
    const ULONGLONG start = GetTickCount64();
    SendMessageW(m_program.LogView(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(paragraph.c_str()));
    const double busyMs = static_cast<double>(GetTickCount64() - start);
    std::printf("  the window's thread was busy for %.0f ms\n", busyMs);
    // An E at 40 WPM ends within 150 ms of its start: its report came while the thread was busy.
    ASSERT_GT(busyMs, 300.0) << "the window was not kept busy: the case shows nothing";
    const std::vector<KeyedLine> keyed = WaitKeyed(3, 10000);
    ASSERT_GE(keyed.size(), 3u) << "the CQ repeat stopped";
    EXPECT_EQ("EEE", KeyedText(keyed).substr(0, 3));
    Send({0x1B}); // Esc ends the repeat
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

} // namespace
