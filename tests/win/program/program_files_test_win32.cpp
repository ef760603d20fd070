// The log as a document: open and save through the common file dialogs, the size limit, a save that
// cannot write, and the question at close with and without Window/CloseAnyway.
#include "tests/win/program/program_test_support_win32.h"

using namespace drive;
using namespace std::string_literals;

namespace
{

constexpr std::size_t kLimit = 1048575;
constexpr int kCmdEditCopy = 57634;

// A text file of exactly n bytes: lines of digits ended by CR LF.
std::string TextOfSize(std::size_t n)
{
    std::string text;
    text.reserve(n);
    while (text.size() < n)
    {
        std::string line =
            "LINE " + std::to_string(text.size()) + " 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
        text += line;
    }
    text.resize(n);
    if (n >= 2)
    {
        text[n - 2] = '\r';
        text[n - 1] = '\n';
    }
    return text;
}

class Files : public ProgramTest
{
protected:
    void Start(const std::string& ini = "")
    {
        if (!ini.empty())
            WriteIni(ini);
        ASSERT_TRUE(StartEmulated(m_program));
        ASSERT_TRUE(Settled(m_program, L"MORVIK Ver.2.3"));
    }

    // Runs a file command through its dialog, then answers the message boxes that follow (a question
    // with Yes when bReplace, else No; any other box with OK) and returns their captions and texts.
    // Done when the file dialog is gone and no box has come for a while.
    std::vector<std::wstring> FileCommand(int nCommand, const std::wstring& path, bool bReplace = false)
    {
        std::vector<std::wstring> messages;
        m_program.PostCommand(nCommand);
        const HWND dialog = m_program.WaitFileDialog();
        EXPECT_NE(nullptr, dialog) << "no file dialog";
        if (!dialog)
            return messages;
        const DWORD start = GetTickCount();
        Program::ChooseFile(dialog, path);
        DWORD quietSince = 0;
        while (GetTickCount() - start < 30000)
        {
            HWND box = nullptr;
            for (HWND d : m_program.Dialogs())
            {
                if (d != dialog)
                    box = d;
            }
            if (!box)
            {
                if (IsWindow(dialog))
                    quietSince = 0;
                else if (!quietSince)
                    quietSince = GetTickCount();
                else if (GetTickCount() - quietSince > 3000)
                    return messages;
                Sleep(50);
                continue;
            }
            quietSince = 0;
            messages.push_back(Text(box) + L": " + Program::DialogMessage(box));
            const int answer = GetDlgItem(box, IDYES)  ? (bReplace ? IDYES : IDNO)
                               : GetDlgItem(box, IDOK) ? IDOK
                                                       : IDCANCEL;
            Program::Answer(box, answer);
            WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
        }
        messages.push_back(L"<the file dialog stayed open>");
        if (IsWindow(dialog))
            Program::Answer(dialog, IDCANCEL);
        return messages;
    }

    static std::string FileText(const std::wstring& path)
    {
        std::string bytes;
        ReadBytes(path, bytes);
        return bytes;
    }
};

TEST_F(Files, OpenShowsTheFileAndSaveWritesTheSameBytesBack)
{
    Start();
    // Half-width katakana are single bytes of the file.
    const std::string original = "CQ \xB6\xC5 TEST\r\nDE JA1ABC\r\n";
    const std::wstring path = InDir(L"log1.txt");
    ASSERT_TRUE(WriteBytes(path, original));
    EXPECT_TRUE(FileCommand(kCmdFileOpen, path).empty());
    EXPECT_EQ(L"CQ ｶﾅ TEST\r\nDE JA1ABC\r\n", m_program.LogText());

    // Text added at the end, then Save: no dialog, the file holds the log.
    const HWND log = m_program.LogView();
    SendMessageW(log, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"ﾃｽﾄ 5NN"));
    m_program.SendCommand(kCmdFileSave);
    EXPECT_TRUE(m_program.Dialogs().empty());
    const std::string saved = original + "\xC3\xBD\xC4 5NN";
    EXPECT_EQ(saved, FileText(path));

    // Reopened, it gives back the same bytes.
    SetWindowTextW(log, L"");
    EXPECT_TRUE(FileCommand(kCmdFileOpen, path).empty());
    EXPECT_EQ(Wide("CQ ｶﾅ TEST\r\nDE JA1ABC\r\nﾃｽﾄ 5NN"), m_program.LogText());
    m_program.SendCommand(kCmdFileSave);
    EXPECT_EQ(saved, FileText(path));
    Shot(L"opened");

