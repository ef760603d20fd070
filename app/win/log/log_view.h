// The log view: a multi-line edit control filling the frame's client area, in "ＭＳ ゴシック", upper
// case, holding at most 1,048,575 characters and, whatever fills it, at most 1,048,575 bytes of code page
// 932 (the largest log that opens): typing past the limit beeps and adds nothing, a paste adds what fits,
// and the program's own writes are cut where the limit is met. The program writes to it through these
// operations; the ones that are not the operator's own changes leave the modified flag alone.
#pragma once

#include "app/log_edit.h"
#include "app/win/base/window_base.h"

#include <functional>
#include <memory>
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

    // Whether text typed now (over the selection) fits in the byte limit.
    bool HasRoomFor(const std::wstring& text);

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct Write
    {
        bool bAppend;
        std::wstring text; // the appended text, or the tag
        std::wstring value;
    };
    // The edit control as the editing's text buffer.
    class ControlBuffer : public LogTextBuffer
    {
    public:
        explicit ControlBuffer(CZelkHLView& view) : m_view(view) {}
        void Read(const std::function<void(std::wstring_view)>& read) override;
        std::size_t Length() override;
        void GetSelection(std::size_t& start, std::size_t& end) override;
        void SetSelection(std::size_t start, std::size_t end) override;
        bool Replace(std::size_t start, std::size_t end, std::wstring_view text) override;
        void SetAll(std::wstring_view text) override;
        std::size_t Bytes(std::wstring_view text) override;
        int Columns() override;
        void Beep() override;

    private:
        CZelkHLView& m_view;
    };

    // Called when a character is typed (or comes from the input method): it goes in through the
    // editing, held to the byte limit; Backspace takes the character shown before the caret.
    LRESULT OnChar(UINT msg, WPARAM wParam, LPARAM lParam);
    // Called on a key: Delete, and the clipboard's keys (Shift+Delete, Ctrl+Insert, Shift+Insert).
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    // Called for the clipboard's and the edit menu's messages.
    LRESULT OnPaste();
    LRESULT OnCopy();
    LRESULT OnCut();
    LRESULT OnClear();
    LRESULT OnUndo();
    // Called when text is inserted over the selection by a message (the program's writes among them).
    LRESULT OnReplaceSel(WPARAM wParam, LPARAM lParam);
    // Called when the whole text is set, or read: the soft breaks never leave the control.
    LRESULT OnSetText(LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    // Called when the input method hands over its result: it goes in as far as it fits.
    LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
    // Called for every other message: the control's own, followed by the editing when it changed the text.
    LRESULT OnDefault(UINT msg, WPARAM wParam, LPARAM lParam);

    bool IsReadOnly() const;
    void Queue(Write write);
    // The control's text with its soft breaks (under Wine).
    void ReadRaw(const std::function<void(std::wstring_view)>& read);
    // Half-width characters a line holds at the view's width.
    int Columns();
    void DoAppend(const std::wstring& text);
    void DoReplaceAll(const std::wstring& tag, const std::wstring& value);

    HFONT m_hFont = nullptr;
    int m_nQuiet = 0;
    std::vector<Write> m_writes;
    bool m_bFlushPosted = false;
    ControlBuffer m_buffer{*this};
    std::unique_ptr<LogEdit> m_edit;
};
