// The log view's editing, kept apart from the window: the byte limit, the soft line breaks the view
// puts in under Wine (soft_breaks.h), and the undo step of the operator's last change. The view hands
// every change of its text to this class, which makes it on a LogTextBuffer (the edit control in the
// program, a string in the tests).
//
// The soft breaks are known by their places, never by their look: the text's own CR CR LF (pasted,
// typed or opened) stays text. They are put in only where a paragraph's end grows past the width (the
// control wraps every other line itself, slowly but right); Backspace and Delete at one act on the
// character beyond it, as they do at a line the control wrapped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The text the edit control holds (soft breaks and all), in its own positions.
class LogTextBuffer
{
public:
    virtual ~LogTextBuffer() = default;
    // Lends the whole text for the time of the call.
    virtual void Read(const std::function<void(std::wstring_view)>& read) = 0;
    virtual std::size_t Length() = 0;
    virtual void GetSelection(std::size_t& start, std::size_t& end) = 0;
    // The selection set and scrolled into view.
    virtual void SetSelection(std::size_t start, std::size_t end) = 0;
    // [start, end) replaced by text, the caret after it; no undo step of the buffer's own. False when
    // the buffer did not take it whole.
    virtual bool Replace(std::size_t start, std::size_t end, std::wstring_view text) = 0;
    // The whole text replaced.
    virtual void SetAll(std::wstring_view text) = 0;
    // Bytes of text in code page 932.
    virtual std::size_t Bytes(std::wstring_view text) = 0;
    // Half-width characters a line holds.
    virtual int Columns() = 0;
    virtual void Beep() = 0;
};

class LogEdit
{
public:
    // Who asks for a change decides what happens at the byte limit.
    enum class Source
    {
        Typed,   // one character or an input method's result: all of it or nothing, with a beep
        Pasted,  // as much as fits, with a beep when something is left out
        Program, // as much as fits, silently
    };

    LogEdit(LogTextBuffer& buffer, std::size_t nByteLimit, bool bSoftBreaks);

    // The whole text (a new or opened log, Ctrl+W), held within the limit: no undo step.
    void SetText(std::wstring_view text);
    // The text without the soft breaks, and its parts.
    std::wstring Text();
    std::size_t TextLength();
    // Copies the text without soft breaks into to (room units with the terminating NUL); the units copied.
    std::size_t CopyText(wchar_t* to, std::size_t room);
    std::wstring SelectedText();
    std::size_t TextBytes() const { return m_nBytes; }

    // Whether text typed over the selection fits in the limit.
    bool HasRoomFor(std::wstring_view text);
    // text over the selection; false when nothing went in (refused, or nothing to insert).
    bool ReplaceSelection(std::wstring_view text, Source source, bool bUndoable = true);
    // The character before the caret (or the selection) removed, as Backspace does.
    void Backspace();
    // The character after the caret (or the selection) removed, as Delete does.
    void Delete();
    // Undo of the last change by the operator; a second undo makes it again, as the control's does.
    bool CanUndo() const { return m_undo.bValid; }
    void Undo();
    void EmptyUndo() { m_undo = {}; }
    // Soft breaks for the last line when it grew past the width at its end (no-op without soft breaks).
    void BreakTail();
    // No soft break goes in while held (places counted in the text as it stands).
    void HoldBreaks(bool bHold) { m_bHold = bHold; }

    // A change the buffer made that did not pass through here: the breaks that still stand are kept,
    // the bytes counted again.
    void Resync();
    // Resync when the buffer's length is not what the last change here left.
    void Follow();
    // Positions: the control's (with breaks) to the text's and back.
    std::size_t ToText(std::size_t raw) const;
    std::size_t ToRaw(std::size_t text, bool bAfterBreak = false) const;
    const std::vector<std::size_t>& SoftBreaks() const { return m_breaks; }

private:
    struct UndoStep
    {
        bool bValid = false;
        std::size_t at = 0;   // in the text
        std::wstring removed; // what the change took out
        std::size_t nInserted = 0;
        bool bTyping = false;
    };
    // The buffer's selection, never parting a soft break.
    void Selection(std::size_t& start, std::size_t& end);
    // [start, end) of the control's text, in the text without breaks.
    std::wstring TextBetween(std::size_t rawStart, std::size_t rawEnd);
    // A selection removed as typing removes it (start: where it began); false when there is none.
    bool RemoveSelection(std::size_t& start);
    // The change itself: [rawStart, rawEnd) replaced by text (already within the limit).
    bool Apply(std::size_t rawStart, std::size_t rawEnd, std::wstring_view text, bool bUndoable,
               bool bTyping);
    std::size_t Bytes(std::wstring_view text) { return m_buffer.Bytes(text); }

    LogTextBuffer& m_buffer;
    const std::size_t m_nLimit;
    const bool m_bSoftBreaks;
    bool m_bHold = false;
    std::vector<std::size_t> m_breaks; // where the soft breaks start, ascending
    std::size_t m_nBytes = 0;
    std::size_t m_nRaw = 0; // the buffer's length as the last change left it
    UndoStep m_undo;
};
