// Wine's own default prefix and winetricks' prefixes.

#include "host/prefixes/PrefixList.h"

void FindWinePrefixes(const TPrefixPlaces& Places, TPrefixList& List) {
  List.Add(Places.Home + "/.wine", "Wine");
  for (const std::string& Name : SubFolders(Places.WinePrefixes))
    List.Add(Places.WinePrefixes + "/" + Name, "winetricks: " + Name);
}
