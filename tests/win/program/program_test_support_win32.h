// The fixture of the program's test cases: a fresh working folder per case, the program started in
// it from its own folder, and what the emulated keyer keyed there.
#pragma once

#include "tests/win/program/keyed_log.h"
#include "tests/win/program/program_driver_win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The working folder of this case: BuildDir()\program-work\<suite>.<case>.
    const std::wstring& Dir() const { return m_dir; }
    std::wstring InDir(const std::wstring& name) const { return drive::Join(m_dir, name); }
    std::wstring Ini() const { return InDir(L"ZelkL32.ini"); }
    // Writes ZelkL32.ini (CP932 bytes) before the program starts.
    void WriteIni(const std::string& text) const;

    // ZelkL32.exe of program-emulated (its emulated morvik.dll beside it) in this case's folder.
    ::testing::AssertionResult StartEmulated(drive::Program& program) const;
    ::testing::AssertionResult StartExe(drive::Program& program, const std::wstring& exe) const;
    // Waits until the start-up is over: the idle update has written the keyer version and the speed.
    ::testing::AssertionResult Settled(const drive::Program& program, const std::wstring& version,
                                       int nWpm = 20) const;

    // What the emulated keyer keyed in this folder so far.
    std::vector<KeyedLine> Keyed() const;
    // Waits until at least n characters were keyed and the keying has been quiet for quietMs.
    std::vector<KeyedLine> WaitKeyed(std::size_t n, DWORD ms = 30000, DWORD quietMs = 0) const;

    // A screenshot under BuildDir()\screenshots\<case>-<name>.bmp.
    void Shot(const std::wstring& name) const;

    // Closes a program whose log is unchanged (no question expected): true when it ended with code 0.
    ::testing::AssertionResult CloseQuietly(drive::Program& program) const;
    // Closes a program whose log was changed: the save question comes and is answered No.
    ::testing::AssertionResult CloseAnsweringNo(drive::Program& program) const;

    drive::Program m_program;

private:
    std::wstring m_dir;
    std::wstring m_name;
};

// A record of a key pressed in the logger: the fields as Logger32's watcher fills them.
struct KeyRecord
{
    unsigned nKey = 0;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
    const char* call = "";
    const char* rst = "599";
    const char* mode = "CW";
    const char* field4 = "";
};
LoggerFieldValues RecordValues(const KeyRecord& k);

// The keyer's speed byte for a speed in WPM (600 / WPM, the nearest whole number): a dot lasts twice
// that many milliseconds.
int SpeedByte(int nWpm);

// The memories of a first start (the settings' defaults), bank A then bank B.
extern const wchar_t* const kDefaultBankA[12];
extern const wchar_t* const kDefaultBankB[12];

// --- Waiting for what the program's window thread has done ---
// Waits until the window thread has handled everything posted to it before the call, and what that
// posted in turn: a message posted to the CW bar's text box after them has reached it (posted messages
// are taken in order, by a modal loop too), twice over. A sent message alone would not do: the thread
// takes the sent ones before any posted one. False when the program ended or a message did not arrive
// within ms.
bool WorkedOff(const drive::Program& program, DWORD ms = 15000);
// Waits until the program's idle update has run to its end after everything posted before: the CW bar's
// speed box, emptied, is written again by an idle update, twice over (one update begins only after the
// one before has ended). Its main loop only, not a dialog's.
bool WaitIdleUpdate(const drive::Program& program, DWORD ms = 15000);
// Waits until the program is back in a message loop with no dialog of its own, shown or hidden, and its
// frame enabled: worked off, then a message sent to the frame answered with still no dialog (a message
// sent is taken only in a message loop, and a dialog exists before its loop runs). True also when the
// program ended.
bool WaitIdleWithoutDialogs(const drive::Program& program, DWORD ms);

// --- The program's dialogs ---
// Every dialog window of the program, shown or not.
std::vector<HWND> AllDialogs(const drive::Program& program);
// The dialogs opened over the main window itself; a dialog's own message box is owned by the dialog.
int DialogsOverTheFrame(const drive::Program& program);
// Each dialog's caption, shown or hidden, and whether it is over the frame.
std::string DescribeDialogs(const drive::Program& program);
// The answer an operator gets rid of a dialog with: Cancel, else No, else OK.
int DismissId(HWND dialog);

// Every command of the menus, tool bar and bars, except those that end the program, start Notepad or
// press the keyboard's Kana key.
extern const int kStormCommands[37];
// Posts count commands picked from kStormCommands by a generator seeded with seed, as fast as the
// program's queue takes them (a full queue takes the next once the program has caught up), with a
// short pause every 200; it stops early when the program ends.
void PostCommandStorm(const drive::Program& program, unsigned seed, int count);

// Gets rid of every shown dialog of the program once it has been open for a moment (meanwhile whatever
// storms the program goes on against it), on a thread of its own, and counts what was open at once: all
// dialogs, the shown ones, and those over the frame itself.
class DialogDismisser
{
public:
    explicit DialogDismisser(const drive::Program& program);
    ~DialogDismisser();
    DialogDismisser(const DialogDismisser&) = delete;
    DialogDismisser& operator=(const DialogDismisser&) = delete;

    int Dismissed() const { return m_nDismissed.load(); }
    int MostAtOnce() const { return m_nMostAtOnce.load(); }
    int MostShownAtOnce() const { return m_nMostShown.load(); }
    int MostOverTheFrame() const { return m_nMostOverFrame.load(); }
    // The dialogs when the most were over the frame.
    std::string Worst() const;

private:
    void Loop();

    static constexpr DWORD kOpenMs = 300;
    const drive::Program& m_program;
    std::map<HWND, DWORD> m_firstSeen;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nDismissed{0};
    std::atomic<int> m_nMostAtOnce{0};
    std::atomic<int> m_nMostShown{0};
    std::atomic<int> m_nMostOverFrame{0};
    mutable std::mutex m_mutex;
    std::string m_strWorst;
    std::thread m_thread;
};
