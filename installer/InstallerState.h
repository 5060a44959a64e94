#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the window's handlers share for one run of the program.
struct TInstallerState {
  // A game folder given on the command line, used instead of the registry's.
  std::string GivenGamePath;
  std::string GamePath;
  std::string GameDataPath; // ends in a separator
  std::string BackupPath;   // ends in a separator
  // Five expected English sizes and, in the sixth entry, their sum.
  std::array<std::int32_t, 6> OrigSizes{};
  std::array<std::int32_t, 6> CsSizes{};
  std::int32_t CsTotal = 0;
  bool KeepDiacritics = true;
  std::int32_t HeaderLen = 0;

  std::int32_t& OrigTotal() { return OrigSizes[5]; }
  std::int32_t OrigTotal() const { return OrigSizes[5]; }
};
