/*
 * Carries the log between CP932 files and the view: ReadLogFile takes a file's bytes whole, m_file
 * keeps them with the strict decoder so bytes that do not decode survive, and a save turns the
 * view's text back into bytes through m_file before the file is replaced. The new, open and
 * recent-file commands go through SaveModified first. A successful open or save reloads m_file
 * from the bytes on disk, so the next save compares against the file as it now is. SetPath keeps
 * the title and the recent-file list in step with the path.
 */
#include "app/win/log/log_document.h"

#include "app/log_recovery.h"
#include "app/win/base/modal_scope.h"
#include "app/win/base/text_win32.h"
#include "app/win/resource.h"
#include "settings/file_replace.h"
#include "settings/settings_store.h"

#include <commdlg.h>

#include <vector>

namespace
{

// The file name part of a path, shown as the log's title.
std::wstring FileTitle(const std::wstring& path)
{
    // Both separators count, so "C:\logs\a.txt" gives "a.txt"; a name with no separator is its own
    // title.
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

enum class ReadOutcome
{
    Ok,
    Failed,
    TooLarge,
};

ReadOutcome ReadLogFile(const std::wstring& path, std::string& bytes)
{
    // FILE_SHARE_WRITE lets a log that another program still has open for writing be read.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return ReadOutcome::Failed;
    LARGE_INTEGER size = {};
    ReadOutcome outcome = ReadOutcome::Ok;
    // The size is checked against the view before any memory is taken, so a file that is too large
    // is never read.
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0)
        outcome = ReadOutcome::Failed;
    else if (!LogFileFitsView(static_cast<unsigned long long>(size.QuadPart)))
        outcome = ReadOutcome::TooLarge;
    else
    {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file makes no read and comes back Ok with no bytes; a short read counts as a
        // failure.
        if (!bytes.empty() && (!ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                               got != bytes.size()))
            outcome = ReadOutcome::Failed;
    }
    CloseHandle(h);
    return outcome;
}

// With MB_ERR_INVALID_CHARS one invalid byte fails the whole conversion instead of being replaced,
// which lets m_file find the bytes it cannot show.
bool DecodeStrictly(std::string_view bytes, std::wstring& text)
{
    text.clear();
    // Zero bytes are handled here because the platform call returns 0 for an empty input, which
    // would read as a failure.
    if (bytes.empty())
        return true;
    const int n = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return false;
    text.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(),
                               static_cast<int>(bytes.size()), text.data(), n) == n;
}

std::string Encode(std::wstring_view text)
{
    return Cp932FromWide(std::wstring(text));
}

// A name the settings file can hold and give back: the recent-file list is kept in the ANSI code page.
bool FitsAnsiCodePage(const std::wstring& path)
{
    BOOL bDefaulted = FALSE;
    // WC_NO_BEST_FIT_CHARS makes a character without an exact match set bDefaulted rather than be
    // swapped for a look-alike; the round trip below catches any other loss.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(),
                                      static_cast<int>(path.size()), nullptr, 0, nullptr, &bDefaulted);
    return n > 0 && !bDefaulted && WideFromAnsi(AnsiFromWide(path)) == path;
}

// The common dialogs offer only "すべてのﾌｧｲﾙ (*.*)".
std::wstring AllFilesFilter()
{
    std::wstring filter = LoadResourceString(IDS_ALL_FILES);
    // The filter is pairs of name and pattern, each ended by a null; c_str adds the last null that
    // ends the list.
    filter.push_back(L'\0');
    filter += L"*.*";
    filter.push_back(L'\0');
    return filter;
}

// The platform's open or save dialog; false when the operator cancelled it.
bool AskFileName(HWND hOwner, bool bSave, std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    // Copying at most MAX_PATH - 1 characters leaves the zeroed last one, so a longer suggested
    // name is cut but still ended.
    wcsncpy(buffer, path.c_str(), MAX_PATH - 1);
    const std::wstring filter = AllFilesFilter();
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (bSave ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    {
        ModalScope modal;
        if (!(bSave ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)))
            return false;
    }
    // Only reached when the dialog returned a name; on cancel path is left as it was.
    path = buffer;
    return true;
}

} // namespace

CZelkHLDoc::CZelkHLDoc(CZelkHLView& view, ProfileFile& settings, RecentFileList& recent)
    : m_view(view), m_settings(settings), m_recent(recent), m_strTitle(LoadResourceString(IDS_UNTITLED))
{
}

int CZelkHLDoc::Message(UINT nId, const std::wstring& arg, UINT nType)
{
    return AppMessageBox(m_hOwner, FormatMessage1(LoadResourceString(nId), arg), nType);
}

void CZelkHLDoc::SetPath(const std::wstring& path)
{
    m_strPath = path;
    m_strTitle = path.empty() ? LoadResourceString(IDS_UNTITLED) : FileTitle(path);
    // A name outside the code page would come back as question marks: such a log stays off the list.
    if (!path.empty() && FitsAnsiCodePage(path))
        m_recent.Add(AnsiFromWide(path));
}

bool CZelkHLDoc::OnNewDocument()
{
    m_view.SetText(L"");
    // Cleared so a save of the new log has no earlier bytes to keep.
    m_file.Clear();
    SetPath(L"");
    m_bModified = false;
    return true;
}