    ASSERT_TRUE(CloseQuietly(m_program)) << "a saved log is not modified";
    const std::string recent = IniText(Ini(), "Recent File List", "File1", "");
    EXPECT_NE(std::string::npos, recent.find("log1.txt")) << recent;
}

TEST_F(Files, SaveAsWritesTheLogIntoANewFile)
{
    Start();
    m_program.SendCommand(kFnFirstButton + 2);
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    const std::wstring path = InDir(L"saved.txt");
    EXPECT_TRUE(FileCommand(kCmdFileSaveAs, path).empty());
    EXPECT_EQ("73 TU E E ", FileText(path));
    ASSERT_TRUE(CloseQuietly(m_program)) << "a saved log is not modified";
}

struct SizeCase
{
    std::size_t nBytes;
    bool bOpens;
};

class SizeLimit : public Files, public testing::WithParamInterface<SizeCase>
{
};

TEST_P(SizeLimit, FilesAboveTheLimitAreRefused)
{
    const SizeCase c = GetParam();
    Start();
    const std::wstring small = InDir(L"small.txt");
    ASSERT_TRUE(WriteBytes(small, "BEFORE\r\n"));
    EXPECT_TRUE(FileCommand(kCmdFileOpen, small).empty());
    ASSERT_EQ(L"BEFORE\r\n", m_program.LogText());

    const std::wstring big = InDir(L"big.txt");
    ASSERT_TRUE(WriteBytes(big, TextOfSize(c.nBytes)));
    const std::vector<std::wstring> messages = FileCommand(kCmdFileOpen, big);
    const HWND log = m_program.LogView();
    if (c.bOpens)
    {
        EXPECT_TRUE(messages.empty()) << Utf8(messages.empty() ? L"" : messages[0]);
        EXPECT_EQ(c.nBytes, static_cast<std::size_t>(SendMessageW(log, WM_GETTEXTLENGTH, 0, 0)));
        EXPECT_EQ(TextOfSize(c.nBytes), Cp932(m_program.LogText()));
    }
    else
    {
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(L"ZelkHL: ﾌｧｲﾙが大きすぎて開けません。", messages[0]);
        // The log is a new, empty, untitled one: Save asks for a name.
        EXPECT_EQ(0, SendMessageW(log, WM_GETTEXTLENGTH, 0, 0));
        m_program.PostCommand(kCmdFileSave);
        const HWND dialog = m_program.WaitFileDialog();
        EXPECT_NE(nullptr, dialog) << "Save of an untitled log asks for a name";
        if (dialog)
            Program::Answer(dialog, IDCANCEL);
        ASSERT_TRUE(m_program.WaitNoDialog());
    }
    ASSERT_TRUE(CloseQuietly(m_program));
}

INSTANTIATE_TEST_SUITE_P(Bytes, SizeLimit,
                         testing::Values(SizeCase{kLimit, true}, SizeCase{kLimit + 1, false}));

