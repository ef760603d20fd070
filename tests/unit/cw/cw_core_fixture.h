// The CW core over a fake window and a fake keyer, with one trace of everything both were asked.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cw/cw_core.h"
#include "fake_frame_host.h"
#include "fake_keyer.h"

// Twelve memories named prefix1 .. prefix12, so a test can tell which bank and button was read.
inline MemoryBank NumberedBank(const std::string& prefix)
{
    MemoryBank bank;
    for (int i = 0; i < kMemoriesPerBank; ++i)
        bank[i] = prefix + std::to_string(i + 1);
    return bank;
}

class CwCoreTest : public ::testing::Test
{
protected:
    CwCoreTest() : host(state, trace), keyer(trace), api(keyer.Api()), core(state, host, api)
    {
        state.m_nKeyerId = 7;
    }

    // Memory texts of both banks and the captions of the shown one.
    void SetMemories(const MemoryBank& bankA, const MemoryBank& bankB)
    {
        state.m_strMemA = bankA;
        state.m_strMemB = bankB;
        host.captions = state.Bank(state.ShownBank());
    }
    // One memory of the shown bank, as the memory editor leaves it.
    void SetCaption(int nId, const std::string& text)
    {
        host.captions[nId - kFirstFnButton] = text;
        state.Bank(state.ShownBank())[nId - kFirstFnButton] = text;
    }
    std::vector<std::string> TakeTrace()
    {
        std::vector<std::string> t;
        t.swap(trace);
        return t;
    }

    std::vector<std::string> trace;
    FrameState state;
    FakeFrameHost host;
    FakeKeyer keyer;
    KeyerApi api;
    CwCore core;
};
