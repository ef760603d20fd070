// Printing the log: the platform's print dialog, then the text as it wraps, page after page.
#pragma once

#include <windows.h>

#include <string>

void PrintLog(HWND hOwner, const std::wstring& text, const std::wstring& docName);
