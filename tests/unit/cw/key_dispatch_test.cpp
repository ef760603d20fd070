// Keys and clicks aimed at the frame's own windows, and the typing rule of the log view.
#include "cw_core_fixture.h"

namespace
{

using Trace = std::vector<std::string>;

struct MessageCase
{
    const char* name;
    unsigned message;
    std::uintptr_t wParam;
    const char* mods; // S, C, A: keys held
    bool cwBarFocused;
    bool logFocused;
    MessageDecision decision;
    Trace trace;
};

std::ostream& operator<<(std::ostream& os, const MessageCase& c)
{
    return os << c.name;
}

class FrameMessageTest : public CwCoreTest, public ::testing::WithParamInterface<MessageCase>
{
protected:
    FrameMessageTest()
    {
        SetMemories(NumberedBank("a"), NumberedBank("b"));
        host.cwBarText = "tu";
    }
};

TEST_P(FrameMessageTest, Decision)
{
    const MessageCase& c = GetParam();
    const std::string mods = c.mods;
    host.shift = mods.find('S') != std::string::npos;
    host.ctrl = mods.find('C') != std::string::npos;
    host.alt = mods.find('A') != std::string::npos;
    host.cwBarFocused = c.cwBarFocused;
    host.logFocused = c.logFocused;
    FrameMessage msg;
    msg.message = c.message;
    msg.wParam = c.wParam;
    EXPECT_EQ(static_cast<int>(c.decision), static_cast<int>(core.PreTranslateMessage(msg)));
    EXPECT_EQ(c.trace, trace);
}

const auto kHandled = MessageDecision::Handled;
const auto kPassOn = MessageDecision::PassOn;
const auto kNeutralise = MessageDecision::Neutralise;
const Trace kF1 = {"kill(1)", "log+B1 ", "char(B)", "char(1)"};

INSTANTIATE_TEST_SUITE_P(
    Keys, FrameMessageTest,
    ::testing::Values(
        MessageCase{"F1", kWmKeyDown, 0x70, "", false, false, kHandled, kF1},
        MessageCase{
            "Shift F1 opens the editor", kWmKeyDown, 0x70, "S", false, false, kHandled, {"edit(1000)"}},
        MessageCase{"Ctrl F1", kWmKeyDown, 0x70, "C", false, false, kPassOn, {}},
        MessageCase{"Alt F1", kWmSysKeyDown, 0x70, "A", false, false, kPassOn, {}},
        MessageCase{
            "F7", kWmKeyDown, 0x76, "", false, false, kHandled, {"kill(1)", "log+B7 ", "char(B)", "char(7)"}},
        MessageCase{
            "F8", kWmKeyDown, 0x77, "", false, false, kHandled, {"kill(1)", "log+B8 ", "char(B)", "char(8)"}},
        MessageCase{"Ctrl F8", kWmKeyDown, 0x77, "C", false, false, kHandled, {"show(1,8)"}},
        MessageCase{"Shift Ctrl F8", kWmKeyDown, 0x77, "SC", false, false, kPassOn, {}},
        MessageCase{"Ctrl F9", kWmKeyDown, 0x78, "C", false, false, kPassOn, {}},
        MessageCase{"F10 as a system key",
                    kWmSysKeyDown,
                    0x79,
                    "",
                    false,
                    false,
                    kHandled,
                    {"kill(1)", "log+B10 ", "char(B)", "char(1)", "char(0)"}},
        MessageCase{"Ctrl F10", kWmKeyDown, 0x79, "C", false, false, kPassOn, {}},
        MessageCase{"Ctrl F11", kWmKeyDown, 0x7A, "C", false, false, kHandled, {"show(1,12)"}},
        MessageCase{"Ctrl F12", kWmKeyDown, 0x7B, "C", false, false, kHandled, {"show(1,12)"}},
        MessageCase{"Shift F12", kWmKeyDown, 0x7B, "S", false, false, kHandled, {"edit(1011)"}},
        MessageCase{"Enter in the CW bar",
                    kWmKeyDown,
                    0x0D,
                    "",
                    true,
                    false,
                    kPassOn,
                    {"log+tu", "cwclear", "char(t)"}},
        MessageCase{"Enter elsewhere", kWmKeyDown, 0x0D, "", false, true, kPassOn, {}},
        MessageCase{"Esc", kWmKeyDown, 0x1B, "", false, false, kPassOn, {"cancel"}},
        MessageCase{"Shift Esc", kWmKeyDown, 0x1B, "S", false, false, kPassOn, {"cancel"}},
        MessageCase{"Page Up", kWmKeyDown, 0x21, "", false, false, kHandled, {"wpm(21)"}},
        MessageCase{"Ctrl Page Up", kWmKeyDown, 0x21, "C", false, false, kPassOn, {}},
        MessageCase{"Page Down", kWmKeyDown, 0x22, "", false, false, kHandled, {"wpm(19)"}},
        MessageCase{"Shift Page Down", kWmKeyDown, 0x22, "S", false, false, kPassOn, {}},
        MessageCase{"Ctrl W empties the log", kWmKeyDown, 'W', "C", false, true, kNeutralise, {"log="}},
        MessageCase{"W", kWmKeyDown, 'W', "", false, true, kPassOn, {}},
        MessageCase{"Ctrl Z starts CQ",
                    kWmKeyDown,
                    'Z',
                    "C",
                    false,
                    false,
                    kNeutralise,
                    {"show(0,8)", "log+A1 ", "char(A)", "char(1)"}},
        MessageCase{"Ctrl Alt Z", kWmKeyDown, 'Z', "CA", false, false, kPassOn, {}},
        MessageCase{"Alt K released", kWmSysKeyUp, 'K', "A", false, false, kNeutralise, {"kana"}},
        MessageCase{
            "Alt K released as a plain key up", kWmKeyUp, 'K', "A", false, false, kNeutralise, {"kana"}},
        MessageCase{"Alt K pressed", kWmSysKeyDown, 'K', "A", false, false, kPassOn, {}},
        MessageCase{"K released", kWmKeyUp, 'K', "", false, false, kPassOn, {}},
        MessageCase{"Shift Alt K released", kWmSysKeyUp, 'K', "SA", false, false, kPassOn, {}},
        MessageCase{"F1 released", kWmKeyUp, 0x70, "", false, false, kPassOn, {}},
        MessageCase{"Tab in the log", kWmChar, 9, "", false, true, kHandled, {}},
        MessageCase{"Tab elsewhere", kWmChar, 9, "", false, false, kPassOn, {}},
        MessageCase{"Backspace in the log, nothing waiting", kWmChar, 8, "", false, true, kHandled, {}},
        MessageCase{"Backspace elsewhere", kWmChar, 8, "", true, false, kPassOn, {}},
        MessageCase{"Shift F switches the bank", kWmChar, 'F', "S", false, true, kHandled, {"show(0,8)"}},
        MessageCase{"Shift f with Caps Lock", kWmChar, 'f', "S", false, false, kHandled, {"show(0,8)"}},
        MessageCase{"Shift U", kWmChar, 'U', "S", false, false, kHandled, {"wpm(19)"}},
        MessageCase{"Shift y", kWmChar, 'y', "S", false, false, kHandled, {"wpm(21)"}},
        MessageCase{"Shift Ctrl F is typed", kWmChar, 'F', "SC", false, true, kPassOn, {"caret"}},
        MessageCase{"Shift G is typed", kWmChar, 'G', "S", false, true, kPassOn, {"char(G)", "caret"}},
        MessageCase{"letter typed in the log", kWmChar, 'c', "", false, true, kPassOn, {"char(c)", "caret"}},
        MessageCase{"space typed in the log", kWmChar, ' ', "", false, true, kPassOn, {"char( )", "caret"}},
        MessageCase{"control character", kWmChar, 0x1F, "", false, true, kPassOn, {"caret"}},
        MessageCase{"Ctrl character", kWmChar, 'c', "C", false, true, kPassOn, {"caret"}},
        MessageCase{"Alt character", kWmChar, 'c', "A", false, true, kPassOn, {"caret"}},
        MessageCase{"letter typed elsewhere", kWmChar, 'c', "", true, false, kPassOn, {}},
        MessageCase{"other message", 0x0200, 0, "", false, true, kPassOn, {}}));

TEST_F(CwCoreTest, TypingIntoTheLogKeysAtOnceOrQueuesBehindTheKeyer)
{
    host.logFocused = true;
    FrameMessage msg{kWmChar, 'c', 0, 0};
    core.PreTranslateMessage(msg);
    msg.wParam = 'q';
    core.PreTranslateMessage(msg);
    EXPECT_EQ("cq", keyer.keyed + keyer.queue[0] + keyer.queue[1]);

    // Characters waiting in the keyer: the typed one queues behind them (and behind pending text).
    state.m_strPending = "AB";
    for (int queue : {1, 14})
    {
        state.m_nKeyerState = queue;
        core.PreTranslateMessage(msg);
    }
    EXPECT_EQ("ABqq", state.m_strPending);
    EXPECT_EQ(2u, keyer.queue.size());

    // Not a CW mode: shown in the log only.
    state.m_nKeyerState = 0;
    state.m_strMode = "SSB";
    trace.clear();
    EXPECT_EQ(static_cast<int>(MessageDecision::PassOn), static_cast<int>(core.PreTranslateMessage(msg)));
    EXPECT_EQ((Trace{"caret"}), trace);
    state.m_bCwAlways = 1;
    core.PreTranslateMessage(msg);
    EXPECT_EQ("char(q)", trace[1]);
}

TEST_F(CwCoreTest, BackspaceTakesBackWhatStillWaits)
{
    host.logFocused = true;
    state.m_strPending = "CQ";
    state.m_nKeyerState = 2;
    const FrameMessage backspace{kWmChar, 8, 0, 0};
    EXPECT_EQ(static_cast<int>(MessageDecision::PassOn),
              static_cast<int>(core.PreTranslateMessage(backspace)));
    EXPECT_EQ("C", state.m_strPending);
    EXPECT_EQ((Trace{"caret"}), trace);
    core.PreTranslateMessage(backspace);
    EXPECT_EQ(static_cast<int>(MessageDecision::Handled),
              static_cast<int>(core.PreTranslateMessage(backspace)));
    EXPECT_EQ("", state.m_strPending);

    // In the CW bar's text box the pending text is never touched.
    host.logFocused = false;
    host.cwBarFocused = true;
    state.m_strPending = "CQ";
    EXPECT_EQ(static_cast<int>(MessageDecision::PassOn),
              static_cast<int>(core.PreTranslateMessage(backspace)));
    EXPECT_EQ("CQ", state.m_strPending);
}

TEST_F(CwCoreTest, ACharacterTheFullLogRefusesIsNotKeyed)
{
    host.logFocused = true;
    host.logTakes = false;
    state.m_nKeyerState = 0;
    state.m_bCwAlways = 1;
    EXPECT_EQ(static_cast<int>(MessageDecision::Handled),
              static_cast<int>(core.PreTranslateMessage({kWmChar, 'q', 0, 0})));
    state.m_nKeyerState = 2;
    core.PreTranslateMessage({kWmChar, 'q', 0, 0});
    EXPECT_TRUE(keyer.queue.empty());
    EXPECT_EQ("", state.m_strPending);
    EXPECT_EQ(Trace{}, trace);

    // Backspace and the commands typed as letters still work.
    state.m_strPending = "CQ";
    core.PreTranslateMessage({kWmChar, 8, 0, 0});
    EXPECT_EQ("C", state.m_strPending);
    host.logTakes = true;
    core.PreTranslateMessage({kWmChar, 'q', 0, 0});
    EXPECT_EQ("Cq", state.m_strPending);
}

TEST_F(CwCoreTest, TypingEndsTheCqRepeat)
{
    host.logFocused = true;
    state.m_bCqRepeat = 1;
    state.m_strPending = "CQ DE";
    state.m_nKeyerState = 4;
    host.shift = true; // a modifier down: the CQ goes on
    core.PreTranslateMessage({kWmChar, 'G', 0, 0});
    EXPECT_EQ(1, state.m_bCqRepeat);
    host.shift = false;
    trace.clear();
    core.PreTranslateMessage({kWmChar, 'e', 0, 0});
    EXPECT_EQ((Trace{"cancel", "kill(1)", "char(e)", "caret"}), trace);
    EXPECT_EQ(0, state.m_bCqRepeat);
    EXPECT_EQ("", state.m_strPending);
}

TEST_F(CwCoreTest, PageKeysKeepTheSpeedWithinItsLimits)
{
    state.m_nWpm = 50;
    core.PreTranslateMessage({kWmKeyDown, kVkPrior, 0, 0});
    EXPECT_EQ(50, state.m_nWpm);
    state.m_nWpm = 5;
    core.PreTranslateMessage({kWmKeyDown, kVkNext, 0, 0});
    EXPECT_EQ(5, state.m_nWpm);
    EXPECT_TRUE(trace.empty());
}

TEST_F(CwCoreTest, RightClickReleaseOverAnFnButtonOpensItsEditor)
{
    // The fake lays the buttons side by side, 60 pixels each from x = 100, y 50 to 70.
    struct Click
    {
        int x, y;
        const char* edited;
    };
    const Click clicks[] = {{100, 50, "edit(1000)"}, {221, 60, "edit(1002)"}, {159, 69, "edit(1000)"},
                            {160, 69, "edit(1001)"}, {819, 55, "edit(1011)"}, {820, 55, nullptr},
                            {99, 55, nullptr},       {150, 70, nullptr},      {150, 49, nullptr}};
    for (const Click& c : clicks)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        trace.clear();
        const MessageDecision d = core.PreTranslateMessage({kWmRButtonUp, 0, c.x, c.y});
        if (c.edited)
        {
            EXPECT_EQ(static_cast<int>(MessageDecision::Handled), static_cast<int>(d));
            EXPECT_EQ((Trace{c.edited}), trace);
        }
        else
        {
            EXPECT_EQ(static_cast<int>(MessageDecision::PassOn), static_cast<int>(d));
            EXPECT_TRUE(trace.empty());
        }
    }
}

} // namespace
