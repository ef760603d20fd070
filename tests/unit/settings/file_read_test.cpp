// The reading loop both platforms share: a file read in pieces comes back whole, and a read error or a
// file past the size limit gives nothing, so no writer replaces a file that was not read.
#include "settings/file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// Hands out `total` bytes of 'x' in pieces of at most `piece`, then the end; -1 once `failAt` bytes
// have been handed out (when failAt is set).
struct FakeFile
{
    std::size_t total, piece, failAt;
    std::size_t given = 0;

    long long operator()(char* buffer, std::size_t size)
    {
        if (failAt && given >= failAt)
            return -1;
        const std::size_t n = std::min({piece, size, total - given});
        std::memset(buffer, 'x', n);
        given += n;
        return static_cast<long long>(n);
    }
};

TEST(ReadAllChunks, WholeFilesUpToTheLimitAndNothingOnAnErrorOrBeyond)
{
    const struct
    {
        const char* name;
        FakeFile file;
        FileReadResult expected;
        std::size_t size;
    } cases[] = {
        {"empty", {0, 100, 0}, FileReadResult::Ok, 0},
        {"short pieces", {1000, 7, 0}, FileReadResult::Ok, 1000},
        {"exactly the limit", {kMaxFileBytes, 1 << 20, 0}, FileReadResult::Ok, kMaxFileBytes},
        {"one byte past the limit", {kMaxFileBytes + 1, 1 << 20, 0}, FileReadResult::Failed, 0},
        {"an error after some bytes", {5000, 1000, 3000}, FileReadResult::Failed, 0},
    };
    for (auto c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes = "left from before";
        EXPECT_EQ(c.expected, ReadAllChunks(c.file, bytes));
        EXPECT_EQ(c.size, bytes.size());
        EXPECT_EQ(std::string::npos, bytes.find_first_not_of('x'));
    }
}

} // namespace
