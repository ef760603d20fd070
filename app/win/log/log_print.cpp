/*
 * Prints the log: PrintLog gets a printer device context from the platform's print dialog, and
 * PrintPages sets the view's font size at the printer's resolution, cuts the text into lines with
 * WrapLines and writes them page by page inside half-inch margins. Any failed step of the job
 * aborts it, and the operator gets one message.
 */
#include "app/win/log/log_print.h"

#include "app/win/base/modal_scope.h"
#include "app/win/base/text_win32.h"
#include "app/win/log/log_view.h"
#include "app/win/resource.h"

#include <commdlg.h>

#include <vector>

namespace
{

// The text cut into the lines it fills at the given width, as the view wraps it.
std::vector<std::wstring> WrapLines(HDC hdc, const std::wstring& text, int nWidth)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    // The <= lets a text ending in CRLF, or an empty text, give a last empty line.
    while (start <= text.size())
    {
        size_t end = text.find(L"\r\n", start);
        const std::wstring paragraph =
            text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        size_t at = 0;
        // Runs at least once, so an empty paragraph still prints as one empty line.
        do
        {
            int nFit = 0;
            SIZE size = {};
            const std::wstring rest = paragraph.substr(at);
            GetTextExtentExPointW(hdc, rest.c_str(), static_cast<int>(rest.size()), nWidth, &nFit, nullptr,
                                  &size);
            if (nFit <= 0)
                nFit = rest.empty() ? 0 : 1;
            size_t take = static_cast<size_t>(nFit);
            if (take < rest.size())
            {
                // Break after the last blank that fits, as the view does, when there is one.
                const size_t blank = rest.find_last_of(L' ', take);
                if (blank != std::wstring::npos && blank > 0)
                    take = blank + 1;
            }
            lines.push_back(rest.substr(0, take));
            at += take;
        } while (at < paragraph.size());
        if (end == std::wstring::npos)
            break;
        start = end + 2;
    }
    return lines;
}

bool PrintPages(HDC hdc, const std::wstring& text, const std::wstring& docName)
{
    const int dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
    // The view's 15 pixels, at the printer's resolution.
    HFONT hFont = CreateLogFont(MulDiv(15, dpiY, 96));
    HGDIOBJ hOld = SelectObject(hdc, hFont);

    // Half an inch on each side, as LOGPIXELSY is pixels per inch.
    const int margin = dpiY / 2;
    const int width = GetDeviceCaps(hdc, HORZRES) - 2 * margin;
    const int height = GetDeviceCaps(hdc, VERTRES) - 2 * margin;
    TEXTMETRICW tm = {};
    GetTextMetricsW(hdc, &tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    const std::vector<std::wstring> lines = WrapLines(hdc, text, width > 0 ? width : 1);
    // At least one line per page, even when the page is shorter than a line.
    const size_t perPage =
        static_cast<size_t>(lineHeight > 0 && height > lineHeight ? height / lineHeight : 1);

    DOCINFOW di = {};
    di.cbSize = sizeof di;
    di.lpszDocName = docName.c_str();
    bool ok = StartDocW(hdc, &di) > 0;
    // first == 0 lets an empty log print one blank page.
    for (size_t first = 0; ok && (first < lines.size() || first == 0); first += perPage)
    {
        ok = StartPage(hdc) > 0;
        for (size_t i = first; ok && i < lines.size() && i < first + perPage; ++i)
            TextOutW(hdc, margin, margin + static_cast<int>(i - first) * lineHeight, lines[i].c_str(),
                     static_cast<int>(lines[i].size()));
        ok = ok && EndPage(hdc) > 0;
        if (lines.empty())
            break;
    }
    if (ok)
        EndDoc(hdc);
    else
        AbortDoc(hdc);
    SelectObject(hdc, hOld);
    DeleteObject(hFont);
    return ok;
}

} // namespace

void PrintLog(HWND hOwner, const std::wstring& text, const std::wstring& docName)
{
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = hOwner;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    {
        // The platform's dialog and the message it shows itself when no printer is installed.
        ModalScope modal;
        // Cancelled, or no printer: the platform's dialog has said so itself.
        if (!PrintDlgW(&pd))
            return;
    }
    if (!PrintPages(pd.hDC, text, docName))
        AppMessageBox(hOwner, LoadResourceString(IDS_PRINT_FAILED), MB_OK | MB_ICONEXCLAMATION);
    // Freed after the job whether it succeeded or not; the dialog returned a DC and may have
    // allocated both memory blocks.
    DeleteDC(pd.hDC);
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
}
