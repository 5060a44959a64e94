// Launchers that keep one prefix per game in one folder.

#include "host/prefixes/PrefixList.h"

#include <sys/stat.h>

namespace {

struct TPrefixFolder {
  const char* Below; // under the home
  const char* Launcher;
  const char* Marker; // a file every prefix of it holds, or nullptr
};

const TPrefixFolder Folders[] = {
    {"/Games/umu", "umu", nullptr},
    {"/.PlayOnLinux/wineprefix", "PlayOnLinux", nullptr},
    {"/.Phoenicis/containers/wineprefix", "Phoenicis", nullptr},
    {"/.cxoffice", "CrossOver", "cxbottle.conf"},
};

} // namespace

void FindFolderPrefixes(const TPrefixPlaces& Places, TPrefixList& List) {
  for (const TPrefixFolder& Folder : Folders) {
    const std::string Base = Places.Home + Folder.Below;
    for (const std::string& Name : SubFolders(Base)) {
      struct stat Info;
      const std::string Prefix = Base + "/" + Name;
      if (!Folder.Marker || stat((Prefix + "/" + Folder.Marker).c_str(), &Info) == 0)
        List.Add(Prefix, std::string(Folder.Launcher) + ": " + Name);
    }
  }
}
