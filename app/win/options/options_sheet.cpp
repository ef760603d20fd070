#include "app/win/options/options_sheet.h"

#include "app/win/base/modal_scope.h"
#include "app/win/base/text_win32.h"
#include "app/win/options/options_pages.h"
#include "app/win/options/options_resource.h"

#include <cstring>
#include <string>

// --- COptionsPage ---

PROPSHEETPAGEW COptionsPage::Describe()
{
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DEFAULT;
    psp.hInstance = GetModuleHandleW(nullptr);
    psp.pszTemplate = MAKEINTRESOURCEW(m_nTemplate);
    psp.pfnDlgProc = StaticDlgProc;
    psp.lParam = reinterpret_cast<LPARAM>(this);
    return psp;
}

std::string COptionsPage::GetText(int nId) const
{
    return GetWindowTextCp932(Control(nId));
}

void COptionsPage::SetText(int nId, const std::string& text)
{
    SetWindowTextCp932(Control(nId), text);
}

bool COptionsPage::IsChecked(int nId) const
{
    return SendMessageW(Control(nId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void COptionsPage::SetCheck(int nId, bool bChecked)
{
    SendMessageW(Control(nId), BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool COptionsPage::TakeUnsigned(int nId, unsigned nMin, unsigned nMax, unsigned& nValue)
{
    const FieldResult r = TakeUnsignedField(GetText(nId), nMin, nMax, nValue);
    return r.bOk || Fail(nId, r.strMessage);
}

bool COptionsPage::TakeReal(int nId, double dMin, double dMax, double& dValue)
{
    const FieldResult r = TakeRealField(GetText(nId), dMin, dMax, dValue);
    return r.bOk || Fail(nId, r.strMessage);
}

bool COptionsPage::TakeText(int nId, std::size_t nMaxBytes, std::string& text)
{
    const std::string value = GetText(nId);
    const FieldResult r = CheckMaxBytes(value, nMaxBytes);
    if (!r.bOk)
        return Fail(nId, r.strMessage);
    text = value;
    return true;
}

bool COptionsPage::Fail(int nId, const std::string& message)
{
    // Owned by the sheet, so the sheet stays disabled while the operator reads it.
    AppMessageBox(GetParent(m_hWnd), WideFromCp932(message), MB_OK | MB_ICONEXCLAMATION);
    const HWND hField = Control(nId);
    SetFocus(hField);
    SendMessageW(hField, EM_SETSEL, 0, -1);
    m_bFieldFocused = true;
    return false;
}

INT_PTR COptionsPage::OnNotify(const NMHDR& hdr)
{
    switch (hdr.code)
    {
    case PSN_KILLACTIVE:
        // TRUE keeps the page in front.
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TakeOver() ? FALSE : TRUE);
        return TRUE;
    case PSN_APPLY:
        // The sheet sends this to every page it has created, in page order; a page never shown has
        // nothing to apply.
        if (!TakeOver())
        {
            SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, PSNRET_INVALID);
            return TRUE;
        }
        OnApply();
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR COptionsPage::DlgProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_COMMAND:
        if (lParam)
            OnCommand(LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK COptionsPage::StaticDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
    {
        auto* pPage =
            reinterpret_cast<COptionsPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        SetWindowLongPtrW(hWnd, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
        pPage->m_hWnd = hWnd;
        pPage->m_bFieldFocused = false;
        pPage->OnInitDialog();
        // A field that failed its check at start-up has the focus: keep it there.
        return pPage->m_bFieldFocused ? FALSE : TRUE;
    }
    auto* pPage = reinterpret_cast<COptionsPage*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    if (!pPage)
        return FALSE;
    const INT_PTR result = pPage->DlgProc(msg, wParam, lParam);
    if (msg == WM_NCDESTROY)
        pPage->m_hWnd = nullptr;
    return result;
}

// --- CMyPropertySheet ---

namespace
{

// The platform's sheet measures its pages in the dialog units of its own font, and its template's font
// is the system's, not the pages'. The pages are laid out in their own font, so the sheet is given
// the same one before it is created: the pages fit, and the tabs and buttons match them.

// A dialog template's header, read word by word (DLGTEMPLATE or DLGTEMPLATEEX).
struct TemplateLayout
{
    bool bEx = false;
    DWORD* pStyle = nullptr;
    WORD nItems = 0;
    WORD* pPoints = nullptr; // the font block, when the template has DS_SETFONT
    WCHAR* pFace = nullptr;
};

// A string or ordinal of a template: 0x0000 none, 0xFFFF an ordinal, else a string with its zero.
WORD* SkipSzOrOrd(WORD* p)
{
    if (*p == 0xFFFF)
        return p + 2;
    while (*p++)
        ;
    return p;
}

std::size_t AlignDword(std::size_t nOffset)
{
    return (nOffset + 3) & ~static_cast<std::size_t>(3);
}

TemplateLayout ReadTemplate(BYTE* pTemplate)
{
    TemplateLayout t;
    WORD* pw = nullptr;
    t.bEx = reinterpret_cast<WORD*>(pTemplate)[1] == 0xFFFF;
    if (t.bEx)
    {
        // dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y, cx, cy
        t.pStyle = reinterpret_cast<DWORD*>(pTemplate + 12);
        t.nItems = *reinterpret_cast<WORD*>(pTemplate + 16);
        pw = reinterpret_cast<WORD*>(pTemplate + 26);
    }
    else
    {
        // style, dwExtendedStyle, cdit, x, y, cx, cy
        t.pStyle = reinterpret_cast<DWORD*>(pTemplate);
        t.nItems = *reinterpret_cast<WORD*>(pTemplate + 8);
        pw = reinterpret_cast<WORD*>(pTemplate + 18);
    }
    pw = SkipSzOrOrd(pw); // menu
    pw = SkipSzOrOrd(pw); // class
    pw = SkipSzOrOrd(pw); // title
    if (*t.pStyle & DS_SETFONT)
    {
        t.pPoints = pw++;
        if (t.bEx)
            pw += 2; // weight, italic and character set
        t.pFace = reinterpret_cast<WCHAR*>(pw);
    }
    return t;
}

// The end of the controls that start at nOffset.
std::size_t EndOfItems(BYTE* pTemplate, const TemplateLayout& t, std::size_t nOffset)
{
    for (WORD i = 0; i < t.nItems; ++i)
    {
        nOffset = AlignDword(nOffset);
        // DLGITEMTEMPLATEEX: helpID, exStyle, style, x, y, cx, cy, id (DWORD); DLGITEMTEMPLATE: style,
        // exStyle, x, y, cx, cy, id (WORD).
        WORD* pw = reinterpret_cast<WORD*>(pTemplate + nOffset + (t.bEx ? 24 : 18));
        pw = SkipSzOrOrd(pw); // class
        pw = SkipSzOrOrd(pw); // title
        const WORD nExtra = *pw++;
        nOffset = static_cast<std::size_t>(reinterpret_cast<BYTE*>(pw) - pTemplate) + nExtra;
    }
    return nOffset;
}

struct TemplateFont
{
    WORD nPoints = 0;
    std::wstring face;
};

// The font of a dialog resource of this program; an empty face when it has none.
TemplateFont ResourceFont(int nTemplate)
{
    TemplateFont font;
    const HINSTANCE hInst = GetModuleHandleW(nullptr);
    const HRSRC hRes = FindResourceW(hInst, MAKEINTRESOURCEW(nTemplate), MAKEINTRESOURCEW(5)); // RT_DIALOG
    const HGLOBAL hData = hRes ? LoadResource(hInst, hRes) : nullptr;
    BYTE* pTemplate = hData ? static_cast<BYTE*>(LockResource(hData)) : nullptr;
    if (!pTemplate)
        return font;
    const TemplateLayout t = ReadTemplate(pTemplate);
    if (t.pFace)
    {
        font.nPoints = *t.pPoints;
        font.face = t.pFace;
    }
    return font;
}

// Puts the font into the sheet's template in place. The face can only become shorter there (the
// controls after it move up); a longer one leaves the template as it is.
void SetTemplateFont(BYTE* pTemplate, const TemplateFont& font)
{
    const TemplateLayout t = ReadTemplate(pTemplate);
    if (!t.pFace || font.face.empty())
        return;
    const std::size_t nOldLength = std::char_traits<WCHAR>::length(t.pFace);
    if (font.face.size() > nOldLength)
        return;
    const std::size_t nFace = static_cast<std::size_t>(reinterpret_cast<BYTE*>(t.pFace) - pTemplate);
    const std::size_t nOldItems = AlignDword(nFace + (nOldLength + 1) * sizeof(WCHAR));
    const std::size_t nNewItems = AlignDword(nFace + (font.face.size() + 1) * sizeof(WCHAR));
    const std::size_t nEnd = EndOfItems(pTemplate, t, nOldItems);
    // Some versions of the platform hand over the resource itself, which is read-only.
    DWORD nOldProtect = 0;
    if (!VirtualProtect(pTemplate, nEnd, PAGE_READWRITE, &nOldProtect))
        return;
    std::memmove(pTemplate + nNewItems, pTemplate + nOldItems, nEnd - nOldItems);
    std::memset(pTemplate + nFace, 0, nNewItems - nFace);
    std::memcpy(pTemplate + nFace, font.face.c_str(), font.face.size() * sizeof(WCHAR));
    *t.pPoints = font.nPoints;
    // The face is meant as written, not as the shell's dialog font.
    *t.pStyle &= ~static_cast<DWORD>(DS_FIXEDSYS);
}

int CALLBACK SheetCallback(HWND, UINT msg, LPARAM lParam)
{
    if (msg == PSCB_PRECREATE && lParam)
        SetTemplateFont(reinterpret_cast<BYTE*>(lParam), ResourceFont(IDD_OPTIONS_MEMORY));
    return 0;
}

// The sheet with its three pages, in this order.
class CMyPropertySheet
{
public:
    explicit CMyPropertySheet(OptionsHost& host) : m_host(host), m_page1(host), m_page2(host), m_page3(host)
    {
    }
    CMyPropertySheet(const CMyPropertySheet&) = delete;
    CMyPropertySheet& operator=(const CMyPropertySheet&) = delete;

    // Runs the sheet until OK or Cancel closes it.
    void DoModal()
    {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);

        PROPSHEETPAGEW pages[] = {m_page1.Describe(), m_page2.Describe(), m_page3.Describe()};
        const std::wstring caption = LoadResourceString(IDS_OPTIONS_CAPTION);
        PROPSHEETHEADERW psh{};
        psh.dwSize = sizeof psh;
        psh.dwFlags = PSH_PROPSHEETPAGE | PSH_NOCONTEXTHELP | PSH_USECALLBACK;
        // Owned by the main window: a second start of the program brings the main window's last
        // active pop-up, this sheet, to the front.
        psh.hwndParent = m_host.MainWindow();
        psh.hInstance = GetModuleHandleW(nullptr);
        psh.pszCaption = caption.c_str();
        psh.nPages = static_cast<UINT>(sizeof pages / sizeof pages[0]);
        psh.nStartPage = 0;
        psh.ppsp = pages;
        psh.pfnCallback = SheetCallback;
        ModalScope modal;
        PropertySheetW(&psh);
    }

private:
    OptionsHost& m_host;
    CMyPropertyPage1 m_page1;
    CMyPropertyPage2 m_page2;
    CMyPropertyPage3 m_page3;
};

} // namespace

void RunOptionsSheet(OptionsHost& host)
{
    CMyPropertySheet sheet(host);
    sheet.DoModal();
}
