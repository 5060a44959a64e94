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
