// A stand-in for Turbo HAMLOG/Win in its own process, for keys pressed through the system's input:
// the hidden application window ("TApplication" titled "Turbo HAMLOG/Win") and the entry form
// ("TForm_A", owned by it) whose children are, in window order, the check box, the "TButton" "&Save"
// and the boxes W to W+13. The boxes are edit controls under HAMLOG's class name, so typed keys become
// text; each notes the key messages that finally reach it, so a key the hook took away shows as
// WM_NULL. Its loop is a plain GetMessage, TranslateMessage, DispatchMessage.
// Usage: hamlog_fixture.exe <driver window, hexadecimal>
#include "tests/win/hook/hamlog_fixture_protocol.h"
#include "tests/win/hook/stand_in_fixture_win32.h"

#include <string>

namespace
{

constexpr int kCheckId = 1001;

HWND g_app = nullptr;
HWND g_form = nullptr;
HWND g_other = nullptr;
HWND g_check = nullptr;
HWND g_boxes[kHamlogBoxCount] = {};
WNDPROC g_editProc = nullptr;
WNDPROC g_buttonProc = nullptr;

LRESULT CALLBACK BoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (standin::NoteKey(msg, wParam))
        return 0;
    return CallWindowProcA(g_editProc, hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (standin::NoteKey(msg, wParam))
        return 0;
    return CallWindowProcA(g_buttonProc, hWnd, msg, wParam, lParam);
}

int FocusedBox()
{
    const HWND focus = GetFocus();
    for (int n = 0; n < kHamlogBoxCount; ++n)
    {
        if (g_boxes[n] == focus)
            return n + 1;
    }
    return 0;
}

LRESULT OnCommand(const COPYDATASTRUCT* cds)
{
    switch (cds->dwData)
    {
    case kStandInSetText:
        return standin::SetBoxText(cds, g_boxes, kHamlogBoxCount);
    case kStandInFocus:
    {
        const int n = *static_cast<const int*>(cds->lpData);
        if (n < 0 || n >= kHamlogBoxCount)
            return 0;
        SetFocus(g_boxes[n]);
        return GetFocus() == g_boxes[n];
    }
    case kStandInFront:
        return standin::BringToFront(*static_cast<const int*>(cds->lpData) ? g_other : g_form);
    case kStandInQuit:
        PostQuitMessage(0);
        return 1;
    case kHamlogFocused:
        return FocusedBox();
    case kHamlogTick:
        SendMessageA(g_check, BM_CLICK, 0, 0);
        return IsDlgButtonChecked(g_form, kCheckId);
    }
    return 0;
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return standin::StandInProc(hWnd, msg, wParam, lParam, g_form, OnCommand);
}

std::string BuildHamlog()
{
    const HINSTANCE hInstance = GetModuleHandleA(nullptr);
    // The platform's controls under HAMLOG's class names; their key messages are noted.
    if (!standin::Superclass("EDIT", "TEdit", BoxProc, g_editProc))
        return "cannot register TEdit";
    WNDPROC unused = nullptr;
    if (!standin::Superclass("BUTTON", "TButton", ButtonProc, g_buttonProc) ||
        !standin::Superclass("BUTTON", "TCheckBox", ButtonProc, unused))
        return "cannot register the buttons";
    const std::string failed =
        standin::RegisterClasses({kHamlogAppClass, kHamlogFormClass, "ZelkHamlogOther"}, WndProc);
    if (!failed.empty())
        return failed;
    // The class library's application window: never shown, it owns the forms.
    g_app = CreateWindowExA(0, kHamlogAppClass, kHamlogAppTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            hInstance, nullptr);
    // Away from the middle of the screen, where the pointer rests, and from Logger32's stand-in.
    g_form = CreateWindowExA(0, kHamlogFormClass, kHamlogFormTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 560, 20,
                             420, 420, g_app, nullptr, hInstance, nullptr);
    g_other = CreateWindowExA(0, "ZelkHamlogOther", "Other program", WS_OVERLAPPEDWINDOW, 700, 460, 300, 150,
                              nullptr, nullptr, hInstance, nullptr);
    if (!g_app || !g_form || !g_other)
        return "cannot create the windows";
    auto child = [hInstance](const char* cls, const char* title, int id, int x, int y, int w, DWORD style)
    {
        return CreateWindowExA(0, cls, title, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | style, x,
                               y, w, 20, g_form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), hInstance,
                               nullptr);
    };
    g_check = child("TCheckBox", "QSL", kCheckId, 4, 4, 100, BS_AUTOCHECKBOX);
    HWND save = child("TButton", "&Save", 1002, 110, 4, 80, BS_PUSHBUTTON);
    for (int n = 0; n < kHamlogBoxCount; ++n)
        g_boxes[n] = child("TEdit", "", 1100 + n, 4 + (n % 3) * 130, 30 + (n / 3) * 24, 120,
                           WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL);
    if (!g_check || !save)
        return "cannot create the buttons";
    if (GetWindow(g_form, GW_CHILD) != g_check || GetWindow(g_check, GW_HWNDNEXT) != save ||
        GetWindow(save, GW_HWNDNEXT) != g_boxes[0])
        return "the check box, the button and the boxes are not in creation order";
    for (int n = 0; n + 1 < kHamlogBoxCount; ++n)
    {
        if (!g_boxes[n] || GetWindow(g_boxes[n], GW_HWNDNEXT) != g_boxes[n + 1])
            return "the boxes are not in creation order";
    }
    SetForegroundWindow(g_form);
    SetFocus(g_boxes[kHamlogCallBox]);
    return "ok";
}

} // namespace

int main(int argc, char** argv)
{
    if (!standin::ConnectDriver(argc, argv))
        return 2;
    return standin::ReportAndRun(BuildHamlog());
}
