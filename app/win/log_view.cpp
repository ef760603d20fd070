#include "app/win/log_view.h"

#include "app/log_bytes.h"
#include "app/shell_rules.h"
#include "app/soft_breaks.h"
#include "app/win/text_win32.h"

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
    Attach(hWnd);
    m_bWine = RunsUnderWine();
    // Under Wine the control also holds the soft breaks; the log's own limit is kept in bytes (WndProc).
    SendMessageW(hWnd, EM_SETLIMITTEXT, static_cast<WPARAM>(m_bWine ? 2 * kLogTextLimit : kLogTextLimit), 0);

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

    // Everything that adds text passes the byte limit here, whoever sends it.
    switch (msg)
    {
    case WM_CHAR:
    case WM_IME_CHAR:
    {
        const wchar_t ch = static_cast<wchar_t>(wParam);
        if (ch == 0x16) // Ctrl+V
        {
            PasteFitting();
            return 0;
        }
        if (m_bSoftBreaks && (ch == 0x03 || ch == 0x18)) // Ctrl+C, Ctrl+X
        {
            SendMessageW(m_hWnd, ch == 0x03 ? WM_COPY : WM_CUT, 0, 0);
            return 0;
        }
        if (ch < 0x20 && ch != L'\r' && ch != L'\t')
            break; // Backspace and the control's other keys
        const std::size_t nBytes = ch == L'\r' ? 2 : Cp932Bytes(&ch, 1);
        if (nBytes > Room())
        {
            MessageBeep(MB_OK);
            return 0;
        }
        return Insert(msg, wParam, lParam, nBytes);
    }
    case WM_KEYDOWN:
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0)
        {
            PasteFitting();
            return 0;
        }
        if (m_bSoftBreaks && m_nSoftBreaks > 0 &&
            ((wParam == VK_INSERT && GetKeyState(VK_CONTROL) < 0) ||
             (wParam == VK_DELETE && GetKeyState(VK_SHIFT) < 0)))
        {
            SendMessageW(m_hWnd, wParam == VK_INSERT ? WM_COPY : WM_CUT, 0, 0);
            return 0;
        }
        break;
    case WM_PASTE:
        PasteFitting();
        return 0;
    case EM_REPLACESEL:
    {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
        if (!text)
            break;
        const std::size_t n = wcslen(text);
        const std::size_t nBytes = Cp932Bytes(text, n);
        if (nBytes <= Room())
            return Insert(msg, wParam, lParam, nBytes);
        const std::wstring fitting = Fit(std::wstring(text, n), false);
        return Insert(msg, wParam, reinterpret_cast<LPARAM>(fitting.c_str()), Cp932Bytes(fitting));
    }
    case WM_SETTEXT:
        m_bCounted = false;
        return SetWholeText(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"", wParam);
    case EM_GETLIMITTEXT:
        // The log's own limit: the control's under Wine also leaves room for the soft breaks.
        if (m_bWine)
            return static_cast<LRESULT>(kLogTextLimit);
        break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (m_bSoftBreaks && m_nSoftBreaks > 0)
        {
            LRESULT result = 0;
            ReadRaw(
                [&](std::wstring_view raw)
                {
                    if (msg == WM_GETTEXTLENGTH)
                    {
                        result = static_cast<LRESULT>(raw.size() - kSoftBreak.size() * CountSoftBreaks(raw));
                        return;
                    }
                    wchar_t* to = reinterpret_cast<wchar_t*>(lParam);
                    if (!to || wParam == 0)
                        return;
                    // Copied straight from the control's buffer, the soft breaks left out.
                    const std::size_t room = static_cast<std::size_t>(wParam) - 1;
                    std::size_t n = 0, from = 0;
                    while (n < room && from < raw.size())
                    {
                        std::size_t at = raw.find(kSoftBreak, from);
                        if (at == std::wstring_view::npos)
                            at = raw.size();
                        const std::size_t take = std::min(at - from, room - n);
                        std::copy_n(raw.data() + from, take, to + n);
                        n += take;
                        from = at + kSoftBreak.size();
                    }
                    to[n] = L'\0';
                    result = static_cast<LRESULT>(n);
                });
            return result;
        }
        break;
    case WM_COPY:
    case WM_CUT:
        if (m_bSoftBreaks && m_nSoftBreaks > 0)
        {
            CopySelection();
            if (msg == WM_CUT && !(GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ES_READONLY))
                SendMessageW(m_hWnd, WM_CLEAR, 0, 0);
            return 0;
        }
        m_bCounted = false;
        break;
    case WM_IME_COMPOSITION:
        // A composed text too long for the room left goes in as far as it fits.
        if (lParam & GCS_RESULTSTR)
        {
            if (HIMC hImc = ImmGetContext(m_hWnd))
            {
                const LONG size = ImmGetCompositionStringW(hImc, GCS_RESULTSTR, nullptr, 0);
                std::wstring result(size > 0 ? static_cast<std::size_t>(size) / sizeof(wchar_t) : 0, L'\0');
                if (size > 0)
                    ImmGetCompositionStringW(hImc, GCS_RESULTSTR, result.data(), static_cast<DWORD>(size));
                ImmReleaseContext(m_hWnd, hImc);
                if (Cp932Bytes(result) > Room())
                {
                    const std::wstring fitting = Fit(result, true);
                    SendMessageW(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(fitting.c_str()));
                    return 0;
                }
            }
        }
        break;
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_SETHANDLE:
        m_bCounted = false;
        break;
    default:
        break;
    }
    const LRESULT result = WndProcDefault(msg, wParam, lParam);
    if ((msg == WM_KEYDOWN && wParam == VK_DELETE) || msg == WM_CHAR || msg == WM_IME_CHAR ||
        msg == WM_IME_COMPOSITION)
        m_bCounted = false; // Delete, Backspace, Ctrl+Z and the like
    return result;
}

