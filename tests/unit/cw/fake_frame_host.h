// A main window for tests of the CW core: holds the log text, the Fn captions, the CW bar's text,
// timers and key states, and records every action into a trace ("log+CQ ", "show(0,8)", "kill(1)").
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "cw/cp932_text.h"
#include "cw/frame_host.h"
#include "cw/frame_state.h"

class FakeFrameHost : public FrameHost
{
public:
    FakeFrameHost(FrameState& state, std::vector<std::string>& trace) : m_state(state), trace(trace)
    {
        FillCaptions(state.ShownBank());
    }

    void AppendLog(const std::string& text) override
    {
        logText += text;
        trace.push_back("log+" + text);
    }
    std::string GetLogText() override { return logText; }
    void SetLogText(const std::string& text) override
    {
        logText = text;
        trace.push_back("log=" + text);
    }
    void ReplaceInLog(const std::string& tag, const std::string& value) override
    {
        const std::string replaced = ReplaceAllCp932(logText, tag, value);
        // Like the window, a replace that finds nothing changes nothing.
        if (replaced != logText)
        {
            logText = replaced;
            trace.push_back("log=" + replaced);
        }
    }
    void MoveLogCaretToEnd() override { trace.push_back("caret"); }
    bool IsLogViewFocused() override { return logFocused; }
    bool LogTakesTypedCharacter() override { return logTakes; }

    std::string GetFnCaption(int nId) override
    {
        const int i = nId - kFirstFnButton;
        return i >= 0 && i < kFnButtonCount ? captions[i] : std::string();
    }
    void ShowBank(int nBank, int nButtons) override
    {
        trace.push_back("show(" + std::to_string(nBank) + "," + std::to_string(nButtons) + ")");
        if (nBank <= 1)
            FillCaptions(nBank);
        shownBank = nBank;
        shownButtons = nButtons;
    }
    void EditMemory(int nId) override { trace.push_back("edit(" + std::to_string(nId) + ")"); }
    bool GetFnButtonRect(int nId, ScreenRect& rect) override
    {
        const int i = nId - kFirstFnButton;
        // Side by side, 60 pixels each from x = 100, y 50..70.
        rect = {100 + 60 * i, 50, 100 + 60 * (i + 1), 70};
        return true;
    }

    std::string GetCwBarText() override { return cwBarText; }
    void ClearCwBarText() override
    {
        cwBarText.clear();
        trace.push_back("cwclear");
    }
    bool IsCwBarTextFocused() override { return cwBarFocused; }

    void SetTimer(unsigned nId, unsigned nMilliseconds) override
    {
        timers[nId] = nMilliseconds;
        trace.push_back("set(" + std::to_string(nId) + "," + std::to_string(nMilliseconds) + ")");
    }
    void KillTimer(unsigned nId) override
    {
        timers.erase(nId);
        trace.push_back("kill(" + std::to_string(nId) + ")");
    }
    bool TimerRunning(unsigned nId) const { return timers.count(nId) != 0; }

    bool IsShiftDown() override { return shift; }
    bool IsCtrlDown() override { return ctrl; }
    bool IsAltDown() override { return alt; }
    bool IsKanaLockOn() override { return kanaLock; }
    void PressKanaKey() override
    {
        kanaLock = !kanaLock;
        trace.push_back("kana");
    }

    CqMachineState GetCqMachineState() override { return cqMachine; }

    void CheckLoggerFormBox(std::uintptr_t hForm, bool bChecked) override
    {
        trace.push_back("check(" + std::to_string(hForm) + "," + (bChecked ? "1" : "0") + ")");
    }
    void PostNullToMainWindow() override { trace.push_back("null"); }
    LocalTime GetLocalTime() override { return now; }

    std::string logText;
    std::array<std::string, kFnButtonCount> captions;
    int shownBank = -1;
    int shownButtons = 0;
    std::string cwBarText;
    bool cwBarFocused = false;
    bool logFocused = false;
    bool logTakes = true;
    std::map<unsigned, unsigned> timers;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool kanaLock = false;
    CqMachineState cqMachine = CqMachineState::Absent;
    LocalTime now;

private:
    void FillCaptions(int nBank)
    {
        for (int i = 0; i < kFnButtonCount; ++i)
            captions[i] = m_state.Bank(nBank)[i];
    }

    FrameState& m_state;

public:
    std::vector<std::string>& trace;
};
