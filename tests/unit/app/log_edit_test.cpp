// The log view's editing against a text buffer that holds what the edit control would: soft breaks
// where a line's end grows past the width, the operator's own CR CR LF kept as text, Backspace and
// Delete beyond a break, undo whatever breaks went in, and the byte limit.
#include "app/log_edit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The edit control as a string: a caret or selection, replaces that leave the caret after the text.
class FakeBuffer : public LogTextBuffer
{
public:
    explicit FakeBuffer(int nColumns) : m_nColumns(nColumns) {}

    void Read(const std::function<void(std::wstring_view)>& read) override { read(raw); }
    std::size_t Length() override { return raw.size(); }
    void GetSelection(std::size_t& start, std::size_t& end) override
    {
        start = selStart;
        end = selEnd;
    }
    void SetSelection(std::size_t start, std::size_t end) override
    {
        selStart = std::min(start, raw.size());
        selEnd = std::min(end, raw.size());
    }
    bool Replace(std::size_t start, std::size_t end, std::wstring_view text) override
    {
        raw.replace(start, end - start, text);
        selStart = selEnd = start + text.size();
        return true;
    }
    void SetAll(std::wstring_view text) override
    {
        raw.assign(text);
        selStart = selEnd = 0;
    }
    // Code page 932's sizes for what the cases hold: ASCII one byte, everything else two.
    std::size_t Bytes(std::wstring_view text) override
    {
        std::size_t n = 0;
        for (wchar_t c : text)
            n += c < 0x80 ? 1 : 2;
        return n;
    }
    int Columns() override { return m_nColumns; }
    void Beep() override { ++beeps; }

    std::wstring raw;
    std::size_t selStart = 0, selEnd = 0;
    int beeps = 0;

private:
    int m_nColumns;
};

enum class Op
{
    Type,      // each character typed at the caret (CR as CR LF)
    Paste,     // over the selection
    Append,    // the program's write at the end
    CaretEnd,  // the caret to the end
    SelectRaw, // the control's selection [a, b)
    Backspace,
    Delete,
    Undo,
};

struct Step
{
    Op op;
    const wchar_t* text = L"";
    std::size_t a = 0, b = 0;
};

struct EditCase
{
    const char* name;
    const wchar_t* start;
    int nColumns;
    std::size_t nLimit;
    std::vector<Step> steps;
    const wchar_t* text; // as saved
    const wchar_t* raw;  // as the control holds it
    int nBeeps;
    bool bCanUndo;
};

