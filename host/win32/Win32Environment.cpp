/*
 * Finds the per-user state folder from the environment, as UTF-8 ending in a backslash; the other
 * two lookups give empty strings.
 */
#include "host/HostEnvironment.h"
#include "host/win32/Win32Host.h"

#include <windows.h>

std::string HostStateFolder() {
  std::wstring Folder(MAX_PATH, L'\0');
  const DWORD Length =
      GetEnvironmentVariableW(L"LOCALAPPDATA", Folder.data(), static_cast<DWORD>(Folder.size()));
  // Zero means unset or empty; a value of 299 characters returns 300, the size needed, and leaves
  // no usable text in the 260.
  if (Length == 0 || Length >= Folder.size())
    return "";
  Folder.resize(Length);
  if (Folder.back() != L'\\')
    Folder += L'\\';
  return Utf8FromWide(Folder);
}

std::string HostDataFolder() {
  return "";
}

std::string HostPrefixInUse() {
  return "";
}
