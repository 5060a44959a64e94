#pragma once

// A player's home holding many Steam prefixes, as Proton leaves them: a
// system.reg, drive_c, and the drive links c: and z:.

#include "tests/support/FakeHome.h"
#include "tests/support/GamePrefix.h"

#include <filesystem>
#include <string>

// Count prefixes in the Steam library of Home, each holding SystemReg (a
// small one when empty), the game's key and its English files in the last
// found; gives that last prefix.
inline std::filesystem::path LaySteamPrefixes(const TFakeHome& Home, int Count,
                                              const std::string& SystemReg = "") {
  namespace fs = std::filesystem;
  const fs::path Compat = Home.Home() / ".local/share/Steam/steamapps/compatdata";
  fs::path Last;
  for (int K = 0; K < Count; ++K) {
    // Ids of one length: found in the order made.
    Last = Compat / std::to_string(1000000 + K) / "pfx";
    if (K + 1 < Count)
      TFakeHome::MakePrefix(Last, SystemReg);
    else
      GamePrefix::PutFiles(TFakeHome::MakeGamePrefix(Last), GamePrefix::EnglishSizes);
    fs::create_directory_symlink("/", Last / "dosdevices/z:");
  }
  return Last;
}
