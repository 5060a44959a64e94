#include "app/Win32Console.h"

#include "host/win32/Win32Host.h"

#include <memory>
#include <string>
#include <windows.h>

namespace {

bool Usable(HANDLE Handle) {
  return Handle && Handle != INVALID_HANDLE_VALUE && GetFileType(Handle) != FILE_TYPE_UNKNOWN;
}

HANDLE ConsoleOutput() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// A console takes UTF-16; a file or pipe gets the UTF-8 bytes. Gives the
// system's error when not all of Text went; 0 when it did, or when there is
// nowhere to write (a window program started without a console).
DWORD WriteTo(HANDLE Handle, const std::string& Text) {
  if (!Usable(Handle) || Text.empty())
    return 0;
  DWORD Mode = 0;
  DWORD Done = 0;
  bool Written;
  if (GetConsoleMode(Handle, &Mode)) {
    const std::wstring Wide = WideFromUtf8(Text);
    Written = WriteConsoleW(Handle, Wide.data(), static_cast<DWORD>(Wide.size()), &Done, nullptr) &&
              Done == Wide.size();
  } else {
    Written = WriteFile(Handle, Text.data(), static_cast<DWORD>(Text.size()), &Done, nullptr) &&
              Done == Text.size();
  }
  if (Written)
    return 0;
  const DWORD Error = GetLastError();
  return Error ? Error : ERROR_WRITE_FAULT;
}

// The system's text for Error, without the line break it ends in.
std::string ErrorText(DWORD Error) {
  wchar_t* Text = nullptr;
  const DWORD Length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, Error, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
  std::wstring Wide(Text ? Text : L"", Length);
  LocalFree(Text);
  while (!Wide.empty() && (Wide.back() == L'\n' || Wide.back() == L'\r' || Wide.back() == L'.'))
    Wide.pop_back();
  return Wide.empty() ? "error " + std::to_string(Error) : Utf8FromWide(Wide);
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
  auto Failed = std::make_shared<DWORD>(0);
  return {[Out, Failed](const std::string& Text) {
            if (const DWORD Error = WriteTo(Out, Text); Error && !*Failed)
              *Failed = Error;
          },
          [Err](const std::string& Text) { WriteTo(Err, Text); },
          [Failed] { return *Failed ? ErrorText(*Failed) : std::string(); }};
}
