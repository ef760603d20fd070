#include "tests/unit/hook/fake_window_system.h"

#include <algorithm>
#include <cstring>

WindowHandle FakeWindowSystem::Add(WindowHandle parent, const std::string& className,
                                   const std::string& title)
{
    WindowHandle h = m_next;
    m_next += 4;
    Window w;
    w.parent = parent;
    w.className = className;
    w.title = title;
    m_windows[h] = w;
    ChildrenOf(parent).push_back(h);
    return h;
}

void FakeWindowSystem::Destroy(WindowHandle window)
{
    std::vector<WindowHandle>& siblings = ChildrenOf(At(window).parent);
    siblings.erase(std::find(siblings.begin(), siblings.end(), window));
    At(window).alive = false;
}

bool FakeWindowSystem::Alive(WindowHandle window) const
{
    auto it = m_windows.find(window);
    return it != m_windows.end() && it->second.alive;
}

std::vector<WindowHandle>& FakeWindowSystem::ChildrenOf(WindowHandle parent)
{
    return parent == 0 ? m_topLevel : m_windows.at(parent).children;
}

WindowHandle FakeWindowSystem::Foreground()
{
    ++calls;
    return Alive(foreground) ? foreground : 0;
}

WindowHandle FakeWindowSystem::FindChild(WindowHandle parent, WindowHandle after, const char* className,
                                         const char* title)
{
    ++calls;
    if (parent != 0 && !Alive(parent))
        return 0;
    const std::vector<WindowHandle>& list = ChildrenOf(parent);
    auto it = list.begin();
    if (after != 0)
    {
        it = std::find(list.begin(), list.end(), after);
        if (it == list.end())
            return 0;
        ++it;
    }
    for (; it != list.end(); ++it)
    {
        const Window& w = m_windows.at(*it);
        if (className && w.className != className)
            continue;
        if (title && w.title != title)
            continue;
        return *it;
    }
    return 0;
}

bool FakeWindowSystem::InThisProcess(WindowHandle window)
{
    ++calls;
    return Alive(window) && !At(window).otherProcess;
}

std::string FakeWindowSystem::ClassName(WindowHandle window)
{
    ++calls;
    return Alive(window) ? At(window).className : std::string();
}

WindowHandle FakeWindowSystem::FirstChild(WindowHandle window)
{
    ++calls;
    if (!Alive(window) || At(window).children.empty())
        return 0;
    return At(window).children.front();
}

WindowHandle FakeWindowSystem::NextSibling(WindowHandle window)
{
    ++calls;
    if (!Alive(window))
        return 0;
    const std::vector<WindowHandle>& list = ChildrenOf(At(window).parent);
    auto it = std::find(list.begin(), list.end(), window);
    return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
}

std::string FakeWindowSystem::Text(WindowHandle window, std::size_t bufferSize)
{
    ++calls;
    if (!Alive(window) || bufferSize == 0)
        return std::string();
    // Like a plain byte copy into the buffer: a double-byte character may be cut in two.
    return At(window).title.substr(0, bufferSize - 1);
}

WindowHandle FakeWindowSystem::Focus()
{
    ++calls;
    return Alive(focus) ? focus : 0;
}

void FakeWindowSystem::SetFocus(WindowHandle window)
{
    ++calls;
    focusGiven.push_back(window);
    focus = window;
}

std::int16_t FakeWindowSystem::KeyState(int virtualKey)
{
    ++calls;
    auto it = m_keys.find(virtualKey);
    return it == m_keys.end() ? 0 : it->second;
}

WindowRect FakeWindowSystem::Rect(WindowHandle window)
{
    ++calls;
    return Alive(window) ? At(window).rect : WindowRect();
}

unsigned FakeWindowSystem::CheckState(WindowHandle checkBox)
{
    ++calls;
    return Alive(checkBox) ? At(checkBox).check : 0;
}

void FakeWindowSystem::SendRecord(WindowHandle to, std::uintptr_t data, const std::string& record)
{
    ++calls;
    sent.push_back(Sent{to, data, record, synthesized.size(), focus});
}

void FakeWindowSystem::SynthesizeKey(int virtualKey, bool up)
{
    ++calls;
    synthesized.emplace_back(virtualKey, up);
}

FakeLogger32 BuildLogger32(FakeWindowSystem& ws, int boxCount)
{
    FakeLogger32 l;
    ws.Add(0, "Shell_TrayWnd", "");
    l.main = ws.Add(0, "ThunderRT6MDIForm", "Logger32");
    ws.At(l.main).rect = WindowRect{120, 40, 1020, 740};
    ws.Add(l.main, "ThunderRT6PictureBoxDC", "");
    l.client = ws.Add(l.main, "MDIClient", "");
    l.entry = ws.Add(l.client, "ThunderRT6FormDC", "Logbook entry window");
    ws.Add(l.entry, "ThunderRT6CommandButton", "Save");
    l.container = ws.Add(l.entry, "ThunderRT6Frame", "");
    ws.Add(l.container, "ThunderRT6Label", "Call");
    for (int i = 0; i < boxCount; ++i)
        l.boxes.push_back(ws.Add(l.container, "ThunderRT6TextBox", ""));
    ws.foreground = l.main;
    return l;
}

FakeHamlog BuildHamlog(FakeWindowSystem& ws, const char* formClass)
{
    FakeHamlog h;
    ws.Add(0, "TApplication", "Turbo HAMLOG/Win");
    h.form = ws.Add(0, formClass, "Turbo HAMLOG/Win - input");
    ws.At(h.form).rect = WindowRect{-8, 10, 600, 480};
    h.checkBox = ws.Add(h.form, "TCheckBox", "QSL");
    ws.Add(h.form, "TButton", "&Cancel");
    h.save = ws.Add(h.form, "TButton", "&Save");
    for (int n = 0; n < 15; ++n)
        h.w.push_back(ws.Add(h.form, "TEdit", ""));
    ws.foreground = h.form;
    return h;
}
