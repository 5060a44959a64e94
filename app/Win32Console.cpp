#include "app/Win32Console.h"

#include "host/win32/Win32Host.h"

#include <windows.h>

namespace {

bool Usable(HANDLE Handle) {
  return Handle && Handle != INVALID_HANDLE_VALUE && GetFileType(Handle) != FILE_TYPE_UNKNOWN;
}

HANDLE ConsoleOutput() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// A console takes UTF-16; a file or pipe gets the UTF-8 bytes.
void WriteTo(HANDLE Handle, const std::string& Text) {
  if (!Usable(Handle) || Text.empty())
    return;
  DWORD Mode = 0;
  DWORD Done = 0;
  if (GetConsoleMode(Handle, &Mode)) {
    const std::wstring Wide = WideFromUtf8(Text);
    WriteConsoleW(Handle, Wide.data(), static_cast<DWORD>(Wide.size()), &Done, nullptr);
  } else {
    WriteFile(Handle, Text.data(), static_cast<DWORD>(Text.size()), &Done, nullptr);
  }
}

} // namespace

TConsole Win32Console() {
  HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE Err = GetStdHandle(STD_ERROR_HANDLE);
  if ((!Usable(Out) || !Usable(Err)) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!Usable(Out))
      Out = ConsoleOutput();
    if (!Usable(Err))
      Err = ConsoleOutput();
  }
  return {[Out](const std::string& Text) { WriteTo(Out, Text); },
          [Err](const std::string& Text) { WriteTo(Err, Text); }};
}
