#include "fake_keyer.h"

#include <cstdio>

namespace
{

FakeKeyer* g_keyer = nullptr;

std::string Hex(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

void Record(const std::string& call)
{
    g_keyer->trace.push_back(call);
}

int MORVIK_CALL FakeOpen(int)
{
    Record("open");
    return 0;
}
int MORVIK_CALL FakeClose(int)
{
    Record("close");
    return 0;
}
int MORVIK_CALL FakePutChar(int nId, int nChar)
{
    const std::string c(1, static_cast<char>(nChar));
    g_keyer->Hand(c, "char(" + c + ")", nId);
    return g_keyer->unplugged ? -1 : 0;
}
int MORVIK_CALL FakePutCode(int nId, int nCode)
{
    g_keyer->Hand("<" + Hex(nCode) + ">", "code(" + Hex(nCode) + ")", nId);
    return g_keyer->unplugged ? -1 : 0;
}
int MORVIK_CALL FakeTxCancel(int nId)
{
    g_keyer->lastId = nId;
    g_keyer->queue.clear();
    Record("cancel");
    return g_keyer->unplugged ? -1 : 0;
}
int MORVIK_CALL FakeSetWpm(int nId, int nWpm)
{
    g_keyer->lastId = nId;
    Record("wpm(" + std::to_string(nWpm) + ")");
    return g_keyer->unplugged || nWpm < 5 || nWpm > 50 ? -1 : 0;
}
int MORVIK_CALL FakeSetPttParam(int, int, int)
{
    Record("pttparam");
    return 0;
}
int MORVIK_CALL FakeSetPaddle(int, int)
{
    Record("paddle");
    return 0;
}
int MORVIK_CALL FakeSetSideTone(int, int)
{
    Record("sidetone");
    return 0;
}
int MORVIK_CALL FakeSetWeight(int, int, int)
{
    Record("weight");
    return 0;
}
int MORVIK_CALL FakeGetVersion(int)
{
    Record("version");
    return 23;
}
int MORVIK_CALL FakeSetCallbackWindow(int, MorvikWindow)
{
    Record("callback");
    return 0;
}
int MORVIK_CALL FakeWriteData(int nId, int nPort, int nValue)
{
    Record("data(" + std::to_string(nId) + "," + std::to_string(nPort) + "," + Hex(nValue) + ")");
    return 0;
}

} // namespace

FakeKeyer::FakeKeyer(std::vector<std::string>& trace_) : trace(trace_)
{
    g_keyer = this;
}

FakeKeyer::~FakeKeyer()
{
    g_keyer = nullptr;
}

KeyerApi FakeKeyer::Api() const
{
    KeyerApi api;
    api.morvikOpen = &FakeOpen;
    api.morvikClose = &FakeClose;
    api.morvikPutChar = &FakePutChar;
    api.morvikPutCode = &FakePutCode;
    api.morvikTxCancel = &FakeTxCancel;
    api.morvikSetWPM = &FakeSetWpm;
    api.morvikSetPTTParam = &FakeSetPttParam;
    api.morvikSetPaddle = &FakeSetPaddle;
    api.morvikSetSideTone = &FakeSetSideTone;
    api.morvikSetWeight = &FakeSetWeight;
    api.morvikGetVersion = &FakeGetVersion;
    api.morvikSetCallbackWindow = &FakeSetCallbackWindow;
    api.morvikWriteData = &FakeWriteData;
    return api;
}

void FakeKeyer::Hand(const std::string& element, const std::string& call, int nId)
{
    lastId = nId;
    trace.push_back(call);
    queue.push_back(element);
    reported = static_cast<int>(queue.size());
    notifications.push_back(reported);
}

int MORVIK_CALL FakeKeyer::QueueRead(int nId)
{
    g_keyer->lastId = nId;
    return g_keyer->gone ? -1 : g_keyer->reported;
}

void FakeKeyer::KeyOne()
{
    if (queue.empty())
        return;
    keyed += queue.front();
    queue.pop_front();
    reported = static_cast<int>(queue.size());
    notifications.push_back(reported);
}

bool FakeKeyer::RunUntilIdle(CwCore& core, int maxSteps)
{
    for (int step = 0; step < maxSteps; ++step)
    {
        if (!notifications.empty())
        {
            const int value = notifications.front();
            notifications.pop_front();
            core.OnKeyerNotify(0, value);
        }
        else if (!queue.empty())
        {
            KeyOne();
        }
        else
        {
            return true;
        }
    }
    return false;
}
