// Whole-file reading and the safe replace of a file, the one piece of the settings store that differs
// between platforms (file_replace_win32.cpp, file_replace_posix.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class FileReadResult
{
    Ok,      // bytes hold the whole file
    Missing, // there is no such file (a first start)
    Failed,  // it exists but could not be read: writers must not replace it
};

// A settings file is a few kilobytes; anything larger than this is not read at all (and so never
// replaced), rather than exhausting the memory.
constexpr std::size_t kMaxFileBytes = 16u << 20;

FileReadResult ReadWholeFile(const std::string& path, std::string& bytes);
// The reading loop of both platforms: readSome fills the buffer it is given and answers how many bytes
// it read, 0 at the end of the file, -1 on an error. Ok with the whole file in bytes; Failed (bytes
// empty) on an error or past kMaxFileBytes.
FileReadResult ReadAllChunks(const std::function<long long(char*, std::size_t)>& readSome,
                             std::string& bytes);

// Writes bytes to a temporary file of its own in the same directory, forces it to the disk, then puts it
// in place of path in one step. On any failure (full disk, no rights, the file held open by another
// program) the old file is left whole and the temporary file removed; false is returned. First it
// removes the leftovers of earlier replaces in that directory that were cut short (a killed process),
// those it can prove its own; no other file is ever removed or overwritten.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
#ifdef _WIN32
// The same with a path of any characters (a log's name need not fit the ANSI code page).
bool ReplaceFileContents(const std::wstring& path, const std::string& bytes);
#endif

// How many names the replace tries for its temporary file before it gives up: only files it cannot
// prove its own (or a write of the same bytes in progress) take a name.
constexpr unsigned kTemporaryNameTries = 100;

// The temporary file's name is drawn from what it will hold: "~ZL" and eight hexadecimal digits of a
// hash of the new contents' size, their first kTemporaryNameHead bytes and the try. The file is given
// its full size before anything is written and the head goes first, so a leftover of a save that was
// killed can be proved the program's own from its name, size and head alone, and removed; an
// operator's file of such a name whose bytes do not give that name is never touched. No folder can
// run out of such names. Eleven characters, as many as "ZelkL32.ini": the caller's check of the
// settings path's length holds for the temporary path too.
constexpr std::size_t kTemporaryNameHead = 65536;
constexpr std::size_t kTemporaryNameLength = 11;
std::string TemporaryNameFor(std::uint64_t nSize, const std::string& head, unsigned nTry);
// The nth name tried for the temporary file that is to hold bytes, in path's directory.
std::string TemporaryPathFor(const std::string& path, const std::string& bytes, unsigned nTry);
// "~ZL" and eight hexadecimal digits (upper case), nothing else.
bool IsTemporaryFileName(const std::string& name);
// True when a file of that name, nSize bytes long and beginning with head (its first
// kTemporaryNameHead bytes, or all of it), is a temporary file of the replace.
bool IsOwnTemporaryFile(const std::string& name, std::uint64_t nSize, const std::string& head);
// Files of such names looked at in one replace, and the bytes read from them: a folder stuffed with
// them cannot slow a save much.
constexpr unsigned kLeftoverChecksPerReplace = 1000;
constexpr std::size_t kLeftoverBytesPerReplace = 8u << 20;
