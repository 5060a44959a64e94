#pragma once

// Helpers for the host tests: a Wine-like prefix in a temporary folder, and
// environment and current folder put back as they were.

#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Sets (or, given nothing, removes) one environment variable for a scope.
class TScopedEnv {
public:
  TScopedEnv(const char* Name, const std::optional<std::string>& Value) : FName(Name) {
    if (const char* Old = std::getenv(Name))
      FOld = Old;
    if (Value)
      setenv(Name, Value->c_str(), 1);
    else
      unsetenv(Name);
  }
  ~TScopedEnv() {
    if (FOld)
      setenv(FName.c_str(), FOld->c_str(), 1);
    else
      unsetenv(FName.c_str());
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
  std::string FName;
  std::optional<std::string> FOld;
};

class TScopedCurrentFolder {
public:
  explicit TScopedCurrentFolder(const std::filesystem::path& Folder)
      : FOld(std::filesystem::current_path()) {
    std::filesystem::current_path(Folder);
  }
  ~TScopedCurrentFolder() {
    std::error_code Ignored;
    std::filesystem::current_path(FOld, Ignored);
  }
  TScopedCurrentFolder(const TScopedCurrentFolder&) = delete;
  TScopedCurrentFolder& operator=(const TScopedCurrentFolder&) = delete;

private:
  std::filesystem::path FOld;
};

// A prefix as Wine lays it out: drive_c/ and dosdevices/c: -> ../drive_c,
// named by WINEPREFIX while the object lives.
class TTestPrefix {
public:
  TTestPrefix() : FPrefix(FRoot / "prefix"), FEnv("WINEPREFIX", FPrefix.string()) {
    std::filesystem::create_directories(FPrefix / "dosdevices");
    std::filesystem::create_directories(FPrefix / "drive_c");
    std::filesystem::create_symlink("../drive_c", FPrefix / "dosdevices" / "c:");
  }

  const std::filesystem::path& Root() const { return FRoot.Path(); }
  const std::filesystem::path& Prefix() const { return FPrefix; }
  // Where C:\ lands, with the links resolved.
  std::filesystem::path DriveC() const { return std::filesystem::canonical(FPrefix / "drive_c"); }

private:
  TempFolder FRoot;
  std::filesystem::path FPrefix;
  TScopedEnv FEnv;
};

// The registry files Wine wrote, kept with the shared fixtures.
inline std::filesystem::path RegistryFixture(const std::string& Name) {
  return Fixture("wine-registry/" + Name);
}
