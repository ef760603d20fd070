// Drives ZelkL32.exe from another process the way an operator or another program can: it starts the
// program with a working folder of its own, finds its windows, sends commands, clicks, keys and
// WM_COPYDATA records, answers its dialogs, reads its controls (common-control messages that carry
// pointers go through memory allocated in the program's process) and captures the screen.
#pragma once

#include "hook/logger_field_record.h"
#include "tests/win/program/keyed_log.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drive
{

// How long a message sent to the program may take before the driver gives up on it.
constexpr DWORD kSendTimeoutMs = 5000;

// Control ids of the main window and its bars.
constexpr int kToolBarId = 0xE800;
constexpr int kStatusBarId = 0xE801;
constexpr int kLogViewId = 0xE900;
constexpr int kFnBarId = 130;
constexpr int kCwBarId = 132;
constexpr int kFnFirstButton = 1000;
constexpr int kCwSpin = 1060;
constexpr int kCwWpm = 1044;
constexpr int kCwText = 1046;
constexpr int kCwSend = 1061;
constexpr int kEditorText = 1053;
constexpr int kPopupSlider = 1046;
constexpr int kPopupWpm = 1047;

// Commands of the main window.
constexpr int kCmdFileNew = 57600;
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdFileSaveAs = 57604;
constexpr int kCmdExit = 57665;
constexpr int kCmdViewFnBar = 32771;
constexpr int kCmdViewCwBar = 32780;
constexpr int kCmdViewToolBar = 59392;
constexpr int kCmdTopmost = 32773;
constexpr int kCmdFn8 = 32774;
constexpr int kCmdFn12 = 32775;
constexpr int kCmdOptions = 32776;
constexpr int kCmdBankSwitch = 32778;

extern const wchar_t kMainClass[];     // L"ZelkHLFrame"
extern const wchar_t kMainTitle[];     // L"MORVIK 連携 for Logger32"
extern const wchar_t kMessageTitle[];  // L"ZelkHL", the caption of the program's message boxes
extern const wchar_t kFloatingClass[]; // L"ZelkHLFloatingBar", the small window of a floating bar

// Text conversions for messages and files.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);
std::string Cp932(const std::wstring& text);

// Polls pred every 20 ms until it holds or ms have passed; the last result.
bool WaitFor(const std::function<bool()>& pred, DWORD ms = 10000);
// Handles this thread's messages until done() or ms have passed; the last done(). For a thread with
// windows of its own that other processes send to (a stand-in's reports, a form the program ticks).
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 15000);
// Handles this thread's messages for ms.
void PumpFor(DWORD ms);
// WaitFor or PumpUntil.
using WaitFunction = bool (*)(const std::function<bool()>&, DWORD);
// A steady clock in milliseconds, finer than the tick count, for timing what the program does.
double NowMs();

// --- Folders and files ---
// The build tree this program belongs to, as a Windows path (no trailing backslash).
std::wstring BuildDir();
// A path given on the command line: a Unix path (from a shell script) becomes the Windows path that
// Wine maps it to; a Windows path stays as it is.
std::wstring DosPath(const std::wstring& path);
// A fresh, empty folder BuildDir()\<area>\<name> (anything left from an earlier run removed).
std::wstring FreshDir(const std::wstring& area, const std::wstring& name);
// The folder dir (a full path), created or emptied of anything an earlier run left there.
std::wstring FreshFolder(const std::wstring& dir);
// The folder of this test program's own file.
std::wstring ExeDir();
// A fresh, empty folder ExeDir()\work\<name>.
std::wstring FreshWorkDir(const std::wstring& name);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
bool ReadBytes(const std::wstring& path, std::string& bytes);
bool Exists(const std::wstring& path);
std::wstring Join(const std::wstring& dir, const std::wstring& name);
// Copies dir\name into toDir.
bool CopyInto(const std::wstring& dir, const std::wstring& name, const std::wstring& toDir);
// A value of the INI file (CP932 bytes) read with the platform's profile functions; def when absent.
std::string IniText(const std::wstring& path, const char* section, const char* key, const char* def = "\x01");
bool IniHas(const std::wstring& path, const char* section, const char* key);
// What the emulated keyer wrote to its log ("morvik_emulated.log") at path; nothing when unreadable.
std::vector<KeyedLine> KeyedLog(const std::wstring& path);
// Waits until the log at path holds at least n characters, then, when quietMs is given, until nothing
// more came for quietMs (each wait at most ms); what the log then holds.
std::vector<KeyedLine> WaitKeyedLog(const std::wstring& path, std::size_t n, DWORD ms, DWORD quietMs,
                                    WaitFunction wait = WaitFor);

