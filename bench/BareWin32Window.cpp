// The Windows start-up benchmark's baseline: a window of the installer's
// size holding one label, and nothing else.

#include "gui/win32/Win32QuitWhenIdle.h"

#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int CmdShow) {
  WNDCLASSW Class{};
  Class.lpfnWndProc = WindowProc;
  Class.hInstance = Instance;
  Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  Class.lpszClassName = L"BareWindow";
  RegisterClassW(&Class);
  const HWND Window =
      CreateWindowW(L"BareWindow", L"Bare window", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                    CW_USEDEFAULT, CW_USEDEFAULT, 470, 256, nullptr, nullptr, Instance, nullptr);
  CreateWindowW(L"STATIC", L"Quelmar 2 : Vestorina", WS_CHILD | WS_VISIBLE, 15, 15, 200, 15, Window,
                nullptr, Instance, nullptr);
  ShowWindow(Window, CmdShow);
  UpdateWindow(Window);
  MSG Msg{};
  for (;;) {
    QuitIfIdleWhenAsked();
    if (GetMessageW(&Msg, nullptr, 0, 0) <= 0)
      break;
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
  return static_cast<int>(Msg.wParam);
}
