// The names the stored files are written under before they take their
// places, and what an install that was stopped leaves of them.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/TForm1.h"

#include <algorithm>

std::string WritingName(const std::string& Target) {
  return Target + ".new";
}

void RemoveWritingScraps(const std::string& Folder, const std::vector<std::string>& Names) {
  // An install writes every scrap under its own spelling before it moves
  // anything and puts them in place one by one, so one it left is there as
  // spelled; only then are the folder's names read for other spellings.
  if (std::none_of(Names.begin(), Names.end(), [&](const std::string& Name) {
        return HostFileExistsAsSpelled(WritingName(Folder + Name));
      }))
    return;
  std::vector<THostEntry> Entries;
  try {
    Entries = HostListFolder(Folder);
  } catch (const EInOutError&) {
    return; // nothing known to remove
  }
  for (const std::string& Name : Names)
    if (std::any_of(Entries.begin(), Entries.end(), [&](const THostEntry& Entry) {
          return !Entry.Folder && SameText(Entry.Name, WritingName(Name));
        }))
      HostDeleteFile(WritingName(Folder + Name));
}
