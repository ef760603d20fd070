// The log view edited as an operator edits it, on a long paragraph that the view shows in many lines:
// Backspace at the start of a line, a pasted CR CR LF, undo after the lines were cut, typing at the byte
// limit; a typed letter that would join a kept odd byte; and the log kept when the session ends under
// an open dialog.
#include "tests/win/program/program_test_support_win32.h"

#include <atomic>
#include <thread>

using namespace drive;
using namespace std::string_literals;

namespace
{

constexpr int kCmdAbout = 57664;
constexpr std::size_t kLimit = 1048575;
const wchar_t kRecoveryName[] = L"ZelkL32.rcv";

class LogEditing : public ProgramTest
{
protected:
    // The program started with path named on its command line, as a double-click on a log does.
    void StartWith(const std::wstring& path)
    {
        ASSERT_TRUE(m_program.Start(Join(EmulatedProgramDir(), L"ZelkL32.exe"), Dir(), L"\"" + path + L"\""))
            << m_program.Error();
        ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    }

    std::wstring Log() const { return m_program.LogText(); }
    LRESULT Lines() const { return SendMessageW(m_program.LogView(), EM_GETLINECOUNT, 0, 0); }
    void CaretToEnd() const { SendMessageW(m_program.LogView(), EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF); }
    void Type(const std::wstring& text) const
    {
        for (wchar_t c : text)
            SendMessageW(m_program.LogView(), WM_CHAR, c, 1);
    }