TEST_F(Files, ASaveIntoAReadOnlyFileFailsAndKeepsTheFileAndTheLog)
{
    Start();
    const std::wstring path = InDir(L"readonly.txt");
    ASSERT_TRUE(WriteBytes(path, "OLD\r\n"));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    m_program.SendCommand(kFnFirstButton + 2);
    // The dialog may first ask whether to replace the file (yes); the program then reports the failure.
    const std::vector<std::wstring> messages = FileCommand(kCmdFileSaveAs, path, true);
    bool bReported = false;
    for (const std::wstring& m : messages)
        bReported = bReported || m.compare(0, 8, L"ZelkHL: ") == 0;
    std::wstring all;
    for (const std::wstring& m : messages)
        all += L"[" + m + L"] ";
    EXPECT_TRUE(bReported) << "no message of the program: " << Utf8(all);
    std::printf("  boxes: %s\n", Utf8(all).c_str());
    EXPECT_EQ("OLD\r\n", FileText(path));
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    Shot(L"after-failed-save");
    // Still modified: closing asks.
    ASSERT_TRUE(CloseAnsweringNo(m_program));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A settings file the program may not write (here read-only; on Windows also a folder under Program
// Files, as the program is never redirected): closing says so, and the file keeps what it held.
TEST_F(Files, ASettingsFileThatCannotBeWrittenIsReportedAtClose)
{
    const std::string ini = "[Profile]\r\nMyCallSign=JA1ZZZ\r\n";
    WriteIni(ini);
    ASSERT_TRUE(SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
    Start();
    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    const HWND box = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, box) << "no message at close";
    const std::wstring text = Program::DialogMessage(box);
    EXPECT_NE(std::wstring::npos, text.find(L"書き込めません")) << Utf8(text);
    EXPECT_NE(std::wstring::npos, text.find(L"ZelkL32.ini")) << Utf8(text);
    Shot(L"settings-not-written");
    Program::Answer(box, IDOK);
    DWORD code = 1;
    EXPECT_TRUE(m_program.WaitExit(15000, &code)) << "still running";
    EXPECT_EQ(0u, code);
    SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ini, FileText(Ini()));
}

// --- Close ---

struct CloseCase
{
    const char* name;
    const char* ini;
    bool bModify;
    bool bAsked;
};

const CloseCase kCloseCases[] = {
    {"UnchangedLog", "", false, false},
    {"ChangedLog", "", true, true},
    {"ChangedLogCloseAnywayZero", "[Window]\r\nCloseAnyway=0\r\n", true, true},
    {"ChangedLogCloseAnyway", "[Window]\r\nCloseAnyway=1\r\n", true, false},
    {"ChangedLogCloseAnywayTwo", "[Window]\r\nCloseAnyway=2\r\n", true, true}, // not a flag: its default
};

class Closing : public Files, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(Closing, AsksAboutAChangedLogUnlessCloseAnyway)
{
    const CloseCase c = GetParam();
    Start(c.ini);
    if (c.bModify)
        m_program.SendCommand(kFnFirstButton + 2);
    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    if (!c.bAsked)
    {
        DWORD code = 1;
        EXPECT_TRUE(m_program.WaitExit(15000, &code)) << "still running";
        EXPECT_EQ(0u, code);
        EXPECT_TRUE(IniHas(Ini(), "Window", "pos"));
        return;
    }
    HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    EXPECT_EQ(L"無題 への変更を保存しますか?", Program::DialogMessage(ask));
    EXPECT_NE(nullptr, GetDlgItem(ask, IDYES));
    EXPECT_NE(nullptr, GetDlgItem(ask, IDNO));
    EXPECT_NE(nullptr, GetDlgItem(ask, IDCANCEL));
    Shot(L"asked");
    // Cancel: the program stays, with its placement already written.
    Program::Answer(ask, IDCANCEL);
    ASSERT_TRUE(m_program.WaitNoDialog());
    // The close went no further: what it posted has been handled, and no dialog came of it.
    ASSERT_TRUE(WorkedOff(m_program));
    EXPECT_TRUE(AllDialogs(m_program).empty()) << DescribeDialogs(m_program);
    EXPECT_TRUE(m_program.Running());
    EXPECT_TRUE(IniHas(Ini(), "Window", "pos"));
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    // The exit command asks the same; No ends the program without saving.
    m_program.PostCommand(kCmdExit);
    ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    Program::Answer(ask, IDNO);
    DWORD code = 1;
    EXPECT_TRUE(m_program.WaitExit(15000, &code));
    EXPECT_EQ(0u, code);
}

INSTANTIATE_TEST_SUITE_P(Log, Closing, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(Files, YesAtCloseSavesAnUntitledLogThroughTheSaveDialog)
{
    Start();
    m_program.SendCommand(kFnFirstButton + 2);
    PostMessageW(m_program.Main(), WM_CLOSE, 0, 0);
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    Program::Answer(ask, IDYES);
    const HWND dialog = m_program.WaitFileDialog();
    ASSERT_NE(nullptr, dialog);
    const std::wstring path = InDir(L"at-close.txt");
    Program::ChooseFile(dialog, path);
    ASSERT_TRUE(m_program.WaitExit(15000));
    EXPECT_EQ("73 TU E E ", FileText(path));
}

// New and Open ask about a changed log even when closing does not.
TEST_F(Files, NewAsksAboutAChangedLogEvenWithCloseAnyway)
{
    Start("[Window]\r\nCloseAnyway=1\r\n");
    m_program.SendCommand(kFnFirstButton + 2);
    m_program.PostCommand(kCmdFileNew);
    const HWND ask = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, ask);
    EXPECT_EQ(L"無題 への変更を保存しますか?", Program::DialogMessage(ask));
    Program::Answer(ask, IDCANCEL);
    ASSERT_TRUE(m_program.WaitNoDialog());
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    m_program.PostCommand(kCmdFileNew);
    const HWND again = m_program.WaitDialog(kMessageTitle);
    ASSERT_NE(nullptr, again);
    Program::Answer(again, IDNO);
    ASSERT_TRUE(m_program.WaitNoDialog());
    EXPECT_TRUE(WaitFor([&] { return m_program.LogText().empty(); }, 3000));
    ASSERT_TRUE(CloseQuietly(m_program));
}

// --- Bytes kept through open and save ---

struct BytesCase
{
    const char* name;
    std::string bytes;
    bool bOdd; // holds bytes the view cannot show
};

const BytesCase kByteFiles[] = {
    // Codes that read as the same character as another code: ED40/FA5C, EEEF/FA40, FA54/81CA and the
    // row 8790 with its twins in row 81.
    {"TwoCodesForOneCharacter",
     "CQ \xED\x40\xFA\x5C \xEE\xEF\xFA\x40 \xFA\x54\x81\xCA \x87\x90\x81\xE0\x87\x91\x81\xDF\x87\x92\x81\xE7"
     "\x87\x95\x81\xE3\x87\x96\x81\xDB\x87\x97\x81\xDA\x87\x9A\x81\xE6\x87\x9B\x81\xBF\x87\x9C\x81\xBE\r\n",
     false},
    {"Nul", "DE JA1ABC\0 UR 599 TU 73 E E QRZ? CQ TEST DE JA1ABC K\r\n"s, true},
    {"LeadByteBeforeDel", "UR 5NN \x81\x7F TU\r\n", true},
    {"LeadByteBeforeLineFeed", "UR 5NN \x81\nTU\r\n", true},
    {"LeadByteAtTheEnd", "73 TU \x81", true},
    // Shown as the file holds it: the capitals are for typing.
    {"LowerCase", "cq de ja1abc \xEE\xEF k\r\n", false},
};

class KeptBytes : public Files, public testing::WithParamInterface<BytesCase>
{
};

TEST_P(KeptBytes, AFileOpenedAndSavedComesBackByteForByte)
{
    const BytesCase& c = GetParam();
    Start();
    const std::wstring path = InDir(L"odd.txt");
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    const std::vector<std::wstring> messages = FileCommand(kCmdFileOpen, path);
    if (c.bOdd)
    {
        // Told once, at the open, in Japanese, with the stand-in the view shows.
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(0u, messages[0].find(L"ZelkHL: odd.txt には文字として表示できないバイト"))
            << Utf8(messages[0]);
        EXPECT_NE(std::wstring::npos, m_program.LogText().find(L'\xFF65'));
    }
    else
    {
        EXPECT_TRUE(messages.empty()) << Utf8(messages.empty() ? L"" : messages[0]);
    }
    m_program.SendCommand(kCmdFileSave);
    EXPECT_EQ(c.bytes, FileText(path));
    // A memory sent after it: the file grows by the memory, the bytes before stay.
    m_program.SendCommand(kFnFirstButton + 2);
    m_program.SendCommand(kCmdFileSave);
    EXPECT_TRUE(m_program.Dialogs().empty());
    EXPECT_EQ(c.bytes + "73 TU E E ", FileText(path));
    ASSERT_TRUE(CloseQuietly(m_program));
}

INSTANTIATE_TEST_SUITE_P(Files, KeptBytes, testing::ValuesIn(kByteFiles),
                         [](const testing::TestParamInfo<BytesCase>& info) { return info.param.name; });

TEST_F(Files, AnOddByteEditedAwayIsWrittenOnlyWhenTheOperatorSaysSo)
{
    Start();
    const std::string original = "CQ\0DE JA1ABC\r\n"s;
    const std::wstring path = InDir(L"zero-byte.txt");
    ASSERT_TRUE(WriteBytes(path, original));
    ASSERT_EQ(1u, FileCommand(kCmdFileOpen, path).size());
    ASSERT_EQ(L"CQ\xFF65"
              L"DE JA1ABC\r\n",
              m_program.LogText());
    // The stand-in replaced by a blank, as an operator would mend it.
    const HWND log = m_program.LogView();
    SendMessageW(log, EM_SETSEL, 2, 3);
    SendMessageW(log, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L" "));
    for (int answer : {IDNO, IDYES})
    {
        m_program.PostCommand(kCmdFileSave);
        const HWND ask = m_program.WaitDialog(kMessageTitle);
        ASSERT_NE(nullptr, ask);
        EXPECT_EQ(L"表示できないバイトを「･」で表示している部分か、そのすぐ隣が変更されています。\n" + path +
                      L" に保存すると、そのバイトは失われるか、隣の文字とつながって別の文字になります。保存し"
                      L"ますか?",
                  Program::DialogMessage(ask));
        Program::Answer(ask, answer);
        ASSERT_TRUE(m_program.WaitNoDialog());
        // The save follows the answer: waited for when it is Yes.
        const std::string expected = answer == IDNO ? original : "CQ DE JA1ABC\r\n"s;
        WaitFor([&] { return FileText(path) == expected; }, 5000);
        EXPECT_EQ(expected, FileText(path));
    }
    ASSERT_TRUE(CloseQuietly(m_program)) << "saved";
}