const EditCase kCases[] = {
    {"TypingCutsTheLastLine",
     L"",
     10,
     100,
     {{Op::Type, L"CQ CQ DE JA1ABC"}},
     L"CQ CQ DE JA1ABC",
     L"CQ CQ DE \r\r\nJA1ABC",
     0,
     true},
    {"BackspaceAfterABreakTakesTheCharacterBeforeIt",
     L"QRL QRL QRL",
     8,
     100,
     {{Op::SelectRaw, L"", 11, 11}, {Op::Backspace}},
     L"QRL QRLQRL",
     L"QRL QRLQRL",
     0,
     true},
    {"BackspaceAtTheEndOfACutLine",
     L"QRL QRL QRL",
     8,
     100,
     {{Op::SelectRaw, L"", 8, 8}, {Op::Backspace}},
     L"QRL QRLQRL",
     L"QRL QRL\r\r\nQRL",
     0,
     true},
    {"BackspaceAtTheEndRemovesTheLastLetter",
     L"",
     8,
     100,
     {{Op::Type, L"QRL QRL QRL"}, {Op::Backspace}, {Op::Backspace}},
     L"QRL QRL Q",
     L"QRL QRL \r\r\nQ",
     0,
     true},
    {"DeleteAtABreakTakesTheCharacterAfterIt",
     L"QRL QRL QRL",
     8,
     100,
     {{Op::SelectRaw, L"", 8, 8}, {Op::Delete}},
     L"QRL QRL RL",
     L"QRL QRL RL",
     0,
     true},
    {"DeleteTakesALineEndWhole",
     L"AB\r\nCD",
     80,
     100,
     {{Op::SelectRaw, L"", 2, 2}, {Op::Delete}},
     L"ABCD",
     L"ABCD",
     0,
     true},
    {"BackspaceTakesALineEndWhole",
     L"AB\r\nCD",
     80,
     100,
     {{Op::SelectRaw, L"", 4, 4}, {Op::Backspace}},
     L"ABCD",
     L"ABCD",
     0,
     true},
    {"PastedCrCrLfStaysText",
     L"ABCDEFGHIJKL",
     5,
     100,
     {{Op::CaretEnd}, {Op::Paste, L"CQ\r\r\nK"}},
     L"ABCDEFGHIJKLCQ\r\r\nK",
     L"ABCDE\r\r\nFGHIJ\r\r\nKLCQ\r\r\nK",
     0,
     true},
    {"OpenedCrCrLfStaysText", L"CQ\r\r\nK", 5, 100, {}, L"CQ\r\r\nK", L"CQ\r\r\nK", 0, false},
    {"UndoAfterTypingThatCutTheLine",
     L"ABCD",
     5,
     100,
     {{Op::CaretEnd}, {Op::Type, L"EFG"}, {Op::Undo}},
     L"ABCD",
     L"ABCD",
     0,
     true},
    {"SecondUndoMakesTheChangeAgain",
     L"ABCD",
     5,
     100,
     {{Op::CaretEnd}, {Op::Type, L"EFG"}, {Op::Undo}, {Op::Undo}},
     L"ABCDEFG",
     L"ABCDE\r\r\nFG",
     0,
     true},
    {"UndoAfterAPasteThatCutTheLine",
     L"AB",
     5,
     100,
     {{Op::CaretEnd}, {Op::Paste, L"CDEFGHIJ"}, {Op::Undo}},
     L"AB",
     L"AB",
     0,
     true},
    {"UndoOfABackspaceAtABreak",
     L"QRL QRL QRL",
     8,
     100,
     {{Op::SelectRaw, L"", 11, 11}, {Op::Backspace}, {Op::Undo}},
     L"QRL QRL QRL",
     L"QRL QRL QRL",
     0,
     true},
    {"ReplaceAcrossABreak",
     L"QRL QRL QRL",
     8,
     100,
     {{Op::SelectRaw, L"", 6, 12}, {Op::Type, L"X"}},
     L"QRL QRXRL",
     L"QRL QRXRL",
     0,
     true},
    {"ASelectionEndingInsideABreakTakesAllOfIt",
     L"QRL QRL QRL",
     8,
     100,
     {{Op::SelectRaw, L"", 4, 9}, {Op::Paste, L"-"}},
     L"QRL -QRL",
     L"QRL -QRL",
     0,
     true},
    {"ATypedCharacterBeyondTheLimitIsRefused",
     L"ABCDEFGHI",
     80,
     10,
     {{Op::CaretEnd}, {Op::Type, L"\x4E9C"}},
     L"ABCDEFGHI",
     L"ABCDEFGHI",
     1,
     false},
    {"ATypedCharacterThatFitsGoesIn",
     L"ABCDEFGHI",
     80,
     10,
     {{Op::CaretEnd}, {Op::Type, L"J"}},
     L"ABCDEFGHIJ",
     L"ABCDEFGHIJ",
     0,
     true},
    {"TypingOverASelectionHasItsRoom",
     L"ABCDEFGHIJ",
     80,
     10,
     {{Op::SelectRaw, L"", 0, 2}, {Op::Type, L"\x4E9C"}},
     L"\x4E9C"
     L"CDEFGHIJ",
     L"\x4E9C"
     L"CDEFGHIJ",
     0,
     true},
    {"APasteGoesInAsFarAsItFits",
     L"ABCDEFGH",
     80,
     10,
     {{Op::CaretEnd}, {Op::Paste, L"IJKL"}},
     L"ABCDEFGHIJ",
     L"ABCDEFGHIJ",
     1,
     true},
    {"TheProgramsWriteIsCutSilently",
     L"ABCDEFGH",
     80,
     10,
     {{Op::CaretEnd}, {Op::Append, L"IJKL"}},
     L"ABCDEFGHIJ",
     L"ABCDEFGHIJ",
     0,
     false},
    {"TheProgramsWriteEndsTheUndo",
     L"",
     80,
     100,
     {{Op::Type, L"AB"}, {Op::Append, L"CD"}, {Op::Undo}},
     L"ABCD",
     L"ABCD",
     0,
     false},
    {"AnOpenedLogIsHeldWithinTheLimit", L"ABCDEFGHIJKL", 80, 10, {}, L"ABCDEFGHIJ", L"ABCDEFGHIJ", 0, false},
};

class LogEditCases : public testing::TestWithParam<EditCase>
{
};

