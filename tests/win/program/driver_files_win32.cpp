// The driver's texts, clocks and waits, folders and files, and the keyed log.
#include "tests/win/program/program_driver_win32.h"

#include <cstdio>

namespace drive
{

namespace
{
// The output size is asked for first with a null buffer. Empty input returns early because a
// zero-length conversion reports 0.
std::string Narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                        nullptr);
    return out;
}

std::wstring Widen(const std::string& text, UINT codePage)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// Deletes depth-first, resetting attributes first so read-only entries can be removed. Failures
// are ignored, and a missing dir does nothing.
void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(Join(dir, L"*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = Join(dir, name);
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    RemoveDirectoryW(dir.c_str());
}

// The search starts at index 3, after "C:\", so the drive root is never created. Example "C:\a\b":
// it creates "C:\a", then the whole path when find returns npos. Failures for folders that already
// exist are ignored.
void MakeDirs(const std::wstring& dir)
{
    for (std::size_t pos = 3; pos != std::wstring::npos && pos < dir.size(); ++pos)
    {
        pos = dir.find(L'\\', pos);
        CreateDirectoryW(dir.substr(0, pos).c_str(), nullptr);
        if (pos == std::wstring::npos)
            break;
    }
}
} // namespace

std::string Utf8(const std::wstring& text)
{
    return Narrow(text, CP_UTF8);
}

std::wstring Wide(const std::string& utf8)
{
    return Widen(utf8, CP_UTF8);
}

std::string Cp932(const std::wstring& text)
{
    return Narrow(text, 932);
}

// Milliseconds from the performance counter, from no fixed origin; the frequency is read once, on
// the first call.
double NowMs()
{
    static LARGE_INTEGER s_freq = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart * 1000.0 / s_freq.QuadPart;
}

// Polls every 20 ms and asks one last time at the deadline, so a condition met during the final
// sleep still counts. The unsigned subtraction survives tick-count wraparound.
bool WaitFor(const std::function<bool()>& pred, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (pred())
            return true;
        if (GetTickCount() - start >= ms)
            return pred();
        Sleep(20);
    }
}

// Like WaitFor, but dispatches this thread's messages before each check, so its own windows keep
// working while it waits.
bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (done())
            return true;
        if (GetTickCount() - start >= ms)
            return done();
        // Short waits: the condition may also change in another process, which posts us nothing.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
    }
}

// Keeps this thread's messages flowing for ms.
void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

// Under Wine, maps a Unix path (leading '/') to a DOS path; other paths pass through unchanged.
// The Wine export is looked up at run time, with a fallback when it is absent.
std::wstring DosPath(const std::wstring& path)
{
    if (path.empty() || path[0] != L'/')
        return path;
    using DosName = WCHAR*(CDECL*)(LPCSTR);
    auto toDos = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    const std::string unixPath = Utf8(path);
    std::wstring dos;
    if (WCHAR* p = toDos ? toDos(unixPath.c_str()) : nullptr)
    {
        dos = p;
        // The string the Wine function returns is freed on the process heap.
        HeapFree(GetProcessHeap(), 0, p);
    }
    else
    {
        // Wine's default mapping: drive Z: is the root of the Unix tree.
        dos = L"Z:" + path;
        for (wchar_t& c : dos)
        {
            if (c == L'/')
                c = L'\\';
        }
    }
    // Trailing backslashes are dropped, but a drive root such as "Z:\" keeps its three characters.
    while (dos.size() > 3 && dos.back() == L'\\')
        dos.pop_back();
    return dos;
}

std::wstring BuildDir()
{
    // Computed once and cached; the build-time string is taken as UTF-8.
    static const std::wstring s_dir = DosPath(Wide(ZELK_BUILD_DIR));
    return s_dir;
}

std::wstring Join(const std::wstring& dir, const std::wstring& name)
{
    // Adds a backslash only when dir lacks one; an empty dir yields name alone.
    return dir.empty() || dir.back() == L'\\' ? dir + name : dir + L"\\" + name;
}

std::wstring FreshDir(const std::wstring& area, const std::wstring& name)
{
    return FreshFolder(Join(Join(BuildDir(), area), name));
}

std::wstring FreshFolder(const std::wstring& dir)
{
    // Whatever was at dir is deleted first, so the folder returned is always empty.
    RemoveTree(dir);
    MakeDirs(dir);
    return dir;
}

std::wstring ExeDir()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    // Strips the file name after the last slash of either kind.
    dir.erase(dir.find_last_of(L"\\/"));
    return dir;
}

std::wstring FreshWorkDir(const std::wstring& name)
{
    return FreshFolder(Join(Join(ExeDir(), L"work"), name));
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    // Creates or truncates the file and writes it in one call; returns true only when every byte
    // was written.
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

bool ReadBytes(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    // The emulated keyer keeps its log open for writing while it is read here.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    DWORD n = 0;
    // Reads in 64 KiB chunks until end of file or the first failed read; the result is true once
    // the file opened.
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    CloseHandle(h);
    return true;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CopyInto(const std::wstring& dir, const std::wstring& name, const std::wstring& toDir)
{
    return CopyFileW(Join(dir, name).c_str(), Join(toDir, name).c_str(), FALSE) != 0;
}

std::string IniText(const std::wstring& path, const char* section, const char* key, const char* def)
{
    // The ANSI API needs a narrow path, converted with the ANSI code page. Values longer than 4095
    // characters are cut.
    const std::string file = Narrow(path, CP_ACP);
    char buffer[4096] = {};
    GetPrivateProfileStringA(section, key, def, buffer, sizeof buffer, file.c_str());
    return buffer;
}

bool IniHas(const std::wstring& path, const char* section, const char* key)
{
    // The default "\x01" tells a missing key from one present with an empty value, which reads ""
    // and counts as present.
    return IniText(path, section, key, "\x01") != "\x01";
}

std::vector<KeyedLine> KeyedLog(const std::wstring& path)
{
    std::string text;
    ReadBytes(path, text);
    return ParseKeyedLog(text);
}

// First waits until at least n lines exist. Then, when quietMs is set, waits until no new line has
// come for quietMs. Each phase is bounded by ms, so this can take up to 2 * ms, and it returns the
// last lines read even if there are fewer than n.
std::vector<KeyedLine> WaitKeyedLog(const std::wstring& path, std::size_t n, DWORD ms, DWORD quietMs,
                                    WaitFunction wait)
{
    std::vector<KeyedLine> lines;
    wait(
        [&]
        {
            lines = KeyedLog(path);
            return lines.size() >= n;
        },
        ms);
    if (quietMs == 0)
        return lines;
    std::size_t nSeen = lines.size();
    DWORD quietSince = GetTickCount();
    wait(
        [&]
        {
            lines = KeyedLog(path);
            if (lines.size() != nSeen)
            {
                nSeen = lines.size();
                quietSince = GetTickCount();
            }
            return GetTickCount() - quietSince >= quietMs;
        },
        ms);
    return lines;
}

} // namespace drive