// --- The byte limit ---

TEST_F(Files, TheLogStaysWithinTheByteLimitAndWhatIsSavedOpensAgain)
{
    Start();
    // Double-byte lines up to one byte below the limit.
    std::string text;
    const std::string line = std::string(30, ' ') + "\r\n";
    std::string kanji;
    for (int i = 0; i < 29; ++i)
        kanji += "\x88\x9F"; // 亜
    while (text.size() + 60 <= kLimit - 1)
        text += kanji + "\r\n";
    text += std::string(kLimit - 1 - text.size(), 'A');
    ASSERT_EQ(kLimit - 1, text.size());
    const std::wstring path = InDir(L"full.txt");
    ASSERT_TRUE(WriteBytes(path, text));
    ASSERT_TRUE(FileCommand(kCmdFileOpen, path).empty());
    const HWND log = m_program.LogView();
    const LRESULT chars = SendMessageW(log, WM_GETTEXTLENGTH, 0, 0);

    // One byte of room: a double-byte character typed does not go in, a letter does.
    SendMessageW(log, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    SendMessageW(log, WM_CHAR, 0x4E9C, 1);
    EXPECT_EQ(chars, SendMessageW(log, WM_GETTEXTLENGTH, 0, 0));
    SendMessageW(log, WM_CHAR, 'z', 1);
    EXPECT_EQ(chars + 1, SendMessageW(log, WM_GETTEXTLENGTH, 0, 0));
    // Full: nothing more from a paste, a replace sent by another program or a memory.
    ASSERT_TRUE(SetClipboardText(L"CQ TEST"));
    SendMessageW(log, WM_PASTE, 0, 0);
    SendMessageW(log, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"DE"));
    m_program.SendCommand(kFnFirstButton + 2);
    EXPECT_EQ(chars + 1, SendMessageW(log, WM_GETTEXTLENGTH, 0, 0));
    // A double-byte character typed over two letters replaces them.
    SendMessageW(log, EM_SETSEL, chars - 1, chars + 1);
    SendMessageW(log, WM_CHAR, 0x4E9C, 1);
    EXPECT_EQ(chars, SendMessageW(log, WM_GETTEXTLENGTH, 0, 0));

    m_program.SendCommand(kCmdFileSave);
    const std::string saved = FileText(path);
    EXPECT_EQ(kLimit, saved.size());
    EXPECT_EQ(text.substr(0, kLimit - 2) + "\x88\x9F", saved);
    // Opened again without complaint.
    SetWindowTextW(log, L"");
    EXPECT_TRUE(FileCommand(kCmdFileOpen, path).empty());
    EXPECT_EQ(chars, SendMessageW(log, WM_GETTEXTLENGTH, 0, 0));
    ASSERT_TRUE(CloseQuietly(m_program));
}

