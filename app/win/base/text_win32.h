// Text at the window boundary: the program keeps CP932 bytes; windows take UTF-16. Code page 932 is
// named explicitly, so the program reads and writes the same bytes on any Windows.
#pragma once

#include <windows.h>

#include <string>

constexpr UINT kCodePage932 = 932;

std::wstring WideFromCp932(const std::string& text);
std::string Cp932FromWide(const std::wstring& text);

// File paths in the system's ANSI code page, as the file functions of the settings store take them.
std::string AnsiFromWide(const std::wstring& text);
std::wstring WideFromAnsi(const std::string& text);

// The window's text as the window holds it.
std::wstring GetWindowTextWide(HWND hWnd);
// The window's text as CP932 bytes, and back.
std::string GetWindowTextCp932(HWND hWnd);
void SetWindowTextCp932(HWND hWnd, const std::string& text);

// A message box of the program, captioned "ZelkHL"; returns the button pressed.
int AppMessageBox(HWND hOwner, const std::wstring& text, UINT nType);

// A string of the resource table ("" when missing).
std::wstring LoadResourceString(UINT nId);
// Line nLine of a command's prompt string: 0 the message pane's prompt, 1 its tool tip.
std::wstring PromptLine(UINT nId, int nLine);
// "%1" in a message replaced by an argument.
std::wstring FormatMessage1(const std::wstring& pattern, const std::wstring& arg);
