// The byte-level rules of the settings file, the same as the platform's private-profile reader:
// which bytes are blanks, how names compare, how a stored value is cleaned up when read, how a number
// is read, and the letter encoding of binary values. Text is code page 932 bytes throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The most bytes of a value that a read gives (a 4,096-byte buffer with its terminating zero).
constexpr std::size_t kProfileTextMax = 4095;
// The most characters of a value that the platform reads as a number.
constexpr std::size_t kProfileNumberMax = 29;

// Blanks dropped around names and values: space, tab, vertical tab, form feed and the old end-of-file
// mark Ctrl+Z.
bool IsProfileBlank(unsigned char c);
// Length in bytes (1 or 2) of the character that starts at text[pos].
std::size_t Cp932CharLength(const std::string& text, std::size_t pos);

// Blanks removed at both ends.
std::string TrimProfileBlanks(const std::string& text);
// A name as the reader compares it: cut at a zero byte, blanks (and line breaks) removed at both ends.
std::string ProfileName(const std::string& name);
// Names compare without regard to the case of the ASCII letters; double-byte characters exactly.
bool ProfileNamesEqual(const std::string& a, const std::string& b);

// The text a read gives for a stored value (the part after "="): blanks removed at both ends, cut at a
// zero byte, one pair of matching enclosing quotes (" or ') removed.
std::string CleanStoredValue(const std::string& stored);
// The text a read gives when the key is missing: trailing spaces dropped (one character is always
// kept), then one pair of matching enclosing quotes removed.
std::string CleanDefaultText(const std::string& def);
// At most nMax bytes, never ending inside a double-byte character.
std::string TruncateProfileText(const std::string& text, std::size_t nMax);

// A number as the platform reads it from a value: the default when the text is empty; otherwise the
// first 29 characters, leading control characters and spaces skipped, an optional sign, a "0x", "0o" or
// "0b" prefix choosing hexadecimal, octal or binary, then digits up to the first that does not belong.
// No digits at all gives 0. A number outside the range of int gives the default (the platform would
// wrap it modulo 2^32: "99999999999" would become 1215752191).
int ParseProfileInt(const std::string& text, int nDefault);

// The text a value is written as: cut at a zero byte, and every line break (CR LF, CR or LF) turned into
// one space, so that no value can start a new line, key or section in the file.
std::string SanitizeValueForWrite(const std::string& value);

// Binary values: each byte as two letters, "A" plus its low nibble, then "A" plus its high nibble.
std::string EncodeProfileBytes(const std::vector<std::uint8_t>& bytes);
// Nothing unless the text has an even length and only letters "A" to "P".
std::optional<std::vector<std::uint8_t>> DecodeProfileBytes(const std::string& text);
