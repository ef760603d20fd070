/*
 * Runs the modal loop of a bar drag with the capture on a given window, showing a frame-shaped
 * outline from outlineAt once the mouse passes the system drag distance. Releasing the left button
 * returns true with the point and Ctrl state in end. Escape, the right button, loss of capture or
 * WM_QUIT return false.
 */
#include "app/win/bars/bar_tracker.h"

#include <windowsx.h>

#include <cstdlib>

namespace
{

const wchar_t kOutlineClass[] = L"ZelkHLDragOutline";
// Outline thickness: a floating drop shows a thicker frame than a docked one.
constexpr int kDockedEdge = 2;
constexpr int kFloatingEdge = 4;

// A grey checker, as the platform draws a dragged frame.
HBRUSH HalftoneBrush()
{
    // Made once and kept, as the class background of every outline window.
    static HBRUSH hBrush = nullptr;
    if (!hBrush)
    {
        const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        // A monochrome bitmap's rows are WORD-aligned, hence the WORD entries; the pattern brush
        // keeps its own copy, so the bitmap can be deleted at once.
        HBITMAP hBitmap = CreateBitmap(8, 8, 1, 1, pattern);
        hBrush = CreatePatternBrush(hBitmap);
        DeleteObject(hBitmap);
    }
    return hBrush;
}

// A window shaped as a frame: shows the outline above every other window without drawing on them.
class COutlineWnd
{
public:
    COutlineWnd() = default;
    ~COutlineWnd()
    {
        if (m_hWnd)
            DestroyWindow(m_hWnd);
    }
    COutlineWnd(const COutlineWnd&) = delete;
    COutlineWnd& operator=(const COutlineWnd&) = delete;

    void Show(const DragOutline& outline)
    {
        if (!m_hWnd && !Create())
            return;
        const RECT& r = outline.rc;
        const int w = r.right - r.left, h = r.bottom - r.top;
        const int edge = outline.bFloating ? kFloatingEdge : kDockedEdge;
        // Rebuilt only when size or thickness change. Example: 100 by 30 with edge 2 keeps
        // everything outside (2, 2, 98, 28).
        if (w != m_size.cx || h != m_size.cy || edge != m_nEdge)
        {
            HRGN hRgn = CreateRectRgn(0, 0, w, h);
            HRGN hInner = CreateRectRgn(edge, edge, w - edge, h - edge);
            CombineRgn(hRgn, hRgn, hInner, RGN_DIFF);
            DeleteObject(hInner);
            SetWindowRgn(m_hWnd, hRgn, TRUE); // the window owns the region from here
            m_size = {w, h};
            m_nEdge = edge;
        }
        // Each showing moves it, keeps it topmost and makes it visible; UpdateWindow paints it at
        // once.
        SetWindowPos(m_hWnd, HWND_TOPMOST, r.left, r.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(m_hWnd);
    }

private:
    bool Create()
    {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = HalftoneBrush();
        wc.lpszClassName = kOutlineClass;
        // A class registered by an earlier drag is not an error.
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
        m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                                 kOutlineClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        return m_hWnd != nullptr;
    }

    HWND m_hWnd = nullptr;
    SIZE m_size = {};
    int m_nEdge = 0;
};

POINT ScreenPoint(const MSG& msg)
{
    POINT pt = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Mouse messages carry client coordinates of msg.hwnd, which under capture is the capture
    // window.
    ClientToScreen(msg.hwnd, &pt);
    return pt;
}

bool BeyondDragDistance(POINT from, POINT to)
{
    // Strictly beyond on either axis: with a threshold of 4, a move of 5 pixels in x alone counts.
    return std::abs(to.x - from.x) > GetSystemMetrics(SM_CXDRAG) ||
           std::abs(to.y - from.y) > GetSystemMetrics(SM_CYDRAG);
}

} // namespace

bool TrackBarDrag(HWND hCapture, POINT ptStart, const std::function<DragOutline(POINT, bool)>& outlineAt,
                  DragEnd& end)
{
    SetCapture(hCapture);
    COutlineWnd outline;
    bool bMoved = false;
    POINT pt = ptStart;
    // Ctrl as it was when the mouse moved: a mouse message carries the keys' state with it.
    bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // The drag's own loop, as the platform's frames run it: every message of the thread comes here first,
    // so the keys reach it wherever the focus is; the rest is dispatched as usual.
    for (;;)
    {
        MSG msg = {};
        const BOOL bGot = GetMessageW(&msg, nullptr, 0, 0);
        if (bGot <= 0)
        {
            if (bGot == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Once the capture is lost, the drag ends as cancelled after the message in hand is
        // dispatched.
        if (GetCapture() != hCapture)
        {
            DispatchMessageW(&msg);
            break;
        }
        switch (msg.message)
        {
        case WM_MOUSEMOVE:
            pt = ScreenPoint(msg);
            bCtrl = (msg.wParam & MK_CONTROL) != 0;
            // Stays set once passed, so moving back near the start keeps the outline.
            bMoved = bMoved || BeyondDragDistance(ptStart, pt);
            if (bMoved)
                outline.Show(outlineAt(pt, bCtrl));
            continue;
        case WM_LBUTTONUP:
            pt = ScreenPoint(msg);
            ReleaseCapture();
            if (!bMoved && !BeyondDragDistance(ptStart, pt))
                return false;
            end.pt = pt;
            end.bCtrl = (msg.wParam & MK_CONTROL) != 0;
            return true;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE && msg.message == WM_KEYDOWN)
            {
                ReleaseCapture();
                return false;
            }
            // Keys handled here are not dispatched and never reach the focused window; a Ctrl
            // change redraws the outline at once.
            if (msg.wParam == VK_CONTROL)
            {
                bCtrl = msg.message == WM_KEYDOWN;
                if (bMoved)
                    outline.Show(outlineAt(pt, bCtrl));
            }
            continue;
        case WM_RBUTTONDOWN:
            ReleaseCapture();
            return false;
        default:
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
    }
    // After WM_QUIT or a GetMessageW error, the capture may still be held.
    if (GetCapture() == hCapture)
        ReleaseCapture();
    return false;
}
