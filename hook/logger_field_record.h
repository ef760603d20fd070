// The text record the hook sends the main window for each reported logger key: 13 fields, each ended
// by "|". One formatter (used inside the logger's process) and one parser (used by the main program).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum LoggerField
{
    Call,
    Rst,
    Mode,
    Field4,
    Field5,
    CheckState,
    KeyCode,
    ShiftState,
    CtrlState,
    AltState,
    WindowLeft,
    WindowBottom,
    FocusCode
}; // fields 1..13 in record order
constexpr int kLoggerFieldCount = 13;

struct LoggerFieldRecord
{
    std::array<std::string, kLoggerFieldCount> fields; // CP932 bytes, no "|"
    const std::string& operator[](LoggerField f) const { return fields[f]; }
    std::string& operator[](LoggerField f) { return fields[f]; }
};

// Splits exactly `size` bytes (no terminator needed) at "|": each field is the text up to the next
// "|"; missing fields are empty; anything after the 13th "|" is ignored. Never reads past size.
LoggerFieldRecord ParseLoggerFieldRecord(const char* data, std::size_t size);

// A modifier field longer than one character means the key was down (its key state is negative).
inline bool IsLoggerModifierDown(const std::string& field)
{
    return field.size() > 1;
}

// Byte limits of the text fields (the box buffers less their terminator).
constexpr std::size_t kCallLimit = 31;
constexpr std::size_t kRstLimit = 15;
constexpr std::size_t kModeLimit = 15;
constexpr std::size_t kField4Limit = 63;
constexpr std::size_t kField5LimitLogger32 = 63;
constexpr std::size_t kField5LimitHamlog = 127;
// The longest record a watcher can format: the five texts at their limits, the check state ("%u"),
// key code and three modifier states ("%X", at most 8 digits each), three "%d" numbers with their
// signs, and the 13 separators. Anything longer did not come from the hook.
constexpr std::size_t kLoggerFieldRecordMax =
    kCallLimit + kRstLimit + kModeLimit + kField4Limit + kField5LimitHamlog + 10 + 4 * 8 + 3 * 11 + 13;

// What a watcher puts into one record.
struct LoggerFieldValues
{
    std::string call;
    std::string rst;
    std::string mode;
    std::string field4;
    std::string field5;
    unsigned checkState = 0;
    unsigned keyCode = 0;
    // Key states as the window system reports them (16 bits); the record shows them widened with
    // their sign, so a pressed key reads FFFFFF80 or FFFFFF81.
    std::int16_t shiftState = 0;
    std::int16_t ctrlState = 0;
    std::int16_t altState = 0;
    int windowLeft = 0;
    int windowBottom = 0;
    int focusCode = 0;
};

// Formats "%s|%s|%s|%s|%s|%u|%X|%X|%X|%X|%d|%d|%d|"; each text is first cut to its limit (Field5 to
// field5Limit) without splitting a double-byte character, and at any NUL byte.
std::string FormatLoggerFieldRecord(const LoggerFieldValues& values,
                                    std::size_t field5Limit = kField5LimitLogger32);

// A record whose call sign, report and mode are all empty carries nothing worth sending.
bool IsLoggerFieldRecordWorthSending(const std::string& record);

// The longest prefix of `text` of at most maxBytes bytes that ends on a character boundary: a
// double-byte character that would be cut is dropped whole. Stops at a NUL byte.
std::string CutCp932(const char* text, std::size_t size, std::size_t maxBytes);
inline std::string CutCp932(const std::string& text, std::size_t maxBytes)
{
    return CutCp932(text.data(), text.size(), maxBytes);
}
