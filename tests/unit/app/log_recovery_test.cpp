// The recovery file of a log the end of the session left unsaved: beside the settings file, and never
// written over a log kept earlier that was not taken back.
#include "app/log_recovery.h"

#include <gtest/gtest.h>

namespace
{

TEST(LogRecovery, LivesBesideTheSettingsFile)
{
    EXPECT_EQ("C:\\ZelkL32\\ZelkL32.rcv", RecoveryPathFor("C:\\ZelkL32\\ZelkL32.ini"));
    EXPECT_EQ("/home/op/ZelkL32.rcv", RecoveryPathFor("/home/op/ZelkL32.ini"));
    EXPECT_EQ("ZelkL32.rcv", RecoveryPathFor("ZelkL32.ini"));
    // As long as the settings file's path: what fits one fits the other.
    EXPECT_EQ(std::string("C:\\a\\ZelkL32.ini").size(), RecoveryPathFor("C:\\a\\ZelkL32.ini").size());
}

struct AddCase
{
    const char* earlier;
    const char* log;
    const char* kept;
};

TEST(LogRecovery, AnEarlierLogStaysBeforeTheNewOne)
{
    const AddCase cases[] = {
        {"", "CQ DE JA1ABC", "CQ DE JA1ABC"}, {"5NN TU", "CQ DE JA1ABC", "5NN TU\r\nCQ DE JA1ABC"},
        {"5NN TU\r\n", "CQ", "5NN TU\r\nCQ"}, {"5NN TU\r", "CQ", "5NN TU\r\r\nCQ"},
        {"\x82", "XY", "\x82\r\nXY"},
    };
    for (const AddCase& c : cases)
    {
        SCOPED_TRACE(c.earlier);
        EXPECT_EQ(c.kept, RecoveryBytes(c.earlier, c.log));
    }
}

} // namespace
