// The program entry on Windows: the window, its start-up, the message loop.

#include "components/TApplication.h"
#include "gui/win32/TWin32Form.h"
#include "host/Win32Host.h"
#include "installer/TForm1.h"

#include <windows.h>
// Built on windows.h.
#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int CmdShow) {
  // The manifest asks for common controls 6, so the controls take the system's visual style.
  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Controls);

  std::wstring Exe(MAX_PATH, L'\0');
  Exe.resize(GetModuleFileNameW(nullptr, Exe.data(), static_cast<DWORD>(Exe.size())));
  Application().Title = TApplication::TitleFromExeName(Utf8FromWide(Exe));

  TForm1 Form1(nullptr);
  TWin32Form Window(Form1);
  // The start-up runs while the window is still hidden; an error in it is
  // shown, and the window opens all the same.
  Application().Dispatch([&] { Form1.OnCreate(&Form1); });
  Window.ShowFirst(CmdShow);
  return Window.Run();
}