std::wstring CZelkHLView::RawText()
{
    std::wstring text;
    ReadRaw([&](std::wstring_view raw) { text.assign(raw); });
    return text;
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

std::size_t CZelkHLView::TextBytes()
{
    if (!m_bCounted)
    {
        ReadRaw(
            [&](std::wstring_view text)
            {
                m_nBytes =
                    Cp932Bytes(text) -
                    (m_bSoftBreaks && m_nSoftBreaks > 0 ? kSoftBreak.size() * CountSoftBreaks(text) : 0);
            });
        m_bCounted = true;
    }
    return m_nBytes;
}

std::size_t CZelkHLView::SelectionBytes()
{
    DWORD selStart = 0, selEnd = 0;
    WndProcDefault(EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    if (selEnd <= selStart)
        return 0;
    std::size_t bytes = 0;
    ReadRaw(
        [&](std::wstring_view text)
        {
            const std::wstring_view selected =
                text.substr(std::min<std::size_t>(selStart, text.size()), selEnd - selStart);
            bytes =
                Cp932Bytes(selected) - (m_bSoftBreaks ? kSoftBreak.size() * CountSoftBreaks(selected) : 0);
        });
    return bytes;
}

std::size_t CZelkHLView::Room()
{
    const std::size_t kept = TextBytes() - std::min(TextBytes(), SelectionBytes());
    return kept >= kLogByteLimit ? 0 : kLogByteLimit - kept;
}

std::wstring CZelkHLView::Fit(const std::wstring& text, bool bTyped)
{
    const std::size_t n = FittingPrefix(text, Room(), [](std::wstring_view t) { return Cp932Bytes(t); });
    if (n < text.size() && bTyped)
        MessageBeep(MB_OK);
    return text.substr(0, n);
}

void CZelkHLView::PasteFitting()
{
    if (GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ES_READONLY)
        return;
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
    if (text.empty())
        return;
    const std::wstring fitting = Fit(text, true);
    if (!fitting.empty())
        SendMessageW(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(fitting.c_str()));
}

LRESULT CZelkHLView::Insert(UINT msg, WPARAM wParam, LPARAM lParam, std::size_t nBytes)
{
    // When the control did exactly the insertion (not refused at its character limit, nothing else
    // changed), the count moves by what went in and what the selection held; otherwise it is counted anew.
    const std::size_t before = TextBytes();
    const std::size_t selected = SelectionBytes();
    const LRESULT lengthBefore = WndProcDefault(WM_GETTEXTLENGTH, 0, 0);
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const std::size_t nChars = msg == EM_REPLACESEL ? wcslen(reinterpret_cast<const wchar_t*>(lParam))
                               : static_cast<wchar_t>(wParam) == L'\r' ? 2
                                                                       : 1;
    const LRESULT result = WndProcDefault(msg, wParam, lParam);
    const LRESULT expected =
        lengthBefore - static_cast<LRESULT>(selEnd - selStart) + static_cast<LRESULT>(nChars);
    if (m_bCounted && WndProcDefault(WM_GETTEXTLENGTH, 0, 0) == expected && before >= selected)
        m_nBytes = before - selected + nBytes;
    else
        m_bCounted = false;
    BreakTail();
    return result;
}

std::wstring CZelkHLView::GetText()
{
    Flush();
    return GetWindowTextWide(m_hWnd);
}

void CZelkHLView::SetText(const std::wstring& text)
{
    m_writes.clear(); // overwritten anyway
    m_bCounted = false;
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
        const std::wstring text = RawText();
        FindAll(text, tag, places);
    }
    if (places.empty())
        return;

    QuietChange quiet(m_nQuiet);
    // The places and the caret are counted in the text as it stands: no soft break goes in meanwhile.
    m_bHoldBreaks = true;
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
    m_bHoldBreaks = false;
    BreakTail(); // a value written at the end, the caret after it
    SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CZelkHLView::SetWholeText(const wchar_t* text, WPARAM wParam)
{
    // Held within the byte limit; under Wine cut into lines by soft breaks, unless the text has CR CR
    // LF of its own, which must come back as it is.
    const std::wstring_view whole(text);
    const std::size_t nFits =
        FittingPrefix(whole, kLogByteLimit, [](std::wstring_view t) { return Cp932Bytes(t); });
    const std::wstring_view fitting = whole.substr(0, nFits);
    m_bSoftBreaks = m_bWine && fitting.find(kSoftBreak) == std::wstring_view::npos;
    m_nSoftBreaks = 0;
    m_bCounted = false;
    if (!m_bSoftBreaks)
    {
        if (nFits == whole.size())
            return WndProcDefault(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(text));
        const std::wstring cut(fitting);
        return WndProcDefault(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(cut.c_str()));
    }
    const std::wstring broken = WithSoftBreaks(fitting, Columns());
    m_nSoftBreaks = (broken.size() - fitting.size()) / kSoftBreak.size();
    return WndProcDefault(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(broken.c_str()));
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

void CZelkHLView::BreakTail()
{
    // The last line grown past the width by text added at the end gets its soft breaks; a change
    // elsewhere is left to the control's own wrapping.
    if (!m_bSoftBreaks || m_bHoldBreaks)
        return;
    DWORD selStart = 0, selEnd = 0;
    WndProcDefault(EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const std::size_t length = static_cast<std::size_t>(WndProcDefault(WM_GETTEXTLENGTH, 0, 0));
    if (selEnd != length)
        return;
    std::size_t from = 0;
    std::vector<std::size_t> places;
    ReadRaw(
        [&](std::wstring_view text)
        {
            const std::size_t nl = text.rfind(L'\n');
            from = nl == std::wstring_view::npos ? 0 : nl + 1;
            places = SoftBreakPlaces(text.substr(from), Columns());
        });
    if (places.empty())
        return;
    QuietChange quiet(m_nQuiet);
    m_nSoftBreaks += places.size();
    for (auto it = places.rbegin(); it != places.rend(); ++it)
    {
        const WPARAM at = static_cast<WPARAM>(from + *it);
        WndProcDefault(EM_SETSEL, at, static_cast<LPARAM>(at));
        WndProcDefault(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(kSoftBreak.data()));
    }
    const WPARAM end = static_cast<WPARAM>(length + places.size() * kSoftBreak.size());
    WndProcDefault(EM_SETSEL, selStart == selEnd ? end : selStart, static_cast<LPARAM>(end));
    WndProcDefault(EM_SCROLLCARET, 0, 0);
}

void CZelkHLView::CopySelection()
{
    DWORD selStart = 0, selEnd = 0;
    WndProcDefault(EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    if (selEnd <= selStart)
        return;
    const std::wstring text = RawText();
    const std::wstring selected = WithoutSoftBreaks(
        std::wstring_view(text).substr(std::min<std::size_t>(selStart, text.size()), selEnd - selStart));
    if (!OpenClipboard(m_hWnd))
        return;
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
}