// --- Files beside the log and the settings ---

TEST_F(Files, FilesNamedLikeTheOldTemporaryFilesSurviveSaves)
{
    const std::wstring mine[] = {InDir(L"qso.tx~"), InDir(L"ZelkL32.in~"), InDir(L"~ZL0000.tmp")};
    for (const std::wstring& file : mine)
        ASSERT_TRUE(WriteBytes(file, "the operator's own " + Utf8(file)));
    Start();
    const std::wstring path = InDir(L"qso.txt");
    ASSERT_TRUE(WriteBytes(path, "OLD "));
    ASSERT_TRUE(FileCommand(kCmdFileOpen, path).empty());
    m_program.SendCommand(kFnFirstButton + 2);
    m_program.SendCommand(kCmdFileSave);
    EXPECT_EQ("OLD 73 TU E E ", FileText(path));
    ASSERT_TRUE(CloseQuietly(m_program)); // settings, bars and recent files written
    EXPECT_TRUE(IniHas(Ini(), "Window", "pos"));
    for (const std::wstring& file : mine)
        EXPECT_EQ("the operator's own " + Utf8(file), FileText(file));
    // Nothing of the program's own is left behind.
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(InDir(L"~ZL*").c_str(), &found);
    int n = 0;
    if (h != INVALID_HANDLE_VALUE)
    {
        do
            ++n;
        while (FindNextFileW(h, &found));
        FindClose(h);
    }
    EXPECT_EQ(1, n) << "only the operator's ~ZL0000.tmp";
}

