// Whole-file reading and the safe replace of a file, the one piece of the settings store that differs
// between platforms (file_replace_win32.cpp, file_replace_posix.cpp).
#pragma once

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

// Writes bytes to a temporary file of its own in the same directory, forces it to the disk, then puts it
// in place of path in one step. On any failure (full disk, no rights, the file held open by another
// program) the old file is left whole and the temporary file removed; false is returned. No file the
// replace did not create itself is ever removed or overwritten.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
#ifdef _WIN32
// The same with a path of any characters (a log's name need not fit the ANSI code page).
bool ReplaceFileContents(const std::wstring& path, const std::string& bytes);
#endif

// How many names the replace tries for its temporary file before it gives up.
constexpr unsigned kTemporaryNameTries = 100;

// The nth name tried for the temporary file beside path: "~ZL0000.tmp", "~ZL0001.tmp", ... in path's
// directory. The file is created only where no file of that name exists, so a name left by a crash, or
// an operator's file that happens to bear it, is passed over rather than replaced; a name this short
// keeps the path within what the caller checked for "ZelkL32.ini".
std::string TemporaryPathFor(const std::string& path, unsigned nTry);
