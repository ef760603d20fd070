// The count of the program's modal windows and the choice of the one brought forward.
#include "app/shell_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(ModalGuard, NestedWindowsHoldUntilTheLastEnds)
{
    ModalGuard guard;
    EXPECT_FALSE(guard.IsOpen());
    guard.Enter(); // the print dialog
    guard.Enter(); // its message that no printer is installed
    EXPECT_TRUE(guard.IsOpen());
    // The print dialog ended by a posted command: its message is still open.
    EXPECT_FALSE(guard.Leave());
    EXPECT_TRUE(guard.IsOpen());
    EXPECT_EQ(1, guard.Depth());
    EXPECT_TRUE(guard.Leave());
    EXPECT_FALSE(guard.IsOpen());
}

TEST(ModalGuard, AnEndWithoutABeginningChangesNothing)
{
    ModalGuard guard;
    EXPECT_FALSE(guard.Leave());
    EXPECT_EQ(0, guard.Depth());
    guard.Enter();
    EXPECT_TRUE(guard.Leave());
    EXPECT_FALSE(guard.Leave());
    EXPECT_FALSE(guard.IsOpen());
}

TEST(ModalGuard, DialogBroughtForward)
{
    using F = OpenDialogFacts;
    const struct
    {
        const char* name;
        std::vector<OpenDialogFacts> dialogs;
        int nIndex;
        bool bShow;
    } cases[] = {
        {"none", {}, -1, false},
        {"one shown", {F{true, true}}, 0, false},
        // The print dialog, still hidden in its start, under its own message.
        {"the message over a hidden dialog", {F{false, false}, F{true, true}}, 1, false},
        {"the message listed first", {F{true, true}, F{false, false}}, 0, false},
        // An about box the platform shows only once the message queue runs empty.
        {"one not shown yet", {F{false, true}}, 0, true},
        {"the options sheet under its own message", {F{true, false}, F{true, true}}, 1, false},
        {"a shown one over a hidden one", {F{false, true}, F{true, true}}, 1, false},
        {"only disabled ones", {F{false, false}, F{true, false}}, 1, false},
        // Hidden and disabled: a dialog ended under its own message, never shown again.
        {"only hidden disabled ones", {F{false, false}}, 0, false},
    };
    for (const auto& c : cases)
    {
        const DialogToRaise pick = PickDialogToRaise(c.dialogs);
        EXPECT_EQ(c.nIndex, pick.nIndex) << c.name;
        EXPECT_EQ(c.bShow, pick.bShow) << c.name;
    }
}

} // namespace
