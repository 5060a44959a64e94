// Heroic: each game's settings in GamesConfig/<game>.json, its prefix under
// winePrefix (a Proton one keeps its registry in pfx/); the default prefix
// of its own config.json's defaultSettings; and Heroic's default prefix folder.

#include "host/prefixes/PrefixList.h"
#include "host/wine/WinePath.h"

#include <nlohmann/json.hpp>

namespace {

std::string LastName(const std::string& Path) {
  const std::string Trimmed = WithoutTrailingSlash(Path);
  return Trimmed.substr(Trimmed.rfind('/') + 1);
}

// The prefix of one set of settings, if it names one.
void FromSettings(const nlohmann::json& Settings, const TPrefixPlaces& Places, TPrefixList& List) {
  if (!Settings.is_object() || !Settings.contains("winePrefix") ||
      !Settings["winePrefix"].is_string())
    return;
  // A Proton prefix is found in its pfx/ as any other.
  const std::string Prefix = ExpandHome(Settings["winePrefix"].get<std::string>(), Places.Home);
  List.Add(Prefix, "Heroic: " + LastName(Prefix));
}

// File's JSON object; a null value when it is missing or is none.
nlohmann::json ReadObject(const std::string& File) {
  const auto Text = ReadLauncherFile(File);
  if (!Text)
    return {};
  nlohmann::json Object = nlohmann::json::parse(*Text, nullptr, false);
  return Object.is_object() ? Object : nlohmann::json();
}

void FromConfig(const std::string& Heroic, const TPrefixPlaces& Places, TPrefixList& List) {
  const std::string Games = Heroic + "/GamesConfig";
  for (const std::string& File : FilesEnding(Games, ".json")) {
    const nlohmann::json Config = ReadObject(Games + "/" + File);
    for (const auto& [Game, Settings] : Config.items())
      FromSettings(Settings, Places, List);
  }
  // What a game without settings of its own runs in.
  const nlohmann::json Global = ReadObject(Heroic + "/config.json");
  if (Global.contains("defaultSettings"))
    FromSettings(Global["defaultSettings"], Places, List);
}

} // namespace

void FindHeroicPrefixes(const TPrefixPlaces& Places, TPrefixList& List) {
  FromConfig(Places.ConfigHome + "/heroic", Places, List);
  FromConfig(Places.Home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic", Places, List);
  // Newer Heroic puts its default prefixes one level down, in default/.
  const std::string Prefixes = Places.Home + "/Games/Heroic/Prefixes";
  for (const std::string& Name : SubFolders(Prefixes))
    if (!List.Add(Prefixes + "/" + Name, "Heroic: " + Name))
      for (const std::string& Inner : SubFolders(Prefixes + "/" + Name))
        List.Add(Prefixes + "/" + Name + "/" + Inner, "Heroic: " + Inner);
}
