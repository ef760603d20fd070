#include "hook/logger_field_record.h"

#include "common/cp932_bytes.h"

#include <cstdio>
#include <cstring>

LoggerFieldRecord ParseLoggerFieldRecord(const char* data, std::size_t size)
{
    LoggerFieldRecord record;
    if (data == nullptr)
        return record;
    std::size_t start = 0;
    for (int field = 0; field < kLoggerFieldCount && start < size; ++field)
    {
        const void* bar = std::memchr(data + start, '|', size - start);
        std::size_t end = bar ? static_cast<std::size_t>(static_cast<const char*>(bar) - data) : size;
        record.fields[field].assign(data + start, end - start);
        if (!bar)
            break;
        start = end + 1;
    }
    return record;
}

std::string CutCp932(const char* text, std::size_t size, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < size && text[i] != '\0')
    {
        std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (width == 2 && (i + 1 >= size || text[i + 1] == '\0'))
            break; // a lead byte without its trail byte is not a character
        if (i + width > maxBytes)
            break;
        i += width;
    }
    return std::string(text, i);
}

std::string FormatLoggerFieldRecord(const LoggerFieldValues& v, std::size_t field5Limit)
{
    const std::string call = CutCp932(v.call, kCallLimit);
    const std::string rst = CutCp932(v.rst, kRstLimit);
    const std::string mode = CutCp932(v.mode, kModeLimit);
    const std::string field4 = CutCp932(v.field4, kField4Limit);
    const std::string field5 = CutCp932(v.field5, field5Limit);
    // Texts are bounded above, numbers take at most 11 characters each.
    std::string out(call.size() + rst.size() + mode.size() + field4.size() + field5.size() + 13 * 12 + 1,
                    '\0');
    int n = std::snprintf(&out[0], out.size(), "%s|%s|%s|%s|%s|%u|%X|%X|%X|%X|%d|%d|%d|", call.c_str(),
                          rst.c_str(), mode.c_str(), field4.c_str(), field5.c_str(), v.checkState, v.keyCode,
                          static_cast<unsigned>(static_cast<std::int32_t>(v.shiftState)),
                          static_cast<unsigned>(static_cast<std::int32_t>(v.ctrlState)),
                          static_cast<unsigned>(static_cast<std::int32_t>(v.altState)), v.windowLeft,
                          v.windowBottom, v.focusCode);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

bool IsLoggerFieldRecordWorthSending(const std::string& record)
{
    return record.compare(0, 3, "|||") != 0;
}
