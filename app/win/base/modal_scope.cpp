/*
 * Counts the program's open modal scopes in one shared guard and, when asked, raises one of the
 * thread's open dialogs. When Leave reports true, a still disabled owner window is enabled again;
 * BringModalForward collects the thread's dialog-class windows and lets PickDialogToRaise choose
 * by visibility and enablement.
 */
#include "app/win/base/modal_scope.h"

#include <vector>

namespace
{
HWND g_hOwner = nullptr;

BOOL CALLBACK CollectDialog(HWND hWnd, LPARAM lParam)
{
    wchar_t name[16] = {};
    // Dialogs, message boxes, the platform's common dialogs and the property sheet are all of the
    // dialog class; the program's bars and their floating windows are not.
    if (GetClassNameW(hWnd, name, 16) && lstrcmpW(name, L"#32770") == 0)
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}
} // namespace

ModalGuard& ProgramModals()
{
    // Built on first use; every scope shares it.
    static ModalGuard guard;
    return guard;
}

void SetModalOwnerWindow(HWND hWnd)
{
    g_hOwner = hWnd;
}

ModalScope::ModalScope()
{
    ProgramModals().Enter();
}

ModalScope::~ModalScope()
{
    if (ProgramModals().Leave() && g_hOwner && IsWindow(g_hOwner) && !IsWindowEnabled(g_hOwner))
        EnableWindow(g_hOwner, TRUE);
}

bool BringModalForward()
{
    if (!ProgramModals().IsOpen())
        return false;
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&windows));
    std::vector<OpenDialogFacts> facts;
    for (HWND hWnd : windows)
        facts.push_back({IsWindowVisible(hWnd) != FALSE, IsWindowEnabled(hWnd) != FALSE});
    const DialogToRaise pick = PickDialogToRaise(facts);
    // A modal is open even when no dialog qualifies, so the result is still true.
    if (pick.nIndex < 0)
        return true;
    HWND hDialog = windows[static_cast<std::size_t>(pick.nIndex)];
    if (pick.bShow)
        ShowWindow(hDialog, SW_SHOW);
    SetForegroundWindow(hDialog);
    return true;
}
