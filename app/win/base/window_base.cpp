/*
 * Ties each window object to its handle in one of three ways: window user data set at WM_NCCREATE,
 * the subclass's reference data, or a window property set at WM_INITDIALOG. Each static procedure
 * finds the object that way and calls its virtual procedure. At WM_NCDESTROY the link is dropped
 * and m_hWnd cleared, so a later destructor finds no handle to destroy.
 */
#include "app/win/base/window_base.h"

#include "app/win/base/modal_scope.h"

#include <commctrl.h>

namespace
{
const wchar_t kObjectProp[] = L"ZelkWindowObject";
}

CWnd::~CWnd()
{
    if (m_hWnd)
    {
        // The object goes first: the handle must not reach it any more.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

bool CWnd::RegisterWindowClass(const wchar_t* pszClass, HICON hIcon, HBRUSH hBackground, UINT nStyle)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = nStyle;
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = hIcon;
    wc.hIconSm = hIcon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = hBackground;
    wc.lpszClassName = pszClass;
    // A class that is already registered counts as success, so registering it a second time does
    // not fail.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWnd::CreateWnd(DWORD dwExStyle, const wchar_t* pszClass, const wchar_t* pszTitle, DWORD dwStyle, int x,
                     int y, int cx, int cy, HWND hParent, HMENU hMenu)
{
    // `this` travels as lpCreateParams and is picked up at WM_NCCREATE. Messages that come before
    // it, such as WM_GETMINMAXINFO, find no object and get DefWindowProcW.
    return CreateWindowExW(dwExStyle, pszClass, pszTitle, dwStyle, x, y, cx, cy, hParent, hMenu,
                           GetModuleHandleW(nullptr), this) != nullptr;
}

LRESULT CWnd::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return WndProcDefault(msg, wParam, lParam);
}

LRESULT CWnd::WndProcDefault(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK CWnd::StaticWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
    {
        auto* pWnd = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        pWnd->m_hWnd = hWnd;
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pWnd));
    }
    auto* pWnd = reinterpret_cast<CWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!pWnd)
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    const LRESULT result = pWnd->WndProc(msg, wParam, lParam);
    // The object's WndProc still sees WM_NCDESTROY with a valid handle. OnFinalDestroy runs only
    // after the link is gone and m_hWnd is null.
    if (msg == WM_NCDESTROY)
    {
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        pWnd->m_hWnd = nullptr;
        pWnd->OnFinalDestroy();
    }
    return result;
}

CSubclassedWnd::~CSubclassedWnd()
{
    if (m_hWnd)
        RemoveWindowSubclass(m_hWnd, SubclassProc, 1);
}

void CSubclassedWnd::Attach(HWND hWnd)
{
    m_hWnd = hWnd;
    // Id 1 must match the one given to RemoveWindowSubclass, both here and in the destructor.
    SetWindowSubclass(hWnd, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CSubclassedWnd::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return WndProcDefault(msg, wParam, lParam);
}

LRESULT CSubclassedWnd::WndProcDefault(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(m_hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK CSubclassedWnd::SubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR dwRef)
{
    auto* pWnd = reinterpret_cast<CSubclassedWnd*>(dwRef);
    if (msg == WM_NCDESTROY)
    {
        // The subclass is taken off before the default handling, and the object's WndProc never
        // sees WM_NCDESTROY.
        RemoveWindowSubclass(hWnd, SubclassProc, 1);
        pWnd->m_hWnd = nullptr;
        return DefSubclassProc(hWnd, msg, wParam, lParam);
    }
    return pWnd->WndProc(msg, wParam, lParam);
}

CDialog::~CDialog()
{
    // A modal dialog is ended by EndDialog inside DoModal and destroyed by the platform, so only a
    // modeless one is destroyed here.
    if (m_hWnd && !m_bModal)
    {
        RemovePropW(m_hWnd, kObjectProp);
        DestroyWindow(m_hWnd);
    }
}

INT_PTR CDialog::DoModal(HWND hOwner)
{
    m_bModal = true;
    // m_bModal is set before the dialog exists, so OK and Cancel end it from the first message on.
    // The scope counts it until DialogBoxParamW returns.
    ModalScope modal;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nTemplate), hOwner, StaticDlgProc,
                           reinterpret_cast<LPARAM>(this));
}

bool CDialog::Create(HWND hParent)
{
    m_bModal = false;
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nTemplate), hParent,
                              StaticDlgProc, reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR CDialog::DlgProc(UINT msg, WPARAM wParam, LPARAM)
{
    // For a modeless dialog IDOK and IDCANCEL fall through unhandled, so Enter and Esc never end a
    // bar.
    if (msg == WM_COMMAND && m_bModal && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        EndDialog(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void CDialog::EndDialog(INT_PTR nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

INT_PTR CALLBACK CDialog::StaticDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
    {
        auto* pDlg = reinterpret_cast<CDialog*>(lParam);
        pDlg->m_hWnd = hWnd;
        SetPropW(hWnd, kObjectProp, pDlg);
        return pDlg->OnInitDialog();
    }
    // Messages that arrive before WM_INITDIALOG find no property and are left to the platform.
    auto* pDlg = static_cast<CDialog*>(GetPropW(hWnd, kObjectProp));
    if (!pDlg)
        return FALSE;
    const INT_PTR result = pDlg->DlgProc(msg, wParam, lParam);
    if (msg == WM_NCDESTROY)
    {
        RemovePropW(hWnd, kObjectProp);
        pDlg->m_hWnd = nullptr;
    }
    return result;
}
