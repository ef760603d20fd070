// The log view: a multi-line edit control filling the frame's client area, in "ＭＳ ゴシック", upper
// case, holding at most 1,048,575 characters and, whatever fills it, at most 1,048,575 bytes of code page
// 932 (the largest log that opens): typing past the limit beeps and adds nothing, a paste adds what fits,
// and the program's own writes are cut where the limit is met. The program writes to it through these
// operations; the ones that are not the operator's own changes leave the modified flag alone.
#pragma once

#include "app/win/window_base.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The log's font, "ＭＳ ゴシック" with Shift-JIS characters, nHeight pixels high (the view uses 15).
HFONT CreateLogFont(int nHeight);

class CZelkHLView : public CSubclassedWnd
{
public:
    CZelkHLView() = default;
    ~CZelkHLView() override;

    // Creates the edit control with its font; false when either fails.
    bool Create(HWND hFrame, int nId);
    // After the first update: letters typed in become capitals.
    void OnInitialUpdate();

    // The program's writes are queued and reach the control as soon as the current message has been
    // handled, before any input or painting: a keyer notification or a pressed memory then never waits
    // for the control to re-wrap a long log. Every read, and every other change, applies them first,
    // so the log is always seen as if each had been made at once.
    std::wstring GetText();
    // The whole text replaced (a new or opened log, Ctrl+W): no undo step, not an operator's change.
    void SetText(const std::wstring& text);
    // Caret to the end, scrolled into view, the text inserted there without an undo step.
    void AppendText(const std::wstring& text);
    // Every tag replaced in place: no undo step, not an operator's change, the caret kept.
    void ReplaceAll(const std::wstring& tag, const std::wstring& value);
    void MoveCaretToEnd();
    // Applies the queued writes now.
    void Flush();

    // True while the program itself changes the text: its change notifications do not mark the log.
    bool IsQuietChange() const { return m_nQuiet > 0; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct Write
    {
        bool bAppend;
        std::wstring text; // the appended text, or the tag
        std::wstring value;
    };
    void Queue(Write write);
    // The text's size in bytes of code page 932, counted again only after a change it could not follow.
    std::size_t TextBytes();
    std::size_t SelectionBytes();
    // Room left for an insertion over the selection.
    std::size_t Room();
    // text cut to the room left; beeps when bTyped and something had to go.
    std::wstring Fit(const std::wstring& text, bool bTyped);
    // The clipboard's text inserted as far as it fits, as a paste the operator can undo.
    void PasteFitting();
    // The control's text with its soft breaks (under Wine).
    std::wstring RawText();
    void ReadRaw(const std::function<void(std::wstring_view)>& read);
    // The whole text replaced, held within the byte limit, with soft breaks under Wine.
    LRESULT SetWholeText(const wchar_t* text, WPARAM wParam);
    // Half-width characters a line holds at the view's width.
    int Columns();
    // Soft breaks for the last line when text added at the end made it longer than the width.
    void BreakTail();
    // The selection to the clipboard without soft breaks.
    void CopySelection();
    // Runs the control on an insertion of the given bytes over the selection; the count follows it.
    LRESULT Insert(UINT msg, WPARAM wParam, LPARAM lParam, std::size_t nBytes);
    void DoAppend(const std::wstring& text);
    void DoReplaceAll(const std::wstring& tag, const std::wstring& value);

    HFONT m_hFont = nullptr;
    int m_nQuiet = 0;
    std::vector<Write> m_writes;
    bool m_bFlushPosted = false;
    std::size_t m_nBytes = 0;
    bool m_bCounted = false;
    bool m_bWine = false;          // runs under Wine: long paragraphs are cut by soft breaks
    bool m_bSoftBreaks = false;    // the control holds soft breaks (none of the text's own)
    std::size_t m_nSoftBreaks = 0; // how many were put in (some may have been deleted since)
    bool m_bHoldBreaks = false;    // no soft break goes in while tags are replaced
};
