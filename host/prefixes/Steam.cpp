// Steam with Proton: every library of every Steam root, and the prefix of
// each game (a DVD game added to Steam among them) in its compatdata.

#include "host/prefixes/PrefixList.h"
#include "host/prefixes/SteamVdf.h"
#include "host/wine/WinePath.h"

#include <algorithm>

namespace {

const char* const AppsFolders[] = {"steamapps", "SteamApps"};
// Where Steam keeps its list of libraries: newer ones in config/, beside
// (or instead of) the older place.
const char* const LibraryLists[] = {"steamapps", "SteamApps", "config"};

// The libraries libraryfolders.vdf lists: "path" entries in numbered blocks
// (the current form), or numbered plain paths (the older one). Each list a
// root keeps is read, each library taken once.
std::vector<std::string> ListedLibraries(const std::string& Root) {
  std::vector<std::string> Libraries;
  const auto Take = [&](const std::string& Library) {
    if (std::find(Libraries.begin(), Libraries.end(), Library) == Libraries.end())
      Libraries.push_back(Library);
  };
  for (const char* List : LibraryLists) {
    const auto Text = ReadLauncherFile(Root + "/" + List + "/libraryfolders.vdf");
    const auto Nodes = Text ? VdfRead(*Text) : std::nullopt;
    if (!Nodes)
      continue;
    for (const TVdfNode& Top : *Nodes) {
      if (!Top.Block || !VdfSameKey(Top.Key, "libraryfolders"))
        continue;
      for (const TVdfNode& Entry : Top.Children) {
        const bool Numbered =
            !Entry.Key.empty() && Entry.Key.find_first_not_of("0123456789") == std::string::npos;
        if (Entry.Block) {
          if (const TVdfNode* Path = Entry.Child("path"); Path && !Path->Block)
            Take(Path->Value);
        } else if (Numbered) {
          Take(Entry.Value);
        }
      }
    }
  }
  return Libraries;
}

} // namespace

void FindSteamPrefixes(const TPrefixPlaces& Places, TPrefixList& List) {
  const std::string& Home = Places.Home;
  std::vector<std::string> Roots;
  if (!Places.SteamDir.empty())
    Roots.push_back(Places.SteamDir);
  for (const char* Below :
       {"/.steam/steam", "/.steam/root", "/.local/share/Steam", "/.steam/debian-installation"})
    Roots.push_back(Home + Below);
  Roots.push_back(Home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
  Roots.push_back(Home + "/snap/steam/common/.local/share/Steam");

  for (const std::string& Root : Roots) {
    const auto RootReal = RealPath(Root);
    if (!RootReal)
      continue;
    // A Flatpak Steam lists its own folder by the path its sandbox gives it,
    // ~/.local/share/Steam: here another root, looked in already.
    std::vector<std::string> Libraries = {Root};
    for (const std::string& Listed : ListedLibraries(Root))
      Libraries.push_back(WithoutTrailingSlash(Listed));
    for (const std::string& Library : Libraries) {
      const std::string Where = RealPath(Library) == RootReal ? "" : " on " + Library;
      for (const char* Apps : AppsFolders) {
        const std::string Compat = Library + "/" + Apps + "/compatdata";
        // Proton keeps the prefix in pfx/: one look finds it there.
        for (const std::string& Id : SubFolders(Compat))
          if (!List.Add(Compat + "/" + Id + "/pfx", "Steam " + Id + Where))
            List.Add(Compat + "/" + Id, "Steam " + Id + Where);
      }
    }
  }
}
