#include "gui/win32/Win32QuitWhenIdle.h"

#include <cstdlib>
#include <windows.h>

void QuitIfIdleWhenAsked() {
  static const bool Asked = _wgetenv(L"QUELMAR2CZ_QUIT_WHEN_IDLE") != nullptr;
  MSG Waiting;
  // PeekMessage also reports a window that still has to be painted.
  if (Asked && !PeekMessageW(&Waiting, nullptr, 0, 0, PM_NOREMOVE))
    ExitProcess(0);
}
