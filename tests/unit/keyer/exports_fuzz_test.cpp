// Random calls of the eighteen exports with arguments from every range, interleaved with random
// StatusReports, unplugging and failing writes: nothing crashes, every result is one the
// interface allows, and a closed interface is really gone.
#include "keyer_test_host.h"

#include <random>

namespace
{
class ExportsFuzz : public KeyerHostTest
{
protected:
    int Pick(std::mt19937& rng, std::initializer_list<int> values)
    {
        std::uniform_int_distribution<size_t> d(0, values.size() - 1);
        return *(values.begin() + d(rng));
    }
};
} // namespace

TEST_F(ExportsFuzz, RandomCallsKeepEveryResultInRange)
{
    std::mt19937 rng(20261216);
    for (int n = 0; n < 4; ++n)
        AttachKeyer(n == 3 ? 0 : 21 + n, n);
    auto value = [&] {
        return Pick(rng, {0, 1, 2, 5, 11, 12, 15, 16, 50, 51, 255, 256, 0x1FF, -1, 0x7FFFFFFF});
    };
    auto id = [&] { return Pick(rng, {-1, 0, 1, 2, 3, 4, 15, 16}); };
    unsigned char cmd[8] = {0, 0x05, 0x40};
    for (int step = 0; step < 3000; ++step)
    {
        SCOPED_TRACE(step);
        const int nId = id();
        int r = 0;
        switch (std::uniform_int_distribution<int>(0, 21)(rng))
        {
        case 0:
            r = morvikOpen(0);
            EXPECT_TRUE(r >= -1 && r < 16);
            continue;
        case 1:
            EXPECT_EQ(morvikClose(nId), 0);
            EXPECT_EQ(morvikIsTxBusy(nId), -1);
            continue;
        case 2:
            r = morvikIsTxBusy(nId);
            EXPECT_TRUE(r >= -1 && r <= 15);
            continue;
        case 3:
            r = morvikGetWPM(nId);
            EXPECT_TRUE(r == -1 || (r >= 5 && r <= 50));
            continue;
        case 4:
            r = morvikGetVersion(nId);
            EXPECT_TRUE(r == -1 || r == 0 || (r >= 21 && r <= 23));
            continue;
        case 5:
            r = morvikReadData(nId, value());
            EXPECT_TRUE(r == -1 || r == 255);
            continue;
        case 6:
            r = morvikPutChar(nId, value());
            break;
        case 7:
            r = morvikPutCode(nId, value());
            break;
        case 8:
            r = morvikTxCancel(nId);
            break;
        case 9:
            r = morvikSetWPM(nId, value());
            break;
        case 10:
            r = morvikSetWeight(nId, value(), value());
            break;
        case 11:
            r = morvikSetSideTone(nId, value());
            break;
        case 12:
            r = morvikSetPTT(nId, value());
            break;
        case 13:
            r = morvikSetPTTParam(nId, value(), value());
            break;
        case 14:
            r = morvikSetPaddle(nId, value());
            break;
        case 15:
            r = morvikWriteData(nId, value(), value());
            break;
        case 16:
            r = morvikWriteCmd(nId, cmd);
            break;
        case 17:
            r = morvikSetCallbackWindow(nId, value() > 100 ? Window() : nullptr);
            break;
        case 18:
        case 19:
            m_port->PushReport(KeyerPath(Pick(rng, {0, 1, 2, 3})),
                               Status(value() & 15, value() & 3, value() & 0xFF));
            continue;
        case 20:
            if (std::uniform_int_distribution<int>(0, 40)(rng) == 0)
                m_port->Unplug(KeyerPath(Pick(rng, {0, 1, 2, 3})));
            continue;
        default:
            if (std::uniform_int_distribution<int>(0, 40)(rng) == 0)
                m_port->FailWrites(KeyerPath(Pick(rng, {0, 1, 2, 3})));
            continue;
        }
        EXPECT_TRUE(r == 0 || r == -1) << r;
    }
    for (int nId = 0; nId < 16; ++nId)
        EXPECT_EQ(morvikClose(nId), 0);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(m_port->Live(KeyerPath(n)), 0) << n;
}