// --- Reading controls of another process ---
// WM_GETTEXT, so that an edit control gives its contents; "<no answer>" from a window that gives none.
std::wstring Text(HWND hWnd);
std::wstring ClassOf(HWND hWnd);
// The top-level windows of process pid of class className, all or the visible ones only.
std::vector<HWND> TopWindows(DWORD pid, const wchar_t* className, bool bVisibleOnly);
RECT WindowRect(HWND hWnd);
// hWnd's window rectangle in the client coordinates of `in`.
RECT RectIn(HWND hWnd, HWND in);
int Width(const RECT& r);
int Height(const RECT& r);

// Memory in the program's process for messages that pass pointers.
class RemoteBuffer
{
public:
    RemoteBuffer(HWND owner, std::size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    LPARAM Address() const { return reinterpret_cast<LPARAM>(m_p); }
    bool Read(void* to, std::size_t size) const;
    bool Write(const void* from, std::size_t size);
    bool Valid() const { return m_p != nullptr; }

private:
    HANDLE m_hProcess = nullptr;
    void* m_p = nullptr;
    std::size_t m_size = 0;
};

int StatusParts(HWND statusBar);
std::wstring StatusText(HWND statusBar, int nPart);
RECT StatusRect(HWND statusBar, int nPart);

// --- The clipboard: one for the whole desktop, so what a case leaves there the next one finds ---
// Puts text on the clipboard; false when another program holds it open.
bool SetClipboardText(const std::wstring& text);
// The clipboard's text; empty when it holds none.
std::wstring ClipboardText();

// --- Screen ---
// The whole screen, or the part of it in `area`, as a 24-bit BMP file.
bool SaveScreenshot(const std::wstring& path);
bool SaveScreenshot(const std::wstring& path, const RECT& area);
// BuildDir()\screenshots\<name>.bmp
std::wstring ScreenshotPath(const std::wstring& name);

// --- Keys: real key presses through the system's input, as an operator makes them ---
// One key going down or up, as SendInput takes it.
INPUT KeyInput(WORD vk, bool bUp);
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void KeyPress(WORD vk);
// --- The mouse: real input through the system, as an operator moves it ---
// The cursor to a point of the screen (the windows under it see it move).
void MouseTo(POINT pt);
void LeftDown();
void LeftUp();
// The left button pressed at `from`, the cursor moved there in steps to `to`, beforeRelease run, the
// button let go at `to`.
void MouseDrag(POINT from, POINT to, const std::function<void()>& beforeRelease = {});
void DoubleClick(POINT pt);

// Puts a key back up at the end of a scope, whatever happens in between.
class HeldKey
{
public:
    explicit HeldKey(WORD vk) : m_vk(vk) { KeyDown(vk); }
    ~HeldKey() { KeyUp(m_vk); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    WORD m_vk;
};

// --- The program ---
class Program
{
public:
    Program() = default;
    ~Program(); // ends a program still running
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts exe with the working folder cwd and a pipe on its standard output and error; waits until
    // its main window is shown and marked as the running instance. False (with Error()) otherwise.
    bool Start(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args = L"",
               DWORD waitMs = 30000);
    // Writes ini (when not empty) as ZelkL32.ini into cwd, then starts as Start does.
    bool StartWithIni(const std::wstring& exe, const std::wstring& cwd, const std::string& ini);
    // Starts without waiting for a window (a second instance).
    bool Launch(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args = L"");
    const std::string& Error() const { return m_error; }
    // From now on every wait of this driver handles the calling thread's messages (PumpUntil), for a
    // thread whose windows other processes send to.
    void PumpWhileWaiting() { m_bPump = true; }

    HANDLE Process() const { return m_pi.hProcess; }
    DWORD Pid() const { return m_pi.dwProcessId; }
    bool Running() const;
    // Waits for the end; the exit code through pCode.
    bool WaitExit(DWORD ms, DWORD* pCode = nullptr);
    // Everything the program wrote to its standard output and error (complete once it has ended).
    std::string Output();

