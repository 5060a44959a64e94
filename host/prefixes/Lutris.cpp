// Lutris: one yml per installed game, its prefix under game: prefix:.

#include "host/prefixes/PrefixList.h"

#include <yaml-cpp/yaml.h>

namespace {

// "quelmar-2-1712345678.yml" was made for the game "quelmar-2".
std::string Slug(const std::string& File) {
  std::string Name = File.substr(0, File.size() - 4);
  const std::size_t Dash = Name.rfind('-');
  if (Dash != std::string::npos && Dash + 1 < Name.size() &&
      Name.find_first_not_of("0123456789", Dash + 1) == std::string::npos)
    Name.erase(Dash);
  return Name;
}

std::string Scalar(const YAML::Node& Node) {
  return Node && Node.IsScalar() ? Node.Scalar() : std::string();
}

// The game's own prefix: game: prefix:, else the folder holding drive_c
// above game: exe:. A prefix: anywhere else (an installer's script) is not it.
std::string GamePrefix(const std::string& Text, const std::string& Home) {
  try {
    const YAML::Node Root = YAML::Load(Text);
    const YAML::Node Game = Root.IsMap() ? Root["game"] : YAML::Node();
    if (!Game || !Game.IsMap())
      return "";
    if (const std::string Prefix = Scalar(Game["prefix"]); !Prefix.empty())
      return ExpandHome(Prefix, Home);
    std::string Folder = ExpandHome(Scalar(Game["exe"]), Home);
    if (Folder.empty() || Folder[0] != '/')
      return "";
    for (std::size_t Slash; (Slash = Folder.rfind('/')) != std::string::npos && Slash > 0;) {
      Folder.erase(Slash);
      if (IsFolderPath(Folder + "/drive_c"))
        return Folder;
    }
  } catch (const YAML::Exception&) {
    // Not a game file Lutris could read either.
  }
  return "";
}

void FromGames(const std::string& Lutris, const std::string& Data, const TPrefixPlaces& Places,
               TPrefixList& List) {
  // Lutris keeps its games under its config folder where that exists, else under its data folder.
  const std::string Games = (IsFolderPath(Lutris) ? Lutris : Data) + "/games";
  for (const std::string& File : FilesEnding(Games, ".yml"))
    if (const auto Text = ReadLauncherFile(Games + "/" + File))
      List.Add(GamePrefix(*Text, Places.Home), "Lutris: " + Slug(File));
}

} // namespace

void FindLutrisPrefixes(const TPrefixPlaces& Places, TPrefixList& List) {
  FromGames(Places.ConfigHome + "/lutris", Places.DataHome + "/lutris", Places, List);
  const std::string Flatpak = Places.Home + "/.var/app/net.lutris.Lutris";
  FromGames(Flatpak + "/config/lutris", Flatpak + "/data/lutris", Places, List);
}
