// The Windows files: the temporary file is flushed to the disk before it replaces the settings file,
// and the replace itself is written through, so a crash at any moment leaves one whole file.
#include "settings/file_replace.h"

#include <windows.h>

#include <cwchar>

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

namespace
{

// The temporary file's name tried at nTry, beside path (wide, so that a directory whose CP932 name
// ends in byte 5C is not cut there).
std::wstring TemporaryPathWide(const std::wstring& path, unsigned nTry)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring temp = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    wchar_t name[16];
    swprintf(name, 16, L"~ZL%04X.tmp", nTry & 0xFFFFu);
    return temp + name;
}

// A temporary file of our own, created where no file stood: a clash with any existing file (a leftover,
// an operator's file, another instance's write in progress) moves on to the next name.
HANDLE CreateTemporaryFile(const std::wstring& path, DWORD attributes, std::wstring& temp)
{
    for (unsigned n = 0; n < kTemporaryNameTries; ++n)
    {
        temp = TemporaryPathWide(path, n);
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        const DWORD error = GetLastError();
        // A folder of that name answers "access denied"; anything else (no rights, no such folder) ends it.
        const bool bTaken =
            error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
            (error == ERROR_ACCESS_DENIED && GetFileAttributesW(temp.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!bTaken)
            break;
    }
    temp.clear();
    return INVALID_HANDLE_VALUE;
}

} // namespace

bool ReplaceFileContents(const std::wstring& path, const std::string& bytes)
{
    // A file the operator made read-only stays as it is (a replace would not ask).
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    // The new file takes the place of the old one: an operator's hidden or system mark goes with it.
    DWORD kept = FILE_ATTRIBUTE_NORMAL;
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    std::wstring temp;
    FileHandle file(CreateTemporaryFile(path, kept, temp));
    if (!file.IsValid())
        return false;
    bool ok = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    ok = file.Close() && ok;
    if (ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Only the file made above: it is ours.
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temp.c_str());
    return false;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (path.empty() || n <= 0)
        return false;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    return ReplaceFileContents(wide, bytes);
}
