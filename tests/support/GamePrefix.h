#pragma once

#include "tests/support/TempFolder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

// A throwaway Wine-style prefix (system.reg, dosdevices/c: to drive_c) in a
// fresh temporary folder, in use as WINEPREFIX for the object's life.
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
  static constexpr const char* GameWindowsPath = "C:\\Hry\\Quelmar 2";

  // system.reg with the game key in the 32-bit view holding Path.
  void RegisterGame(const std::string& WindowsPath = GameWindowsPath);
  void WriteSystemReg(const std::string& Content);
  void CopySystemReg(const std::filesystem::path& From);

  // The five files of the given sizes in Folder (made with its parents);
  // Seed tells sets of the same sizes apart.
  static void PutFiles(const std::filesystem::path& Folder, const std::array<std::size_t, 5>& Sizes,
                       unsigned Seed = 0);
  void PutEnglish() const { PutFiles(Data(), EnglishSizes); }

private:
  TempFolder FFolder;
  std::string FSavedPrefix;
  bool FHadPrefix = false;
};
