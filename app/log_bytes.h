// The log file's bytes kept beside the text the log view shows, so that a log opened and saved comes back
// byte for byte: the parts of the text that were not changed are written with the bytes they were read
// from. This covers the characters code page 932 has two codes for (ED40 and FA5C read as one character,
// written back as the code the file had) and bytes the view cannot hold (a NUL, a lead byte without its
// trail byte), which the view shows as the stand-in "･", one for each byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The largest log in bytes of code page 932: a larger file is not opened, so the log never grows past it.
constexpr std::size_t kLogByteLimit = 1048575;

// Shown in the view for each byte it cannot hold (half-width middle dot, one byte in code page 932).
constexpr wchar_t kOddByteStandIn = L'\xFF65';

class LogBytes
{
public:
    // Decodes bytes strictly: false when any of them is not a character of code page 932. Each
    // character gives one UTF-16 unit.
    using Decode = std::function<bool(std::string_view bytes, std::wstring& text)>;
    // Encodes text into code page 932.
    using Encode = std::function<std::string(std::wstring_view text)>;

    // The file's bytes (as read, or as just written) and the text the view is to show for them.
    void Load(std::string bytes, const Decode& decode);
    void Clear();

    const std::wstring& Text() const { return m_text; }
    const std::string& Bytes() const { return m_bytes; }
    // How many bytes of the file the view shows as stand-ins.
    std::size_t OddBytes() const { return m_odd.size(); }

    // The bytes to write for the view's text: the file's bytes where text agrees with the text as read,
    // at its start and at its end; what lies between encoded. bLosesOdd tells whether a byte the view
    // could not hold lies in what is encoded afresh, or would join a byte next to it into another
    // character, and so would not come back as it was.
    std::string BytesFor(std::wstring_view text, const Encode& encode, bool& bLosesOdd) const;

private:
    std::string m_bytes;
    std::wstring m_text;
    std::vector<std::size_t> m_offsets; // the byte offset of each character of m_text, then the size
    std::vector<std::size_t> m_odd;     // the characters of m_text that stand in for a byte
};

// The length of the longest start of text whose bytes (as bytesOf counts them) fit into room, without
// parting a CR from its LF or the halves of a surrogate pair.
std::size_t FittingPrefix(std::wstring_view text, std::size_t room,
                          const std::function<std::size_t(std::wstring_view)>& bytesOf);
