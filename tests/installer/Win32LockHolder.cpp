// Holds a game folder as a copy of the program at work does, for the tests
// of a second copy: Win32LockHolder FOLDER takes FOLDER through the host,
// writes "held" (or "refused") and keeps it until its standard input ends
// or it is killed.

#include "host/win32/Win32Host.h"

#include <cstdio>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

int main() {
  int Count = 0;
  wchar_t** Arguments = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Arguments || Count != 2)
    return 2;
  const auto Lock = HostLockFolder(Utf8FromWide(Arguments[1]));
  std::fputs(Lock ? "held\n" : "refused\n", stdout);
  std::fflush(stdout);
  char Byte;
  while (std::fread(&Byte, 1, 1, stdin) == 1) {
  }
  return Lock ? 0 : 1;
}
