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
  // The host's own name for a copy across file systems not yet in place.
  const auto Partial = [](const std::string& Path) { return Path + ".partial"; };
  const auto Scraps = [&](const std::string& Name) {
    std::vector<std::string> Found{Partial(Name)};
    if (Written)
      Found.push_back(WritingName(Name));
    return Found;
  };
  // Every scrap is made under the spelling the program gives it, so one
  // left is there as spelled; only then are the folder's names read for
  // other spellings.
  if (std::none_of(Names.begin(), Names.end(), [&](const std::string& Name) {
        const std::vector<std::string> Own = Scraps(Name);
        return std::any_of(Own.begin(), Own.end(), [&](const std::string& Scrap) {
          return HostFileExistsAsSpelled(Folder + Scrap);
        });
      }))
    return;
  std::vector<THostEntry> Entries;
  try {
    Entries = HostListFolder(Folder);
  } catch (const EInOutError&) {
    return; // nothing known to remove
  }
  for (const std::string& Name : Names)
    for (const std::string& Scrap : Scraps(Name)) {
      if (std::any_of(Entries.begin(), Entries.end(), [&](const THostEntry& Entry) {
            return !Entry.Folder && SameText(Entry.Name, Scrap);
          }))
        HostDeleteFile(Folder + Scrap);
    }
}
