// The names the stored files are written under before they take their
// places, and what a stopped install or move leaves of them.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/TForm1.h"

#include <algorithm>

std::string WritingName(const std::string& Target) {
  return Target + ".new";
}

void RemoveWritingScraps(const std::string& Folder, const std::vector<std::string>& Names,
                         bool Written) {
  std::vector<THostEntry> Entries;
  try {
    Entries = HostListFolder(Folder);
  } catch (const EInOutError&) {
    return; // nothing known to remove
  }
  // The host's own name for a copy across file systems not yet in place.
  const auto Partial = [](const std::string& Path) { return Path + ".partial"; };
  for (const std::string& Name : Names)
    for (const std::string& Scrap : {WritingName(Name), Partial(Name)}) {
      if (Scrap == WritingName(Name) && !Written)
        continue;
      if (std::any_of(Entries.begin(), Entries.end(), [&](const THostEntry& Entry) {
            return !Entry.Folder && SameText(Entry.Name, Scrap);
          }))
        HostDeleteFile(Folder + Scrap);
    }
}
