// The log view: a multi-line edit control filling the frame's client area, in "ＭＳ ゴシック", upper
// case, holding at most 1,048,575 characters. The program writes to it through these operations;
// the ones that are not the operator's own changes leave the modified flag alone.
#pragma once

#include "app/win/window_base.h"

#include <string>

class CZelkHLView : public CSubclassedWnd
{
public:
    CZelkHLView() = default;
    ~CZelkHLView() override;

    // Creates the edit control with its font; false when either fails.
    bool Create(HWND hFrame, int nId);
    // After the first update: letters typed in become capitals.
    void OnInitialUpdate();

    std::wstring GetText() const;
    // The whole text replaced (a new or opened log, Ctrl+W): no undo step, not an operator's change.
    void SetText(const std::wstring& text);
    // Caret to the end, scrolled into view, the text inserted there without an undo step.
    void AppendText(const std::wstring& text);
    // Every tag replaced in place: no undo step, not an operator's change, the caret kept.
    void ReplaceAll(const std::wstring& tag, const std::wstring& value);
    void MoveCaretToEnd();

    // True while the program itself changes the text: its change notifications do not mark the log.
    bool IsQuietChange() const { return m_nQuiet > 0; }

private:
    HFONT m_hFont = nullptr;
    int m_nQuiet = 0;
};
