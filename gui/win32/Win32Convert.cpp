/*
 * Converts colours and text between the models and Win32 controls.
 */
#include "gui/win32/Win32Convert.h"

#include "host/win32/Win32Host.h"

COLORREF ToColorRef(TColor Color) {
  // The class library's system colours are 0x80 and the index of GetSysColor.
  if ((Color & 0xFF000000) == 0x80000000)
    return GetSysColor(static_cast<int>(Color & 0xFF));
  return Color & 0xFFFFFF;
}

std::wstring TextOf(HWND Window) {
  // The extra character takes the terminating null: for "abc" the buffer holds 4, and the count
  // returned cuts it to 3.
  std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  Text.resize(
      static_cast<std::size_t>(GetWindowTextW(Window, Text.data(), static_cast<int>(Text.size()))));
  return Text;
}

void SetText(HWND Window, const std::string& Text) {
  const std::wstring Wide = WideFromUtf8(Text);
  if (TextOf(Window) != Wide)
    SetWindowTextW(Window, Wide.c_str());
}