bool CZelkHLDoc::OnOpenDocument(const std::wstring& path)
{
    std::string bytes;
    switch (ReadLogFile(path, bytes))
    {
    case ReadOutcome::Failed:
        Message(IDS_OPEN_FAILED, path, MB_OK | MB_ICONEXCLAMATION);
        return false;
    case ReadOutcome::TooLarge:
        // What the operator had was offered for saving before; the log starts afresh.
        Message(IDS_FILE_TOO_LARGE, L"", MB_OK | MB_ICONEXCLAMATION);
        // The earlier log is dropped without a question and the call still reports failure.
        OnNewDocument();
        return false;
    case ReadOutcome::Ok:
        break;
    }
    // m_file is loaded first: the view shows its decoded text and OddBytes counts what could not
    // be decoded.
    m_file.Load(std::move(bytes), DecodeStrictly);
    m_view.SetText(m_file.Text());
    SetPath(path);
    m_bModified = false;
    if (m_file.OddBytes() > 0)
        Message(IDS_ODD_BYTES, FileTitle(path), MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CZelkHLDoc::OnSaveDocument(const std::wstring& path)
{
    bool bLosesOdd = false;
    // BytesFor sets bLosesOdd when a byte kept from the file cannot be written back; No is the
    // default button.
    std::string bytes = m_file.BytesFor(m_view.GetText(), Encode, bLosesOdd);
    if (bLosesOdd &&
        Message(IDS_ODD_BYTES_LOST, path, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return false;
    if (!ReplaceFileContents(path, bytes))
    {
        Message(IDS_SAVE_FAILED, path, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The written bytes become the base, so a byte lost in this save is not asked about again.
    m_file.Load(std::move(bytes), DecodeStrictly);
    SetPath(path);
    m_bModified = false;
    return true;
}

bool CZelkHLDoc::KeepForRecovery(const std::string& path)
{
    // An unchanged log, or CloseAnyway set, has nothing to keep and counts as success.
    if (!m_bModified || ReadCloseAnyway(m_settings) != 0)
        return true;
    bool bLosesOdd = false;
    const std::string log = m_file.BytesFor(m_view.GetText(), Encode, bLosesOdd);
    // A kept log that was not taken back is never written over; one that cannot be read is left alone.
    std::string earlier;
    // Any result but Failed goes on, the earlier contents (possibly none) joined with this log by
    // RecoveryBytes.
    if (ReadWholeFile(path, earlier) == FileReadResult::Failed)
        return false;
    return ReplaceFileContents(path, RecoveryBytes(earlier, log));
}

void CZelkHLDoc::OfferRecovery(const std::string& path)
{
    std::string bytes;
    // No file, an unreadable one or an empty one: nothing is offered and nothing is removed.
    if (ReadWholeFile(path, bytes) != FileReadResult::Ok || bytes.empty())
        return;
    const std::wstring shown = WideFromAnsi(path);
    // A kept log too large for the view is reported and its file left in place.
    if (!LogFileFitsView(bytes.size()))
    {
        Message(IDS_RECOVERY_TOO_LARGE, shown, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (Message(IDS_RECOVERY_OFFER, shown, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_file.Load(std::move(bytes), DecodeStrictly);
    m_view.SetText(m_file.Text());
    SetPath(L"");
    // Not in any file but this one, which goes now: the log asks to be saved.
    m_bModified = true;
    // Removed only once its text is in the view and marked modified, so declining or failing above
    // keeps it.
    DeleteFileA(path.c_str());
}

bool CZelkHLDoc::DoSave(bool bAskName)
{
    std::wstring path = m_strPath;
    if (bAskName || path.empty())
    {
        // An untitled log suggests its title as the file name.
        if (path.empty())
            path = m_strTitle;
        if (!AskFileName(m_hOwner, true, path))
            return false;
    }
    return OnSaveDocument(path);
}

bool CZelkHLDoc::SaveModified()
{
    if (!m_bModified)
        return true;
    const int answer =
        AppMessageBox(m_hOwner, FormatMessage1(LoadResourceString(IDS_SAVE_CHANGES), m_strTitle),
                      MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        return DoSave(false);
    // No: the changes are dropped and the caller goes on.
    return true;
}

bool CZelkHLDoc::CanCloseFrame()
{
    // Read at every close, so a change on the options page counts at once.
    if (ReadCloseAnyway(m_settings) != 0)
        return true;
    // Yes saves under the current name, or asks for one when untitled.
    return SaveModified();
}

void CZelkHLDoc::OnFileNew()
{
    if (SaveModified())
        OnNewDocument();
}

void CZelkHLDoc::OnFileOpen()
{
    if (!SaveModified())
        return;
    std::wstring path;
    if (AskFileName(m_hOwner, false, path))
        OnOpenDocument(path);
}

void CZelkHLDoc::OnFileSave()
{
    DoSave(false);
}

void CZelkHLDoc::OnFileSaveAs()
{
    DoSave(true);
}

void CZelkHLDoc::OnFileMru(int nIndex)
{
    const auto& paths = m_recent.Paths();
    // An index outside the list does nothing.
    if (nIndex < 0 || nIndex >= static_cast<int>(paths.size()))
        return;
    const std::wstring path = WideFromAnsi(paths[static_cast<size_t>(nIndex)]);
    if (!SaveModified())
        return;
    // A file that is gone leaves the list, as the operator would expect.
    if (!OnOpenDocument(path) && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        m_recent.Remove(nIndex);
}
