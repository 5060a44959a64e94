#pragma once

// A home of the test's own, where the launchers' files and prefixes are laid
// out as on a player's machine. For its life HOME points there and the
// variables that would lead elsewhere (WINEPREFIX, XDG_*, STEAM_DIR,
// WINE_PREFIXES) are unset; the platform host's prefix choice is undone at
// the end.

#include "host/prefixes/PrefixList.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

class TFakeHome {
public:
  TFakeHome();
  ~TFakeHome();
  TFakeHome(const TFakeHome&) = delete;
  TFakeHome& operator=(const TFakeHome&) = delete;

  std::filesystem::path Home() const { return FFolder.Path() / "home"; }
  // A folder beside the home: another disk for a library or bottles.
  std::filesystem::path Outside() const { return FFolder.Path() / "disk"; }
  const std::filesystem::path& Root() const { return FFolder.Path(); }

  // A file of tests/host/launchers laid at To (parents made), with @HOME@
  // and @LIBRARY@ replaced.
  void PutLauncherFile(const std::string& Name, const std::filesystem::path& To,
                       const std::filesystem::path& Library = {}) const;
  // A prefix at Folder: system.reg holding SystemReg, drive_c, dosdevices/c:.
  static void MakePrefix(const std::filesystem::path& Folder, const std::string& SystemReg = "");
  // A prefix whose key names C:\Hry\Quelmar 2; gives that game's data folder.
  static std::filesystem::path MakeGamePrefix(const std::filesystem::path& Folder);

  TPrefixPlaces Places() const;

private:
  TempFolder FFolder;
  std::map<std::string, std::optional<std::string>> FSaved;
};
