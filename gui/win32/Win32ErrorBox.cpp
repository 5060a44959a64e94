#include "gui/win32/Win32ErrorBox.h"

#include "components/TApplication.h"
#include "host/Win32Host.h"

void InstallWin32ErrorBox(HWND Owner) {
  Application().ShowError = [Owner](const std::string& Text, const std::string& Title) {
    // Before the window is first shown (an error in the start-up) the box
    // stands on its own.
    const HWND Over = IsWindow(Owner) && IsWindowVisible(Owner) ? Owner : nullptr;
    MessageBoxW(Over, WideFromUtf8(Text).c_str(), WideFromUtf8(Title).c_str(), MB_ICONSTOP | MB_OK);
  };
}
