// The program entry on Windows: an action from the command line without the
// window, else the window, its start-up and the message loop.

#include "app/ProgramRun.h"
#include "app/Win32Console.h"
#include "components/TApplication.h"
#include "gui/win32/TWin32Form.h"
#include "gui/win32/Win32ErrorBox.h"
#include "host/InstallLog.h"
#include "host/win32/Win32Host.h"
#include "installer/TForm1.h"

#include <windows.h>
// Built on windows.h.
#include <commctrl.h>
#include <cstdlib>

namespace {

// The arguments after the program's name, in UTF-8, as the run-time
// library split them for wWinMain (no shell32 needed).
std::vector<std::string> Arguments() {
  std::vector<std::string> Result;
  for (int K = 1; K < __argc && __wargv; ++K)
    Result.push_back(Utf8FromWide(__wargv[K]));
  return Result;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int CmdShow) {
  std::wstring Exe(MAX_PATH, L'\0');
  Exe.resize(GetModuleFileNameW(nullptr, Exe.data(), static_cast<DWORD>(Exe.size())));
  Application().Title = TApplication::TitleFromExeName(Utf8FromWide(Exe));

  const TCommandLine Line = ParseCommandLine(Arguments(), true);
  if (Line.Action != TCommandAction::Window) {
    TConsole Console = Win32Console();
    return RunAction(Line, Console);
  }

  // The manifest asks for common controls 6, so the controls take the system's visual style.
  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Controls);

  TForm1 Form1(nullptr);
  // The start-up runs before the window is built, which then shows its
  // outcome at once rather than following every step; an error in it is
  // shown on its own, and the window opens all the same.
  InstallWin32ErrorBox(nullptr);
  PrepareRun(Form1, Line);
  StartRun(Form1);
  TWin32Form Window(Form1);
  // No desktop to make it on (Wine without a display): the loop would wait for ever.
  if (!Window.Handle()) {
    Win32Console().Err(NoWindowMessage("the system made no window"));
    FinishRun(Form1, ExitNoDisplay);
    InstallLog().Close();
    return ExitNoDisplay;
  }
  Window.ShowFirst(CmdShow);
  const int Result = Window.Run();
  FinishRun(Form1, Result);
  InstallLog().Close();
  return Result;
}
