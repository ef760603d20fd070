// The fixture of the program's test cases: a fresh working folder per case, the program started in
// it from its own folder, and what the emulated keyer keyed there.
#pragma once

#include "tests/win/program/keyed_log.h"
#include "tests/win/program/program_driver_win32.h"

#include <gtest/gtest.h>

#include <string>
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
