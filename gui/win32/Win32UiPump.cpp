/*
 * Drains the thread's waiting messages on demand, giving the dialog manager first claim on each
 * one.
 */
#include "gui/win32/Win32UiPump.h"

#include "host/Host.h"

void TranslateFor(HWND Dialog, MSG& Msg) {
  // A message handled here has been dispatched already, so it must not go on.
  if (IsWindow(Dialog) && IsDialogMessageW(Dialog, &Msg))
    return;
  TranslateMessage(&Msg);
  DispatchMessageW(&Msg);
}

void InstallWin32UiPump(HWND Dialog) {
  HostSetUiPump([Dialog] {
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      if (Msg.message == WM_QUIT) {
        // For the message loop, once the handler is done.
        PostQuitMessage(static_cast<int>(Msg.wParam));
        return;
      }
      TranslateFor(Dialog, Msg);
    }
  });
}
