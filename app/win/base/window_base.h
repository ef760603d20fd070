// The small window layer of the program: a window object behind every HWND of ours, reached from one
// static window procedure, with each class's WndProc a short switch that routes to OnXxx handlers.
#pragma once

#include <windows.h>

// A window whose procedure is ours: the object comes from lpCreateParams at WM_NCCREATE.
class CWnd
{
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Registers a class whose windows all use StaticWndProc.
    static bool RegisterWindowClass(const wchar_t* pszClass, HICON hIcon, HBRUSH hBackground, UINT nStyle);

protected:
    bool CreateWnd(DWORD dwExStyle, const wchar_t* pszClass, const wchar_t* pszTitle, DWORD dwStyle, int x,
                   int y, int cx, int cy, HWND hParent, HMENU hMenu);
    // Called for every message of the window.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT WndProcDefault(UINT msg, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY: the handle is gone.
    virtual void OnFinalDestroy() {}

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK StaticWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// A control of the platform's classes (edit, status bar) with our handlers in front of its own.
class CSubclassedWnd
{
public:
    CSubclassedWnd() = default;
    virtual ~CSubclassedWnd();
    CSubclassedWnd(const CSubclassedWnd&) = delete;
    CSubclassedWnd& operator=(const CSubclassedWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND hWnd);

protected:
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT WndProcDefault(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR uId,
                                         DWORD_PTR dwRef);
};

// A dialog from a resource template, modal or as a child (the dialog bars).
class CDialog
{
public:
    explicit CDialog(int nTemplate) : m_nTemplate(nTemplate) {}
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // Runs the dialog modally, owned by hOwner; returns the code given to EndDialog.
    INT_PTR DoModal(HWND hOwner);
    // Creates the dialog as a modeless window (a child when its template says so).
    bool Create(HWND hParent);

protected:
    // Called when the dialog is created; TRUE lets the platform give the focus to the first control.
    virtual BOOL OnInitDialog() { return TRUE; }
    // Called for every message; returns what a dialog procedure returns (FALSE: not handled).
    virtual INT_PTR DlgProc(UINT msg, WPARAM wParam, LPARAM lParam);
    void EndDialog(INT_PTR nResult);

    HWND m_hWnd = nullptr;
    int m_nTemplate;
    bool m_bModal = false;

private:
    static INT_PTR CALLBACK StaticDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
};
