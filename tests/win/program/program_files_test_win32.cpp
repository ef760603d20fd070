// The log as a document: open and save through the common file dialogs, the size limit, a save that
// cannot write, and the question at close with and without Window/CloseAnyway.
#include "tests/win/program/program_test_support_win32.h"

using namespace drive;

namespace
{

constexpr std::size_t kLimit = 1048575;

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

    // The file dialog of the program (the one with a file-name box), within ms.
    HWND WaitFileDialog(DWORD ms = 10000)
    {
        HWND found = nullptr;
        WaitFor(
            [&]
            {
                for (HWND d : m_program.Dialogs())
                {
                    if (GetDlgItem(d, 0x047C) || GetDlgItem(d, 0x0480))
                    {
                        found = d;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }

    // Runs a file command through its dialog, then answers the message boxes that follow (a question
    // with Yes when bReplace, else No; any other box with OK) and returns their captions and texts.
    // Done when the file dialog is gone and no box has come for a while.
    std::vector<std::wstring> FileCommand(int nCommand, const std::wstring& path, bool bReplace = false)
    {
        std::vector<std::wstring> messages;
        m_program.PostCommand(nCommand);
        const HWND dialog = WaitFileDialog();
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
        const HWND dialog = WaitFileDialog();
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
    {"ChangedLogCloseAnywayTwo", "[Window]\r\nCloseAnyway=2\r\n", true, false},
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
    Sleep(300);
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
    const HWND dialog = WaitFileDialog();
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

} // namespace