TEST_P(LogEditCases, TextBytesBreaksAndUndo)
{
    const EditCase& c = GetParam();
    FakeBuffer buffer(c.nColumns);
    LogEdit edit(buffer, c.nLimit, true);
    edit.SetText(c.start);
    for (const Step& step : c.steps)
    {
        switch (step.op)
        {
        case Op::Type:
            for (const wchar_t* p = step.text; *p; ++p)
            {
                const std::wstring typed = *p == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, *p);
                edit.ReplaceSelection(typed, LogEdit::Source::Typed);
            }
            break;
        case Op::Paste:
            edit.ReplaceSelection(step.text, LogEdit::Source::Pasted);
            break;
        case Op::Append:
            buffer.SetSelection(buffer.raw.size(), buffer.raw.size());
            edit.ReplaceSelection(step.text, LogEdit::Source::Program, false);
            break;
        case Op::CaretEnd:
            buffer.SetSelection(buffer.raw.size(), buffer.raw.size());
            break;
        case Op::SelectRaw:
            buffer.SetSelection(step.a, step.b);
            break;
        case Op::Backspace:
            edit.Backspace();
            break;
        case Op::Delete:
            edit.Delete();
            break;
        case Op::Undo:
            edit.Undo();
            break;
        }
    }
    EXPECT_EQ(std::wstring(c.text), edit.Text());
    EXPECT_EQ(std::wstring(c.raw), buffer.raw);
    EXPECT_EQ(buffer.Bytes(c.text), edit.TextBytes());
    EXPECT_EQ(std::wcslen(c.text), edit.TextLength());
    EXPECT_EQ(c.nBeeps, buffer.beeps);
    EXPECT_EQ(c.bCanUndo, edit.CanUndo());
    // Every soft break the class knows stands in the buffer.
    for (std::size_t at : edit.SoftBreaks())
        EXPECT_EQ(L"\r\r\n", buffer.raw.substr(at, 3));
}

INSTANTIATE_TEST_SUITE_P(Edits, LogEditCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(LogEdit, WithoutSoftBreaksTheTextIsHeldAsItIs)
{
    FakeBuffer buffer(5);
    LogEdit edit(buffer, 100, false);
    edit.SetText(L"ABCDEFGHIJKL");
    buffer.SetSelection(12, 12);
    edit.ReplaceSelection(L"MNOP", LogEdit::Source::Typed);
    EXPECT_EQ(L"ABCDEFGHIJKLMNOP", buffer.raw);
    edit.Undo();
    EXPECT_EQ(L"ABCDEFGHIJKL", buffer.raw);
}

TEST(LogEdit, RoomIsCountedOverTheSelection)
{
    FakeBuffer buffer(80);
    LogEdit edit(buffer, 4, true);
    edit.SetText(L"ABCD");
    buffer.SetSelection(4, 4);
    EXPECT_FALSE(edit.HasRoomFor(L"E"));
    buffer.SetSelection(2, 4);
    EXPECT_TRUE(edit.HasRoomFor(L"\x4E9C"));
    EXPECT_FALSE(edit.HasRoomFor(L"\x4E9C"
                                 L"E"));
}

TEST(LogEdit, CopiesTheTextWithoutBreaksIntoARoomOfAnySize)
{
    FakeBuffer buffer(4);
    LogEdit edit(buffer, 100, true);
    edit.SetText(L"ABCDEFGHIJ");
    ASSERT_EQ(L"ABCD\r\r\nEFGH\r\r\nIJ", buffer.raw);
    for (std::size_t room = 1; room <= 12; ++room)
    {
        SCOPED_TRACE(room);
        std::wstring to(room, L'#');
        const std::size_t n = edit.CopyText(to.data(), room);
        EXPECT_EQ(std::min<std::size_t>(room - 1, 10), n);
        EXPECT_EQ(std::wstring(L"ABCDEFGHIJ").substr(0, n), std::wstring(to.c_str()));
    }
}

TEST(LogEdit, AChangeMadeElsewhereKeepsTheBreaksThatStand)
{
    FakeBuffer buffer(4);
    LogEdit edit(buffer, 100, true);
    edit.SetText(L"ABCDEFGHIJ");
    buffer.raw.erase(0, 1); // both breaks moved by what went before them
    edit.Resync();
    EXPECT_EQ(L"BCDEFGHIJ", edit.Text());
    EXPECT_EQ(2u, edit.SoftBreaks().size());
    buffer.raw.replace(3, 3, L"-"); // the first break overwritten: it is gone, the second moved
    edit.Resync();
    EXPECT_EQ(L"BCD-EFGHIJ", edit.Text());
    EXPECT_EQ(1u, edit.SoftBreaks().size());
    EXPECT_EQ(buffer.Bytes(edit.Text()), edit.TextBytes());
}

} // namespace
