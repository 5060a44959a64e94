#pragma once

#include "tests/support/TempFolder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A throwaway Wine-style prefix (system.reg, dosdevices/c: to drive_c) in a
// fresh temporary folder, in use as WINEPREFIX for the object's life. On
// Windows the game key goes into the real registry instead, as it was once
// the object is gone, and names the game folder under the temporary folder.
class GamePrefix {
public:
  static constexpr std::array<const char*, 5> Names = {"Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg",
                                                       "game.dlg"};
  static constexpr std::array<std::size_t, 5> EnglishSizes = {2563, 82944, 14572, 10161, 59603};
  static constexpr std::array<std::size_t, 5> CzechSizes = {2274, 75790, 12536, 9691, 54521};

  GamePrefix();
  ~GamePrefix();

  const std::filesystem::path& Root() const { return FFolder.Path(); }
  std::filesystem::path DriveC() const { return Root() / "drive_c"; }
  // The game folder C:\Hry\Quelmar 2 on the machine, and its data folders.
  std::filesystem::path Game() const { return DriveC() / "Hry" / "Quelmar 2"; }
  std::filesystem::path Data() const { return Game() / "data" / "game"; }
  std::filesystem::path Backup() const { return Data() / "Orig_en"; }
  // Game() as the registry names it: C:\Hry\Quelmar 2 in a prefix.
  std::string GameWindowsPath() const;
  // The game folder followed by Under ("\\data\\game\\Qm2.dei"), as the
  // program's messages name it: where it is on this machine.
  std::string Shown(const std::string& Under = "") const;

  // The game key in the 32-bit view holding Path.
  void RegisterGame() { RegisterGame(GameWindowsPath()); }
  // A system.reg holding just that, as Wine writes it.
  static std::string GameSystemReg(const std::string& WindowsPath);
  void RegisterGame(const std::string& WindowsPath);
  // Wine's system.reg: a prefix only.
  void WriteSystemReg(const std::string& Content);
  void CopySystemReg(const std::filesystem::path& From);
#ifdef _WIN32
  // Any value of the game key, in the 32-bit view or the native one.
  void WriteGameValue(const std::string& Name, unsigned long Type,
                      const std::vector<std::uint8_t>& Data, bool NativeView = false);
#endif

  // The five files of the given sizes in Folder (made with its parents);
  // Seed tells sets of the same sizes apart.
  static void PutFiles(const std::filesystem::path& Folder, const std::array<std::size_t, 5>& Sizes,
                       unsigned Seed = 0);
  void PutEnglish() const {
    PutFiles(Data(), EnglishSizes);
  }
  // The state a complete install leaves: localised files, English backup.
  void PutInstalled() const {
    PutFiles(Data(), CzechSizes, 3);
    PutFiles(Backup(), EnglishSizes);
  }

private:
  TempFolder FFolder;
  std::string FSavedPrefix;
  bool FHadPrefix = false;
#ifdef _WIN32
  struct TSavedKeys;
  std::unique_ptr<TSavedKeys> FSavedKeys;
#endif
};
