/*
 * Converts text between the program's byte strings and the UTF-16 that windows take, with CP932
 * for text and the system ANSI code page for paths. The window-text helpers and the
 * resource-string helpers are built on those conversions. The message box is counted as a modal
 * window for as long as it runs.
 */
#include "app/win/base/text_win32.h"

#include "app/win/base/modal_scope.h"
#include "settings/settings_path.h"

namespace
{
std::wstring ToWide(UINT nCodePage, const std::string& text)
{
    if (text.empty())
        return {};
    // The first call, with no buffer, returns the needed length and the second fills the string.
    // If the conversion fails, n is 0 and an empty string comes back.
    const int n = MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string FromWide(UINT nCodePage, const std::wstring& text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(nCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(nCodePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                        nullptr);
    return bytes;
}
} // namespace

std::string AnsiFromWide(const std::wstring& text)
{
    return FromWide(CP_ACP, text);
}

std::wstring WideFromAnsi(const std::string& text)
{
    return ToWide(CP_ACP, text);
}

std::wstring WideFromCp932(const std::string& text)
{
    return ToWide(kCodePage932, text);
}

std::string Cp932FromWide(const std::wstring& text)
{
    return FromWide(kCodePage932, text);
}

std::wstring GetWindowTextWide(HWND hWnd)
{
    const int n = GetWindowTextLengthW(hWnd);
    // The extra slot is for the terminator. The resize keeps only the characters actually copied,
    // so a failed read (0) gives an empty string.
    std::wstring wide(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hWnd, wide.data(), n + 1);
    wide.resize(static_cast<size_t>(got > 0 ? got : 0));
    return wide;
}

std::string GetWindowTextCp932(HWND hWnd)
{
    return Cp932FromWide(GetWindowTextWide(hWnd));
}

void SetWindowTextCp932(HWND hWnd, const std::string& text)
{
    SetWindowTextW(hWnd, WideFromCp932(text).c_str());
}

int AppMessageBox(HWND hOwner, const std::wstring& text, UINT nType)
{
    // The box counts as modal until MessageBoxW returns, so BringModalForward can find it
    // meanwhile.
    ModalScope modal;
    return MessageBoxW(hOwner, text.c_str(), WideFromCp932(kMessageCaption).c_str(), nType);
}

std::wstring LoadResourceString(UINT nId)
{
    const wchar_t* p = nullptr;
    // With a zero length the call hands out a pointer into the resource itself.
    const int n = LoadStringW(GetModuleHandleW(nullptr), nId, reinterpret_cast<LPWSTR>(&p), 0);
    return n > 0 && p ? std::wstring(p, static_cast<size_t>(n)) : std::wstring();
}

std::wstring FormatMessage1(const std::wstring& pattern, const std::wstring& arg)
{
    std::wstring out = pattern;
    // Only the first "%1" is replaced; for example "Cannot write %1" with "a.ini" gives "Cannot
    // write a.ini". A pattern without "%1" comes back unchanged.
    const size_t at = out.find(L"%1");
    if (at != std::wstring::npos)
        out.replace(at, 2, arg);
    return out;
}

std::wstring PromptLine(UINT nId, int nLine)
{
    const std::wstring text = LoadResourceString(nId);
    const size_t at = text.find(L'\n');
    if (nLine == 0)
        return text.substr(0, at);
    return at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
}
