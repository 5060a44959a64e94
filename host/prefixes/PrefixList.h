#pragma once

// Finding the Wine prefixes a player's launchers keep. Each launcher is read
// by a plain function over paths (one file each), given the places of a home
// so that a test can hand it a fake one. Launcher files are only read, and
// whatever they hold that cannot be used is passed over in silence.

#include "host/Host.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Where the launchers look, as the environment says; no trailing `/`.
struct TPrefixPlaces {
  std::string Home;
  std::string DataHome;     // $XDG_DATA_HOME, else ~/.local/share
  std::string ConfigHome;   // $XDG_CONFIG_HOME, else ~/.config
  std::string WinePrefixes; // winetricks' $WINE_PREFIXES, else DataHome/wineprefixes
  std::string SteamDir;     // $STEAM_DIR, "" when unset
  std::string Chosen;       // the prefix chosen explicitly, "" when none
  bool operator==(const TPrefixPlaces&) const = default;

  // Chosen from Explicit, else $WINEPREFIX.
  static TPrefixPlaces FromEnvironment(const std::string& Explicit);
  // Explicit when given, else $WINEPREFIX; "" when neither. Reads nothing else.
  static std::string ChosenFrom(const std::string& Explicit);
};

// Which file a path names: its device and inode.
using TFileId = std::pair<std::uint64_t, std::uint64_t>;

// The prefixes found so far, in the order found, each once: ways that lead
// to one prefix lead to one system.reg, so the look that finds it tells.
class TPrefixList {
public:
  // Adds Folder when it holds system.reg, else Folder/pfx when that does;
  // tells whether either was a prefix (found before or not).
  bool Add(const std::string& Folder, const std::string& Label);
  std::vector<THostPrefix> Found;
  // For each of Found, which file its system.reg is.
  std::vector<TFileId> Registries;
  // Told of each prefix as it joins Found, where set.
  std::function<void(const THostPrefix&)> OnFound;

private:
  std::set<TFileId> FSeen;
};

void FindWinePrefixes(const TPrefixPlaces& Places, TPrefixList& List);
void FindSteamPrefixes(const TPrefixPlaces& Places, TPrefixList& List);
void FindLutrisPrefixes(const TPrefixPlaces& Places, TPrefixList& List);
void FindBottlesPrefixes(const TPrefixPlaces& Places, TPrefixList& List);
void FindHeroicPrefixes(const TPrefixPlaces& Places, TPrefixList& List);
// umu, PlayOnLinux, Phoenicis, CrossOver: folders of prefixes, one per game.
void FindFolderPrefixes(const TPrefixPlaces& Places, TPrefixList& List);

// Every source in turn; Places.Chosen first, marked explicit, whether it is
// a prefix yet or not. Found, where given, is told of each launcher's prefix
// as the search finds it, before the search ends.
std::vector<THostPrefix>
DiscoverWinePrefixes(const TPrefixPlaces& Places,
                     const std::function<void(const THostPrefix&)>& Found = nullptr);

// Small helpers the sources share.
// The content of a regular file of at most MaxSize bytes; nothing for a
// missing, unreadable, special or bigger file.
std::optional<std::string> ReadLauncherFile(const std::string& Path);
// The names of Folder's entries that are folders (links followed), sorted;
// none when Folder cannot be read. An entry the folder's listing calls a
// folder is taken at its word.
std::vector<std::string> SubFolders(const std::string& Folder);
// The names of Folder's regular files ending in Suffix, sorted.
std::vector<std::string> FilesEnding(const std::string& Folder, const std::string& Suffix);
bool IsFolderPath(const std::string& Path);
// Path with every link resolved; nothing when it leads nowhere.
std::optional<std::string> RealPath(const std::string& Path);
// "~" and "~/..." under Home; any other path as it is.
std::string ExpandHome(const std::string& Path, const std::string& Home);
