#include "app/win/log/log_view.h"

#include "app/log_bytes.h"
#include "app/shell_rules.h"
#include "app/soft_breaks.h"
#include "app/win/base/text_win32.h"

#include <imm.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace
{
// The face name "ＭＳ ゴシック".
const wchar_t kLogFontFace[] = L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF";

// Bytes of text in code page 932 (what a save writes for it).
std::size_t Cp932Bytes(const wchar_t* text, std::size_t n)
{
    if (n == 0)
        return 0;
    const int bytes =
        WideCharToMultiByte(kCodePage932, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : n;
}

std::size_t Cp932Bytes(std::wstring_view text)
{
    return Cp932Bytes(text.data(), text.size());
}

// Wine's edit control lays out a long paragraph far too slowly (see soft_breaks.h); Windows' does not.
bool RunsUnderWine()
{
    const HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    return hNtdll && GetProcAddress(hNtdll, "wine_get_version");
}

void FindAll(std::wstring_view text, const std::wstring& tag, std::vector<size_t>& places)
{
    for (size_t at = text.find(tag); at != std::wstring_view::npos; at = text.find(tag, at + tag.size()))
        places.push_back(at);
}

class QuietChange
{
public:
    explicit QuietChange(int& n) : m_n(n) { ++m_n; }
    ~QuietChange() { --m_n; }
    QuietChange(const QuietChange&) = delete;
    QuietChange& operator=(const QuietChange&) = delete;

private:
    int& m_n;
};
} // namespace

HFONT CreateLogFont(int nHeight)
{
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = -nHeight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    wcsncpy(lf.lfFaceName, kLogFontFace, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

CZelkHLView::~CZelkHLView()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    if (m_hFont)
        DeleteObject(m_hFont);
}

bool CZelkHLView::Create(HWND hFrame, int nId)
{
    // No horizontal scrolling: lines wrap at the right edge.
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
    HWND hWnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", dwStyle, 0, 0, 0, 0, hFrame,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), GetModuleHandleW(nullptr),
                                nullptr);
    if (!hWnd)
        return false;
    const bool bWine = RunsUnderWine();
    // Under Wine the control also holds the soft breaks; the log's own limit is kept in bytes (LogEdit).
    SendMessageW(hWnd, EM_SETLIMITTEXT, static_cast<WPARAM>(bWine ? 2 * kLogTextLimit : kLogTextLimit), 0);
    m_edit = std::make_unique<LogEdit>(m_buffer, kLogByteLimit, bWine);
    Attach(hWnd);

    m_hFont = CreateLogFont(15);
    if (!m_hFont)
        return false;
    SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    return true;
}

void CZelkHLView::OnInitialUpdate()
{
    const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, style | ES_UPPERCASE);
}

namespace
{
// Posted to the view itself: apply the queued writes.
constexpr UINT WM_ZELK_FLUSH_LOG = WM_APP + 2;
} // namespace

void CZelkHLView::Queue(Write write)
{
    // Appends in a row reach the control as one insertion.
    if (write.bAppend && !m_writes.empty() && m_writes.back().bAppend)
        m_writes.back().text += write.text;
    else
        m_writes.push_back(std::move(write));
    if (!m_bFlushPosted && PostMessageW(m_hWnd, WM_ZELK_FLUSH_LOG, 0, 0))
        m_bFlushPosted = true;
    else if (!m_bFlushPosted)
        Flush(); // the queue is full: apply at once rather than lose the write
}

void CZelkHLView::Flush()
{
    std::vector<Write> writes;
    writes.swap(m_writes);
    for (const Write& w : writes)
    {
        if (w.bAppend)
            DoAppend(w.text);
        else
            DoReplaceAll(w.text, w.value);
    }
}

