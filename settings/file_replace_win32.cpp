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
    return ReadAllChunks(
        [&file](char* buffer, std::size_t size) -> long long
        {
            DWORD n = 0;
            return ReadFile(file.Get(), buffer, static_cast<DWORD>(size), &n, nullptr)
                       ? static_cast<long long>(n)
                       : -1;
        },
        bytes);
}

namespace
{

std::wstring DirectoryOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring Widen(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Temporary names are ASCII; any other name is not one.
bool Narrow(const wchar_t* name, std::string& ascii)
{
    ascii.clear();
    for (; *name; ++name)
    {
        if (*name >= 0x80)
            return false;
        ascii += static_cast<char>(*name);
    }
    return true;
}

// Up to n bytes from the start of the file.
bool ReadHead(HANDLE h, std::size_t n, std::string& head)
{
    head.assign(n, '\0');
    std::size_t done = 0;
    while (done < n)
    {
        DWORD got = 0;
        if (!ReadFile(h, &head[done], static_cast<DWORD>(n - done), &got, nullptr))
            return false;
        if (got == 0)
            break;
        done += got;
    }
    head.resize(done);
    return true;
}

// Removes the temporary files of earlier replaces in dir that were cut short (the program killed while
// it saved), where their name, size and head prove them the replace's own. A file that someone holds
// open (another save in progress) cannot be opened alone and is passed over.
void RemoveOwnLeftovers(const std::wstring& dir, const std::wstring& target)
{
    WIN32_FIND_DATAW found;
    HANDLE hFind = FindFirstFileW((dir + L"~ZL*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    unsigned nChecked = 0;
    std::size_t nBytesRead = 0;
    do
    {
        std::string name;
        if ((found.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
            !Narrow(found.cFileName, name) || !IsTemporaryFileName(name))
            continue;
        const std::wstring full = dir + found.cFileName;
        if (_wcsicmp(full.c_str(), target.c_str()) == 0)
            continue;
        if (++nChecked > kLeftoverChecksPerReplace || nBytesRead > kLeftoverBytesPerReplace)
            break;
        FileHandle file(CreateFileW(full.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file.IsValid())
            continue;
        LARGE_INTEGER size = {};
        std::string head;
        if (GetFileSizeEx(file.Get(), &size) && size.QuadPart >= 0 &&
            ReadHead(file.Get(), kTemporaryNameHead, head) &&
            IsOwnTemporaryFile(name, static_cast<std::uint64_t>(size.QuadPart), head))
        {
            // Deleted through the handle that read it: no other file can have taken its name meanwhile.
            FILE_DISPOSITION_INFO info = {TRUE};
            SetFileInformationByHandle(file.Get(), FileDispositionInfo, &info, sizeof info);
        }
        nBytesRead += head.size();
    } while (FindNextFileW(hFind, &found));
    FindClose(hFind);
}

// A temporary file of our own, created where no file stood: a clash with any existing file (an
// operator's file, another write of the same bytes in progress) moves on to the next name.
HANDLE CreateTemporaryFile(const std::wstring& path, const std::string& bytes, DWORD attributes,
                           std::wstring& temp)
{
    const std::wstring dir = DirectoryOf(path);
    for (unsigned n = 0; n < kTemporaryNameTries; ++n)
    {
        temp = dir + Widen(TemporaryNameFor(bytes.size(), bytes, n));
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

// The file that path names in the end: where path is a symbolic link (or reached through one), the
// file it points to, so that the replace puts the new file there and the link stays a link. Path
// itself when it names no file yet or the platform cannot tell.
std::wstring FinalPathOf(const std::wstring& path)
{
    FileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file.Get(), &final[0], static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= final.size())
    {
        final.assign(n + 1, L'\0');
        n = GetFinalPathNameByHandleW(file.Get(), &final[0], static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (n == 0 || n >= final.size())
        return path;
    final.resize(n);
    // The same file under its full name: the path as given serves as before.
    wchar_t full[MAX_PATH];
    const DWORD nFull = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    if (nFull > 0 && nFull < MAX_PATH)
    {
        const std::wstring plain = final.compare(0, 8, L"\\\\?\\UNC\\") == 0 ? L"\\" + final.substr(7)
                                   : final.compare(0, 4, L"\\\\?\\") == 0    ? final.substr(4)
                                                                             : final;
        if (_wcsicmp(plain.c_str(), full) == 0)
            return path;
    }
    return final;
}

} // namespace

bool ReplaceFileContents(const std::wstring& given, const std::string& bytes)
{
    const std::wstring path = FinalPathOf(given);
    // A file the operator made read-only stays as it is (a replace would not ask).
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    // The new file takes the place of the old one: an operator's hidden or system mark goes with it.
    DWORD kept = FILE_ATTRIBUTE_NORMAL;
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    RemoveOwnLeftovers(DirectoryOf(path), path);
    std::wstring temp;
    FileHandle file(CreateTemporaryFile(path, bytes, kept, temp));
    if (!file.IsValid())
        return false;
    // Its full size first, then the bytes from the start: its head proves a leftover its own.
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(bytes.size());
    LARGE_INTEGER start = {};
    bool ok = SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()) &&
              SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) && WriteAll(file.Get(), bytes) &&
              FlushFileBuffers(file.Get());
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
