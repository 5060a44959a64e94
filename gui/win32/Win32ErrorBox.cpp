#include "gui/win32/Win32ErrorBox.h"

#include "components/TApplication.h"
#include "host/win32/Win32Host.h"

namespace {

HWND BoxOwner = nullptr;

} // namespace

void InstallWin32ErrorBox(HWND Owner) {
  SetWin32ErrorBoxOwner(Owner);
  Application().ShowError = [](const std::string& Text, const std::string& Title) {
    // Before the window is first shown (an error in the start-up) the box
    // stands on its own.
    const HWND Over = IsWindow(BoxOwner) && IsWindowVisible(BoxOwner) ? BoxOwner : nullptr;
    MessageBoxW(Over, WideFromUtf8(Text).c_str(), WideFromUtf8(Title).c_str(), MB_ICONSTOP | MB_OK);
  };
}

void SetWin32ErrorBoxOwner(HWND Owner) {
  BoxOwner = Owner;
}