    static std::string FileText(const std::wstring& path)
    {
        std::string bytes;
        ReadBytes(path, bytes);
        return bytes;
    }
};

// One paragraph of n times "QRL ", as a long log the program wrote.
std::string Qrl(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "QRL ";
    return text;
}

TEST_F(LogEditing, BackspaceAtTheStartOfAWrappedLineTakesTheCharacterBeforeIt)
{
    const std::wstring path = InDir(L"qrl.txt");
    ASSERT_TRUE(WriteBytes(path, Qrl(60)));
    StartWith(path);
    const HWND log = m_program.LogView();
    ASSERT_GT(Lines(), 2) << "the paragraph is shown in several lines";
    // The second line first, while the line above it still ends in the view's own line break (three
    // characters of the control's that the log's text does not hold); then the last line, whose
    // characters are the last of the text.
    for (const bool bLast : {false, true})
    {
        const LRESULT line = bLast ? Lines() - 1 : 1;
        SCOPED_TRACE(line);
        const std::wstring before = Log();
        const LRESULT at = SendMessageW(log, EM_LINEINDEX, line, 0);
        const std::size_t caret =
            !bLast ? static_cast<std::size_t>(at) - 3
                   : before.size() - static_cast<std::size_t>(SendMessageW(log, EM_LINELENGTH, at, 0));
        ASSERT_EQ(L' ', before[caret - 1]) << "a line the width cut ends after a blank";
        SendMessageW(log, EM_SETSEL, at, at);
        SendMessageW(log, WM_CHAR, VK_BACK, 1);
        std::wstring expected = before;
        expected.erase(caret - 1, 1);
        EXPECT_EQ(Utf8(expected), Utf8(Log()));
    }
    // Delete at the end of a cut line takes the first character of the next.
    const std::wstring before = Log();
    const LRESULT at = SendMessageW(log, EM_LINEINDEX, 1, 0);
    wchar_t buffer[512] = {};
    *reinterpret_cast<WORD*>(buffer) = 500;
    const LRESULT first = SendMessageW(log, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer));
    (void)at;
    SendMessageW(log, EM_SETSEL, first, first);
    SendMessageW(log, WM_KEYDOWN, VK_DELETE, 1);
    std::wstring expected = before;
    expected.erase(static_cast<std::size_t>(first), 1);
    EXPECT_EQ(Utf8(expected), Utf8(Log()));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(LogEditing, APastedCrCrLfIsSavedAndUndoUndoesWhateverLinesWereCut)
{
    const std::wstring path = InDir(L"qrl.txt");
    const std::string original = Qrl(60);
    ASSERT_TRUE(WriteBytes(path, original));
    StartWith(path);
    const HWND log = m_program.LogView();
    CaretToEnd();
    ASSERT_TRUE(SetClipboardText(L"CQ\r\r\nK"));
    SendMessageW(log, WM_PASTE, 0, 0);
    EXPECT_EQ(original + "CQ\r\r\nK", Cp932(Log()));
    EXPECT_NE(0, SendMessageW(log, EM_CANUNDO, 0, 0)) << "the paste can be undone";
    m_program.SendCommand(kCmdFileSave);
    EXPECT_EQ(original + "CQ\r\r\nK", FileText(path));

    // Undo of the paste, then of typing that cut the last line.
    SendMessageW(log, WM_UNDO, 0, 0);
    EXPECT_EQ(original, Cp932(Log()));
    CaretToEnd();
    const LRESULT lines = Lines();
    std::wstring typed;
    while (Lines() == lines && typed.size() < 200)
    {
        Type(L"E");
        typed += L"E";
    }
    ASSERT_GT(Lines(), lines) << "typing at the end made a new line";
    EXPECT_EQ(original + Cp932(typed), Cp932(Log()));
    EXPECT_NE(0, SendMessageW(log, EM_CANUNDO, 0, 0));
    SendMessageW(log, EM_UNDO, 0, 0);
    EXPECT_EQ(original, Cp932(Log()));
    // A second undo types it again.
    SendMessageW(log, EM_UNDO, 0, 0);
    EXPECT_EQ(original + Cp932(typed), Cp932(Log()));
    m_program.SendCommand(kCmdFileSave);
    EXPECT_EQ(original + Cp932(typed), FileText(path));
    ASSERT_TRUE(CloseQuietly(m_program));
}

TEST_F(LogEditing, ACharacterTypedIntoAFullLogIsNeitherShownNorKeyed)
{
    const std::wstring path = InDir(L"full.txt");
    std::string text;
    while (text.size() + 80 <= kLimit - 1)
        text += Qrl(19) + "\r\n";
    text += std::string(kLimit - 1 - text.size(), 'A');
    ASSERT_TRUE(WriteBytes(path, text));
    StartWith(path);
    ASSERT_TRUE(m_program.Front());
    CaretToEnd();
    const HWND log = m_program.LogView();
    // Typed as an operator types: through the program's message loop, where typed letters are keyed.
    PostMessageW(log, WM_CHAR, 0x4E9C, 1); // two bytes: no room
    PostMessageW(log, WM_CHAR, 'e', 1);    // one byte: fits
    const std::vector<KeyedLine> keyed = WaitKeyed(1, 30000, 1500);
    ASSERT_EQ(1u, keyed.size());
    EXPECT_EQ('E', keyed[0].ch);
    EXPECT_EQ(text + "E", Cp932(Log()));
    // Full now: a letter is refused too, and not keyed.
    PostMessageW(log, WM_CHAR, 't', 1);
    SendMessageW(log, WM_NULL, 0, 0);
    Sleep(1500);
    EXPECT_EQ(1u, Keyed().size());
    EXPECT_EQ(text + "E", Cp932(Log()));
    ASSERT_TRUE(CloseAnsweringNo(m_program));
}

TEST_F(LogEditing, ALetterTypedAfterALoneLeadByteIsSavedOnlyWhenTheOperatorSaysSo)
{
    const std::wstring path = InDir(L"lead.txt");
    ASSERT_TRUE(WriteBytes(path, "CQ \x82"));
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.PostCommand(kCmdFileOpen);
    const HWND dialog = m_program.WaitFileDialog();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(Program::ChooseFile(dialog, path));
    // The stand-in is told about when the file opens.
    const HWND told = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, told);
    Program::Answer(told, IDOK);
    ASSERT_TRUE(m_program.WaitNoDialog());
    ASSERT_EQ(L"CQ \xFF65", Log());
    CaretToEnd();
    Type(L"XY");
    for (int answer : {IDNO, IDYES})
    {
        m_program.PostCommand(kCmdFileSave);
        const HWND ask = m_program.WaitDialog(kMessageTitle);
        ASSERT_NE(nullptr, ask) << "no question before the byte joins the letter";
        EXPECT_NE(std::wstring::npos, Program::DialogMessage(ask).find(L"隣の文字とつながって"));
        Program::Answer(ask, answer);
        ASSERT_TRUE(m_program.WaitNoDialog());
        const std::string expected = answer == IDNO ? "CQ \x82"s : "CQ \x82XY"s;
        WaitFor([&] { return FileText(path) == expected; }, 5000);
        EXPECT_EQ(expected, FileText(path));
    }
    ASSERT_TRUE(CloseQuietly(m_program));
}

// --- The end of the session ---

bool SendEndSession(HWND main, bool bEnding)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(main, WM_ENDSESSION, bEnding ? TRUE : FALSE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                               30000, &result) != 0;
}

