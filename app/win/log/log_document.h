// The log document: the view's text saved to and opened from plain CP932 files, its file name and
// title, the modified flag, the save prompt, and the recent-file list.
#pragma once

#include "app/log_bytes.h"
#include "app/shell_rules.h"
#include "app/win/log/log_view.h"
#include "settings/profile_file.h"

#include <string>

class CZelkHLDoc
{
public:
    CZelkHLDoc(CZelkHLView& view, ProfileFile& settings, RecentFileList& recent);

    void SetOwner(HWND hOwner) { m_hOwner = hOwner; }

    // An empty, untitled log.
    bool OnNewDocument();
    // The file's bytes become the log; false (the log as it was, or empty when too large) on failure.
    // Bytes the view cannot show are shown as "･" and the operator is told; they are written back as
    // they were wherever the text around them is not changed.
    bool OnOpenDocument(const std::wstring& path);
    // Writes the log to path in one safe replace; false (the old file whole, the operator told) on failure.
    // The unchanged parts of an opened log are written with the bytes they were read from; when a byte
    // the view could not show would be lost, the operator is asked first.
    bool OnSaveDocument(const std::wstring& path);

    // The commands of the file menu.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileMru(int nIndex);

    // At the end of the session, which asks nothing: a changed log (unless Window/CloseAnyway is set) is
    // written to the recovery file path, after a log kept there earlier. False when it could not be.
    bool KeepForRecovery(const std::string& path);
    // At start: a log kept in the recovery file is offered; taken, it becomes a changed, untitled log and
    // the file is removed; declined, the file stays for the next start.
    void OfferRecovery(const std::string& path);

    // True when the frame may close (no question when Window/CloseAnyway is set).
    bool CanCloseFrame();
    // The save prompt for a modified log: false when the operator cancelled or the save failed.
    bool SaveModified();

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified) { m_bModified = bModified; }
    const std::wstring& PathName() const { return m_strPath; }
    const std::wstring& Title() const { return m_strTitle; }

private:
    bool DoSave(bool bAskName);
    void SetPath(const std::wstring& path);
    int Message(UINT nId, const std::wstring& arg, UINT nType);

    CZelkHLView& m_view;
    ProfileFile& m_settings;
    RecentFileList& m_recent;
    HWND m_hOwner = nullptr;
    LogBytes m_file; // the bytes of the file the log was opened from or last saved to
    std::wstring m_strPath;
    std::wstring m_strTitle;
    bool m_bModified = false;
};
