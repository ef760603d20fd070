// The Windows files: the temporary file is flushed to the disk before it replaces the settings file,
// and the replace itself is written through, so a crash at any moment leaves one whole file.
#include "app/file_replace.h"

#include <windows.h>

namespace
{

// Closes the handle on every path out.
class FileHandle
{
public:
    explicit FileHandle(HANDLE h) : m_h(h) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE; }
    bool Close()
    {
        bool ok = true;
        if (IsValid())
            ok = CloseHandle(m_h) != FALSE;
        m_h = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_h;
};

bool WriteAll(HANDLE h, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const std::size_t chunk = bytes.size() - done < 1u << 20 ? bytes.size() - done : 1u << 20;
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(chunk), &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

FileReadResult ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
    {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileReadResult::Missing
                                                                              : FileReadResult::Failed;
    }
    char buffer[65536];
    for (;;)
    {
        DWORD n = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &n, nullptr))
        {
            bytes.clear();
            return FileReadResult::Failed;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        if (bytes.size() > kMaxFileBytes)
        {
            bytes.clear();
            return FileReadResult::Failed;
        }
    }
    return FileReadResult::Ok;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes)
{
    // A settings file the operator made read-only stays as it is (a replace would not ask).
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    // The new file takes the place of the old one: an operator's hidden or system mark goes with it.
    DWORD kept = FILE_ATTRIBUTE_NORMAL;
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const std::string temp = TemporaryPathFor(path);
    // A leftover of a crash, perhaps read-only or hidden, would make CREATE_ALWAYS fail.
    SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temp.c_str());
    FileHandle file(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, kept, nullptr));
    if (!file.IsValid())
        return false;
    bool ok = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    ok = file.Close() && ok;
    if (ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temp.c_str());
    return false;
}