LRESULT CZelkHLView::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ZELK_FLUSH_LOG)
    {
        m_bFlushPosted = false;
        Flush();
        return 0;
    }
    if (!m_writes.empty() && msg != WM_PAINT && msg != WM_NCPAINT && msg != WM_ERASEBKGND)
        Flush(); // anything else the control does sees the log as written
    if (!m_edit)
        return WndProcDefault(msg, wParam, lParam);

    // Every change of the text, whoever asks for it, passes the editing (the byte limit, soft breaks,
    // the undo step).
    switch (msg)
    {
    case WM_CHAR:
    case WM_IME_CHAR:
        return OnChar(msg, wParam, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(wParam, lParam);
    case WM_PASTE:
        return OnPaste();
    case WM_COPY:
        return OnCopy();
    case WM_CUT:
        return OnCut();
    case WM_CLEAR:
        return OnClear();
    case WM_UNDO:
    case EM_UNDO:
        return OnUndo();
    case EM_CANUNDO:
        return m_edit->CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        m_edit->EmptyUndo();
        return WndProcDefault(msg, wParam, lParam);
    case EM_REPLACESEL:
        return OnReplaceSel(wParam, lParam);
    case WM_SETTEXT:
        return OnSetText(lParam);
    case WM_GETTEXT:
        return OnGetText(wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_edit->TextLength());
    case EM_GETLIMITTEXT:
        // The log's own limit: the control's under Wine also leaves room for the soft breaks.
        return static_cast<LRESULT>(kLogTextLimit);
    case WM_IME_COMPOSITION:
        return OnImeComposition(wParam, lParam);
    default:
        return OnDefault(msg, wParam, lParam);
    }
}

bool CZelkHLView::IsReadOnly() const
{
    return (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ES_READONLY) != 0;
}

LRESULT CZelkHLView::OnChar(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const wchar_t ch = static_cast<wchar_t>(wParam);
    switch (ch)
    {
    case 0x16: // Ctrl+V
        return OnPaste();
    case 0x03: // Ctrl+C
        return OnCopy();
    case 0x18: // Ctrl+X
        return OnCut();
    case 0x1A: // Ctrl+Z
        return OnUndo();
    case L'\b':
        if (!IsReadOnly())
            m_edit->Backspace();
        return 0;
    default:
        break;
    }
    if ((ch < 0x20 && ch != L'\r' && ch != L'\t') || IsReadOnly())
        return OnDefault(msg, wParam, lParam); // the control's other keys
    std::wstring typed = ch == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, ch);
    if (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ES_UPPERCASE)
        CharUpperBuffW(typed.data(), static_cast<DWORD>(typed.size()));
    m_edit->ReplaceSelection(typed, LogEdit::Source::Typed);
    return 0;
}

bool CZelkHLView::HasRoomFor(const std::wstring& text)
{
    Flush();
    return !m_edit || m_edit->HasRoomFor(text);
}

LRESULT CZelkHLView::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    const bool bShift = GetKeyState(VK_SHIFT) < 0;
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    if (wParam == VK_INSERT && bShift && !bCtrl)
        return OnPaste();
    if (wParam == VK_INSERT && bCtrl && !bShift)
        return OnCopy();
    if (wParam == VK_DELETE && bShift && !bCtrl)
        return OnCut();
    if (wParam == VK_DELETE && !bShift && !bCtrl)
    {
        if (!IsReadOnly())
            m_edit->Delete();
        return 0;
    }
    return OnDefault(WM_KEYDOWN, wParam, lParam);
}

LRESULT CZelkHLView::OnPaste()
{
    if (IsReadOnly())
        return 0;
    std::wstring text;
    if (OpenClipboard(m_hWnd))
    {
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
        {
            if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h)))
            {
                text = p; // the control too pastes up to the first NUL
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    if (!text.empty())
        m_edit->ReplaceSelection(text, LogEdit::Source::Pasted);
    return 0;
}

LRESULT CZelkHLView::OnCopy()
{
    // The selection as the log holds it: the soft breaks stay behind.
    const std::wstring selected = m_edit->SelectedText();
    if (selected.empty() || !OpenClipboard(m_hWnd))
        return 0;
    EmptyClipboard();
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (selected.size() + 1) * sizeof(wchar_t)))
    {
        if (wchar_t* p = static_cast<wchar_t*>(GlobalLock(h)))
        {
            std::copy_n(selected.c_str(), selected.size() + 1, p);
            GlobalUnlock(h);
            if (!SetClipboardData(CF_UNICODETEXT, h))
                GlobalFree(h);
        }
        else
            GlobalFree(h);
    }
    CloseClipboard();
    return 0;
}

LRESULT CZelkHLView::OnCut()
{
    OnCopy();
    return IsReadOnly() ? 0 : OnClear();
}

LRESULT CZelkHLView::OnClear()
{
    if (!IsReadOnly())
        m_edit->ReplaceSelection(L"", LogEdit::Source::Typed);
    return 0;
}

LRESULT CZelkHLView::OnUndo()
{
    if (IsReadOnly() || !m_edit->CanUndo())
        return FALSE;
    m_edit->Undo();
    return TRUE;
}

