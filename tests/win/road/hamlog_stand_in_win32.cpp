#include "tests/win/road/hamlog_stand_in_win32.h"

#include "tests/win/hook/hamlog_fixture_protocol.h"
#include "tests/win/program/program_driver_win32.h"

namespace road
{

bool HamlogStandIn::Start()
{
    return Launch(L"hamlog_fixture.exe",
                  [](DWORD pid)
                  {
                      HWND form = nullptr;
                      for (HWND h = FindWindowExA(nullptr, nullptr, kHamlogFormClass, kHamlogFormTitle); h;
                           h = FindWindowExA(nullptr, h, kHamlogFormClass, kHamlogFormTitle))
                      {
                          DWORD owner = 0;
                          GetWindowThreadProcessId(h, &owner);
                          if (owner == pid)
                              form = h;
                      }
                      return form;
                  });
}

std::string HamlogStandIn::BoxText(int box) const
{
    HWND h = FindWindowExA(Form(), nullptr, "TButton", "&Save");
    for (int i = 0; h && i <= box; ++i)
        h = GetWindow(h, GW_HWNDNEXT);
    return h ? drive::Utf8(drive::Text(h)) : "<no box>";
}

int HamlogStandIn::Focused() const
{
    return static_cast<int>(Command(kHamlogFocused)) - 1;
}

UINT HamlogStandIn::Checked() const
{
    return static_cast<UINT>(SendMessageW(GetWindow(Form(), GW_CHILD), BM_GETCHECK, 0, 0));
}

UINT HamlogStandIn::Tick() const
{
    return static_cast<UINT>(Command(kHamlogTick));
}

} // namespace road