    HWND Main() const { return m_main; }
    // The main windows of this process (class kMainClass).
    std::vector<HWND> MainWindows() const;
    // A child of the main window, or of a floating bar's window.
    HWND Child(int id) const;
    // The windows of its floating bars, all or the visible ones only.
    std::vector<HWND> FloatingWindows(bool bVisibleOnly) const;
    HWND ToolBar() const { return Child(kToolBarId); }
    HWND FnBar() const { return Child(kFnBarId); }
    HWND CwBar() const { return Child(kCwBarId); }
    HWND LogView() const { return Child(kLogViewId); }
    HWND StatusBar() const { return Child(kStatusBarId); }
    HWND FnButton(int i) const; // 0..11
    std::wstring FnCaption(int i) const { return Text(FnButton(i)); }
    HWND CwControl(int id) const;

    std::wstring LogText() const { return Text(LogView()); }
    std::wstring StatusPane(int nPart) const { return StatusText(StatusBar(), nPart); }
    // Waits for the idle update to show text in a pane.
    bool WaitPane(int nPart, const std::wstring& text, DWORD ms = 10000) const;

    // A command as a menu item gives it: posted (it may open a modal dialog).
    void PostCommand(int id) const;
    // A command handled before this returns.
    LRESULT SendCommand(int id) const;
    // A button clicked: the control reports to its parent as on a mouse click.
    void Click(HWND button) const;

    // The record exactly as the hook sends it: SendMessageTimeoutA with WM_COPYDATA, wParam 0.
    bool SendRecord(const std::string& record, ULONG_PTR data = 0) const;
    bool SendKeyRecord(const LoggerFieldValues& values) const;

    // Top-level visible dialogs (#32770) of this process.
    std::vector<HWND> Dialogs() const;
    // The first dialog whose caption is title (any caption when empty), within ms.
    HWND WaitDialog(const std::wstring& title, DWORD ms = 10000) const;
    bool WaitNoDialog(DWORD ms = 10000) const;
    // The platform's file dialog of the program (the one with a file-name box), within ms.
    HWND WaitFileDialog(DWORD ms = 10000) const;
    // The texts of a message box's static controls, joined by "\n".
    static std::wstring DialogMessage(HWND dialog);
    // Ends a dialog with the button id as a click on it would.
    static void Answer(HWND dialog, int id);
    // Types path into the file dialog's name box and presses its OK button.
    static bool ChooseFile(HWND dialog, const std::wstring& path);

    // The emulated keyer's log in the working folder, and what it keyed so far.
    std::wstring KeyerLogPath() const { return Join(m_cwd, L"morvik_emulated.log"); }
    std::vector<KeyedLine> Keyed() const { return KeyedLog(KeyerLogPath()); }
    // Waits until at least n characters were keyed, then, when quietMs is given, until the keying has
    // been quiet for quietMs; what was keyed.
    std::vector<KeyedLine> WaitKeyed(std::size_t n, DWORD ms = 20000, DWORD quietMs = 0) const;

    // Brings the main window to the front with the keyboard focus in its log view.
    bool Front() const;

    // Closes with WM_CLOSE and waits for the end without answering anything; false when it stays.
    bool Close(DWORD ms = 15000, DWORD* pCode = nullptr);
    // Ends the process at once.
    void Kill();

    struct OutputState; // what the pipe reader has collected

private:
    bool Spawn(const std::wstring& exe, const std::wstring& cwd, const std::wstring& args);
    // Ends and forgets an earlier process, so that one driver can start the program again.
    void Reset();
    void CollectOutput();
    bool Wait(const std::function<bool()>& pred, DWORD ms) const;

    PROCESS_INFORMATION m_pi = {};
    std::wstring m_cwd;
    bool m_bPump = false;
    HWND m_main = nullptr;
    std::string m_error;
    HANDLE m_hOutRead = nullptr;
    HANDLE m_hReader = nullptr;
    std::shared_ptr<OutputState> m_output;
};

// --- Layouts of the program's folder ---
// BuildDir()\program-emulated\ZelkL32.exe: the program beside ZelkTap.dll and the emulated morvik.dll.
std::wstring EmulatedProgramDir();
// BuildDir()\program\ZelkL32.exe with ZelkTap.dll only.
std::wstring ProgramDir();
std::wstring EmulatedKeyerDll(); // BuildDir()\emulated\morvik.dll

} // namespace drive