LRESULT CZelkHLView::OnReplaceSel(WPARAM wParam, LPARAM lParam)
{
    const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
    if (text)
        m_edit->ReplaceSelection(text, LogEdit::Source::Program, wParam != FALSE);
    return 0;
}

LRESULT CZelkHLView::OnSetText(LPARAM lParam)
{
    m_edit->SetText(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
    return TRUE;
}

LRESULT CZelkHLView::OnGetText(WPARAM wParam, LPARAM lParam)
{
    return static_cast<LRESULT>(m_edit->CopyText(reinterpret_cast<wchar_t*>(lParam), wParam));
}

LRESULT CZelkHLView::OnImeComposition(WPARAM wParam, LPARAM lParam)
{
    if ((lParam & GCS_RESULTSTR) && !IsReadOnly())
    {
        if (HIMC hImc = ImmGetContext(m_hWnd))
        {
            const LONG size = ImmGetCompositionStringW(hImc, GCS_RESULTSTR, nullptr, 0);
            std::wstring result(size > 0 ? static_cast<std::size_t>(size) / sizeof(wchar_t) : 0, L'\0');
            if (size > 0)
                ImmGetCompositionStringW(hImc, GCS_RESULTSTR, result.data(), static_cast<DWORD>(size));
            ImmReleaseContext(m_hWnd, hImc);
            if (!result.empty())
            {
                // A composed word goes in as far as it fits, as a paste does.
                m_edit->ReplaceSelection(result, LogEdit::Source::Pasted);
                return 0;
            }
        }
    }
    return OnDefault(WM_IME_COMPOSITION, wParam, lParam);
}

LRESULT CZelkHLView::OnDefault(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = WndProcDefault(msg, wParam, lParam);
    if (m_edit)
        m_edit->Follow(); // a change the control made on its own (its context menu, say)
    return result;
}

void CZelkHLView::ReadRaw(const std::function<void(std::wstring_view)>& read)
{
    // The control's own text, soft breaks and all, read in its buffer without a copy where it lends it.
    const std::size_t length = static_cast<std::size_t>(WndProcDefault(WM_GETTEXTLENGTH, 0, 0));
    HLOCAL hText = reinterpret_cast<HLOCAL>(WndProcDefault(EM_GETHANDLE, 0, 0));
    const wchar_t* pText = hText ? static_cast<const wchar_t*>(LocalLock(hText)) : nullptr;
    if (pText)
    {
        read(std::wstring_view(pText, length));
        LocalUnlock(hText);
        return;
    }
    std::wstring text(length + 1, L'\0');
    const LRESULT got = WndProcDefault(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    read(text);
}

// --- The edit control as the editing's buffer ---

void CZelkHLView::ControlBuffer::Read(const std::function<void(std::wstring_view)>& read)
{
    m_view.ReadRaw(read);
}

std::size_t CZelkHLView::ControlBuffer::Length()
{
    return static_cast<std::size_t>(m_view.WndProcDefault(WM_GETTEXTLENGTH, 0, 0));
}

void CZelkHLView::ControlBuffer::GetSelection(std::size_t& start, std::size_t& end)
{
    DWORD selStart = 0, selEnd = 0;
    m_view.WndProcDefault(EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    start = selStart;
    end = selEnd;
}

void CZelkHLView::ControlBuffer::SetSelection(std::size_t start, std::size_t end)
{
    m_view.WndProcDefault(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    m_view.WndProcDefault(EM_SCROLLCARET, 0, 0);
}

bool CZelkHLView::ControlBuffer::Replace(std::size_t start, std::size_t end, std::wstring_view text)
{
    const std::wstring terminated(text);
    m_view.WndProcDefault(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    m_view.WndProcDefault(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(terminated.c_str()));
    return true;
}

void CZelkHLView::ControlBuffer::SetAll(std::wstring_view text)
{
    const std::wstring terminated(text);
    m_view.WndProcDefault(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str()));
}

std::size_t CZelkHLView::ControlBuffer::Bytes(std::wstring_view text)
{
    return Cp932Bytes(text);
}

int CZelkHLView::ControlBuffer::Columns()
{
    return m_view.Columns();
}

void CZelkHLView::ControlBuffer::Beep()
{
    MessageBeep(MB_OK);
}

std::wstring CZelkHLView::GetText()
{
    Flush();
    return m_edit ? m_edit->Text() : GetWindowTextWide(m_hWnd);
}

void CZelkHLView::SetText(const std::wstring& text)
{
    m_writes.clear(); // overwritten anyway
    QuietChange quiet(m_nQuiet);
    // An opened log is shown as the file holds it: the capitals apply to typing, and a lower-case
    // letter made upper case here would be saved changed.
    const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    if (style & ES_UPPERCASE)
        SetWindowLongPtrW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(ES_UPPERCASE));
    SendMessageW(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (style & ES_UPPERCASE)
        SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    SendMessageW(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
}

void CZelkHLView::AppendText(const std::wstring& text)
{
    Queue({true, text, {}});
}

void CZelkHLView::ReplaceAll(const std::wstring& tag, const std::wstring& value)
{
    if (!tag.empty())
        Queue({false, tag, value});
}

void CZelkHLView::DoAppend(const std::wstring& text)
{
    const WPARAM end = static_cast<WPARAM>(WndProcDefault(WM_GETTEXTLENGTH, 0, 0));
    SendMessageW(m_hWnd, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(m_hWnd, EM_SCROLLCARET, 0, 0);
    SendMessageW(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void CZelkHLView::MoveCaretToEnd()
{
    Flush();
    const WPARAM end = static_cast<WPARAM>(WndProcDefault(WM_GETTEXTLENGTH, 0, 0));
    SendMessageW(m_hWnd, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CZelkHLView::DoReplaceAll(const std::wstring& tag, const std::wstring& value)
{
    // The places are found in the control's own buffer, without copying a long log; each is then
    // replaced in the control from the last one back, so the places before it stay where they were.
    std::vector<size_t> places;
    const size_t length = static_cast<size_t>(WndProcDefault(WM_GETTEXTLENGTH, 0, 0));
    HLOCAL hText = reinterpret_cast<HLOCAL>(WndProcDefault(EM_GETHANDLE, 0, 0));
    const wchar_t* pText = hText ? static_cast<const wchar_t*>(LocalLock(hText)) : nullptr;
    if (pText)
    {
        FindAll(std::wstring_view(pText, length), tag, places);
        LocalUnlock(hText);
    }
    else
    {
        ReadRaw([&](std::wstring_view text) { FindAll(text, tag, places); });
    }
    if (places.empty())
        return;

    QuietChange quiet(m_nQuiet);
    // The places and the caret are counted in the text as it stands: no soft break goes in meanwhile.
    m_edit->HoldBreaks(true);
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const LRESULT firstLine = SendMessageW(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    const long shift = static_cast<long>(value.size()) - static_cast<long>(tag.size());
    long selShift = 0, selEndShift = 0;
    for (auto it = places.rbegin(); it != places.rend(); ++it)
    {
        const WPARAM from = static_cast<WPARAM>(*it);
        SendMessageW(m_hWnd, EM_SETSEL, from, static_cast<LPARAM>(*it + tag.size()));
        SendMessageW(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(value.c_str()));
        if (*it + tag.size() <= selStart)
            selShift += shift;
        if (*it + tag.size() <= selEnd)
            selEndShift += shift;
    }
    // The operator's caret and scroll position as they were, moved past what grew before them.
    SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(static_cast<long>(selStart) + selShift),
                 static_cast<LPARAM>(static_cast<long>(selEnd) + selEndShift));
    const LRESULT nowFirst = SendMessageW(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(m_hWnd, EM_LINESCROLL, 0, static_cast<LPARAM>(firstLine - nowFirst));
    m_edit->HoldBreaks(false);
    m_edit->BreakTail(); // a value written at the end, the caret after it
    SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CZelkHLView::Columns()
{
    // The half-width characters a line of the view holds; the font is fixed-pitch.
    RECT rc = {};
    SendMessageW(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
    int nWidth = 7;
    if (HDC hdc = GetDC(m_hWnd))
    {
        const HGDIOBJ old = SelectObject(hdc, m_hFont ? m_hFont : GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW tm = {};
        if (GetTextMetricsW(hdc, &tm) && tm.tmAveCharWidth > 0)
            nWidth = tm.tmAveCharWidth;
        SelectObject(hdc, old);
        ReleaseDC(m_hWnd, hdc);
    }
    const int nColumns = (rc.right - rc.left) / nWidth - 1;
    return nColumns >= 20 ? nColumns : 80; // not laid out yet: a common width
}
