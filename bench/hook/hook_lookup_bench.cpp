// What the hook procedure costs every thread of the desktop for every message: the route to the
// Logger32 or the HAMLOG watcher over a desktop of windows, counted in window-system calls per message (each
// one is a call into the window manager inside a foreign process), with and without Logger32 in front, for
// the kinds the watcher acts on and for those it ignores (most of what a desktop's threads retrieve).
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
    unsigned kind;       // the message retrieved
    bool hamlog = false; // HAMLOG running, its form in front when Logger32 is not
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
    if (scene.hamlog)
    {
        const WindowHandle front = ws.foreground;
        FakeHamlog h = BuildHamlog(ws);
        ws.SetText(h.w[13], "JA1XYZ");
        ws.focus = h.w[13];
        if (!scene.inFront || scene.logger)
            ws.foreground = front;
    }
    WatcherSettings settings;
    Logger32Memory memory;
    HamlogMemory hamlogMemory;
    ws.calls = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i)
    {
        WatchedMessage msg{scene.kind, 'Q'};
        switch (RouteMessage(ws, scene.kind))
        {
        case HookRoute::Logger32:
            WatchLogger32(ws, settings, memory, &msg);
            break;
        case HookRoute::Hamlog:
            WatchHamlog(ws, settings, hamlogMemory, &msg);
            break;
        case HookRoute::None:
            break;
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
    Run({"HAMLOG running, another window in front", false, false, 0x0100, true});
    Run({"HAMLOG in front, a key it reports (Q)", false, true, 0x0100, true});
    Run({"HAMLOG in front, an ignored kind (WM_USER)", false, true, 0x0400, true});
    Run({"both running, Logger32 in front, Q", true, true, 0x0100, true});
    Run({"both running, another window in front", true, false, 0x0100, true});
    std::printf("limit while neither logger is in front: 5 window calls/message; for a kind no watcher "
                "handles: 0\n");
    return 0;
}
