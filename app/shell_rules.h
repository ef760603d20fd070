// The decisions of the Win32 shell that need no window: texts, pixel rules, speed steps, the file size
// limit of the log and the recent-file list. The window classes in app/win/ call these, so what they
// decide is covered by native tests. Where the bars lie is app/bar_layout.h.
#pragma once

#include "settings/ini_document.h"
#include "cw/frame_host.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- Keyer version text (status bar message pane) ---
constexpr const char* kUnknownKeyerVersion = "MORVIK Ver.?";
// "MORVIK Ver.%d" with a "." inserted before its last character: 23 gives "MORVIK Ver.2.3", 10 gives
// "MORVIK Ver.1.0", 5 gives "MORVIK Ver..5" (the point always goes before the last digit).
// kUnknownKeyerVersion when v <= 0 (no version could be read).
std::string KeyerVersionText(int nVersion);
// "MORVIK の接続が切れました（再起動で再接続）": the keyer was pulled out while the program ran.
extern const char kKeyerLostText[];
// The keyer pane (the status bar's message pane when no prompt is shown): the version text, or, once
// the keyer's writes have failed, that it is gone, until the program starts again.
std::string KeyerPaneText(const std::string& strVersion, bool bLost);

// --- Fn bar layout (ShowBank) ---
struct ButtonPlace
{
    int x = 0, y = 0, cx = 0, cy = 0;
};
// The 12 Fn buttons in a bar as wide as the main window's outer width W: w = (W - 10) / nButtons
// (integer division); button i at x = 5 + i*w (+5 when i > 3, +5 more when i > 7), y = 4, cx = w - 2,
// cy = 19. All twelve are placed; with nButtons 8 the last four lie beyond the bar's right edge.
// nButtons is used as given; nButtons <= 0 gives twelve zero-size places at 0,0.
std::array<ButtonPlace, 12> FnButtonLayout(int nWindowWidth, int nButtons);

// --- Speed ---
constexpr int kMinWpm = 5;
constexpr int kMaxWpm = 50;
// The up-down control of the CW bar: nDelta < 0 (up arrow) raises when below 50, nDelta > 0 (down
// arrow) lowers when above 5, 0 does nothing. Returns the new speed, or nWpm itself when nothing
// changes (the caller then calls no keyer).
int SpeedAfterSpinDelta(int nWpm, int nDelta);
// "WPM: %d", the status bar's speed pane.
std::string SpeedPaneText(int nWpm);

// --- The program's modal windows ---
// Counts the modal windows the program runs: its dialogs, its message boxes, the platform's file and
// print dialogs, the options sheet, each with what it opens over itself. While one runs, nothing opens
// another over the frame. The frame's enabled state cannot tell: a dialog ended by a posted command
// enables the frame again while that dialog's own message box is still open.
class ModalGuard
{
public:
    void Enter();
    // True when the last one has ended: nothing of the program may hold the frame any more.
    bool Leave();
    bool IsOpen() const { return m_nDepth > 0; }
    int Depth() const { return m_nDepth; }

private:
    int m_nDepth = 0;
};

// A top-level dialog window of the program's thread, as the window system lists it (topmost first).
struct OpenDialogFacts
{
    bool bVisible = false;
    bool bEnabled = false;
};
struct DialogToRaise
{
    int nIndex = -1; // -1: none
    bool bShow = false;
};
// Which of the open dialogs to bring to the front when something would open another: the one the
// operator can answer (visible and enabled: a dialog under its own message box is disabled). A modal
// dialog the platform has not shown yet (it waits for an empty message queue, which a stream of posted
// messages may keep from coming) is shown, so that no hidden window holds the frame.
DialogToRaise PickDialogToRaise(const std::vector<OpenDialogFacts>& dialogs);

// --- Main frame sizing ---
constexpr int kMinFrameHeight = 120;
// Lines of the log that stay visible however low the window is made.
constexpr int kMinLogLines = 2;
// The least height of the main window: 120 pixels, or more when what lies around the log (caption,
// menu, the shown bars, the status bar, the log's own edges: nAroundLog, the window's height less the
// height of the log's text area) would leave fewer than two lines of nLineHeight pixels for the log.
int MinFrameHeight(int nAroundLog, int nLineHeight);
// WM_SIZING: the bottom edge that keeps the window at least nMinHeight pixels high, whichever edge is
// dragged.
int SizingBottom(int nTop, int nBottom, int nMinHeight = kMinFrameHeight);

// --- The status bar's message pane at an idle update ---
enum class MessagePaneText
{
    KeyerVersion, // the keyer's version (or that it is gone)
    Prompt,       // the prompt of what is pointed at
    Blank         // a menu is open on a separator or a submenu
};
// While a menu is open: its item's prompt, or nothing. Otherwise a tool bar button's prompt only while
// the pointer is still on that button (a bar docked away under the pointer or a dialog closed over it
// tells the bar nothing); else the keyer's version.
MessagePaneText MessagePaneShows(bool bInMenu, bool bHasPrompt, bool bToolButtonPointed);

// --- A log handed to the running instance by a second start ---
// WM_COPYDATA with this dwData and the bytes of OpenRequestBytes: open this log as the Open command
// would. The logger's records carry a window handle there, which is never this odd value.
constexpr std::uintptr_t kOpenRequestData = 0x5A4C4F47; // "ZLOG"
// A fixed header, then the path in UTF-16 (little-endian code units), without a terminating zero.
std::string OpenRequestBytes(const std::u16string& path);
// The path of a request; false for anything else (a logger record, a damaged or empty request).
bool ParseOpenRequest(std::uintptr_t dwData, const void* pData, std::size_t cbData, std::u16string& path);

// --- Speed pop-up: trackbar 0..45 from 50 WPM at the top to 5 WPM at the bottom ---
constexpr int kSliderMaxPos = 45;
// Position p stands for 50 - p WPM.
int WpmFromSliderPos(int nPos);
// 50 - wpm, clamped to 0..45 as the trackbar keeps it.
int SliderPosFromWpm(int nWpm);

// --- Log document ---
constexpr unsigned long long kLogTextLimit = 0xFFFFF; // 1,048,575: the log view's text limit
// A file of at most kLogTextLimit bytes can be opened into the log.
bool LogFileFitsView(unsigned long long nBytes);

// --- Recent-file list: section "Recent File List", keys "File1" ... "File4" ---
// Newest first; adding a path that is already listed moves it to the front. Paths compare without
// regard to the case of ASCII letters, double-byte characters (code page 932) exactly.
class RecentFileList
{
public:
    // False for a name that could not be opened again (empty, or with characters lost to "?").
    static bool IsReopenableName(const std::string& path);
    static constexpr int kSize = 4;
    // Reads File1..File4; missing or empty keys are not entries, duplicates are dropped.
    void Load(const IniDocument& doc);
    // Writes File1..File4 and removes the keys of entries no longer present; other keys stay.
    void Store(IniDocument& doc) const;
    // An empty path is ignored.
    void Add(const std::string& path);
    // Nothing for an index outside the list.
    void Remove(int nIndex);
    const std::vector<std::string>& Paths() const;

private:
    std::vector<std::string> m_paths;
};
