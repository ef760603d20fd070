#include "tests/win/road/logger32_stand_in_win32.h"

#include "tests/win/program/program_driver_win32.h"

namespace road
{

bool Logger32StandIn::Start()
{
    return Launch(L"road_fixture.exe",
                  [](DWORD pid) -> HWND
                  {
                      for (HWND h : drive::TopWindows(pid, L"ThunderRT6MDIForm", true))
                      {
                          if (drive::Text(h) == L"Logger32")
                              return h;
                      }
                      return nullptr;
                  });
}

std::string Logger32StandIn::BoxText(int box) const
{
    HWND container = nullptr;
    if (HWND client = FindWindowExA(Main(), nullptr, "MDIClient", ""))
    {
        if (HWND entry = FindWindowExA(client, nullptr, "ThunderRT6FormDC", nullptr))
            container = FindWindowExA(entry, nullptr, nullptr, "");
    }
    HWND h = container ? FindWindowExA(container, nullptr, "ThunderRT6TextBox", nullptr) : nullptr;
    for (int i = 0; h && i < box; ++i)
        h = GetWindow(h, GW_HWNDNEXT);
    return h ? drive::Utf8(drive::Text(h)) : "<no box>";
}

} // namespace road
