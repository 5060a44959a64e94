#include "host/HostEnvironment.h"
#include "host/wine/WinePath.h"

#include <cstdlib>

namespace {

// The XDG variable when it names an absolute folder (the rule says others
// are to be ignored), else Fallback below the home folder.
std::string XdgFolder(const char* Variable, const char* Fallback) {
  std::string Folder;
  if (const char* Env = std::getenv(Variable); Env && *Env == '/')
    Folder = Env;
  else if (const std::string H = WineHome(); !H.empty())
    Folder = H + "/" + Fallback;
  else
    return "";
  while (Folder.size() > 1 && Folder.back() == '/')
    Folder.pop_back();
  return Folder + "/";
}

} // namespace

std::string HostStateFolder() {
  return XdgFolder("XDG_STATE_HOME", ".local/state");
}

std::string HostDataFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string HostPrefixInUse() {
  const std::string Prefix = WinePrefix();
  const char* Env = std::getenv("WINEPREFIX");
  if (Env && *Env && Prefix == WithoutTrailingSlash(Env))
    return Prefix + " (WINEPREFIX)";
  if (Prefix == WineHome() + "/.wine")
    return Prefix + " (the default, WINEPREFIX unset)";
  return Prefix + " (found holding the game)";
}
