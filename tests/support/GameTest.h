#pragma once

#include "components/TApplication.h"
#include "tests/support/FaultHost.h"
#include "tests/support/GamePrefix.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Label1 when no game folder is known.
inline constexpr const char* NotFound = "Cesta k souborům nezadána/nenalezena...";

// What every test of the window needs around it: a game prefix, an
// executable folder of the test's own under a fault host over the real one,
// the error box's texts caught, and the current folder given back.
class GameTest : public ::testing::Test {
protected:
  GameTest() : Host(ExeFolder.Path().string() + "/") {
    Application().ShowError = [this](const std::string& Text, const std::string&) {
      Errors.push_back(Text);
    };
  }
  ~GameTest() override {
    Application().ShowError = nullptr;
    HostSetUiPump(nullptr);
    std::error_code Ignored;
    std::filesystem::current_path(FSavedFolder, Ignored);
  }

  std::filesystem::path FSavedFolder = std::filesystem::current_path();
  GamePrefix Prefix;
  TempFolder ExeFolder;
  TFaultHost Host;
  std::vector<std::string> Errors;
};
