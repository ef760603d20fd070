// A stand-in for Turbo HAMLOG/Win in its own process, for keys pressed through the system's input:
// the hidden application window ("TApplication" titled "Turbo HAMLOG/Win") and the entry form
// ("TForm_A", owned by it) whose children are, in window order, the check box, the "TButton" "&Save"
// and the boxes W to W+13. The boxes are edit controls under HAMLOG's class name, so typed keys become
// text; each notes the key messages that finally reach it, so a key the hook took away shows as
// WM_NULL. Its loop is a plain GetMessage, TranslateMessage, DispatchMessage.
// Usage: hamlog_fixture.exe <driver window, hexadecimal>
#include "tests/win/hook/hamlog_fixture_protocol.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr int kCheckId = 1001;

HWND g_driver = nullptr;
HWND g_app = nullptr;
HWND g_form = nullptr;
HWND g_other = nullptr;
HWND g_check = nullptr;
HWND g_boxes[kHamlogBoxCount] = {};
WNDPROC g_editProc = nullptr;
WNDPROC g_buttonProc = nullptr;
std::string g_seen;

void Report(ULONG_PTR kind, const std::string& text)
{
    COPYDATASTRUCT cds = {kind, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
    SendMessageA(g_driver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

bool IsKeyMessage(UINT msg, WPARAM wParam)
{
    switch (msg)
    {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        return true;
    case WM_NULL:
        return wParam != 0; // a key the hook took away
    }
    return false;
}

// Notes a key message; true when it was the sentinel, which goes no further.
bool NoteKey(UINT msg, WPARAM wParam)
{
    if (!IsKeyMessage(msg, wParam))
        return false;
    if (wParam == kHamlogSentinelKey && (msg == WM_KEYDOWN || msg == WM_KEYUP))
    {
        if (msg == WM_KEYUP)
        {
            const std::string seen = g_seen;
            g_seen.clear();
            Report(kHamlogSeen, seen);
        }
        return true;
    }
    char item[32];
    std::snprintf(item, sizeof item, "%X:%X;", msg, static_cast<unsigned>(wParam));
    g_seen += item;
    return false;
}

LRESULT CALLBACK BoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (NoteKey(msg, wParam))
        return 0;
    return CallWindowProcA(g_editProc, hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (NoteKey(msg, wParam))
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
    case kHamlogSetText:
    {
        HamlogFixtureText t = *static_cast<const HamlogFixtureText*>(cds->lpData);
        t.text[sizeof t.text - 1] = '\0';
        if (t.box >= 0 && t.box < kHamlogBoxCount)
            SetWindowTextA(g_boxes[t.box], t.text);
        return 1;
    }
    case kHamlogFocus:
    {
        const int n = *static_cast<const int*>(cds->lpData);
        if (n < 0 || n >= kHamlogBoxCount)
            return 0;
        SetFocus(g_boxes[n]);
        return GetFocus() == g_boxes[n];
    }
    case kHamlogFront:
    {
        HWND front = *static_cast<const int*>(cds->lpData) ? g_other : g_form;
        ShowWindow(front, SW_SHOW);
        SetForegroundWindow(front);
        SetActiveWindow(front);
        return GetForegroundWindow() == front;
    }
    case kHamlogQuit:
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
    if (NoteKey(msg, wParam))
        return 0;
    if (IsKeyMessage(msg, wParam))
        return 0; // no system key handling: Alt+F4 must not close the stand-in
    if (hWnd == g_form && msg == WM_COPYDATA)
        return OnCommand(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// A control class of the platform under HAMLOG's class name; its key messages are noted.
bool Superclass(const char* base, const char* name, WNDPROC proc, WNDPROC& baseProc)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(nullptr, base, &wc))
        return false;
    baseProc = wc.lpfnWndProc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) != 0;
}

std::string BuildHamlog()
{
    const HINSTANCE hInstance = GetModuleHandleA(nullptr);
    if (!Superclass("EDIT", "TEdit", BoxProc, g_editProc))
        return "cannot register TEdit";
    WNDPROC unused = nullptr;
    if (!Superclass("BUTTON", "TButton", ButtonProc, g_buttonProc) ||
        !Superclass("BUTTON", "TCheckBox", ButtonProc, unused))
        return "cannot register the buttons";
    for (const char* cls : {kHamlogAppClass, kHamlogFormClass, "ZelkHamlogOther"})
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = hInstance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = cls;
        if (!RegisterClassA(&wc))
            return std::string("cannot register ") + cls;
    }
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
    if (argc < 2)
        return 2;
    g_driver = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoull(argv[1], nullptr, 16)));
    const std::string state = BuildHamlog();
    Report(kHamlogReady, state);
    if (state != "ok")
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
