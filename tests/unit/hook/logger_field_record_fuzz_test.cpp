// Records of any length and bytes must never make the parser crash or read past their end. Each
// input lives in a heap block of exactly its size, so AddressSanitizer sees any read beyond it.
#include "hook/logger_field_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace
{

std::string Rejoin(const LoggerFieldRecord& r)
{
    std::string s;
    for (int i = 0; i < kLoggerFieldCount; ++i)
        s += r.fields[i] + (i + 1 < kLoggerFieldCount ? "|" : "");
    return s;
}

void CheckOne(const std::string& input)
{
    std::unique_ptr<char[]> block(new char[input.size() ? input.size() : 1]);
    std::copy(input.begin(), input.end(), block.get());
    LoggerFieldRecord r = ParseLoggerFieldRecord(input.empty() ? nullptr : block.get(), input.size());

    for (int i = 0; i < kLoggerFieldCount; ++i)
        ASSERT_EQ(std::string::npos, r.fields[i].find('|'));
    // The fields are the input's own text up to the 13th bar, in order.
    std::size_t bars = 0, end = 0;
    while (end < input.size() && bars < static_cast<std::size_t>(kLoggerFieldCount))
        bars += input[end++] == '|';
    std::string prefix = input.substr(0, end);
    if (bars == static_cast<std::size_t>(kLoggerFieldCount))
        prefix.pop_back();
    std::string joined = Rejoin(r);
    ASSERT_EQ(prefix, joined.substr(0, prefix.size()));
    ASSERT_EQ(std::string::npos, joined.find_first_not_of('|', prefix.size()));
}

TEST(LoggerFieldRecordFuzz, RandomRecordsStayInBounds)
{
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> shape(0, 3);
    for (int round = 0; round < 20000; ++round)
    {
        std::size_t length = std::uniform_int_distribution<std::size_t>(0, round % 50 == 0 ? 4096 : 300)(rng);
        std::string input(length, '\0');
        int kind = shape(rng);
        for (char& c : input)
        {
            int b = byte(rng);
            if (kind == 0 && b == '|')
                b = 'x'; // no bar at all
            else if (kind == 1 && b % 5 == 0)
                b = '|'; // many fields
            c = static_cast<char>(b);
        }
        CheckOne(input);
        if (HasFatalFailure())
            return;
    }
}

TEST(LoggerFieldRecordFuzz, FormatterOutputAlwaysParsesBack)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 5000; ++round)
    {
        LoggerFieldValues v;
        for (std::string* s : {&v.call, &v.rst, &v.mode, &v.field4, &v.field5})
        {
            s->resize(std::uniform_int_distribution<std::size_t>(0, 200)(rng));
            for (char& c : *s)
                c = static_cast<char>(byte(rng));
        }
        v.keyCode = rng();
        v.shiftState = static_cast<std::int16_t>(rng());
        v.windowLeft = static_cast<int>(rng());
        std::string record = FormatLoggerFieldRecord(v, round % 2 ? 63 : 127);
        ASSERT_LE(record.size(), 31u + 15 + 15 + 63 + 127 + 13 * 12);
        CheckOne(record);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