// The query answered FALSE at once while a dialog is open (no question of the program's own).
bool QueryEndSession(HWND main, DWORD_PTR& result)
{
    return SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &result) !=
           0;
}

// Ends the session of program while its about box is open: the query is refused, the end comes anyway.
::testing::AssertionResult EndSessionUnderADialog(Program& program)
{
    program.PostCommand(kCmdAbout);
    if (!program.WaitDialog(L""))
        return ::testing::AssertionFailure() << "no about box";
    DWORD_PTR result = 1;
    if (!QueryEndSession(program.Main(), result) || result != 0)
        return ::testing::AssertionFailure() << "the open dialog did not hold the session";
    // Ended anyway, as Windows does when the operator forces it.
    if (!SendEndSession(program.Main(), true) || !program.WaitExit(15000))
        return ::testing::AssertionFailure() << "the program did not end with the session";
    return ::testing::AssertionSuccess();
}

TEST_F(LogEditing, ASessionEndedUnderAnOpenDialogKeepsTheLogForTheNextStart)
{
    ASSERT_TRUE(StartEmulated(m_program));
    ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    m_program.SendCommand(kFnFirstButton + 2);
    ASSERT_TRUE(EndSessionUnderADialog(m_program));
    EXPECT_EQ("73 TU E E ", FileText(InDir(kRecoveryName)));

    // Offered at the next start; No leaves it. A second end before it was taken back keeps both.
    {
        Program again;
        ASSERT_TRUE(StartEmulated(again));
        const HWND offer = again.WaitDialog(kMessageTitle);
        ASSERT_NE(nullptr, offer) << "no offer of the kept log";
        EXPECT_NE(std::wstring::npos, Program::DialogMessage(offer).find(InDir(kRecoveryName)))
            << Utf8(Program::DialogMessage(offer));
        Program::Answer(offer, IDNO);
        ASSERT_TRUE(Settled(again, L"MORVIK Ver.2.3"));
        EXPECT_EQ(L"", again.LogText());
        EXPECT_TRUE(Exists(InDir(kRecoveryName)));
        again.SendCommand(kFnFirstButton + 2);
        ASSERT_TRUE(EndSessionUnderADialog(again));
        EXPECT_EQ("73 TU E E \r\n73 TU E E ", FileText(InDir(kRecoveryName)));
    }

    // Yes: the kept log is the log, changed and untitled; the file goes.
    Program last;
    ASSERT_TRUE(StartEmulated(last));
    const HWND offer = last.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, offer);
    Program::Answer(offer, IDYES);
    ASSERT_TRUE(Settled(last, L"MORVIK Ver.2.3"));
    EXPECT_EQ(L"73 TU E E \r\n73 TU E E ", last.LogText());
    EXPECT_FALSE(Exists(InDir(kRecoveryName)));
    ASSERT_TRUE(CloseAnsweringNo(last)) << "the taken-back log asks to be saved";
    EXPECT_FALSE(Exists(InDir(kRecoveryName))) << "a close asked about the log keeps nothing";
}

TEST_F(LogEditing, NoRecoveryFileWhenTheLogWasAnsweredForOrCloseAnywayIsSet)
{
    for (const bool bCloseAnyway : {false, true})
    {
        SCOPED_TRACE(bCloseAnyway);
        WriteIni(bCloseAnyway ? "[Window]\r\nCloseAnyway=1\r\n" : "[Window]\r\nCloseAnyway=0\r\n");
        Program program;
        ASSERT_TRUE(StartEmulated(program));
        ASSERT_TRUE(Settled(program, L"MORVIK Ver.2.3"));
        program.SendCommand(kFnFirstButton + 2);
        if (bCloseAnyway)
        {
            // The open dialog does not change the operator's choice to lose an unsaved log.
            ASSERT_TRUE(EndSessionUnderADialog(program));
        }
        else
        {
            std::atomic<bool> bDone{false};
            DWORD_PTR result = 0;
            std::thread query(
                [&]
                {
                    QueryEndSession(program.Main(), result);
                    bDone = true;
                });
            const HWND ask = program.WaitDialog(kMessageTitle);
            EXPECT_NE(nullptr, ask);
            if (ask)
                Program::Answer(ask, IDNO);
            WaitFor([&] { return bDone.load(); }, 30000);
            query.join();
            EXPECT_NE(0u, result);
            ASSERT_TRUE(SendEndSession(program.Main(), true));
            ASSERT_TRUE(program.WaitExit(15000));
        }
        EXPECT_FALSE(Exists(InDir(kRecoveryName)));
    }
}

} // namespace