TEST_F(Files, ALogNamedOutsideTheCodePageIsSavedAndOpenedButNotListed)
{
    Start();
    m_program.SendCommand(kFnFirstButton + 2);
    const std::wstring path = InDir(L"\xD55C\xAE00 log.txt"); // Hangul
    const std::vector<std::wstring> saved = FileCommand(kCmdFileSaveAs, path);
    EXPECT_TRUE(saved.empty()) << Utf8(saved.empty() ? L"" : saved[0]);
    EXPECT_EQ("73 TU E E ", FileText(path));
    m_program.SendCommand(kCmdFileNew);
    const std::vector<std::wstring> opened = FileCommand(kCmdFileOpen, path);
    EXPECT_TRUE(opened.empty()) << Utf8(opened.empty() ? L"" : opened[0]);
    EXPECT_EQ(L"73 TU E E ", m_program.LogText());
    ASSERT_TRUE(CloseQuietly(m_program));
    // The list keeps no name it could not open again.
    for (const char* key : {"File1", "File2", "File3", "File4"})
        EXPECT_EQ(std::string::npos, IniText(Ini(), "Recent File List", key, "").find('?')) << key;
}

// --- Long paragraphs ---

// A long log without line breaks, as the program writes it, and a file whose own CR CR LF (the edit
// control's soft line break) must come back as they were: what is read from the view, copied from it and
// saved is the log's text, whatever lines the view shows it in.
TEST_F(Files, ALongParagraphIsReadCopiedAndSavedAsItIs)
{
    Start();
    std::string paragraph;
    for (int i = 0; paragraph.size() < 60000; ++i)
        paragraph += "CQ DE JA1ABC JA1ABC K " + std::to_string(i) + " \x83\x65\x83\x58\x83\x67 ";
    for (const std::string& original : {paragraph, "AB\r\r\nCD " + paragraph.substr(0, 3000) + "\r\r\n"})
    {
        const std::wstring path = InDir(L"long.txt");
        ASSERT_TRUE(WriteBytes(path, original));
        ASSERT_TRUE(FileCommand(kCmdFileOpen, path).empty());
        const HWND log = m_program.LogView();
        EXPECT_EQ(original, Cp932(m_program.LogText()));
        EXPECT_EQ(static_cast<LRESULT>(m_program.LogText().size()),
                  SendMessageW(log, WM_GETTEXTLENGTH, 0, 0));
        // A copy of the start of the view: the start of the log's text, nothing of the view's lines.
        SendMessageW(log, EM_SETSEL, 0, 3000);
        m_program.SendCommand(kCmdEditCopy);
        const std::wstring copied = ClipboardText();
        EXPECT_GT(copied.size(), 2000u);
        EXPECT_EQ(0u, m_program.LogText().find(copied)) << "the copy is the log's text";
        // Saved unchanged, then with a memory sent at the end.
        m_program.SendCommand(kCmdFileSave);
        EXPECT_EQ(original, FileText(path));
        SendMessageW(log, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
        for (int i = 0; i < 40; ++i)
            m_program.SendCommand(kFnFirstButton + 2);
        m_program.SendCommand(kCmdFileSave);
        std::string sent;
        for (int i = 0; i < 40; ++i)
            sent += "73 TU E E ";
        EXPECT_EQ(original + sent, FileText(path));
        EXPECT_EQ(original + sent, Cp932(m_program.LogText()));
    }
    Shot(L"long-paragraph");
    ASSERT_TRUE(CloseQuietly(m_program));
}

} // namespace
