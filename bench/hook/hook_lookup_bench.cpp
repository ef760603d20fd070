// What the hook procedure costs every thread of the desktop for every message: the Logger32 lookup
// over a desktop of windows, counted in window-system calls per message (each one is a call into
// the window manager inside a foreign process), with and without Logger32 in front, for the kinds
// the watcher acts on and for those it ignores (most of what a desktop's threads retrieve).
#include "hook/watchers.h"
#include "tests/unit/hook/fake_window_system.h"

#include <chrono>
#include <cstdio>

namespace
{

constexpr int kMessages = 200000;

struct Scene
{
    const char* name;
    bool logger;
    bool inFront;
    unsigned kind; // the message retrieved
};

void Run(const Scene& scene)
{
    FakeWindowSystem ws;
    for (int i = 0; i < 40; ++i)
        ws.Add(0, "SomeProgramWindow", "window");
    WindowHandle other = ws.Add(0, "Notepad", "memo");
    ws.foreground = other;
    if (scene.logger)
    {
        FakeLogger32 l = BuildLogger32(ws);
        ws.SetText(l.boxes[0], "JA1ABC");
        if (!scene.inFront)
            ws.foreground = other;
    }
    WatcherSettings settings;
    Logger32Memory memory;
    ws.calls = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i)
    {
        if (IsForLogger32Watcher(ws, scene.kind))
        {
            WatchedMessage msg{scene.kind, 'Q'};
            WatchLogger32(ws, settings, memory, &msg);
        }
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-48s %6.2f window calls/message  %7.1f ns/message (fake windows)\n", scene.name,
                static_cast<double>(ws.calls) / kMessages, ns / kMessages);
}

} // namespace

int main()
{
    std::printf("hook procedure, per retrieved message (%d messages each):\n", kMessages);
    Run({"Logger32 not running", false, false, 0x0200});
    Run({"Logger32 running, another window in front", true, false, 0x0100});
    Run({"Logger32 in front, a message it ignores", true, true, 0x0113});
    Run({"Logger32 in front, a key it reports (Q)", true, true, 0x0100});
    Run({"Logger32 not running, an ignored kind (WM_USER)", false, false, 0x0400});
    Run({"Logger32 behind, an ignored kind (WM_USER)", true, false, 0x0400});
    std::printf("limit while Logger32 is not in front: 5 window calls/message; for a kind the watcher "
                "ignores: 0\n");
    return 0;
}
