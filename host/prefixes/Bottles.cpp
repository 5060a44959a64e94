// Bottles: each bottle a folder with bottle.yml, in Bottles' own folder, in
// the custom_bottles_path of its data.yml, or elsewhere behind a
// placeholder.yml.

#include "host/prefixes/PrefixList.h"

#include <yaml-cpp/yaml.h>

namespace {

// The text under Key of the yml map in File; "" when there is none.
std::string YamlText(const std::string& File, const char* Key) {
  const auto Text = ReadLauncherFile(File);
  if (!Text)
    return "";
  try {
    const YAML::Node Root = YAML::Load(*Text);
    const YAML::Node Value = Root.IsMap() ? Root[Key] : YAML::Node();
    return Value && Value.IsScalar() ? Value.Scalar() : "";
  } catch (const YAML::Exception&) {
    return "";
  }
}

void AddBottle(const std::string& Folder, const std::string& Fallback, TPrefixList& List) {
  const std::string Config = Folder + "/bottle.yml";
  if (!ReadLauncherFile(Config))
    return;
  const std::string Name = YamlText(Config, "Name");
  List.Add(Folder, "Bottles: " + (Name.empty() ? Fallback : Name));
}

void FromBottles(const std::string& Bottles, const TPrefixPlaces& Places, TPrefixList& List) {
  for (const std::string& Name : SubFolders(Bottles)) {
    const std::string Folder = Bottles + "/" + Name;
    const std::string Elsewhere = YamlText(Folder + "/placeholder.yml", "Path");
    AddBottle(Elsewhere.empty() ? Folder : ExpandHome(Elsewhere, Places.Home), Name, List);
  }
}

void FromData(const std::string& Data, const TPrefixPlaces& Places, TPrefixList& List) {
  FromBottles(Data + "/bottles", Places, List);
  const std::string Custom = YamlText(Data + "/data.yml", "custom_bottles_path");
  if (!Custom.empty())
    FromBottles(ExpandHome(Custom, Places.Home), Places, List);
}

} // namespace

void FindBottlesPrefixes(const TPrefixPlaces& Places, TPrefixList& List) {
  FromData(Places.DataHome + "/bottles", Places, List);
  FromData(Places.Home + "/.var/app/com.usebottles.bottles/data/bottles", Places, List);
}
