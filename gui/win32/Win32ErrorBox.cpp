#include "gui/win32/Win32ErrorBox.h"

#include "components/TApplication.h"
#include "gui/font/EmbeddedFont.h"
#include "gui/win32/Win32Fonts.h"
#include "host/win32/Win32Host.h"

#include <cwchar>

namespace {

HWND BoxOwner = nullptr;
// The font the opening box's text and button take, while it opens.
HFONT BoxFont = nullptr;

BOOL CALLBACK PutBoxFont(HWND Part, LPARAM) {
  SendMessageW(Part, WM_SETFONT, reinterpret_cast<WPARAM>(BoxFont), TRUE);
  return TRUE;
}

// The box is the system's own dialog: its parts take the font as it opens.
LRESULT CALLBACK OnBoxOpening(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HCBT_ACTIVATE) {
    const HWND Box = reinterpret_cast<HWND>(WParam);
    wchar_t Class[16] = L"";
    GetClassNameW(Box, Class, 16);
    if (std::wcscmp(Class, L"#32770") == 0)
      EnumChildWindows(Box, PutBoxFont, 0);
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

// The window's face at the size of the system's message font, which the
// box has laid itself out for.
HFONT MakeBoxFont() {
  InstallWin32Fonts();
  NONCLIENTMETRICSW Metrics{};
  Metrics.cbSize = sizeof Metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0);
  LOGFONTW Font = Metrics.lfMessageFont;
  wcsncpy(Font.lfFaceName, Win32FaceFor(DesignFontName).c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&Font);
}

void ShowBox(HWND Over, const std::string& Text, const std::string& Title) {
  // A box opened from under another (a pump in a handler) leaves its font.
  const HFONT Outer = BoxFont;
  BoxFont = MakeBoxFont();
  const HHOOK Hook = SetWindowsHookExW(WH_CBT, OnBoxOpening, nullptr, GetCurrentThreadId());
  MessageBoxW(Over, WideFromUtf8(Text).c_str(), WideFromUtf8(Title).c_str(), MB_ICONSTOP | MB_OK);
  if (Hook)
    UnhookWindowsHookEx(Hook);
  DeleteObject(BoxFont);
  BoxFont = Outer;
}

} // namespace

void InstallWin32ErrorBox(HWND Owner) {
  SetWin32ErrorBoxOwner(Owner);
  Application().ShowError = [](const std::string& Text, const std::string& Title) {
    // Before the window is first shown (an error in the start-up) the box
    // stands on its own.
    const HWND Over = IsWindow(BoxOwner) && IsWindowVisible(BoxOwner) ? BoxOwner : nullptr;
    ShowBox(Over, Text, Title);
  };
}

void SetWin32ErrorBoxOwner(HWND Owner) {
  BoxOwner = Owner;
}
