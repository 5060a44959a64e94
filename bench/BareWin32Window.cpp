// The Windows start-up benchmark's baselines: a window of the installer's
// size holding one label, and nothing else; and, built with
// Q2_WITH_CONTROLS, the same window holding as many common controls of each
// kind as the installer's window shows, in the system's visual style and
// the design's font, and nothing else: what Wine takes to show those
// controls at all.

#include "gui/win32/Win32QuitWhenIdle.h"

#include <windows.h>
// Built on windows.h.
#include <commctrl.h>

namespace {

LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

#ifdef Q2_WITH_CONTROLS
// Seven labels, three buttons, a check box and three read-only memos.
void MakeControls(HWND Window, HINSTANCE Instance) {
  INITCOMMONCONTROLSEX Classes{sizeof Classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Classes);
  const HFONT Font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH, L"Times New Roman");
  struct TKind {
    const wchar_t* Class;
    DWORD Style, ExStyle;
    int Count, Height;
  };
  const TKind Kinds[] = {
      {L"STATIC", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 7, 15},
      {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, 3, 25},
      {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 1, 17},
      {L"EDIT", ES_MULTILINE | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE, 3, 60},
  };
  int Made = 0;
  for (const TKind& Kind : Kinds)
    for (int K = 0; K < Kind.Count; ++K, ++Made) {
      const HWND Control = CreateWindowExW(
          Kind.ExStyle, Kind.Class, L"Quelmar 2 : Vestorina", WS_CHILD | WS_VISIBLE | Kind.Style,
          15 + Made % 4 * 110, 15 + Made / 4 * 60, 100, Kind.Height, Window, nullptr, Instance,
          nullptr);
      SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    }
}
#endif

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
#ifdef Q2_WITH_CONTROLS
  MakeControls(Window, Instance);
#else
  CreateWindowW(L"STATIC", L"Quelmar 2 : Vestorina", WS_CHILD | WS_VISIBLE, 15, 15, 200, 15, Window,
                nullptr, Instance, nullptr);
#endif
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
