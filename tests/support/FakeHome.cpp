/*
 * Sets up a temporary home for launcher and prefix tests and puts the environment back afterwards.
 * The constructor saves and clears the variables before pointing HOME at the new folder, and the
 * destructor restores them. In between, the other methods write launcher files and prefixes below
 * the paths given to them.
 */
#include "tests/support/FakeHome.h"

#include "host/Host.h"
#include "tests/support/GamePrefix.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const Variables[] = {"HOME",      "WINEPREFIX",    "XDG_DATA_HOME",
                                 "STEAM_DIR", "WINE_PREFIXES", "XDG_CONFIG_HOME"};

void ReplaceAll(std::string& Text, const std::string& From, const std::string& To) {
  // Goes on after the inserted text, so a replacement that contains From is not replaced again
  // without end. From must not be empty.
  for (std::size_t At = 0; (At = Text.find(From, At)) != std::string::npos; At += To.size())
    Text.replace(At, From.size(), To);
}

} // namespace

TFakeHome::TFakeHome() {
  for (const char* Name : Variables) {
    const char* Value = std::getenv(Name);
    // Copied before unsetenv can invalidate the pointer; nullopt keeps an unset variable apart
    // from an empty one.
    FSaved[Name] = Value ? std::optional<std::string>(Value) : std::nullopt;
    unsetenv(Name);
  }
  fs::create_directories(Home());
  fs::create_directories(Outside());
  setenv("HOME", Home().c_str(), 1);
}

TFakeHome::~TFakeHome() {
  HostPlatform().UsePrefix("");
  for (const auto& [Name, Value] : FSaved) {
    if (Value)
      setenv(Name.c_str(), Value->c_str(), 1);
    else
      unsetenv(Name.c_str());
  }
}

void TFakeHome::PutLauncherFile(const std::string& Name, const fs::path& To,
                                const fs::path& Library) const {
  std::ifstream In(fs::path(Q2_LAUNCHERS_DIR) / Name, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  std::string Content = Text.str();
  ReplaceAll(Content, "@HOME@", Home().string());
  ReplaceAll(Content, "@LIBRARY@", Library.string());
  fs::create_directories(To.parent_path());
  WriteText(To, Content);
}

void TFakeHome::MakePrefix(const fs::path& Folder, const std::string& SystemReg) {
  fs::create_directories(Folder / "drive_c");
  fs::create_directories(Folder / "dosdevices");
  // Creating a link that exists would throw, so this lets a prefix be made again in the same
  // folder. The target is relative to dosdevices.
  if (!fs::is_symlink(Folder / "dosdevices" / "c:"))
    fs::create_directory_symlink("../drive_c", Folder / "dosdevices" / "c:");
  WriteText(Folder / "system.reg", SystemReg.empty()
                                       ? "WINE REGISTRY Version 2\n;; All keys relative to "
                                         "REGISTRY\\\\Machine\n\n#arch=win64\n"
                                       : SystemReg);
}

fs::path TFakeHome::MakeGamePrefix(const fs::path& Folder) {
  MakePrefix(Folder, GamePrefix::GameSystemReg("C:\\Hry\\Quelmar 2"));
  // Only the path is built; the folders below drive_c are not created here.
  return Folder / "drive_c" / "Hry" / "Quelmar 2" / "data" / "game";
}

TPrefixPlaces TFakeHome::Places() const {
  return TPrefixPlaces::FromEnvironment("");
}
