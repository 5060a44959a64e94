/*
 * Builds a prefix folder tree, points WINEPREFIX at it for the object's life and puts the variable
 * back afterwards; it also writes the registry text and the placeholder game files. The variable
 * belongs to the whole process, so overlapping objects must be destroyed in reverse order.
 */
#include "tests/support/GamePrefix.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

// Windows has its own in GamePrefixWin32.cpp.
#ifndef _WIN32
GamePrefix::GamePrefix() {
  if (const char* Saved = std::getenv("WINEPREFIX")) {
    // Tells a variable that was empty from one that was not set.
    FHadPrefix = true;
    FSavedPrefix = Saved;
  }
  fs::create_directories(DriveC());
  fs::create_directories(Root() / "dosdevices");
  // The target is relative to dosdevices, so it leads to this root's drive_c.
  fs::create_directory_symlink("../drive_c", Root() / "dosdevices" / "c:");
  setenv("WINEPREFIX", Root().c_str(), 1);
}

GamePrefix::~GamePrefix() {
  if (FHadPrefix)
    setenv("WINEPREFIX", FSavedPrefix.c_str(), 1);
  else
    unsetenv("WINEPREFIX");
}

std::string GamePrefix::GameWindowsPath() const {
  return "C:\\Hry\\Quelmar 2";
}

std::string GamePrefix::Shown(const std::string& Under) const {
  // Only drive_c has to exist for canonical; the game folder is appended afterwards.
  std::string Path = (std::filesystem::canonical(DriveC()) / "Hry" / "Quelmar 2").string() + Under;
  std::replace(Path.begin(), Path.end(), '\\', '/');
  return Path;
}

void GamePrefix::RegisterGame(const std::string& WindowsPath) {
  WriteSystemReg(GameSystemReg(WindowsPath));
}

std::string GamePrefix::GameSystemReg(const std::string& WindowsPath) {
  std::string Escaped;
  for (char C : WindowsPath) {
    // C:\Hry becomes C:\\Hry in the file.
    if (C == '\\' || C == '"')
      Escaped += '\\';
    Escaped += C;
  }
  return "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
         "#arch=win64\n\n"
         "[Software\\\\Wow6432Node\\\\Faltrix\\\\Quelmare2DVD_EN\\\\1.0] 1797935807\n"
         "#time=1dd9200585771a4\n\"Path\"=\"" +
         Escaped + "\"\n";
}

void GamePrefix::WriteSystemReg(const std::string& Content) {
  WriteText(Root() / "system.reg", Content);
}

void GamePrefix::CopySystemReg(const fs::path& From) {
  fs::copy_file(From, Root() / "system.reg", fs::copy_options::overwrite_existing);
}

#endif

void GamePrefix::PutFiles(const fs::path& Folder, const std::array<std::size_t, 5>& Sizes,
                          unsigned Seed) {
  fs::create_directories(Folder);
  // Seed 0 gives 0 to 4 and seed 3 gives 30 to 34, so sets never share a seed.
  for (std::size_t K = 0; K < Names.size(); ++K)
    WritePlaceholder(Folder / Names[K], Sizes[K], Seed * 10 + static_cast<unsigned>(K));
}
