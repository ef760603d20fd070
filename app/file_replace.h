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

// Writes bytes to a temporary file in the same directory, forces it to the disk, then puts it in place
// of path in one step. On any failure (full disk, no rights, the file held open by another program) the
// old file is left whole and the temporary file removed; false is returned.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// The temporary file beside path: the same name with its last character changed, so that its path is
// never longer than the one the caller already checked.
std::string TemporaryPathFor(const std::string& path);
