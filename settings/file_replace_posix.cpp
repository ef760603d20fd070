// The native build's files: POSIX calls, used by the tests of the portable store.
#include "settings/file_replace.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncDirectoryOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Up to n bytes from the start of the file.
bool ReadHead(int fd, std::size_t n, std::string& head)
{
    head.assign(n, '\0');
    std::size_t done = 0;
    while (done < n)
    {
        ssize_t got = read(fd, &head[done], n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    head.resize(done);
    return true;
}

// Removes the temporary files of earlier replaces in dir that were cut short, where their name, size
// and head prove them the replace's own.
void RemoveOwnLeftovers(const std::string& dir, const std::string& target)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    unsigned nChecked = 0;
    std::size_t nBytesRead = 0;
    while (dirent* entry = readdir(d))
    {
        const std::string name = entry->d_name;
        if (!IsTemporaryFileName(name) || dir + name == target)
            continue;
        if (++nChecked > kLeftoverChecksPerReplace || nBytesRead > kLeftoverBytesPerReplace)
            break;
        const std::string full = dir + name;
        int fd = open(full.c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat st;
        std::string head;
        const bool bOwn = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          ReadHead(fd, kTemporaryNameHead, head) &&
                          IsOwnTemporaryFile(name, static_cast<std::uint64_t>(st.st_size), head);
        close(fd);
        nBytesRead += head.size();
        if (bOwn)
            unlink(full.c_str());
    }
    closedir(d);
}

// The file that path names in the end: a symbolic link followed to the file it points to (a link whose
// file is missing, to where that file would be), so that the replace writes there and the link stays.
std::string FinalPathOf(std::string path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), &link[0], link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return path;
        link.resize(static_cast<std::size_t>(n));
        path = link[0] == '/' ? link : DirectoryOf(path) + link;
    }
    return path;
}

} // namespace

FileReadResult ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    const FileReadResult result = ReadAllChunks(
        [fd](char* buffer, std::size_t size) -> long long
        {
            for (;;)
            {
                const ssize_t n = read(fd, buffer, size);
                if (n >= 0 || errno != EINTR)
                    return n;
            }
        },
        bytes);
    close(fd);
    return result;
}

bool ReplaceFileContents(const std::string& given, const std::string& bytes)
{
    const std::string path = FinalPathOf(given);
    mode_t mode = 0666;
    struct stat old;
    if (stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    RemoveOwnLeftovers(DirectoryOf(path), path);
    // A temporary file of our own, made where no file stood; any clash moves on to the next name.
    std::string temp;
    int fd = -1;
    for (unsigned n = 0; n < kTemporaryNameTries && fd < 0; ++n)
    {
        temp = TemporaryPathFor(path, bytes, n);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Its full size first, then the bytes from the start: its head proves a leftover its own.
    bool ok = ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && WriteAll(fd, bytes) &&
              fchmod(fd, mode) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
    {
        SyncDirectoryOf(path);
        return true;
    }
    unlink(temp.c_str());
    return false;
}
